#pragma once
// Reads the data file of the program's first version (header "[HED],QL DATA FORMAT,1.0";
// read, never written) into the empty work database of a restore: the fixed item tree of
// Mdl_ItemDataImport12, the root member group and the members, one cash book "現金" with
// its opening balance and start date, the budgets and the line items. The file is read
// whole into records first and stored at the end, in one unit of work on the caller's
// connection: a text that fails anywhere leaves nothing of it in the database.
// Shows no message. Positions in a text or a line are indexes counted from 0.
//
// The file: CP932 text, every line ended by CR LF. A line's first character gives its kind:
// "#" a comment, "[" a tag ("[HED]", "[GRP]", "[MEM]", "[DEF]", "[BRT]", "[DAY]", "[ITM]"),
// a digit a data line read by the last tag; any other line is ignored. A line is split at
// commas into at most four fields, the fourth holding the rest of the line, and each field
// loses one double quote at its start and one at its end where present.

#include "platform/ado/Connection.h"

#include <array>
#include <cstdint>
#include <QString>
#include <QStringView>

namespace Mdl_AccountDataImport12 {

/// The most fields a line is split into.
inline constexpr int MaxFields = 4;
using LineFields = std::array<QStringView, MaxFields>;

/// Reads the whole text (already converted from CP932) into the tables reached through the
/// open connection (the caller's; neither opened nor closed here). 0 when every row is
/// stored; 2 at the first fault, and then the tables hold nothing of the text: a first line
/// other than the header, a line without CR LF after it, a comment before the header or a
/// second header, a tag line with the wrong number of fields, a "[DAY]" field that is no
/// year of four digits and no date "yyyy/mm/dd", an "[ITM]" number outside 1 to 23, a data
/// line with the wrong number of fields or before the first "[ITM]", a member number that
/// is no whole number, a sub-kind outside 0 to 4, an amount outside the currency range, a
/// monthly offering split over months before any budget year, an entry whose member number
/// matches no member, a budget or entry whose old item and sub-kind no item takes, a file
/// without a budget year (the cash book would have no start date), 86,400 entries or more
/// (their times of day would pass midnight), a row the database refuses. LastError() tells
/// the line and the reason.
int ReadAccountData12(ado::ConnectionPtr& i_robCnc, const QString& i_rstText);
/// Why the last ReadAccountData12 failed ("" after a success): the line number (the header
/// is line 1) and the reason.
QString LastError();

/// Releases the connection held while a read runs; always 0.
int CloseRecordSets();
/// The line from the position up to the next CR LF (exclusive); the position moves behind
/// that CR LF. 2 when no CR LF follows the position; the line is then empty.
int ReadLine(QStringView i_rstText, qsizetype& io_rloPosition, QStringView& o_rstLine);
/// Splits the line at commas into at most MaxFields fields (views into the line), the last
/// holding the rest of the line, commas included; each field loses one double quote at its
/// start and one at its end where present (a doubled quote inside stays doubled, blanks
/// stay). Returns the number of fields: 0 for an empty line, else 1 to MaxFields. The
/// fields beyond that number are empty.
int SplitLine(QStringView i_rstLine, LineFields& o_rastField);
/// Sets all twelve flags false (index 0 January to 11 December), then, for a mask from 0 to
/// 4096, flag i where bit i of the mask is set. Returns the number of flags set: 0 for a
/// mask below 0 or above 4096, and for 0 and 4096 themselves.
int InqMonthFlags(int32_t i_loMonthMask, std::array<bool, 12>& o_rablMonthFlag);
/// The number a field begins with, as the file's numbers are read: blanks (space, tab, LF)
/// anywhere are skipped, then an optional sign, digits with an optional decimal point, and
/// an optional exponent ("E" or "D"); whatever follows is ignored. 0 when the field does
/// not begin with a number; infinite when it overflows.
double LeadingNumber(QStringView i_rstField);

} // namespace Mdl_AccountDataImport12
