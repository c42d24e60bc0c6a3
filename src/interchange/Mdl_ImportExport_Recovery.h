#pragma once
// Start-up's look for the books when no file is at the database path but files of an earlier
// replacement lie beside it: the dated copies of replaced database files ("KM" + fourteen
// digits + ".mdb", or with "-" and a number before ".mdb" for a second copy in the same
// second, DatedName), the work file Temp.mdb, and the work files once kept because the user
// chose another file ("Temp" + stamp + ".mdb"). Looking changes none of these files (a journal
// file beside a dated copy is tried on copies of both, removed afterwards); a copy whose save
// was cut short, with its own journal beside it, is offered as it is with the journal played,
// and only with the user's consent put in place, the copy and the journal left as they are.
// Putting a file in place never lets anything left at the journal's name of the database path meet it
// (it is set aside under a name that says so), brings a dated copy or a kept work file back as
// a copy, so that it stays the snapshot it was, and names the file only once it is complete,
// checked and on disk. Which of several complete files holds the books cannot be told for
// certain from times or the stamps in their names (clocks set back or ahead, time zones,
// copies that take new times): the user chooses. Only a single complete dated copy is taken
// without asking. The same start-up step makes the way for a new empty database when there is
// nothing to take (what stands at the journal's name is set aside), and beside books that are
// there sets aside what SQLite cannot take for a journal (a folder, a link). Every file set
// aside or kept is named to the user. The texts are the user's, in Japanese.
// Every function takes the database path resolved once (Mdl_Misc::Resolve) where start-up
// begins. All functions are to be called from the main thread only.

#include "platform/Mdl_Misc_Links.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace Mdl_ImportExport {

/// Whose the journal file beside a dated copy (or a kept work file) is, as start-up tells by
/// trying it on copies of both, the file and its journal left as they are.
enum class JournalOwner {
    /// The journal plays into the copy and the copy passes SQLite's whole check with it played:
    /// a save of the copy was cut short, and the journal puts it back as it was before. The
    /// copy alone fails the check, or passes it holding part of that save (its changed records
    /// kept their size): SQLite plays a journal at a file's own journal name whenever the file
    /// is opened under its name.
    Own,
    /// The copy alone passes and fails with the journal played: another file's journal.
    Another,
    /// SQLite plays nothing of it into the copy (a header all zeros, a journal that changes
    /// nothing): the copy alone is what it holds.
    Nothing,
    /// The copy fails the whole check alone and with the journal played: damaged either way.
    Damaged,
    /// The copies could not be made or the file or its journal could not be read (no room, a
    /// folder not writable, a journal not readable): PassedOver::Why names the cause.
    Untried,
    /// SQLite could not play the hot journal into the copy at all (or it was not tried): whose
    /// it is cannot be told.
    Unknown,
};

/// A file that may hold the books, as read without changing it.
struct BooksCandidate {
    enum class Kind {
        /// A dated copy of a replaced database file.
        DatedCopy,
        /// The work file Temp.mdb.
        WorkFile,
        /// A work file kept under a dated name of its own when the user chose another file.
        KeptWorkFile,
    };
    QString Path;
    Kind What = Kind::DatedCopy;
    /// The file's last write, local time.
    QDateTime LastWritten;
    /// The calendar year in which the books' fiscal year starts; 0 when the file gives none.
    int FiscalYear = 0;
    qint64 LineItems = 0;
    /// The journal file beside it, its own: the books are the file with the journal played
    /// (FiscalYear and LineItems are those), put in place as a copy played on a copy, the file
    /// and journal left as they are. "" for a file read as it lies.
    QString Journal;
    /// The file and its journal as they were looked at, to know that neither changed since; ""
    /// without a journal.
    QByteArray Fingerprint;
};

