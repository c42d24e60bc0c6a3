#pragma once
// The backup file on disk: the backup text written in CP932 with its final CR LF, and a
// data file read whole and converted from CP932. Neither replaces a character it cannot
// convert: such a file is not written, or not read.

#include <QString>

class Cp932File;

namespace Mdl_AccountDataFile {

/// A new data file for the path, to be written a block at a time and finished with
/// CommitDataFile: the same code page as WriteDataFile's (the seven JIS characters written).
/// Nothing is at the path until the commit.
Cp932File OpenDataFile(const QString& i_rstPath);
/// Finishes a data file written through OpenDataFile: the final CR LF, then the file put in
/// place. 2 when a character put into it has no CP932 form or the file cannot be written,
/// with the same reasons as WriteDataFile (LastError()); else 0.
int CommitDataFile(Cp932File& io_rFile);

/// Writes the text followed by one CR LF, in CP932 without a byte-order mark, as the file
/// at the path. The file appears, or replaces one of that name, only once it is complete:
/// a failure leaves no part of a file behind and an existing file as it was. 2 when the
/// text holds a character CP932 cannot hold (the seven JIS characters that it reads back
/// in their Windows form, such as "〜" as "～", are written), or the file cannot be
/// written; else 0.
int WriteDataFile(const QString& i_rstPath, const QString& i_rstText);
/// Reads the whole file and converts it from CP932 into the out text. 2, with an empty
/// text, when the file cannot be read or holds a byte sequence that is no CP932 character:
/// LastError() then says that the file was saved as UTF-8, or the line of the first such
/// byte (a damaged file, or one saved in another code page); else 0.
int ReadDataFile(const QString& i_rstPath, QString& o_rstText);
/// Why the last WriteDataFile or ReadDataFile failed, in Japanese for the user; "" after a
/// success.
QString LastError();

} // namespace Mdl_AccountDataFile
