#pragma once
// Symbolic links at a file's path: where a chain of links really leads. Each hop is read
// from the real folder of the link that holds it, so a ".." in a link's target climbs from
// where the link lies, not from the text of the path that reached it (a folder link on the
// way changes which folder that is).

#include <QString>

namespace Mdl_Misc {

/// The file the path names once the symbolic links of its own name are followed: the path
/// itself when it is no link, also when it names nothing; else the target of the last link,
/// in the real folder it lies in (folder links resolved), also when that target is missing;
/// "" for an empty path, a loop of links or a link that cannot be read.
QString RealFilePath(const QString& i_rstPath);

/// A path and the file it leads to (RealFilePath), resolved once where a task begins and
/// handed down, so that every step of it works on the same file.
struct ResolvedPath {
    QString Path;
    /// RealFilePath of Path: Path itself when it is no link; "" for a loop or an unreadable link.
    QString Real;
};
ResolvedPath Resolve(const QString& i_rstPath);

/// Where a symbolic link at the path ends.
enum class LinkEnd {
    /// The path is no symbolic link (or names nothing).
    NotALink,
    /// The link leads to an existing file.
    File,
    /// The link leads to a name where nothing is.
    Missing,
    /// The link leads to a folder or another thing that is no file.
    NoFile,
    /// The links go round in a loop, or one cannot be read.
    Unreadable,
};
struct LinkDestination {
    LinkEnd End = LinkEnd::NotALink;
    /// The path the links lead to (RealFilePath); for Unreadable the target the path's own
    /// link holds, as it holds it; "" for NotALink.
    QString Target;
};
/// Follows the link at the path to its end.
LinkDestination FollowLink(const QString& i_rstPath);
/// The same for a path whose end is known already (i_rstRealPath, RealFilePath of the path).
LinkDestination FollowLink(const QString& i_rstPath, const QString& i_rstRealPath);

/// True when the path is a symbolic link whose end this process may not reach for want of rights
/// (the file system refuses with EACCES, as for a link into another user's closed folder): a
/// file may be there. A link that leads nowhere (ENOENT) is none.
bool IsBarredLink(const QString& i_rstPath);

/// True when the file can take a name in the folder by one rename and stay a file of its own
/// there: it is no symbolic link (renamed, the new name would be a link to a file elsewhere),
/// it has no other name (a second hard link would make the two names one file), and it lies on
/// the folder's file system. Any other file is copied instead.
bool MovesByRename(const QString& i_rstFile, const QString& i_rstFolder);

} // namespace Mdl_Misc
