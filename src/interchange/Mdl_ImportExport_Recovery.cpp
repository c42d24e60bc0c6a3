// Start-up's putting back of the books beside a missing database file
// (Mdl_ImportExport_Recovery.h): the file found or chosen is put in place, the work file not
// put there kept under a name of its own. The look is Mdl_ImportExport_RecoveryLook.cpp, the
// clearing of journal names Mdl_ImportExport_RecoveryClearing.cpp, the try of a journal beside
// a dated copy Mdl_ImportExport_RecoveryJournal.cpp, the texts Mdl_ImportExport_RecoveryTexts.cpp.
#include "interchange/Mdl_ImportExport_Recovery.h"

#include "interchange/Mdl_ImportExport_RecoverySteps.h"
#include "platform/DatedName.h"
#include "platform/DiskSync.h"
#include "platform/FileCommit.h"
#include "platform/Mdl_Misc_Files.h"
#include "platform/RollbackJournal.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <dirent.h>

namespace Mdl_ImportExport {

namespace {

std::function<void(const char*)>& recoveryStepHook() {
    static std::function<void(const char*)> s_hook;
    return s_hook;
}

// Start-up stops on a file it must read and cannot: one this process may not read is named as
// such (the in-use test takes it for held), one another program holds as held.
QString refusedFileText(const QString& i_rstDatabasePath, const QString& i_rstPath,
                        const QString& i_rstChanges = QString()) {
    if (const QString why = Mdl_Misc::NotReadableReason(i_rstPath); !why.isEmpty())
        return UnreadableFileText(i_rstDatabasePath, i_rstPath, why, i_rstChanges);
    return HeldFileText(i_rstDatabasePath, i_rstPath, i_rstChanges);
}

// Whether the file (and the journal it is to be played with) is as the look found it: nothing
// else at its journal's name, its own journal byte for byte what was tried.
bool asLookedAt(const BooksCandidate& i_rstCandidate) {
    const QString& source = i_rstCandidate.Path;
    if (!QFileInfo::exists(source)) return false;
    if (i_rstCandidate.Journal.isEmpty()) return RollbackJournal::Waiting(source).isEmpty();
    return RollbackJournal::Waiting(source) == QStringList{i_rstCandidate.Journal} &&
           FingerprintWithJournal(source, i_rstCandidate.Journal) == i_rstCandidate.Fingerprint;
}

// Why the candidate is not what was looked at any more (held since, or written to, or gone);
// "" when it is.
QString changedSinceTheLook(const QString& i_rstDatabasePath, const BooksCandidate& i_rstCandidate,
                            const QString& i_rstFailed, const QString& i_rstChanges) {
    if (Mdl_Misc::IsFileLocked(i_rstCandidate.Path))
        return refusedFileText(i_rstDatabasePath, i_rstCandidate.Path, i_rstChanges);
    if (!asLookedAt(i_rstCandidate)) return ChangedSinceTheLookText(i_rstFailed, i_rstChanges);
    return QString();
}

// The candidate at the database file: a work file this process may write that can stay a file
// of its own there moves in one rename; anything else is copied and the copy checked before it takes the name
// (a dated copy or a kept work file so that it stays the snapshot it was, a link so that the books do not
// become a link to a file elsewhere, a file with a second name so that the books are no other file's second
// name, a work file it may not write, another user's, so that the books are its own to save). A copied work
// file (or its link) is removed afterwards. The reason it could not be done, or "". A file with its own
// journal is played on copies (BringPlayedInPlace).
QString bringInPlace(const BooksCandidate& i_rstCandidate, const QString& i_rstDatabase) {
    if (!i_rstCandidate.Journal.isEmpty()) return BringPlayedInPlace(i_rstCandidate, i_rstDatabase);
    const QString source = i_rstCandidate.Path;
    const bool workFile = i_rstCandidate.What == BooksCandidate::Kind::WorkFile;
    if (workFile && Mdl_Misc::NotWritableReason(source).isEmpty() &&
        Mdl_Misc::MovesByRename(source, QFileInfo(i_rstDatabase).absolutePath())) {
        RecoveryStep("put in place");
        if (Mdl_Misc::RenameFile(source, i_rstDatabase) != 0)
            return QStringLiteral("ファイル名を変更できません。") + FileCommit::ErrnoReason(errno);
        DiskSync::FolderOf(i_rstDatabase);
        return QString();
    }
    RecoveryStep("copy");
    QString reason;
    const auto sound = [&](const QString& i_rstCopy) {
        if (!ReadBooks(i_rstCopy, i_rstCandidate.What).Books) return false;
        RecoveryStep("put in place");
        return true;
    };
    if (!FileCommit::CopyUnderNewName(source, i_rstDatabase, sound, &reason))
        return NotPutInPlaceText(reason, i_rstDatabase, RoomToCopy(source));
    if (workFile) {
        RecoveryStep("remove work file");
        QFile::remove(source);
        DiskSync::FolderOf(source);
    }
    return QString();
}

// The work file that is not put in place (the user chose another, or it was passed over) takes
// a dated name of its own, which no replacement deletes (a work file named Temp.mdb is emptied
// by the next one). The new path, or "" with the reason when it keeps its name.
QString keepWorkFile(const QString& i_rstWork, QString& o_rstWhy) {
    RecoveryStep("keep work file");
    int error = 0;
    const QString kept =
        DatedName::TakeFree(i_rstWork, QDateTime::currentDateTime(), [&](const QString& i_rstName) {
            if (Mdl_Misc::RenameFile(i_rstWork, i_rstName) == 0) return true;
            error = errno;
            return false;
        });
    if (kept.isEmpty())
        o_rstWhy = FileCommit::ErrnoReason(error != 0 ? error : EEXIST);
    else
        DiskSync::FolderOf(kept);
    return kept;
}

QString unchosenNote(const QString& i_rstWork) {
    QString why;
    const QString kept = keepWorkFile(i_rstWork, why);
    return UnchosenWorkFileNote(i_rstWork, kept, why);
}

// The work file passed over keeps its contents under a name of its own; the look notes it.
// A work file with a journal of its own is a build cut short: none of the books are in it
// (they are in the backup or the old books it was built from), and it keeps its name with its
// journal, as the next replacement expects to find and delete both.
void keepPassedOverWorkFile(BooksLook& io_rLook) {
    for (PassedOver& passed : io_rLook.Passed) {
        if (passed.Path != WorkFileBeside(passed.Path)) continue;
        if (!RollbackJournal::Waiting(passed.Path).isEmpty()) {
            passed.CutShortBuild = true;
            continue;
        }
        passed.KeptAs = keepWorkFile(passed.Path, passed.NotKept);
        if (!passed.KeptAs.isEmpty()) passed.NotKept.clear();
    }
}

// Which candidate the books are: the only one, or the user's choice; -1 for none.
qsizetype chosenCandidate(const QString& i_rstDatabasePath, const BooksLook& i_rstLook,
                          const BooksChooser& i_obChooser) {
    if (i_rstLook.What == BooksLook::Finding::Take) return 0;
    const qsizetype chosen =
        i_obChooser ? i_obChooser(MissingDatabaseLead(i_rstDatabasePath), i_rstLook.Candidates) : -1;
    return chosen >= 0 && chosen < i_rstLook.Candidates.size() ? chosen : -1;
}

// The folder where dated copies or kept work files may lie that this process may not list (the
// file system asked: opendir), or "" with o_inError untouched; a folder that is not there holds
// nothing to look at.
QString unlistedFolder(const Mdl_Misc::ResolvedPath& i_rDatabase, int& o_inError) {
    for (const QString& file : {i_rDatabase.Real, WorkFileBeside(i_rDatabase.Path)}) {
        if (file.isEmpty()) continue;
        const QString folder = QFileInfo(file).absolutePath();
        if (DIR* listed = ::opendir(QFile::encodeName(folder).constData())) {
            ::closedir(listed);
            continue;
        }
        if (errno == ENOENT || errno == ENOTDIR) continue;
        o_inError = errno;
        return folder;
    }
    return QString();
}

// Nothing found: a new empty database takes the name once nothing waits at its journal's name.
// A link that leads nowhere is start-up's to tell; no new file is made at its end.
Recovery makeWayForNewBooks(const Mdl_Misc::ResolvedPath& i_rDatabase) {
    Recovery recovery;
    if (i_rDatabase.Real != i_rDatabase.Path) return recovery;
    if (const std::optional<QString> note = WayForNewBooks(i_rDatabase, recovery); note && !note->isEmpty())
        recovery.Message = NewBooksText(i_rDatabase.Path, *note);
    return recovery;
}

// Nothing opens as books: a new empty database, the files found kept (the work file under a
// name of its own).
Recovery makeNewBooksBesideUnusable(const Mdl_Misc::ResolvedPath& i_rDatabase, BooksLook& io_rLook,
                                    const QString& i_rstChanges) {
    keepPassedOverWorkFile(io_rLook);
    Recovery recovery;
    if (const std::optional<QString> note = WayForNewBooks(i_rDatabase, recovery))
        recovery.Message = NoneUsableText(i_rDatabase.Path, io_rLook) + i_rstChanges +
                           (note->isEmpty() ? QString() : QLatin1Char('\n') + *note);
    return recovery;
}

// The files that could not be read for what stands at their journal names, with the reason the
// clearing gave where it could not set that aside.
QList<PassedOver> unreadFiles(const BooksLook& i_rstLook, const CandidatesCleared& i_rCleared) {
    QList<PassedOver> unread;
    for (const PassedOver& passed : i_rstLook.Passed)
        if (passed.Unread) {
            unread << passed;
            unread.last().Why = i_rCleared.Stuck.value(passed.Path, passed.Why);
        }
    return unread;
}

// The work file that is not put in place is kept under a name of its own before anything else
// moves: a kill after that leaves the chosen file the only one to take. What was done, each
// sentence after "\n"; the work file passed over and moved leaves the look's Passed.
QString keepWorkFilesNotTaken(BooksLook& io_rLook, const BooksCandidate& i_rstBooks) {
    QString changes;
    for (const BooksCandidate& other : io_rLook.Candidates)
        if (other.What == BooksCandidate::Kind::WorkFile && other.Path != i_rstBooks.Path)
            changes += unchosenNote(other.Path);
    keepPassedOverWorkFile(io_rLook);
    const auto moved = [](const PassedOver& i_rPassed) {
        return !i_rPassed.KeptAs.isEmpty() || !i_rPassed.NotKept.isEmpty();
    };
    for (const PassedOver& passed : io_rLook.Passed)
        if (moved(passed)) changes += PassedOverWorkFileNote(passed);
    io_rLook.Passed.removeIf(moved);
    return changes;
}

} // namespace

void RecoveryStep(const char* i_szName) {
    if (recoveryStepHook()) recoveryStepHook()(i_szName);
}

void SetRecoveryStepHook(std::function<void(const char*)> i_obHook) {
    recoveryStepHook() = std::move(i_obHook);
}

Recovery PutBooksInPlace(const Mdl_Misc::ResolvedPath& i_rDatabase, const BooksCandidate& i_rstCandidate,
                         const QString& i_rstChangedBefore) {
    const QString& database = i_rDatabase.Real;
    if (database.isEmpty() || QFileInfo::exists(database)) return Recovery();
    const QString failed = NotPutBackText(i_rDatabase.Path, i_rstCandidate.Path);
    if (const QString changed =
            changedSinceTheLook(i_rDatabase.Path, i_rstCandidate, failed, i_rstChangedBefore);
        !changed.isEmpty())
        return Stopped(changed);

    // What was changed is said, also when a later step fails.
    QString changes = i_rstChangedBefore;
    const auto stoppedAfter = [&](const QString& i_rstWhy) {
        return Stopped(failed + i_rstWhy + ChangesOrNone(changes));
    };

    // Whatever stands at the journal's name of the database path belongs to no file that is
    // here; a journal played into the books would damage them. It stays, under a name that
    // says so.
    const Clearing clearing = SetDatabaseJournalsAside(i_rDatabase);
    if (const QString done = SetAsideText(clearing.Aside, QStringLiteral("この会計ファイル"));
        !done.isEmpty())
        changes += QLatin1Char('\n') + done;
    if (!clearing.cleared()) return stoppedAfter(CannotSetAsideText(clearing));

    // What a start cut short while it copied left: never the books, never a candidate.
    RemoveLeftovers(QString(), database);
    if (const QString reason = bringInPlace(i_rstCandidate, database); !reason.isEmpty())
        return stoppedAfter(reason);

    Recovery recovery;
    recovery.Recovered = true;
    recovery.Message = PutBackText(i_rDatabase.Path, i_rstCandidate, changes);
    return recovery;
}

Recovery RecoverDatabaseFile(const Mdl_Misc::ResolvedPath& i_rDatabase, const BooksChooser& i_obChooser) {
    // The books are there: no dated name may stay a second name of theirs, and nothing SQLite
    // cannot take for their journal may stand at its name.
    // Copies a try of a journal left when it was cut short are never anybody's books.
    RemoveTriedCopies(i_rDatabase);
    if (QFileInfo::exists(i_rDatabase.Real)) {
        // An unfinished copy of the books a start cut short left is taken up by no later start
        // once the books are there (put in place by hand).
        RemoveLeftovers(QString(), i_rDatabase.Real);
        RemoveSecondNamesOfBooks(i_rDatabase.Real);
        return ClearBesideBooks(i_rDatabase);
    }
    // A folder this process may not list may hold the newest books: nothing is made in their
    // place, and nothing changes.
    int listError = 0;
    if (const QString folder = unlistedFolder(i_rDatabase, listError); !folder.isEmpty())
        return Stopped(UnlistedFolderText(i_rDatabase.Path, folder, listError));
    // Another program's hold, or a file this process may not read (or a link it may not
    // follow), stops start-up before anything changes; the journal names of the files found are
    // cleared before they are looked at.
    const FilesThatMayHoldBooks files = FilesBesideMissingBooks(i_rDatabase);
    for (const auto& [path, kind] : files)
        if (Mdl_Misc::IsFileLocked(path) || Mdl_Misc::IsBarredLink(path))
            return Stopped(refusedFileText(i_rDatabase.Path, path));
    const CandidatesCleared cleared = ClearCandidateJournals(files);

    BooksLook look = LookForBooks(i_rDatabase);
    if (look.What == BooksLook::Finding::Nothing) return makeWayForNewBooks(i_rDatabase);
    if (look.What == BooksLook::Finding::InUse)
        return Stopped(refusedFileText(i_rDatabase.Path, look.HeldPath, cleared.Changes));
    // A file that could not be read may hold the newest year: neither another file nor an empty
    // database takes its place without the user.
    if (const QList<PassedOver> unread = unreadFiles(look, cleared); !unread.isEmpty())
        return Stopped(UnreadText(i_rDatabase.Path, unread, cleared.Changes));
    if (look.What == BooksLook::Finding::NoneUsable)
        return makeNewBooksBesideUnusable(i_rDatabase, look, cleared.Changes);

    const qsizetype chosen = chosenCandidate(i_rDatabase.Path, look, i_obChooser);
    if (chosen < 0) return Stopped(NotChosenText(i_rDatabase, look, cleared.Changes));
    const BooksCandidate books = look.Candidates[chosen];
    const QString changes = cleared.Changes + keepWorkFilesNotTaken(look, books);
    Recovery recovery = PutBooksInPlace(i_rDatabase, books, changes);
    recovery.Message += PassedOverNote(look);
    return recovery;
}

} // namespace Mdl_ImportExport
