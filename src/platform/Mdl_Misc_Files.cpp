#include "platform/Mdl_Misc_Files.h"
#include "platform/Mdl_Misc_Links.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>

#include <sqlite3.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Mdl_Misc {

namespace {

bool isAbsolute(const QString& path) {
    return path.startsWith(QLatin1Char('/'));
}

/// A name beginning with "." is hidden, as the desktop's file listings treat it.
bool isHiddenName(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return path.mid(slash + 1).startsWith(QLatin1Char('.'));
}

/// An existing file, hidden or not.
bool isExistingFile(const QString& path) {
    if (!isAbsolute(path)) return false;
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

/// Closes a descriptor when the probe returns.
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

/// Another open file description holds a POSIX or OFD record lock anywhere in the file.
/// OFD probing also sees locks held through other descriptors of this process (SQLite's own).
bool hasRecordLock(int fd) {
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0;
    probe.l_len = 0;
#ifdef F_OFD_GETLK
    if (::fcntl(fd, F_OFD_GETLK, &probe) == 0) return probe.l_type != F_UNLCK;
    probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
#endif
    if (::fcntl(fd, F_GETLK, &probe) == 0) return probe.l_type != F_UNLCK;
    return false;
}

/// Another open file description holds a flock() lock.
bool hasFlock(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        ::flock(fd, LOCK_UN);
        return false;
    }
    return errno == EWOULDBLOCK;
}

/// A SQLite connection holds the file: within a short wait, SQLite's own locks of the file
/// (those its connections take, also in this process) cannot all be had. The probe takes the
/// locks through SQLite's file layer and reads no page, so a rollback journal beside the file
/// is never played back into it and nothing is written. SQLite knows the locks of this
/// process's own connections too, so this probe comes first: when it passes, no lock of this
/// process is on the file, and opening and closing a plain descriptor below cannot drop one
/// (closing any descriptor drops the process's POSIX locks on the file). Files that are no
/// database pass unless their lock bytes are held.
bool sqliteLocked(const QString& path) {
    sqlite3* db = nullptr;
    bool locked = false;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) == SQLITE_OK) {
        sqlite3_file* file = nullptr;
        if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file &&
            file->pMethods) {
            const sqlite3_io_methods& io = *file->pMethods;
            // A writer's lock lasts as long as its transaction: a short one is waited out.
            QElapsedTimer waited;
            waited.start();
            for (;;) {
                int reserved = 0;
                const int shared = io.xLock(file, SQLITE_LOCK_SHARED);
                locked = (shared & 0xff) == SQLITE_BUSY;
                if (shared == SQLITE_OK) {
                    locked = io.xCheckReservedLock(file, &reserved) == SQLITE_OK && reserved != 0;
                    if (!locked) locked = (io.xLock(file, SQLITE_LOCK_EXCLUSIVE) & 0xff) == SQLITE_BUSY;
                }
                io.xUnlock(file, SQLITE_LOCK_NONE);
                if (!locked || waited.elapsed() >= 100) break;
                QThread::msleep(5);
            }
        }
    }
    sqlite3_close_v2(db);
    return locked;
}

/// A lock file "<path>.lock" (QLockFile's form) whose owner still runs.
bool hasLiveLockFile(const QString& path) {
    const QString lockPath = path + QStringLiteral(".lock");
    if (!QFileInfo::exists(lockPath)) return false;
    qint64 pid = 0;
    QString host;
    QString app;
    if (!QLockFile(lockPath).getLockInfo(&pid, &host, &app))
        return true; // being written or unreadable: someone is taking it now
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return true; // held from another machine; its owner cannot be asked
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

} // namespace

bool IsFileExist(const QString& i_rstPath) {
    return !isHiddenName(i_rstPath) && isExistingFile(i_rstPath);
}

bool IsAnythingAt(const QString& i_rstPath) {
    struct stat st {};
    return !i_rstPath.isEmpty() && ::lstat(QFile::encodeName(i_rstPath).constData(), &st) == 0;
}

bool IsFolderExist(const QString& i_rstPath) {
    if (!isAbsolute(i_rstPath)) return false;
    return QFileInfo(i_rstPath).isDir();
}

