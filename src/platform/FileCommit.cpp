/*
 * Writes files so that the path only ever shows a complete file. The bytes go to a hidden
 * temporary beside the target, made with O_EXCL; it is synced, closed, renamed over the target,
 * and then the folder is synced. Writer holds the descriptor and temporary name from construction
 * through write() and commit(). Any failure closes the descriptor, removes the temporary and keeps
 * the text ErrnoReason gives. The copy functions follow the same steps but place the copy only
 * under a name that no file holds yet, after an optional check, and a test hook can make write,
 * sync, close or rename fail with a chosen errno.
 */
#include "platform/FileCommit.h"

#include "platform/DiskSync.h"
#include "platform/Mdl_Misc_Files.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace FileCommit {

namespace {

FaultHook& faultHook() {
    // A function-local static exists from its first use, whatever the order of static
    // initialisation.
    static FaultHook s_hook;
    return s_hook;
}

// 0, or the errno the test's seam wants the step to fail with.
int injected(const char* step) {
    // With no hook set, every step goes ahead.
    return faultHook() ? faultHook()(step) : 0;
}

// It always returns false, so callers can return its result as their failure.
bool setReason(QString* reason, int error) {
    if (reason) *reason = ErrnoReason(error);
    return false;
}

// Closes a descriptor on every way out; close() reports through closeChecked().
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd() const { return m_fd; }
    /// 0, or the errno of a failed close (a delayed write error shows here).
    int closeChecked() {
        // m_fd is cleared before closing so that the destructor never closes the number a second
        // time.
        const int fd = m_fd;
        m_fd = -1;
        if (const int error = injected("close")) {
            ::close(fd);
            return error;
        }
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

// Every byte written, retried on a short write; 0 or the errno.
int writeAll(int fd, QByteArrayView bytes) {
    const char* p = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        if (const int error = injected("write")) return error;
        const ssize_t written = ::write(fd, p, size_t(left));
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // A write of zero bytes with bytes left would loop forever, so it counts as EIO.
        if (written == 0) return EIO;
        p += written;
        left -= written;
    }
    return 0;
}

int syncFile(int fd) {
    if (const int error = injected("sync")) return error;
    return DiskSync::Descriptor(fd);
}

// A new file beside the path, made with O_EXCL so that a name taken meanwhile is never
// written into: its descriptor with its name in `temporary`, or -1 with errno set.
int openNewFileBeside(const QString& path, QString& temporary) {
    // A free name may be taken between the check in TemporaryPathBeside and this open; O_EXCL then
    // reports EEXIST and a fresh name is tried, eight times at most, leaving errno EEXIST after
    // the last.
    for (int attempt = 0; attempt < 8; ++attempt) {
        temporary = TemporaryPathBeside(path);
        const int fd =
            ::open(QFile::encodeName(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

int renameOver(const QString& from, const QString& to) {
    if (const int error = injected("rename")) return error;
    // rename replaces an existing target in one step, so readers see the old file or the new one,
    // never a partial one.
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0 ? 0 : errno;
}

} // namespace

QString ErrnoReason(int error) {
    // Errors without a message of their own fall to the last case, which shows the number.
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QStringLiteral("ディスクの空き容量が足りません。");
    case EROFS:
    case EACCES:
    case EPERM:
        return QStringLiteral(
            "このフォルダーには書き込めません（読み取り専用か、書き込みが許可されていません）。");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("保存先のフォルダーが見つかりません。");
    case EISDIR:
        return QStringLiteral("同じ名前のフォルダーがあります。");
    case EEXIST:
        return QStringLiteral("同じ名前のファイルがすでにあります。");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("ファイルを他のプログラムが使用しています。");
    case EIO:
        return QStringLiteral("ディスクの読み書きでエラーが起きました。");
    default:
        return QStringLiteral("ファイルを書き込めませんでした。（エラー番号 %1）").arg(error);
    }
}

void SetFaultHook(FaultHook hook) {
    faultHook() = std::move(hook);
}

QString TemporaryPathBeside(const QString& path) {
    const QFileInfo target(path);
    // The temporary is a dot name in the target's own folder, so the final rename stays within one
    // filesystem: "/d/KM.mdb" gives "/d/.KM.mdb.0a1b2c3d.tmp".
    const QString stem = target.absolutePath() + QStringLiteral("/.") + target.fileName();
    for (;;) {
        // generate() gives 32 bits, written as eight zero-padded hex digits, which is the form
        // TargetOfTemporary matches.
        const QString candidate = stem + QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(),
                                                                       8, 16, QLatin1Char('0'));
        if (!QFileInfo::exists(candidate)) return candidate;
    }
}

QString TargetOfTemporary(const QString& fileName) {
    // Reverses TemporaryPathBeside on a bare file name: ".KM.mdb.0a1b2c3d.tmp" gives "KM.mdb"; any
    // other name gives "".
    static const QRegularExpression temporary(QStringLiteral("^\\.(.+)\\.[0-9a-f]{8}\\.tmp$"));
    const QRegularExpressionMatch match = temporary.match(fileName);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString CreateFileBeside(const QString& path, QString* reason, int* fd) {
    if (path.isEmpty()) {
        setReason(reason, ENOENT);
        return QString();
    }
    QString temporary;
    const int made = openNewFileBeside(path, temporary);
    if (made < 0) {
        setReason(reason, errno);
        return QString();
    }
    // A caller that asks for the descriptor owns it; otherwise it is closed and only the name is
    // returned.
    if (fd)
        *fd = made;
    else
        ::close(made);
    return temporary;
}

Writer::Writer(const QString& path) : m_path(path) {
    if (path.isEmpty()) {
        fail(ENOENT);
        return;
    }
    m_fd = openNewFileBeside(path, m_temporary);
    if (m_fd < 0) {
        // errno is saved before other calls can overwrite it.
        const int error = errno;
        // After a failed open the name belongs to no file made here, so it is cleared and fail()
        // does not remove a file someone else holds.
        m_temporary.clear();
        fail(error);
    }
}

Writer::~Writer() {
    if (m_fd >= 0) ::close(m_fd);
    // After a successful commit() m_temporary is empty, so only an uncommitted temporary is
    // removed.
    if (!m_temporary.isEmpty()) QFile::remove(m_temporary);
}

bool Writer::fail(int error) {
    m_reason = ErrnoReason(error);
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.isEmpty()) QFile::remove(m_temporary);
    m_temporary.clear();
    return false;
}

bool Writer::write(QByteArrayView bytes) {
    if (m_fd < 0) return false;
    const int error = writeAll(m_fd, bytes);
    // fail() returns false, so a failed write yields false after cleaning up.
    return error == 0 || fail(error);
}

bool Writer::commit() {
    if (m_fd < 0) return false;
    // Syncing before close lets delayed write errors show before the name changes.
    if (const int error = syncFile(m_fd)) return fail(error);
    // The Writer gives up the descriptor, so neither a later fail() nor the destructor closes it
    // again.
    Descriptor file(std::exchange(m_fd, -1));
    if (const int error = file.closeChecked()) return fail(error);
    // Cleared before CommitFile because CommitFile itself removes the temporary when it fails.
    const QString temporary = std::exchange(m_temporary, QString());
    return CommitFile(temporary, m_path, &m_reason);
}

bool WriteFile(const QString& path, QByteArrayView bytes, QString* reason) {
    Writer writer(path);
    const bool written = writer.isOpen() && writer.write(bytes) && writer.commit();
    if (!written && reason) *reason = writer.reason();
    return written;
}

bool CommitFile(const QString& temporary, const QString& path, QString* reason) {
    int error = 0;
    {
        // The temporary is reopened by name because the caller may have closed its own descriptor,
        // as CreateFileBeside does.
        const int fd = ::open(QFile::encodeName(temporary).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return setReason(reason, errno);
        Descriptor file(fd);
        error = syncFile(file.fd());
        if (error == 0) error = file.closeChecked();
    }
    if (error == 0) error = renameOver(temporary, path);
    if (error != 0) {
        // On any failure the temporary goes and the target is left as it was.
        QFile::remove(temporary);
        return setReason(reason, error);
    }
    // The folder sync result is ignored: the rename has already happened.
    DiskSync::FolderOf(path);
    return true;
}

bool CopyUnderNewName(const QString& from, const QString& to, const CopyCheck& check, QString* reason) {
    // The source is closed on every return.
    const Descriptor source(::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC));
    if (source.fd() < 0) return setReason(reason, errno);
    return CopyOpenFileUnderNewName(source.fd(), to, check, reason);
}

bool CopyOpenFileUnderNewName(int fromFd, const QString& to, const CopyCheck& check, QString* reason) {
    QString temporary;
    Descriptor copy(openNewFileBeside(to, temporary));
    if (copy.fd() < 0) return setReason(reason, errno);
    const auto failed = [&](int error) {
        // The close result is ignored because the first error is the one reported.
        if (copy.fd() >= 0) copy.closeChecked();
        QFile::remove(temporary);
        return setReason(reason, error);
    };
    char buffer[1 << 16];
    // pread takes an explicit offset, so the source descriptor's own file position is never moved.
    for (off_t offset = 0;;) {
        const ssize_t n = ::pread(fromFd, buffer, sizeof buffer, offset);
        if (n == 0) break;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed(errno);
        if (const int error = writeAll(copy.fd(), QByteArrayView(buffer, n))) return failed(error);
        offset += n;
    }
    if (const int error = syncFile(copy.fd())) return failed(error);
    if (const int error = copy.closeChecked()) return failed(error);
    // The check sees the copy only after it is fully written, synced and closed.
    if (check && !check(temporary)) {
        QFile::remove(temporary);
        if (reason) *reason = QStringLiteral("コピーしたファイルが元のファイルと違います。");
        return false;
    }
    // Never over a file that took the name meanwhile.
    if (const int error = injected("rename")) return failed(error);
    // Any non-zero result is reported as EEXIST when a file now stands at the target, otherwise as
    // EIO.
    if (Mdl_Misc::RenameFile(temporary, to) != 0) return failed(QFileInfo::exists(to) ? EEXIST : EIO);
    DiskSync::FolderOf(to);
    return true;
}

} // namespace FileCommit
