#pragma once
// The immutable flag of a file or folder: while it is set, not even root may write to it, nor
// open it for writing. Tests set it where a failure for want of rights must reach a process that
// runs as root.

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

/// Sets or clears the flag; false where the file system or the rights do not allow it.
inline bool SetImmutable(const QString& i_path, bool i_on) {
    const int fd = ::open(QFile::encodeName(i_path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = i_on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}
