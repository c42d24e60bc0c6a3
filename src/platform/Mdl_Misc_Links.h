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

} // namespace Mdl_Misc
