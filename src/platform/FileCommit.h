#pragma once
// Files the program writes for the user (a backup, a CSV text, a workbook) appear complete or
// not at all: the bytes go into a new file beside the target, every write is checked, the file
// is synced to disk and closed with its result checked, and only then is it renamed over the
// target in one step (the folder synced after). On any doubt the new file is removed and the
// target keeps what it held, byte for byte. Reasons are in Japanese, for the user.
// All functions are to be called from the main thread only.

#include <QByteArrayView>
#include <QString>

#include <functional>

namespace FileCommit {

/// Writes the bytes as the file at the path. True when the path holds them, complete and on
/// disk; false with the reason otherwise, the path as it was and no new file left behind.
bool WriteFile(const QString& path, QByteArrayView bytes, QString* reason = nullptr);

/// The same for a file written a block at a time: the blocks go into a new file beside the
/// path, and commit() puts it in place. Until then, and after any failure, the path keeps
/// what it held; a writer that ends without commit() removes its new file.
class Writer {
public:
    explicit Writer(const QString& path);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    /// False when the new file could not be made; reason() then says why.
    bool isOpen() const { return m_fd >= 0; }
    /// Appends the bytes, every one of them; false with the reason otherwise.
    bool write(QByteArrayView bytes);
    /// Syncs and closes the new file and renames it over the path; false with the reason
    /// otherwise (the path as it was, the new file removed).
    bool commit();
    /// Why the last step failed, for the user.
    QString reason() const { return m_reason; }

private:
    bool fail(int error);

    QString m_path;
    QString m_temporary;
    int m_fd = -1;
    QString m_reason;
};

/// A name for a new file beside the path, in the same folder (so that a rename can put it in
/// place), that no file has yet: "." + the file name + "." + eight hex digits + ".tmp".
QString TemporaryPathBeside(const QString& path);
/// The file name (no folder) whose temporary file the name is, as TemporaryPathBeside makes
/// them; "" for a name of any other form. A temporary left by a process that was killed is
/// found by this.
QString TargetOfTemporary(const QString& fileName);

/// Makes a new empty file beside the path, as a writer does, for output that a library
/// writes by its name; then CommitFile() puts it in place, or the caller removes it. Its
/// name, or empty with the reason. With `fd`, the file stays open for writing there, the
/// caller's to write through and close (nothing can take the name between).
QString CreateFileBeside(const QString& path, QString* reason = nullptr, int* fd = nullptr);

/// Puts a file that a writer has finished at `temporary` in place of the file at `path`:
/// syncs it to disk and renames it over the path, then syncs the folder. On failure the
/// temporary file is removed and the path holds what it held; false with the reason.
bool CommitFile(const QString& temporary, const QString& path, QString* reason = nullptr);

/// Checks a finished copy at its temporary path before it takes its name.
using CopyCheck = std::function<bool(const QString& copy)>;
/// Copies the file at `from` (a symbolic link there is followed), whole, under the new name
/// `to`, which it never replaces: the bytes go into a new file beside `to`, which is synced,
/// closed, checked when a check is given, and only then renamed to `to` (refused when a file
/// has that name by then); the folder is synced after. True when `to` holds the complete copy
/// on disk; false with the reason otherwise, and nothing new left behind (a copy the check
/// refused is removed too).
bool CopyUnderNewName(const QString& from, const QString& to, const CopyCheck& check = {},
                      QString* reason = nullptr);
/// The same for a file open for reading at the descriptor, read from its start; the
/// descriptor stays open (a file held under a lock is copied without opening it again).
bool CopyOpenFileUnderNewName(int fromFd, const QString& to, const CopyCheck& check = {},
                              QString* reason = nullptr);

/// The reason, for the user, of a failed file operation with the given errno.
QString ErrnoReason(int error);

/// A test's seam: called with each step's name before the step ("write", "sync", "close",
/// "rename"); a step it answers with an errno other than 0 fails with that errno as if the
/// system had refused it. Empty (the default) runs every step as it is.
using FaultHook = std::function<int(const char* step)>;
void SetFaultHook(FaultHook hook);

} // namespace FileCommit
