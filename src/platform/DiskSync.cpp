/*
 * Wraps fsync for a descriptor, a file path or a folder, returning 0 or an errno. A path is opened
 * read-only, synced, then closed.
 */
#include "platform/DiskSync.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace DiskSync {

namespace {

int syncPath(const QString& i_rstPath, int i_inFlags) {
    const int fd = ::open(QFile::encodeName(i_rstPath).constData(), O_RDONLY | O_CLOEXEC | i_inFlags);
    if (fd < 0) return errno;
    const int synced = Descriptor(fd);
    const int closed = ::close(fd) == 0 ? 0 : errno;
    // A sync error takes precedence over a close error.
    return synced != 0 ? synced : closed;
}

} // namespace

int Descriptor(int i_inFd) {
    // A sync interrupted by a signal is retried; any other error returns at once.
    while (::fsync(i_inFd) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

int File(const QString& i_rstPath) {
    return syncPath(i_rstPath, 0);
}

int Folder(const QString& i_rstFolder) {
    return syncPath(i_rstFolder, O_DIRECTORY);
}

int FolderOf(const QString& i_rstPath) {
    return Folder(QFileInfo(i_rstPath).absolutePath());
}

} // namespace DiskSync
