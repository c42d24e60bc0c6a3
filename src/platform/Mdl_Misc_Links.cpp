#include "platform/Mdl_Misc_Links.h"

#include "platform/Mdl_Misc_Files.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace Mdl_Misc {

namespace {

// As the system itself gives up on a chain of links.
constexpr int MaxLinks = 40;

QByteArray native(const QString& i_rstPath) {
    return QFile::encodeName(i_rstPath);
}

bool isLink(const QString& i_rstPath) {
    struct stat st {};
    return ::lstat(native(i_rstPath).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The target the link holds, as it holds it; nullopt when it cannot be read.
std::optional<QString> readLink(const QString& i_rstPath) {
    QByteArray target(PATH_MAX + 1, '\0');
    const ssize_t n = ::readlink(native(i_rstPath).constData(), target.data(), size_t(target.size()));
    if (n <= 0 || n >= target.size()) return std::nullopt;
    target.truncate(n);
    return QFile::decodeName(target);
}

// The path as the file system has it, every link and ".." resolved; "" when it is not there.
QString realPath(const QString& i_rstPath) {
    char* resolved = ::realpath(native(i_rstPath).constData(), nullptr);
    if (!resolved) return QString();
    const QString path = QFile::decodeName(resolved);
    std::free(resolved);
    return path;
}

QString folderOf(const QString& i_rstPath) {
    const qsizetype slash = i_rstPath.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return QStringLiteral(".");
    return slash == 0 ? QStringLiteral("/") : i_rstPath.left(slash);
}

QString join(const QString& i_rstFolder, const QString& i_rstName) {
    return i_rstFolder.endsWith(QLatin1Char('/')) ? i_rstFolder + i_rstName
                                                  : i_rstFolder + QLatin1Char('/') + i_rstName;
}

// The path as the file system has it: its longest leading part that is there with every link
// and ".." resolved, and the rest, which is not there, as written (cleaned).
QString resolved(const QString& i_rstPath) {
    QString head = i_rstPath;
    QString rest;
    for (;;) {
        const QString real = realPath(head);
        if (!real.isEmpty()) return rest.isEmpty() ? real : QDir::cleanPath(join(real, rest));
        const qsizetype slash = head.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0) return QDir::cleanPath(i_rstPath);
        rest = rest.isEmpty() ? head.mid(slash + 1) : head.mid(slash + 1) + QLatin1Char('/') + rest;
        head = head.left(slash);
    }
}

} // namespace

QString RealFilePath(const QString& i_rstPath) {
    if (i_rstPath.isEmpty() || !isLink(i_rstPath)) return i_rstPath;
    QString path = i_rstPath;
    for (int links = 0; isLink(path); ++links) {
        if (links == MaxLinks) return QString();
        const std::optional<QString> target = readLink(path);
        if (!target) return QString();
        // A relative target is read from the folder the link really lies in; the file system
        // resolves the target's own ".." and folder links when the next hop is looked at.
        if (target->startsWith(QLatin1Char('/'))) {
            path = *target;
        } else {
            const QString folder = realPath(folderOf(path));
            path = join(folder.isEmpty() ? folderOf(path) : folder, *target);
        }
    }
    return resolved(path);
}

ResolvedPath Resolve(const QString& i_rstPath) {
    return {i_rstPath, RealFilePath(i_rstPath)};
}

LinkDestination FollowLink(const QString& i_rstPath) {
    if (i_rstPath.isEmpty() || !isLink(i_rstPath)) return {};
    return FollowLink(i_rstPath, RealFilePath(i_rstPath));
}

LinkDestination FollowLink(const QString& i_rstPath, const QString& i_rstRealPath) {
    if (i_rstPath.isEmpty() || !isLink(i_rstPath)) return {};
    if (i_rstRealPath.isEmpty()) return {LinkEnd::Unreadable, readLink(i_rstPath).value_or(QString())};
    struct stat st {};
    if (::stat(native(i_rstRealPath).constData(), &st) != 0) return {LinkEnd::Missing, i_rstRealPath};
    return {S_ISREG(st.st_mode) ? LinkEnd::File : LinkEnd::NoFile, i_rstRealPath};
}

bool IsBarredLink(const QString& i_rstPath) {
    struct stat st {};
    return !i_rstPath.isEmpty() && isLink(i_rstPath) && ::stat(native(i_rstPath).constData(), &st) != 0 &&
           errno == EACCES;
}

bool MovesByRename(const QString& i_rstFile, const QString& i_rstFolder) {
    struct stat st {};
    return ::lstat(native(i_rstFile).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
           IsOnSameFileSystem(i_rstFile, i_rstFolder);
}

} // namespace Mdl_Misc
