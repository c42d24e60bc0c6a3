#pragma once
// The steps start-up's recovery (Mdl_ImportExport_Recovery.h) is made of, shared by the files
// that make them up and by no other: the look at a file that may hold the books
// (Mdl_ImportExport_RecoveryLook.cpp), the clearing of what stands at a journal's name
// (Mdl_ImportExport_RecoveryClearing.cpp), the try of a journal beside a dated copy on copies
// of both (Mdl_ImportExport_RecoveryJournal.cpp), the user's texts
// (Mdl_ImportExport_RecoveryTexts.cpp), the query of what the program needs on a file
// (Mdl_ImportExport_Needs.cpp), and putting a file in place (Mdl_ImportExport_Recovery.cpp),
// which composes them; the recovery's tests read its texts.

#include "interchange/Mdl_ImportExport.h"
#include "interchange/Mdl_ImportExport_Recovery.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace Mdl_ImportExport {

/// Calls the test's seam (SetRecoveryStepHook) with the step about to change a file.
void RecoveryStep(const char* i_szName);

/// The query of what the program needs on a file (Mdl_ImportExport_Needs.cpp): three columns,
/// each 1 when there is a cash book, the root of the items, the root of the members; both
/// parameters are the zero key.
const char* NeedsQuery();

// ---- The look (Mdl_ImportExport_RecoveryLook.cpp)

/// A file looked at: the books it holds, or why it holds none (and whether it could not be read
/// for what stands at its journal's name), or that another program has it.
struct Examined {
    std::optional<BooksCandidate> Books;
    bool Held = false;
    QString Why;
    bool Unread = false;

    static Examined books(const BooksCandidate& i_rstBooks) { return {i_rstBooks, false, QString(), false}; }
    static Examined held() { return {std::nullopt, true, QString(), false}; }
    static Examined passedOver(const QString& i_rstWhy, bool i_blUnread = false) {
        return {std::nullopt, false, i_rstWhy, i_blUnread};
    }
};

/// The file as books, read without changing it (a journal beside it is never played; the file
/// then does not open): sound by SQLite's quick check (its integrity check when
/// i_blWholeCheck), with what the program needs, its fiscal year and its number of line items.
Examined ReadBooks(const QString& i_rstPath, BooksCandidate::Kind i_enKind, bool i_blWholeCheck = false);

/// The work file Temp.mdb in the folder of the database path.
QString WorkFileBeside(const QString& i_rstDatabasePath);

/// The files beside a missing database file that may hold the books, with their kind.
using FilesThatMayHoldBooks = QList<std::pair<QString, BooksCandidate::Kind>>;
/// The work file (a file; a folder of that name is none of the program's), the kept work files
/// and the dated copies, newest stamp first.
FilesThatMayHoldBooks FilesBesideMissingBooks(const Mdl_Misc::ResolvedPath& i_rDatabase);

// ---- A journal file beside a dated copy (Mdl_ImportExport_RecoveryJournal.cpp)

/// What the try of a journal beside a file found.
struct JournalTried {
    JournalOwner Owner = JournalOwner::Unknown;
    /// For Own: the books as they are with the journal played (Path, Journal and Fingerprint
    /// of the file and journal as they lie beside each other).
    std::optional<BooksCandidate> Played;
    /// For Untried: why the copies could not be made or read, and what to do, for the user.
    QString Why;
};

/// Tries the journal file beside the file on copies of both, in the same folder, under names
/// no look takes for books (FileCommit's temporaries of the file's name); the file and its
/// journal are only read, the copies removed on every path.
JournalTried TryJournal(const QString& i_rstPath, const QString& i_rstJournal, BooksCandidate::Kind i_enKind);

/// The room in the file's folder that the try of its journal and, once the user takes the
/// file, the copy put in place need: the copies tried and the copy put in place beside them,
/// with a megabyte over for the file system's own use, in whole megabytes rounded up. The user
/// who makes that much room can go on.
qint64 RoomToTry(const QString& i_rstPath, const QString& i_rstJournal);
/// The room a file copied under the books' name needs, counted as RoomToTry counts.
qint64 RoomToCopy(const QString& i_rstPath);

/// The file and its journal together, as bytes to compare: "" when either cannot be read.
QByteArray FingerprintWithJournal(const QString& i_rstPath, const QString& i_rstJournal);

/// Puts the candidate that is a file with its journal played at the database path: both copied,
/// the journal played into the copy, the copy checked and copied under the database's name,
/// which it never replaces. The original file and journal are only read. The reason it could
/// not be done, or "".
QString BringPlayedInPlace(const BooksCandidate& i_rstCandidate, const QString& i_rstDatabase);

/// Removes the copies a try left when it was killed, beside the database file (where its path
/// leads) and in the work file's folder: FileCommit's temporaries of dated copies and of kept
/// work files, with their journals. Files another program holds, and links, stay.
void RemoveTriedCopies(const Mdl_Misc::ResolvedPath& i_rDatabase);

// ---- Clearing journal names (Mdl_ImportExport_RecoveryClearing.cpp)

/// What stands at a journal's name, set aside; the refusal for the first that stays.
struct Clearing {
    QList<SetAsideEntry> Aside;
    QString Stuck;
    QString Why;
    bool cleared() const { return Stuck.isEmpty(); }
};

