#pragma once
// Makes a file or a folder read-only for every process, root included, while the object lives:
// the path is bind-mounted read-only onto itself (the tests run as root under CI, where file
// rights bind nobody). A test cannot run when the mount is refused (support/Prerequisite.h):
//   ReadOnlyMount readOnly(dir.path());
//   if (!readOnly.isMounted()) KM_SKIP_OR_FAIL(readOnly.why().toStdString());

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

class ReadOnlyMount {
public:
    explicit ReadOnlyMount(const QString& i_path) : m_path(QFile::encodeName(i_path)) {
        if (::mount(m_path.constData(), m_path.constData(), nullptr, MS_BIND, nullptr) != 0) {
            m_why = failure(QStringLiteral("cannot bind-mount %1"));
            return;
        }
        m_mounted = true;
        if (::mount(nullptr, m_path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            m_why = failure(QStringLiteral("cannot make %1 read-only"));
            ::umount2(m_path.constData(), MNT_DETACH);
            m_mounted = false;
        }
    }
    ~ReadOnlyMount() {
        if (m_mounted) ::umount2(m_path.constData(), MNT_DETACH);
    }
    ReadOnlyMount(const ReadOnlyMount&) = delete;
    ReadOnlyMount& operator=(const ReadOnlyMount&) = delete;

    bool isMounted() const { return m_mounted; }
    QString why() const { return m_why; }

private:
    QString failure(const QString& i_what) const {
        return i_what.arg(QFile::decodeName(m_path)) + QStringLiteral(": ") +
               QString::fromLocal8Bit(std::strerror(errno));
    }

    QByteArray m_path;
    bool m_mounted = false;
    QString m_why;
};
