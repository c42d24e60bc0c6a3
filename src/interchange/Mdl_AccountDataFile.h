#pragma once
// The backup file on disk: the backup text written in CP932 with its final CR LF, and a
// data file read whole and converted from CP932. Neither replaces a character it cannot
// convert: such a file is not written, or not read.

#include <QString>

namespace Mdl_AccountDataFile {

/// Writes the text followed by one CR LF, in CP932 without a byte-order mark, as the file
/// at the path. The file appears, or replaces one of that name, only once it is complete:
/// a failure leaves no part of a file behind and an existing file as it was. 2 when the
/// text holds a character CP932 cannot hold (the seven JIS characters that it reads back
/// in their Windows form, such as "〜" as "～", are written), or the file cannot be
/// written; else 0.
int WriteDataFile(const QString& i_rstPath, const QString& i_rstText);
/// Reads the whole file and converts it from CP932 into the out text. 2, with an empty
/// text, when the file cannot be read or holds a byte sequence that is no CP932 character
/// (a damaged file); else 0.
int ReadDataFile(const QString& i_rstPath, QString& o_rstText);
/// Why the last WriteDataFile or ReadDataFile failed, in Japanese for the user; "" after a
/// success.
QString LastError();

} // namespace Mdl_AccountDataFile