/// A file looked at that does not open as books, and why, in the user's words.
struct PassedOver {
    QString Path;
    QString Why;
    /// It is a database file (no work file) that could not be read for what stands at its
    /// journal's name (a journal file, which opening it would play, or something that could
    /// not be set aside): it may hold the books.
    bool Unread = false;
    /// The work file passed over is kept under a dated name of its own (no replacement deletes
    /// it): that name once start-up gave it; "" before, and for any other file.
    QString KeptAs;
    /// Why the work file could not take that name, for the user; "" otherwise.
    QString NotKept;
    /// The work file has a journal of its own: its build was cut short, and it keeps its name
    /// for the next replacement to delete.
    bool CutShortBuild = false;
    /// For an unread file with a journal file beside it: whose the journal is, as trying it
    /// on copies told (Unknown when it was not tried).
    JournalOwner Journal = JournalOwner::Unknown;
};

/// What start-up found where the database file should be.
struct BooksLook {
    enum class Finding {
        /// A file is at the database path, or no replacement ever ran here: nothing to do.
        Nothing,
        /// One complete dated copy, and no other complete file: Candidates[0].
        Take,
        /// More than one complete file, or only a work file (kept or not), or a file that is
        /// complete only with its own journal played: the user chooses among the Candidates,
        /// newest last write first.
        Choose,
        /// Another program holds a file that would have to be looked at, or it cannot be read
        /// (HeldPath): start-up stops and changes nothing.
        InUse,
        /// Dated copies or work files are there, but none opens as books.
        NoneUsable,
    };
    Finding What = Finding::Nothing;
    /// Every complete file, newest last write first (the work file, then the later stamp
    /// first, where the times are equal).
    QList<BooksCandidate> Candidates;
    QString HeldPath;
    /// The files looked at that do not open as books (damaged, incomplete, or with a rollback
    /// journal of their own, or anything else at its name, beside them), work file first, then
    /// kept work files and dated copies, newest stamp first.
    QList<PassedOver> Passed;
};

/// Looks for the books beside a missing database file (a symbolic link is looked at where it
/// leads); the work file and the kept work files are looked for in the folder of the database
/// path. A file with anything at its journal's name is passed over (Unread when it is a
/// database file), except a dated copy or a kept work file with a journal file of its own
/// beside it (JournalOwner::Own, told by trying the journal on copies of both beside them,
/// removed afterwards): it is a candidate as it is with the journal played, always the user's
/// choice. The files it looks at stay as they are.
BooksLook LookForBooks(const Mdl_Misc::ResolvedPath& i_rDatabase);

/// How putting the books back ended.
struct Recovery {
    /// A file is at the database path again.
    bool Recovered = false;
    /// Start-up must not go on (nothing could be put in place, or a file is held): the
    /// message says why and what to do.
    bool Stop = false;
    /// For the user: what happened and which file is now used.
    QString Message;
};

/// Puts the candidate at the database path (where a symbolic link leads); a candidate with its
/// own journal (Journal) is the file and the journal copied, the journal played into the copy,
/// the copy checked whole and copied under the database's name; the file and journal stay as
/// they are, and must be as they were looked at (Fingerprint). The work file is
/// moved there in one rename when it can stay a file of its own there
/// (Mdl_Misc::MovesByRename) and this process may write it; a dated copy, a kept work file, and
/// a work file that is a link, has a second name, lies on another file system or may not be
/// written (another user's) are copied (the work file, or its link, is
/// removed afterwards); whatever stands at a journal's name of the database path is first
/// renamed to its own name with ".stale-" and the date and time. A copy is checked (SQLite's
/// quick check, the rows the program needs) before it takes the name. A file at the path is
/// never replaced. The message says every file changed, those the caller changed before
/// (i_rstChangedBefore, each line after "\n") first, also when a later step fails.
Recovery PutBooksInPlace(const Mdl_Misc::ResolvedPath& i_rDatabase, const BooksCandidate& i_rstCandidate,
                         const QString& i_rstChangedBefore = QString());

/// Asks the user which of the candidates holds the books (the lead says what start-up found):
/// the index of the file chosen, or -1 for none.
using BooksChooser =
    std::function<int(const QString& i_rstLead, const QList<BooksCandidate>& i_rstCandidates)>;
