#pragma once
// Writes the whole database as the text of a backup file of data format 2.0 (the format
// is defined in Mdl_AccountDataFormat): the header, comment lines and one section per
// table, every row of every table as one record line. Reads each table with one query,
// front to back, in the order the database returns it, and shows no message.

#include "platform/ado/Connection.h"
#include "platform/Value.h"

#include <QString>
#include <QStringView>

class Cp932File;

namespace Mdl_AccountDataExport {

/// Builds the complete backup text of the database reached through the open connection
/// (the caller's; neither opened nor closed here). 0 on success; 2, with an empty out text,
/// when a table cannot be read, a value does not have its column's kind, or a text holds a
/// character that the file's code page cannot hold (CP932; the seven JIS characters that it
/// reads back in their Windows form, such as "〜" as "～", are written). LastError() then
/// tells which. Every line ends with CR LF; the file's final empty line is the file
/// writer's (Mdl_AccountDataFile::WriteDataFile).
int MakeAccountDataText(ado::ConnectionPtr& i_robCnc, QString& o_rstText);
/// The same text written straight into the file as it is made, the stored values copied
/// without a text made of each (the file, opened by the caller on its path, is neither
/// finished nor committed here: see Mdl_AccountDataFile::CommitDataFile). 0, or 2 with
/// LastError() set as MakeAccountDataText; a key that CP932 cannot hold is left for the file
/// to refuse (Cp932File::refused).
int WriteAccountData(ado::ConnectionPtr& i_robCnc, Cp932File& io_rFile);
/// Why the last MakeAccountDataText or WriteAccountData failed ("" after a success), naming the table, the
/// row's key and the column.
QString LastError();

/// Appends the text to the buffer at the write position (the number of characters written,
/// counted from 0) and moves the position on. The buffer's capacity doubles, from 2048
/// characters, whenever the text would not fit, so a build of n characters copies the
/// buffer about log2(n) times. Always 0.
int AppendText(QString& io_rstBuffer, qsizetype& io_rloWritePosition, QStringView i_rstText);
/// "" for Null, else the value's own text (a date as "yyyy/MM/dd", with " HH:mm:ss" when it
/// has a time of day; a number in plain decimals).
QString FieldText(const Value& i_vrValue);
/// The text of a quoted text field: FieldText, quotes doubled, then CR LF pairs as "<BR>".
QString EscapedFieldText(const Value& i_vrValue);
/// Every double quote written twice.
QString DoubleQuotes(const QString& i_rstText);
/// Every CR LF pair replaced by "<BR>"; a lone CR or LF is kept.
QString EncodeLineBreaks(const QString& i_rstText);

} // namespace Mdl_AccountDataExport
