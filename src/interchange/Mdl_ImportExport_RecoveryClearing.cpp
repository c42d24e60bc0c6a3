// Start-up's clearing of what stands at a journal's name (Mdl_ImportExport_RecoverySteps.h):
// of the database path before a file takes it, of the files that may hold the books before
// they are looked at, and beside books that are there.
#include "interchange/Mdl_ImportExport_RecoverySteps.h"

#include "platform/RollbackJournal.h"

namespace Mdl_ImportExport {

namespace {

// Sets aside whatever stands at the names, in order, each as it was looked at (none: as it is
// just before the rename); stops at the first that cannot be. Where a save wrote its journal
// since the look, that journal stays at its name (SetAside puts it back) and is a journal
// like any other from here on: it is no reason to stop.
void setAside(const QList<RollbackJournal::LookedAt>& i_rLooked, Clearing& io_rClearing,
              bool i_blAsLooked = true) {
    for (const RollbackJournal::LookedAt& one : i_rLooked) {
        if (!io_rClearing.cleared()) return;
        QString why;
        if (const std::optional<SetAsideEntry> entry =
                SetAsideAtJournalName(one.Path, &why, i_blAsLooked ? &one.Was : nullptr)) {
            io_rClearing.Aside << *entry;
        } else if (i_blAsLooked && RollbackJournal::GaveWayToAFile(one)) {
            continue;
        } else {
            io_rClearing.Stuck = DescribeAtJournalName(one.Path);
            io_rClearing.Why = why;
        }
    }
}

} // namespace

Clearing SetDatabaseJournalsAside(const Mdl_Misc::ResolvedPath& i_rDatabase) {
    RecoveryStep("set journal aside");
    Clearing clearing;
    // No books are there: a journal file goes too, as it stands when it is renamed.
    setAside(RollbackJournal::LookAtEach(RollbackJournal::Waiting(i_rDatabase.Path, i_rDatabase.Real), true),
             clearing, false);
    return clearing;
}

// A journal file stays as it is, and so does the file: whose journal it is is told by trying
// it on copies (played into a file it does not belong to, it ruins it), or the user decides.
CandidatesCleared ClearCandidateJournals(const FilesThatMayHoldBooks& i_rFiles) {
    CandidatesCleared done;
    for (const auto& [path, kind] : i_rFiles) {
        const QList<RollbackJournal::LookedAt> noJournals =
            RollbackJournal::LookAtEach(RollbackJournal::Waiting(path));
        if (noJournals.isEmpty()) continue;
        RecoveryStep("set candidate journal aside");
        Clearing clearing;
        setAside(noJournals, clearing);
        if (const QString aside = SetAsideText(clearing.Aside, QStringLiteral("「%1」").arg(ShownName(path)));
            !aside.isEmpty())
            done.Changes += QLatin1Char('\n') + aside;
        if (!clearing.cleared()) done.Stuck.insert(path, CandidateStuckText(clearing));
    }
    return done;
}

std::optional<QString> WayForNewBooks(const Mdl_Misc::ResolvedPath& i_rDatabase, Recovery& o_rStop) {
    const Clearing clearing = SetDatabaseJournalsAside(i_rDatabase);
    const QString done = SetAsideText(clearing.Aside, QStringLiteral("新しい会計ファイル"));
    if (!clearing.cleared()) {
        o_rStop = Stopped(NewBooksStoppedText(i_rDatabase.Path, clearing, done));
        return std::nullopt;
    }
    // What a start cut short while it made the new file left.
    RemoveLeftovers(QString(), i_rDatabase.Real);
    return done;
}

// No save ever wrote or writes a folder, a pipe or a link at the books' journal name, and
// SQLite may not open the books while it stands there. So is anything beside a database path
// that is a link: SQLite keeps the books' journal beside the file the link leads to. A journal
// file there is SQLite's own: played when hot, reused when not.
Recovery ClearBesideBooks(const Mdl_Misc::ResolvedPath& i_rDatabase) {
    QList<RollbackJournal::LookedAt> noJournals;
    for (const RollbackJournal::LookedAt& one :
         RollbackJournal::LookAtEach(RollbackJournal::Waiting(i_rDatabase.Path, i_rDatabase.Real), true))
        if (!one.Was.IsFile() || one.Path != RollbackJournal::Of(i_rDatabase.Real)) noJournals << one;
    if (noJournals.isEmpty()) return Recovery();
    RecoveryStep("set journal aside");
    Clearing clearing;
    setAside(noJournals, clearing);
    const QString done = SetAsideText(clearing.Aside, QStringLiteral("この会計ファイル"));
    const QString text = BesideBooksText(i_rDatabase.Path, clearing, done);
    if (!clearing.cleared()) return Stopped(text);
    // A save's journal that took the name meanwhile was left as it is: nothing was done.
    Recovery recovery;
    if (!done.isEmpty()) recovery.Message = text;
    return recovery;
}

} // namespace Mdl_ImportExport
