#pragma once
// The backup and data files of the program and the replacement of the database file.
// Backup and data files are text files in CP932 whose first line names the data format,
// "[HED],QL DATA FORMAT,2.0" for a backup of this program and "...,1.0" for the data of the
// first version. A restore, and the new fiscal year, build a complete database in the work
// file Temp.mdb and then put it in place of the open database file, whose old file stays
// beside the new one under a dated name. None of these shows a message.
// All functions are to be called from the main thread only.

#include "platform/ado/Connection.h"
#include "platform/Mdl_Misc_Links.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace RollbackJournal {
struct Standing;
}

namespace Mdl_ImportExport {

/// The data format of a file: 1 or 2 when its first 24 characters, split at ",", give at
/// least three parts whose first two, trimmed of blanks, are "[HED]" and "QL DATA FORMAT"
/// and whose third is "1.0" or "2.0"; 0 for any other file, for a file of 23 bytes or fewer
/// and for a path that names no readable file. Reads at most the first 48 bytes.
int GetDataFileVersion(const QString& i_rstPath);

/// Writes the backup of the open database (Mdl_Main::Connection) to the file: 0, or 2 for a
/// path shorter than 3 characters, the database file itself or the work file (whatever name
/// leads to them), a database that cannot be read, a file that another program holds open,
/// or a file that cannot be written. A file of that name is replaced only once the new one
/// is complete and on disk; after a failure it is as it was. LastFailure() tells why.
int ExportFile(const QString& i_rstPath);
/// Builds a new database from the backup or version-1 data file in the work file and puts
/// it in place of the open database file (ReplaceDatabase). 0 when the new database is open;
/// 2 for a file that is no data file, a work file another program holds, a file the reader
/// refuses (the work file then stays on disk until the next restore or new fiscal year), a
/// year the program cannot run on (MissingForProgram; found before anything is closed) and a
/// replacement that did not happen; then the old database is open again, unchanged, and in
/// the last two cases the work file is deleted (unless another program holds it).
/// The database file and the work file themselves are refused, whatever name leads to them.
/// LastFailure() tells why.
int ImportFile(const QString& i_rstPath);
/// Why the last ExportFile or ImportFile failed, in Japanese for the user ("" after a success).
QString LastFailure();
/// What a refusal for the books' journal tells the user to do once the journal is mended: run
/// the command again in the window that stays open (a new year), or first start the program
/// again (a restore: the main window reads the books afterwards, which the journal stops, and
/// only the next start plays it back).
enum class JournalRetry { InTheWindow, AfterRestart };
/// Why OpenWorkDatabase refused, in Japanese for the user: another program holds the work
/// file, it cannot be made, or something at the books' journal name could not be set aside.
QString WorkFileRefusal(JournalRetry i_enRetry = JournalRetry::InTheWindow);

/// True when both paths name one and the same file (the same device and file number), also
/// through another name of it (a link); false when either names no file.
bool IsSameFile(const QString& i_rstPathA, const QString& i_rstPathB);

/// How SwapDatabase ended. The table modules and the shared connection were closed and opened
/// again, unless the refusal came from the first look, before anything was closed (Refused,
/// and as each case says).
enum class SwapOutcome {
    /// The new file is the database file, open with its table modules.
    Replaced,
    /// The given file is missing or held by another program: nothing renamed, the old
    /// database open (closed and opened again when the hold began after the first look).
    Refused,
    /// Another program holds the database file: nothing renamed, the old database open.
    DatabaseInUse,
    /// A rename or a copy failed (the folder takes no new name, the disk is full or failed):
    /// the old database open, the given file where it was. SwapDetail() says why when known.
    NotRenamed,
    /// Something stands at a journal's name in the way: beside the database, one that could
    /// not be set aside (SwapReason() says why), or one of the given file's own (it was being
    /// written when it was left). The old database open, the given file where it was;
    /// SwapDetail() is the journal's path.
    JournalLeft,
    /// A hot journal of the database (its own save cut short) could not be played back into
    /// it: nothing renamed, the journal where it was, the old database open (never closed
    /// when the books, their folder or the journal cannot be written: found before).
    /// SwapDetail() is the journal's path, SwapReason() says why.
    JournalNotPlayed,
    /// The new file is no database the program can run on (found before anything was closed,
    /// or when it did not open under its own name): it stays at the given path, the old
    /// database open. When it opened under its own name but not under the database's, it is
    /// back at the given path (removed when it cannot go there).
    NewDatabaseRefused,
    /// The old database could not be opened again: no connection is open. Its file lies at
    /// the database path, or under its dated name when it could not go back.
    NotReopened,
};

/// Puts the complete database file at the path in place of the open database file, in a few
/// steps, each of which can refuse with the old database open again:
/// - looks at the given file before anything closes (there, complete, no journal of its own);
///   a folder that cannot be written (the books', the given file's) refuses here as NotRenamed,
///   naming it; so does a hot journal beside the books that cannot be played back (the books or
///   their folder cannot be written, or the journal itself cannot be read and written:
///   RollbackJournal::PlaybackError) as JournalNotPlayed;
/// - closes the table modules and the shared connection, and clears the way: no other
///   program's hold on the books; whatever at a journal's name cannot be a journal (a folder, a
///   link: RollbackJournal::CannotBeAJournal) set aside; then the books held under SQLite's own
///   exclusive lock (RollbackJournal::Hold: it plays a hot journal back into them, and the
///   playback's result is checked), and under that lock a journal that still stands there (one
///   SQLite would not play) set aside (RollbackJournal::SetAside); no dated name left as a
///   second name of the books (RemoveSecondNamesOfBooks);
/// - opens the given file under its own name as start-up opens the database and closes it
///   again (a file that fails there is never renamed), and syncs it to disk;
/// - gives the database file its dated name as a second name (MakeBackupFileName, with "-2",
///   "-3", ... when a file has that name already; a copy where the file system has no second
///   names), renames the given file over the database path in one step, lets the books' lock
///   go, and opens the connection and the table modules again, which recomputes the tree
///   columns and refills the fiscal-year cache.
/// At every instant the database path names the complete old file or the complete new one,
/// also when the process is killed between two steps, and no other program can begin a save
/// of the books from the clearing of the journals until the new file is in place (one that
/// runs is waited out for a moment, else the swap is refused as DatabaseInUse). When a step
/// after the renames fails, the old file is put back in one step and opened again.
/// A database path that is a symbolic link stays that link: the file it leads to
/// (RealFilePath) is the one replaced, in its own folder, where the dated file is kept as
/// well. A given file that cannot take the name by one rename and stay a file of its own
/// (Mdl_Misc::MovesByRename: a symbolic link, a file with a second name, one on another file
/// system than that folder) is first copied there (as the database file's name with ".new"),
/// and removed (the link only) once the copy is the database file.
SwapOutcome SwapDatabase(const QString& i_rstPath);
/// What the last refused SwapDatabase found in its way, for SwapFailure: the path of what stands
/// at a journal's name (JournalLeft, JournalNotPlayed); "" otherwise.
QString SwapDetail();
/// Why, in the user's words, when known: why what stands at a journal's name could not be set
/// aside (JournalLeft) or played back (JournalNotPlayed), why a file could not be written or
/// renamed (NotRenamed); "" otherwise.
QString SwapReason();
/// Where the database path really leads (Mdl_Misc_Links.h), for the swap and start-up's look.
using Mdl_Misc::RealFilePath;
/// Why SwapDatabase did not replace the database file, in Japanese for the user: the outcome's
/// reason, and for NewDatabaseRefused what the new file lacks (MissingForProgram); "" for
/// Replaced.
QString SwapFailure(SwapOutcome i_enOutcome, const QString& i_rstNewFile,
                    JournalRetry i_enRetry = JournalRetry::InTheWindow);
/// What stands at a journal's name (as it stands now), in the user's words for a sentence:
/// "途中で終わった保存の記録「KM.mdb-journal」" for a file, "「KM.mdb-journal」という名前の
/// フォルダー" ("リンク", "リンク（リンク先がありません）", "特殊なファイル") for anything else.
QString DescribeAtJournalName(const QString& i_rstPath);
/// Something that stood at a journal's name and was set aside: what it was, in the user's words
/// (DescribeAtJournalName, as it stood), its name now, and whether it was a journal file.
struct SetAsideEntry {
    QString Was;
    QString Now;
    bool Journal = false;
};
/// Sets aside whatever stands at the journal's name (RollbackJournal::SetAside, which checks that
/// what moved is what was looked at: i_pLooked when the caller looked): what it was and its
/// name now, or nullopt with the reason.
std::optional<SetAsideEntry> SetAsideAtJournalName(const QString& i_rstPath, QString* o_rstReason = nullptr,
                                                   const RollbackJournal::Standing* i_pLooked = nullptr);
/// What was set aside, for the user: journals as what they are, in the words of the file they
/// were kept from (i_rstKeptFrom: "新しい会計ファイル", "この会計ファイル"), anything else by
/// what it was; "" when nothing was.
QString SetAsideText(const QList<SetAsideEntry>& i_rAside, const QString& i_rstKeptFrom);
/// What the last restore or new year set aside at the journal's name of the books (from the
/// build of its work file to the end of the replacement), for the user; "" when nothing.
QString LeftoversNote();
/// SwapDatabase as a status: 0 for Replaced, else 2.
int ReplaceDatabase(const QString& i_rstPath);
/// The path with the current local date and time "yyyyMMddHHmmss" inserted before the last
/// "." of its file name (at the end when the name has none); "" for an empty path. The rule of
/// such names is DatedName's.
QString MakeBackupFileName(const QString& i_rstPath);
/// The dated copies beside the database file (its own folder, no link followed), as paths,
/// newest first: the later stamp, then the higher number. Only files count (a link, where it
/// leads to one, or where this process may not follow it: Mdl_Misc::IsBarredLink); a pipe, a
/// device or a link that leads nowhere is none.
QStringList DatedCopies(const QString& i_rstDatabaseFile);
/// Removes every dated name that is a second name of the books (the same file), as a
/// replacement killed between keeping the old file under its dated name and putting the new
/// one in place leaves it: every save of the books would change that "copy" too, and a
/// program opening it would not see the books' journal. The books stay whole under their own
/// name. The path is where the database path really leads (RealFilePath). The number removed.
int RemoveSecondNamesOfBooks(const QString& i_rstRealDatabasePath);

/// The work file: "Temp.mdb" in the nearest existing folder of the program folder; "" when
/// no folder of that path exists.
QString WorkFilePath();
/// The folder by which the work file is placed: the executable's folder until one is set
/// (tests set a folder of their own; an empty text goes back to the executable's).
void SetProgramFolder(const QString& i_rstFolder);
/// Makes a new empty database (the six tables) in the work file and opens a connection of
/// its own on it into the empty variable: 0, or 2 when another program holds the work file,
/// an old work file cannot be deleted, or the database or its connection cannot be made
/// (the variable is then empty; WorkFileRefusal tells why). A hot journal beside the books
/// that could not be played back refuses first, as SwapDatabase would after the build (2, with
/// SwapFailure's JournalNotPlayed text). Whatever at the open books' journal name cannot be a
/// journal (a folder, a link: the books may not be read while it
/// stands there) is set aside first (2 when it cannot be); an old work file is deleted, with
/// its journal, and so are the files a killed build or replacement left (RemoveLeftovers).
int OpenWorkDatabase(ado::ConnectionPtr& o_robWorkCnc);
/// Removes the whole files that a killed build, replacement or recovery left and no later step
/// takes up: the unfinished build of the work database beside the work file and of a new empty
/// database beside the database file (Mdl_AdoManager::TargetOfUnfinished, with their
/// journals), and beside the database file (where a link leads) the unfinished copies of the
/// books, of their staged successor and of a dated copy (FileCommit's temporaries, and the
/// ".part" of a dated copy an earlier version made). Links and files another program holds
/// stay; so does everything else, the unchosen work file's dated name included.
void RemoveLeftovers(const QString& i_rstWork, const QString& i_rstDatabase);
/// Deletes the work file and its journal (a folder at the journal's name is set aside), as
/// after a build that is not to be put in place; 0, or 2 when anything remains.
int DeleteWorkFile();
/// DeleteWorkFile after a build that was refused its place: the work file never was the
/// books, and start-up must not take it for them. A work file another program holds is that
/// program's and stays. 0, or 2 when a file remains.
int DiscardWorkFile();

/// What the database file lacks that the program needs to run on it, in the user's words:
/// "出納帳（口座）" (a cash book), the root of the item tree, the root of the member tree (a row
/// whose ParentGuid is the zero GUID); empty when it lacks nothing; nullopt for a file that
/// does not open as a database of the program (missing, held by another program, no database).
std::optional<QStringList> MissingForProgram(const QString& i_rstPath);
/// A database file the program can run on: MissingForProgram finds nothing missing.
bool IsCompleteDatabase(const QString& i_rstPath);

/// A test's seam: called with the name of each step of a restore, a new fiscal year and
/// the replacement of the database file, just before the step ("close", "keep old",
/// "put new", "open new", ...). Empty (the default) calls nothing.
using StepHook = std::function<void(const char* i_szStep)>;
void SetStepHook(StepHook i_obHook);

} // namespace Mdl_ImportExport
