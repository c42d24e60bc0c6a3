#pragma once
// A small file system of its own (tmpfs) in a temporary folder, for the tests of writers on a
// full disk: mounted when the test may mount (root), unmounted when the object ends. A test
// cannot run when it could not be mounted (support/Prerequisite.h):
//   SmallDisk disk(64 * 1024);
//   if (!disk.isMounted()) KM_SKIP_OR_FAIL(disk.why().toStdString());
//   ... write the previous file ...
//   disk.fillLeaving(8192);

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

class SmallDisk {
public:
    explicit SmallDisk(qint64 i_bytes) {
        if (!m_dir.isValid()) {
            m_why = QStringLiteral("no temporary folder");
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(i_bytes);
        if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, options.constData()) !=
            0) {
            m_why = QStringLiteral("cannot mount a tmpfs here: %1")
                        .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_mounted = true;
    }
    ~SmallDisk() {
        if (m_mounted) ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool isMounted() const { return m_mounted; }
    QString why() const { return m_why; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& i_name) const { return m_dir.path() + QLatin1Char('/') + i_name; }

    /// Fills the disk with a file of its own until no byte is left, then gives back about the
    /// given number of bytes (the disk's blocks are whole pages).
    void fillLeaving(qint64 i_freeBytes) {
        const QByteArray filler = QFile::encodeName(filePath(QStringLiteral("filler")));
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd < 0) return;
        const QByteArray block(4096, 'f');
        while (::write(fd, block.constData(), size_t(block.size())) > 0) {
        }
        // Whatever a partial last block left.
        while (::write(fd, block.constData(), 1) > 0) {
        }
        const off_t size = ::lseek(fd, 0, SEEK_END);
        if (i_freeBytes > 0 && size > 0) {
            if (::ftruncate(fd, size > i_freeBytes ? size - i_freeBytes : 0) != 0) {
            }
        }
        ::close(fd);
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_why;
};
