#pragma once
// Reads the text of a backup file of data format 2.0 (Mdl_AccountDataFormat) into the six
// tables of a database, as the middle step of a restore. Every field of every record line
// is checked before its row is written, and the whole read is one transaction on the
// caller's connection: at the first fault nothing of the text stays in the database.
// Shows no message. Positions in a text or a line are indexes counted from 0.

#include "platform/ado/Connection.h"

#include <QString>
#include <QStringView>

namespace Mdl_AccountDataImport {

/// Adds the rows of the text of a whole backup file (already converted from CP932, lines
/// ending CR LF, the last line empty) to the tables reached through the open connection
/// (the caller's; neither opened nor closed here). 0 when every line was read and written;
/// 2 at the first fault (a header other than "[HED],QL DATA FORMAT,2.0", an unknown tag, a
/// record line before the first tag, a field that cannot be read or fails its check, a row
/// the database refuses, a last line without CR LF after it (told by its own fault where
/// it has one), a text without its empty last line), and then the tables hold nothing of
/// the text. LastError() tells the line and the field.
int ReadAccountData(ado::ConnectionPtr& i_robCnc, const QString& i_rstText);
/// Why the last ReadAccountData failed ("" after a success): the line number (the header
/// is line 1), the section, the column by the caption the windows show it under
/// (Mdl_ColumnCaptions) and the reason.
QString LastError();

/// Releases the six prepared row writers of a read; always 0.
int CloseRecordSets();
/// The line from the position up to the next CR LF (exclusive); the position moves behind
/// that CR LF. 2 when no CR LF follows the position (line and position then tell nothing).
int ReadLine(QStringView i_rstText, qsizetype& io_rloPosition, QStringView& o_rstLine);
/// Check one record line of their section and add its row; 2 on the first bad field or
/// when the database refuses the row. Only while ReadAccountData runs.
int ReadPersonRecord(QStringView i_rstLine);
int ReadNaturalPersonRecord(QStringView i_rstLine);
int ReadItemRecord(QStringView i_rstLine);
int ReadAccountRecord(QStringView i_rstLine);
int ReadBudgetRecord(QStringView i_rstLine);
int ReadLineItemRecord(QStringView i_rstLine);
/// A quoted field at the position: a double quote, the text with every double quote
/// doubled, a closing double quote, then the line's end or a comma (the position moves
/// behind it). 2 for anything else, also for a field whose closing quote is missing.
int ReadQuotedField(QStringView i_rstLine, qsizetype& io_rloPosition, QString& o_rstField);
/// A bare field: the characters up to the next comma, which must follow (the position moves
/// behind it); 2 when there is none.
int ReadField(QStringView i_rstLine, qsizetype& io_rloPosition, QString& o_rstField);
/// Turns each of "<BR>", "<bR>", "<Br>" and "<br>" into CR LF; always 0.
int DecodeLineBreaks(QString& io_rstText);

} // namespace Mdl_AccountDataImport
