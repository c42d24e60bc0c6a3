// Start-up's look for the books beside a missing database file (LookForBooks): which files may
// hold them, and each read without changing it.
#include "interchange/Mdl_ImportExport_RecoverySteps.h"

#include "platform/ado/Statement.h"
#include "platform/Mdl_Misc_Files.h"
#include "platform/RollbackJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>

namespace Mdl_ImportExport {

namespace {

// A database file opened for reading only: a rollback journal beside it is never played
// into it (the open then fails instead), and nothing is written.
class ReadOnlyDatabase {
public:
    explicit ReadOnlyDatabase(const QString& i_rstPath) {
        if (sqlite3_open_v2(QFile::encodeName(i_rstPath).constData(), &m_db,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK)
            sqlite3_busy_timeout(m_db, 200);
    }
    ~ReadOnlyDatabase() { sqlite3_close_v2(m_db); }
    ReadOnlyDatabase(const ReadOnlyDatabase&) = delete;
    ReadOnlyDatabase& operator=(const ReadOnlyDatabase&) = delete;

    /// The first row of the query as texts, every parameter bound to the text; nullopt when
    /// the query fails or gives no row.
    std::optional<QStringList> row(const char* i_szSql, const QString& i_rstBound = QString()) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, i_szSql, -1, &statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement);
            return std::nullopt;
        }
        const QByteArray bound = i_rstBound.toUtf8();
        for (int i = 1; i <= sqlite3_bind_parameter_count(statement); ++i)
            sqlite3_bind_text(statement, i, bound.constData(), int(bound.size()), SQLITE_TRANSIENT);
        std::optional<QStringList> values;
        if (sqlite3_step(statement) == SQLITE_ROW) {
            values.emplace();
            for (int i = 0; i < sqlite3_column_count(statement); ++i)
                *values << QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(statement, i)));
        }
        sqlite3_finalize(statement);
        return values;
    }

private:
    sqlite3* m_db = nullptr;
};

// A file that begins as every SQLite database does: with a journal beside it, it may hold the
// books, and opening it would play the journal into it.
bool isDatabaseFile(const QString& i_rstPath) {
    QFile file(i_rstPath);
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3", 16);
}

// A file that may hold the books. One with a journal of its own beside it was being written
// when it was left: it is neither taken as it is nor opened (opening would change it); one
// with anything else at its journal's name (a folder, a link) does not open as it is either.
// Either, when it is a dated copy or a kept work file that is a database file, may hold the
// books and is unread; the work file's build was cut short, and it never holds them.
Examined examine(const QString& i_rstPath, BooksCandidate::Kind i_enKind) {
    // A link this process may not follow is not ours to use, as a file it may not read is not.
    if (Mdl_Misc::IsFileLocked(i_rstPath) || Mdl_Misc::IsBarredLink(i_rstPath)) return Examined::held();
    if (const QStringList journals = RollbackJournal::Waiting(i_rstPath); !journals.isEmpty())
        return Examined::passedOver(AtJournalNamesText(journals, i_rstPath),
                                    i_enKind != BooksCandidate::Kind::WorkFile &&
                                        isDatabaseFile(Mdl_Misc::RealFilePath(i_rstPath)));
    return ReadBooks(i_rstPath, i_enKind);
}

// The journal file that alone stands at the unread file's journal name, tried on copies: its
// own makes the file, with it played, books to offer; another's, or one that plays nothing,
// is said as the reason (the file is still unread: the journal has to go before it opens).
// Nothing else at the name, or a kind of file that never holds the books, is not tried.
Examined tryJournalBeside(const QString& i_rstPath, BooksCandidate::Kind i_enKind,
                          const Examined& i_rstExamined, JournalOwner& o_enOwner) {
    o_enOwner = JournalOwner::Unknown;
    const QString journal = RollbackJournal::Of(i_rstPath);
    if (!i_rstExamined.Unread || QFileInfo(i_rstPath).isSymLink() ||
        RollbackJournal::Waiting(i_rstPath) != QStringList{journal} ||
        RollbackJournal::CannotBeAJournal(journal))
        return i_rstExamined;
    const JournalTried tried = TryJournal(i_rstPath, journal, i_enKind);
    o_enOwner = tried.Owner;
    if (tried.Played) return Examined::books(*tried.Played);
    if (tried.Owner == JournalOwner::Unknown) return i_rstExamined;
    return Examined::passedOver(NotItsJournalText(journal, tried.Owner, tried.Why), true);
}

