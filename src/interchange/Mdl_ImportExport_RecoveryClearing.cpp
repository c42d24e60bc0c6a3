// Start-up's clearing of what stands at a journal's name (Mdl_ImportExport_RecoveryParts.h):
// of the database path before a file takes it, of the files that may hold the books before
// they are looked at, and beside books that are there.
#include "interchange/Mdl_ImportExport_RecoveryParts.h"

#include "platform/RollbackJournal.h"

namespace Mdl_ImportExport {

namespace {

// Sets aside whatever stands at the names, in order; stops at the first that cannot be.
void setAside(const QStringList& i_rstNames, Clearing& io_rClearing) {
    for (const QString& name : i_rstNames) {
        if (!io_rClearing.cleared()) return;
        QString why;
        if (const std::optional<SetAsideEntry> entry = SetAsideAtJournalName(name, &why)) {
            io_rClearing.Aside << *entry;
        } else {
            io_rClearing.Stuck = DescribeAtJournalName(name);
            io_rClearing.Why = why;
        }
    }
}

} // namespace

Clearing SetDatabaseJournalsAside(const Mdl_Misc::ResolvedPath& i_rDatabase) {
    RecoveryStep("set journal aside");
    Clearing clearing;
    setAside(RollbackJournal::Waiting(i_rDatabase.Path, i_rDatabase.Real), clearing);
    return clearing;
}

// A journal file stays as it is, and so does the file: whose journal it is is told by trying
// it on copies (played into a file it does not belong to, it ruins it), or the user decides.
CandidatesCleared ClearCandidateJournals(const FilesThatMayHoldBooks& i_rFiles) {
    CandidatesCleared done;
    for (const auto& [path, kind] : i_rFiles) {
        QStringList noJournals;
        for (const QString& name : RollbackJournal::Waiting(path))
            if (RollbackJournal::CannotBeAJournal(name)) noJournals << name;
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
    QStringList noJournals;
    for (const QString& name : RollbackJournal::Waiting(i_rDatabase.Path, i_rDatabase.Real))
        if (RollbackJournal::CannotBeAJournal(name) || name != RollbackJournal::Of(i_rDatabase.Real))
            noJournals << name;
    if (noJournals.isEmpty()) return Recovery();
    RecoveryStep("set journal aside");
    Clearing clearing;
    setAside(noJournals, clearing);
    const QString done = SetAsideText(clearing.Aside, QStringLiteral("この会計ファイル"));
    const QString text = BesideBooksText(i_rDatabase.Path, clearing, done);
    if (!clearing.cleared()) return Stopped(text);
    Recovery recovery;
    recovery.Message = text;
    return recovery;
}

} // namespace Mdl_ImportExport
