#pragma once
// A piece of a test run in a forked child without root's rights, for the failures root never
// meets (a write-protected file or folder). Run as root, the child becomes the user "nobody"
// (65534) and GiveFolder hands the test's folder to that user first; run as another user, the
// child keeps it. The child reports through its exit status (0 for success), never through
// the test framework, and ends with _exit, so that nothing of the parent's state is torn down
// twice.

#include <QDirIterator>
#include <QFile>
#include <QString>

#include <functional>
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace UnprivilegedChild {

inline constexpr uid_t kNobody = 65534;

/// Gives the folder and everything in it (links themselves, not where they lead) to the user
/// the child runs as; true when done or nothing needs doing (not root).
inline bool GiveFolder(const QString& i_folder) {
    if (::geteuid() != 0) return true;
    if (::lchown(QFile::encodeName(i_folder).constData(), kNobody, kNobody) != 0) return false;
    QDirIterator it(i_folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        if (::lchown(QFile::encodeName(it.next()).constData(), kNobody, kNobody) != 0) return false;
    return true;
}

/// Runs the body in a child process, without root's rights: its exit status, or -1 when the
/// child could not run or was killed (120: the rights could not be dropped).
inline int Run(const std::function<int()>& i_body) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(120);
        ::_exit(i_body());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace UnprivilegedChild
