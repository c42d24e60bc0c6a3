#pragma once
// SQLite's rollback journal beside a database file ("<file>-journal"). A journal left by a
// save cut short is played back into whatever file next opens under that name: into the
// wrong file, it damages it. So a file that is to take a database's name is first sure that
// nothing waits at the journal's name; what does is set aside under a name that says so
// ("<journal>.stale-<yyyyMMddHHmmss>"), kept as it was.
// A journal is hot when SQLite would play it back: it holds bytes and its first is not 0.
// A save killed while it still wrote its journal leaves one whose header is all zeros (SQLite
// writes the header's mark last, when the journal is complete); SQLite never plays such a
// journal, and it stays beside the file until the next save reuses the name. Yet a journal
// with a zero header is also exactly what a save still running has before its first sync: it
// may be set aside only while no save can run, that is under the database's own lock (Hold).
// Besides journals, other things can stand at the name: a folder or a pipe, on which SQLite
// fails to open the database at all, and a symbolic link, through which SQLite opens no journal
// (the database does not open while the link leads to something, and no save succeeds while it
// stands there). None of them can be a running save's journal.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct sqlite3;

namespace RollbackJournal {

/// The journal's path for a database path, as SQLite names it.
QString Of(const QString& i_rstDatabasePath);
/// The names at which a journal meets the database path: the path's own and, for a path that
/// is a symbolic link, the one beside the file it leads to (i_rstRealPath, as
/// Mdl_Misc::RealFilePath gives it: where SQLite keeps the journal), that one last.
QStringList NamesFor(const QString& i_rstDatabasePath, const QString& i_rstRealPath);
/// The names of NamesFor at which anything stands: a file, a folder, a symbolic link (also one
/// that leads nowhere). Each would meet a file that takes the database's name.
QStringList Waiting(const QString& i_rstDatabasePath, const QString& i_rstRealPath);
/// The same for a path whose links are followed here.
QStringList Waiting(const QString& i_rstDatabasePath);
/// True when SQLite would play the journal (at its own path) back into its database.
bool IsHot(const QString& i_rstJournalPath);
/// True when what stands at the name is anything but a plain file: a folder, a pipe, a device,
/// or a symbolic link of any kind (SQLite opens no journal through a link). No save can ever
/// have written a journal there or be writing one, and while it stands there SQLite may not
/// open the database at all.
bool CannotBeAJournal(const QString& i_rstJournalPath);
/// Why SQLite, run by this process, would fail on the journal before playing it back: the errno
/// of opening it for reading and writing (SQLite refuses a hot journal it may only read, and
/// takes one it cannot read at all for a hot one); 0 when it opens, when it is no hot journal
/// SQLite could read, when no plain file of any bytes is there, or when a save holds its
/// database (SaveUnderWay: the journal is that save's, and SQLite leaves it alone). The journal
/// is not changed.
int PlaybackError(const QString& i_rstJournalPath);
/// True when a connection holds the database's save lock (SQLite's RESERVED lock or above): a
/// save is under way, and the journal beside the file is that save's, which SQLite does not
/// take for hot. Asked through SQLite's own file layer, so that no lock of this process's
/// connections is dropped; nothing is read or written.
bool SaveUnderWay(const QString& i_rstDatabasePath);

/// What stood at a name when it was looked at (lstat): its device, file number and kind (the
/// S_IFMT bits of its mode).
struct Standing {
    quint64 Device = 0;
    quint64 Inode = 0;
    unsigned Kind = 0;
    bool IsFile() const;
    bool IsFolder() const;
};
/// What stands at the path now (a link itself, not where it leads); nullopt when nothing.
std::optional<Standing> LookAt(const QString& i_rstPath);
/// A name and what stood at it when it was looked at.
struct LookedAt {
    QString Path;
    Standing Was;
};
/// The names at which something stands that no save can have written (anything but a plain
/// file: CannotBeAJournal), each as it was looked at, to be set aside as it was seen
/// (SetAside's i_pLooked). i_blAlsoFiles keeps the plain files too.
QList<LookedAt> LookAtEach(const QStringList& i_rstNames, bool i_blAlsoFiles = false);
/// True when a plain file now stands at the name that is not what was looked at there: a save
/// wrote its journal since (SetAside puts such a file back instead of setting it aside).
bool GaveWayToAFile(const LookedAt& i_rLooked);

/// Renames whatever stands at the journal's path (a file, a folder, a link: the link itself)
/// to "<journal>.stale-<stamp>" ("-2", "-3", ... after the stamp when that name is taken),
/// never replacing anything, and syncs the folder: the new path, or nullopt when it could not
/// be renamed (o_rstReason then says why, for the user).
/// The rename goes by name: what moved is compared with what was looked at (i_pLooked, when
/// the caller looked before; else looked at here, just before). A plain file that took the
/// name in between (a save's journal, written where a folder stood a moment before) is put
/// back under the journal's name without replacing anything, and nullopt is given with that
/// said; so is a plain file where the caller saw none.
std::optional<QString> SetAside(const QString& i_rstJournalPath, QString* o_rstReason = nullptr,
                                const Standing* i_pLooked = nullptr);
/// A test's seam: called with the journal's path between SetAside's look and its rename.
/// Empty (the default) calls nothing.
void SetSetAsideHook(std::function<void(const QString& i_rstJournalPath)> i_obHook);

/// A database file held under SQLite's own exclusive lock: a connection of its own inside
/// "BEGIN EXCLUSIVE". Taking it plays a hot journal back into the file (SQLite does so under
/// that lock, and the result is checked); while it is held no other program can read the file
/// or begin a save, so no journal of a running save can appear beside it, and a journal that
/// stands at its name may be set aside. Another program's short save is waited out. Whatever
/// at the name cannot be a journal (CannotBeAJournal) goes first: SQLite may fail on it.
/// Closing any descriptor of a file drops every lock this process holds on it: while held,
/// nothing else in the process may open and close the file; CopyUnderNewName copies it
/// through a descriptor the hold keeps open until it lets go.
class Hold {
public:
    /// How taking the hold ended.
    enum class Result {
        /// Not tried yet, or let go.
        None,
        Held,
        /// Another program holds the file (beyond the wait).
        InUse,
        /// A hot journal beside the file could not be played back into it (the file or its
        /// folder cannot be written, or the system refused): the journal is where it was.
        NotPlayed,
        /// The file could not be held for another reason (it cannot be written, is no
        /// database, or the system refused).
        Failed,
    };

    Hold() = default;
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

    /// Takes the hold on the database file (a real path, no link), waiting up to the busy
    /// timeout (milliseconds) for another program's save to end.
    Result Take(const QString& i_rstRealPath, int i_inBusyTimeout = 2000);
    bool Holds() const { return m_result == Result::Held; }
    Result Outcome() const { return m_result; }
    /// SQLite's extended result code of a failed Take (0 otherwise), and its message.
    int SqliteCode() const { return m_code; }
    QString SqliteMessage() const { return m_message; }
    /// Copies the held file under the new name as FileCommit::CopyUnderNewName does; false
    /// with the reason when not held or not copied.
    bool CopyUnderNewName(const QString& i_rstTo, QString* o_rstReason = nullptr) const;
    /// Lets go: nothing was written, the file is as it was after the playback.
    void Release();

private:
    sqlite3* m_db = nullptr;
    int m_fd = -1;
    Result m_result = Result::None;
    int m_code = 0;
    QString m_message;
};

} // namespace RollbackJournal