QString NearestFolder(const QString& i_rstPath) {
    QString path = i_rstPath;
    if (!isAbsolute(path)) return QString();
    if (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    if (IsFolderExist(path)) return path;
    for (qsizetype i = path.lastIndexOf(QLatin1Char('/')); i >= 0;
         i = i > 0 ? path.lastIndexOf(QLatin1Char('/'), i - 1) : -1) {
        if (i == 0) return IsFolderExist(QStringLiteral("/")) ? QStringLiteral("/") : QString();
        if (path.at(i - 1) == QLatin1Char('/'))
            continue; // a run of slashes: the next one gives the same folder
        const QString candidate = path.left(i);
        if (IsFolderExist(candidate)) return candidate;
    }
    return QString();
}

bool IsFileLocked(const QString& i_rstPath) {
    // A hidden file (a link's target may have such a name) is held like any other.
    if (!isExistingFile(i_rstPath)) return false;
    if (sqliteLocked(i_rstPath)) return true;
    const QByteArray name = QFile::encodeName(i_rstPath);
    const Fd file{::open(name.constData(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) return true; // exists but cannot be opened: not ours to use
    return hasRecordLock(file.fd) || hasFlock(file.fd) || hasLiveLockFile(i_rstPath);
}

int RenameFile(const QString& i_rstOldPath, const QString& i_rstNewPath) {
    if (i_rstOldPath.isEmpty() || i_rstNewPath.isEmpty()) return 2;
    const QByteArray from = QFile::encodeName(i_rstOldPath);
    const QByteArray to = QFile::encodeName(i_rstNewPath);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return 2;
    // The file system cannot rename without replacing: test first, then rename.
    struct stat st {};
    if (::lstat(to.constData(), &st) == 0 || errno != ENOENT) return 2;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : 2;
}

QString DesktopFolder() {
    QString path = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    return IsFolderExist(path) ? path : QString();
}

bool IsOnSameFileSystem(const QString& i_rstFile, const QString& i_rstFolder) {
    struct stat file {};
    struct stat folder {};
    return ::stat(QFile::encodeName(i_rstFile).constData(), &file) == 0 &&
           ::stat(QFile::encodeName(i_rstFolder).constData(), &folder) == 0 && file.st_dev == folder.st_dev;
}

QString FolderNotWritableReason(const QString& i_rstFile) {
    const QString folder = QFileInfo(i_rstFile).absolutePath();
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0) return QString();
    return QStringLiteral(
               "フォルダー「%1」に書き込めません（読み取り専用か、書き込みが許可されていません）。")
        .arg(QDir::toNativeSeparators(folder));
}

QString NotReadableReason(const QString& i_rstFile) {
    const bool barred = IsBarredLink(i_rstFile);
    if (!barred && !isExistingFile(i_rstFile)) return QString();
    // Asked of the system as the copy will meet it; no blocking on a pipe put there meanwhile.
    const Fd file{::open(QFile::encodeName(i_rstFile).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd >= 0) return QString();
    const int error = errno;
    const QString name = QFileInfo(i_rstFile).fileName();
    if (barred)
        return QStringLiteral("「%1」を読めません（リンク先「%2」の読み取りが許可されていません）。")
            .arg(name, QDir::toNativeSeparators(QFileInfo(i_rstFile).symLinkTarget()));
    if (error == EACCES || error == EPERM)
        return QStringLiteral("「%1」を読めません（読み取りが許可されていません）。").arg(name);
    return QStringLiteral("「%1」を読めません（エラー番号 %2）。").arg(name).arg(error);
}

QString NotWritableReason(const QString& i_rstFile) {
    const QByteArray file = QFile::encodeName(i_rstFile);
    if (::access(file.constData(), F_OK) == 0 && ::access(file.constData(), W_OK) != 0)
        return QStringLiteral("「%1」に書き込めません（読み取り専用か、書き込みが許可されていません）。")
            .arg(QFileInfo(i_rstFile).fileName());
    return FolderNotWritableReason(i_rstFile);
}

} // namespace Mdl_Misc