/// Sets aside whatever stands at a journal's name of the database path, so that none meets the
/// file that takes the name: no books are there to be written to.
Clearing SetDatabaseJournalsAside(const Mdl_Misc::ResolvedPath& i_rDatabase);

/// What start-up did at the journal names of the files that may hold the books, and where it
/// could not clear them.
struct CandidatesCleared {
    /// For the user, each sentence after "\n".
    QString Changes;
    /// Why what stands at a file's journal name could not be set aside, by the file's path.
    QHash<QString, QString> Stuck;
};

/// A file that may hold the books cannot be read while anything stands at its journal's name.
/// What cannot be a journal (a folder, a link, a pipe) goes at once: no save can ever write
/// there. A journal file stays as it is, and so does the file.
CandidatesCleared ClearCandidateJournals(const FilesThatMayHoldBooks& i_rFiles);

/// Before a new empty database takes the name: nothing may wait at its journal's name. The note
/// for the user ("" when nothing waited), or nullopt with the stop in o_rStop.
std::optional<QString> WayForNewBooks(const Mdl_Misc::ResolvedPath& i_rDatabase, Recovery& o_rStop);

/// Beside books that are there: whatever at their journal's name cannot be a journal is set
/// aside. The notice, or a stop; an empty Recovery when nothing was set aside.
Recovery ClearBesideBooks(const Mdl_Misc::ResolvedPath& i_rDatabase);

// ---- The user's texts (Mdl_ImportExport_RecoveryTexts.cpp)

/// The file's name without its folder, as the user is shown it.
QString ShownName(const QString& i_rstPath);
/// A Recovery that stops start-up with the text.
Recovery Stopped(const QString& i_rstText);
/// What start-up changed, for a message that stops it: the changes (each "\n" and a sentence),
/// or that there were none, after the separator.
QString ChangesOrNone(const QString& i_rstChanges, const QString& i_rstSeparator = QStringLiteral("\n"));
/// What stands at a journal's name could not be set aside, and what the user is to do.
QString CannotSetAsideText(const Clearing& i_rClearing);
/// Where the work file passed over was kept, a sentence; "" when it keeps its name.
QString KeptNote(const PassedOver& i_rPassed);
/// A work file passed over that start-up moved (or could not), for the notice.
QString PassedOverWorkFileNote(const PassedOver& i_rPassed);
/// The files passed over, for the notice of the file taken.
QString PassedOverNote(const BooksLook& i_rstLook);
/// The unchosen work file kept under a dated name (or the reason it could not be).
QString UnchosenWorkFileNote(const QString& i_rstWork, const QString& i_rstKept, const QString& i_rstWhy);
/// The candidate could not be put back: the lead and the file.
QString NotPutBackText(const QString& i_rstDatabasePath, const QString& i_rstSource);
/// The candidate was written to, or is gone, since the look.
QString ChangedSinceTheLookText(const QString& i_rstFailed, const QString& i_rstChanges);
/// The candidate is the books now.
QString PutBackText(const QString& i_rstDatabasePath, const BooksCandidate& i_rstCandidate,
                    const QString& i_rstChanges);
/// Nothing found, and a new empty database is made after what waited at its journal's name was
/// set aside (the note).
QString NewBooksText(const QString& i_rstDatabasePath, const QString& i_rstNote);
/// A new empty database cannot be made: what stands at its journal's name stays.
QString NewBooksStoppedText(const QString& i_rstDatabasePath, const Clearing& i_rClearing,
                            const QString& i_rstDone);
/// Beside the books: what stood in the way was set aside (i_rstDone), or could not be.
QString BesideBooksText(const QString& i_rstDatabasePath, const Clearing& i_rClearing,
                        const QString& i_rstDone);
/// The reason what stands at a candidate's journal name could not be set aside.
QString CandidateStuckText(const Clearing& i_rClearing);
/// What stands at a candidate's journal names, as the reason it was passed over; one in another
/// folder than the candidate (i_rstBeside, a link's: by the file it leads to) names that folder.
QString AtJournalNamesText(const QStringList& i_rstJournals, const QString& i_rstBeside = QString());
/// Why a file with a journal beside it that is not its own (or plays nothing), or that is
/// damaged with or without it, is not read; for a journal that could not be tried, the cause
/// (i_rstWhy) and what to do.
QString NotItsJournalText(const QString& i_rstJournal, JournalOwner i_enOwner, const QString& i_rstWhy = {});
/// What to do where the disk has no room for the copies (RoomToTry's bytes), for the user.
QString MakeRoomText(qint64 i_inBytes);
/// Why a copy could not take the books' name (i_rstReason, from FileCommit): where the disk had
/// no room, the folder and the room to make (i_inRoom bytes) before the next start, which makes
/// the same copy again; where it may not be written (no rights, a read-only file system), the
/// folder and to make it writable; any other reason as it is.
QString NotPutInPlaceText(const QString& i_rstReason, const QString& i_rstDatabase, qint64 i_inRoom);
/// The folder (i_rstFolder) where the dated copies or kept work files would lie cannot be listed
/// (i_inError, opendir's errno): start-up stops, names it and what to do.
QString UnlistedFolderText(const QString& i_rstDatabasePath, const QString& i_rstFolder, int i_inError);
/// The files looked at, one a line, for a message.
QString DescribeList(const BooksLook& i_rstLook);

} // namespace Mdl_ImportExport