// Which the look found: one dated copy is taken, anything else is the user's to choose (also a
// copy that is whole only with its journal played: the user agrees to that).
BooksLook::Finding findingOf(const QList<BooksCandidate>& i_rstCandidates) {
    if (i_rstCandidates.isEmpty()) return BooksLook::Finding::NoneUsable;
    if (i_rstCandidates.size() == 1 && i_rstCandidates.first().What == BooksCandidate::Kind::DatedCopy &&
        i_rstCandidates.first().Journal.isEmpty())
        return BooksLook::Finding::Take;
    return BooksLook::Finding::Choose;
}

} // namespace

Examined ReadBooks(const QString& i_rstPath, BooksCandidate::Kind i_enKind, bool i_blWholeCheck) {
    ReadOnlyDatabase file(i_rstPath);
    const std::optional<QStringList> checked =
        file.row(i_blWholeCheck ? "PRAGMA integrity_check(1)" : "PRAGMA quick_check");
    if (!checked || checked->value(0) != u"ok") return Examined::passedOver(QStringLiteral("壊れています"));
    const std::optional<QStringList> needs = file.row(NeedsQuery(), ado::ZeroGuid);
    if (!needs || needs->contains(QStringLiteral("0")))
        return Examined::passedOver(QStringLiteral("出納帳・科目の最上位・会員の最上位のどれかがありません"));
    // Every cash book shares the fiscal start, stored as "yyyy-MM-dd HH:mm:ss".
    const std::optional<QStringList> facts =
        file.row("SELECT (SELECT MIN(\"StartDate\") FROM \"AccountTable\"), "
                 "(SELECT COUNT(*) FROM \"LineItemTable\")");
    if (!facts) return Examined::passedOver(QStringLiteral("壊れています"));
    BooksCandidate books;
    books.Path = i_rstPath;
    books.What = i_enKind;
    books.LastWritten = QFileInfo(i_rstPath).lastModified();
    books.FiscalYear = facts->value(0).left(4).toInt();
    books.LineItems = facts->value(1).toLongLong();
    return Examined::books(books);
}

QString WorkFileBeside(const QString& i_rstDatabasePath) {
    return QFileInfo(i_rstDatabasePath).absoluteDir().filePath(QStringLiteral("Temp.mdb"));
}

FilesThatMayHoldBooks FilesBesideMissingBooks(const Mdl_Misc::ResolvedPath& i_rDatabase) {
    FilesThatMayHoldBooks files;
    const QString work = WorkFileBeside(i_rDatabase.Path);
    if (QFileInfo(work).isFile() || Mdl_Misc::IsBarredLink(work))
        files.append({work, BooksCandidate::Kind::WorkFile});
    for (const QString& kept : DatedCopies(work))
        files.append({kept, BooksCandidate::Kind::KeptWorkFile});
    for (const QString& dated : DatedCopies(i_rDatabase.Real))
        files.append({dated, BooksCandidate::Kind::DatedCopy});
    return files;
}

BooksLook LookForBooks(const Mdl_Misc::ResolvedPath& i_rDatabase) {
    BooksLook look;
    // A database path that is a symbolic link leads to the books in the link's target folder,
    // where the replacement keeps its dated files: they are looked for there.
    const QString& database = i_rDatabase.Real;
    if (database.isEmpty() || QFileInfo::exists(database)) return look;
    const FilesThatMayHoldBooks files = FilesBesideMissingBooks(i_rDatabase);
    // Neither a dated copy nor a work file: no replacement ever ran here.
    if (files.isEmpty()) return look;

    for (const auto& [path, kind] : files) {
        JournalOwner owner = JournalOwner::Unknown;
        const Examined examined = tryJournalBeside(path, kind, examine(path, kind), owner);
        // What a held file holds cannot be known, and another must not take its place.
        if (examined.Held) {
            look.What = BooksLook::Finding::InUse;
            look.HeldPath = path;
            return look;
        }
        if (!examined.Books) {
            look.Passed << PassedOver{path,  examined.Why, examined.Unread, QString(), QString(),
                                      false, owner};
            continue;
        }
        // A work file that is a second name of a dated copy is that copy.
        look.Candidates.removeIf([&](const BooksCandidate& c) { return IsSameFile(c.Path, path); });
        look.Candidates << *examined.Books;
    }
    std::stable_sort(
        look.Candidates.begin(), look.Candidates.end(),
        [](const BooksCandidate& a, const BooksCandidate& b) { return a.LastWritten > b.LastWritten; });
    look.What = findingOf(look.Candidates);
    return look;
}

} // namespace Mdl_ImportExport
