#pragma once
// Getting a file's bytes, or a folder's entries, onto the disk before the next step relies on
// them: a file is synced before it takes a name, and the folder after a name in it changed
// (a rename, a new file, a removal), so that a crash just after finds what was done.

#include <QString>

namespace DiskSync {

/// Syncs an open descriptor: 0, or the errno of the failed sync.
int Descriptor(int i_inFd);
/// Syncs the file's bytes: 0, or the errno of the failed open or sync.
int File(const QString& i_rstPath);
/// Syncs the folder's entries: 0, or the errno.
int Folder(const QString& i_rstFolder);
/// Syncs the entries of the folder that holds the path, after its name changed: 0, or the errno.
int FolderOf(const QString& i_rstPath);

} // namespace DiskSync