/// Start-up's step before it opens the database file. With the file there, a dated name left
/// as its second name is removed (RemoveSecondNamesOfBooks), and what stands at a journal's
/// name that SQLite cannot take for a journal (a folder, a link, a pipe; beside a database path
/// that is a link, anything at the link's own journal name) is set aside at once: no save
/// ever wrote there, and none will; the message names each. Without the file: first, unless another
/// program holds one of them, what cannot be a journal (a folder, a link, a pipe) at the
/// journal names of the files that may hold the books is set aside; a journal file there stays,
/// and so does its file, untouched (whose journal it is is told on copies, or the user decides),
/// and copies a try cut short left are removed. Then LookForBooks, and PutBooksInPlace of the
/// file found, or of the one the chooser gives where the choice is the user's. The work file, when
/// it is not the file put in place (not chosen, or passed over), is first kept under a dated
/// name of its own, which no replacement deletes; the message names it. A held file, a choice
/// of none (always so without a chooser), a file with a journal file beside it or with
/// anything that could not be set aside (it may hold the books, and cannot be read as it is;
/// the message says how the user can decide) and a file that could not be put in place or set aside
/// stop start-up; the message names every change made before. Where start-up is to make a new
/// empty database (nothing found, or nothing opens as books), whatever stands at the journal's
/// name is set aside first, and the message says so. Nothing found and nothing in the way
/// gives an empty Recovery.
Recovery RecoverDatabaseFile(const Mdl_Misc::ResolvedPath& i_rDatabase, const BooksChooser& i_obChooser = {});

/// A test's seam: called with the name of each step of RecoverDatabaseFile that changes a file,
/// just before it ("set candidate journal aside", "try journal", "play journal", "keep work file", "set
/// journal aside", "copy", "put in place", "remove work file"). Empty calls nothing.
void SetRecoveryStepHook(std::function<void(const char* i_szStep)> i_obHook);

/// The candidate in one line for the user: its name, kind, last write, fiscal year and line items;
/// for one with its own journal, in three: which journal, the books as played, and that the file
/// and the journal stay as they are.
QString DescribeCandidate(const BooksCandidate& i_rstCandidate);
/// The question of the choice window, below the lead: which file to open.
QString ChoiceQuestion(const QList<BooksCandidate>& i_rstCandidates);
/// The lead of every recovery text: the database file is missing.
QString MissingDatabaseLead(const QString& i_rstDatabasePath);
/// Start-up stopped on a file another program holds; i_rstChanges (each line after "\n") are
/// what start-up changed before ("" for nothing).
QString HeldFileText(const QString& i_rstDatabasePath, const QString& i_rstHeldPath,
                     const QString& i_rstChanges = QString());
/// Start-up stopped on a file that may hold the books and that this process may not read
/// (i_rstWhy, naming it: Mdl_Misc::NotReadableReason); what to do. The changes as for HeldFileText.
QString UnreadableFileText(const QString& i_rstDatabasePath, const QString& i_rstPath,
                           const QString& i_rstWhy, const QString& i_rstChanges = QString());
/// Nothing opens as books: an empty database is made, the files found stay (the work file
/// under its kept name).
QString NoneUsableText(const QString& i_rstDatabasePath, const BooksLook& i_rstLook);
/// The user chose none: which files are there (described as they are, nothing promised) and
/// what to do with each: a file copied under the database's name; one offered with its own
/// journal played, copied with the journal under the journal's name (the start plays it back;
/// alone it holds part of the save cut short), or chosen at the next start. The changes as for
/// HeldFileText.
QString NotChosenText(const Mdl_Misc::ResolvedPath& i_rDatabase, const BooksLook& i_rstLook,
                      const QString& i_rstChanges = QString());
/// Files that may hold the books could not be read (Unread): start-up stops rather than take
/// another or make an empty one. Where whose the journal is could not be told (SQLite could
/// not play it), it says how to open one with its journal (copied under the database's name,
/// where start-up plays it back) or without (it may hold part of a save cut short); where the
/// journal is not the file's own, only to move the journal away, after which the file opens;
/// where the file is damaged with and without it, to move both away; where it could not be
/// tried, the cause and what mends it. The changes as for HeldFileText.
QString UnreadText(const QString& i_rstDatabasePath, const QList<PassedOver>& i_rstUnread,
                   const QString& i_rstChanges);

} // namespace Mdl_ImportExport
