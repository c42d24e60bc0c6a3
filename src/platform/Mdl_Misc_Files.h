#pragma once
// File and folder services: existence tests, the nearest existing folder, renames,
// the in-use test, the desktop folder and the file-system test of a move. Syncing to disk is
// DiskSync's.
// Paths are absolute Linux paths ("/" is the root); folder paths are passed and returned
// without a trailing "/" (the root is "/").

#include <QString>

namespace Mdl_Misc {

/// True when the path names an existing ordinary (not hidden) file.
bool IsFileExist(const QString& i_rstPath);
/// True when anything stands at the path itself: a file, a folder, a symbolic link (also one
/// that leads nowhere), a pipe.
bool IsAnythingAt(const QString& i_rstPath);
/// True when the path names an existing folder.
bool IsFolderExist(const QString& i_rstPath);
/// The deepest existing folder on the path, or "".
QString NearestFolder(const QString& i_rstPath);
/// True when the file exists, hidden or not, and another program holds it: a SQLite
/// connection in a transaction, a record lock, a whole-file lock (flock), or a live lock file
/// "<path>.lock"; also a file that exists but cannot be opened for reading. The file is never
/// read as a database (a rollback journal beside it is not played back): its locks alone are
/// probed, and nothing on disk changes.
bool IsFileLocked(const QString& i_rstPath);
/// Renames a file; never replaces an existing file. 0 or 2.
int RenameFile(const QString& i_rstOldPath, const QString& i_rstNewPath);
/// The user's desktop folder, or "".
QString DesktopFolder();
/// True when the file and the folder lie on one file system, so that a rename can move the
/// file into the folder.
bool IsOnSameFileSystem(const QString& i_rstFile, const QString& i_rstFolder);
/// Why this process may not write the file, or make and remove files in its folder, for the
/// user, naming the file or the folder; "" when it may (or nothing is at the file's path).
QString NotWritableReason(const QString& i_rstFile);
/// The same for the folder of the file alone.
QString FolderNotWritableReason(const QString& i_rstFile);
/// Why this process may not open the file for reading, as a copy of it must, for the user,
/// naming the file (a symbolic link whose end it may not reach, IsBarredLink, with where it
/// leads); "" when it may, or when no file is at the path.
QString NotReadableReason(const QString& i_rstFile);

} // namespace Mdl_Misc
