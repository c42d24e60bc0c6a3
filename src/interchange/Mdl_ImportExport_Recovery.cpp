// Start-up's look for the books beside a missing database file, and putting them back
// (Mdl_ImportExport_Recovery.h); the test whether a database file has what the program needs
// (Mdl_ImportExport.h).
#include "interchange/Mdl_ImportExport_Recovery.h"

#include "interchange/Mdl_ImportExport.h"
#include "platform/ado/Statement.h"
#include "platform/DatedName.h"
#include "platform/DiskSync.h"
#include "platform/FileCommit.h"
#include "platform/Mdl_Misc_Files.h"
#include "platform/Mdl_Misc_Links.h"
#include "platform/RollbackJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>

namespace Mdl_ImportExport {

namespace {

// What the program needs to run on a file: the cash book window needs a cash book; every tree
// of items or members (科目設定, 会員設定, the entry dialogs, the fiscal-year cache's
// congregation name) is built from its root, the row whose ParentGuid is the zero key. Both
// parameters are the zero key.
const char kNeedsQuery[] = "SELECT EXISTS (SELECT 1 FROM \"AccountTable\"), "
                           "EXISTS (SELECT 1 FROM \"ItemTable\" WHERE \"ParentGuid\" = ?), "
                           "EXISTS (SELECT 1 FROM \"PersonTable\" WHERE \"ParentGuid\" = ?)";

std::function<void(const char*)>& recoveryStepHook() {
    static std::function<void(const char*)> s_hook;
    return s_hook;
}

void recoveryStep(const char* i_szName) {
    if (recoveryStepHook()) recoveryStepHook()(i_szName);
}

QString shownName(const QString& i_rstPath) {
    return QFileInfo(i_rstPath).fileName();
}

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

// A file looked at: the books it holds, or why it holds none (and whether it could not be read
// for what stands at its journal's name), or that another program has it.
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

// A file that begins as every SQLite database does: with a journal beside it, it may hold the
// books, and opening it would play the journal into it.
bool isDatabaseFile(const QString& i_rstPath) {
    QFile file(i_rstPath);
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3", 16);
}

// The file as books, read without changing it: sound by SQLite's quick check, with what the
// program needs, its fiscal year and its number of line items.
Examined readBooks(const QString& i_rstPath, BooksCandidate::Kind i_enKind) {
    ReadOnlyDatabase file(i_rstPath);
    const std::optional<QStringList> checked = file.row("PRAGMA quick_check");
    if (!checked || checked->value(0) != u"ok") return Examined::passedOver(QStringLiteral("壊れています"));
    const std::optional<QStringList> needs = file.row(kNeedsQuery, ado::ZeroGuid);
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

// A file that may hold the books. One with a journal of its own beside it was being written
// when it was left: it is neither taken as it is nor opened (opening would change it); one
// with anything else at its journal's name (a folder, a link) does not open as it is either.
// Either, when it is a dated copy or a kept work file that is a database file, may hold the
// books and is unread; the work file's build was cut short, and it never holds them.
Examined examine(const QString& i_rstPath, BooksCandidate::Kind i_enKind) {
    if (Mdl_Misc::IsFileLocked(i_rstPath)) return Examined::held();
    if (const QStringList journals = RollbackJournal::Waiting(i_rstPath); !journals.isEmpty()) {
        QStringList found;
        for (const QString& journal : journals)
            found << DescribeAtJournalName(journal);
        return Examined::passedOver(QStringLiteral("%1があります").arg(found.join(QStringLiteral("と"))),
                                    i_enKind != BooksCandidate::Kind::WorkFile &&
                                        isDatabaseFile(Mdl_Misc::RealFilePath(i_rstPath)));
    }
    return readBooks(i_rstPath, i_enKind);
}

// The kind of a candidate, in the user's words.
QString kindText(BooksCandidate::Kind i_enKind) {
    switch (i_enKind) {
    case BooksCandidate::Kind::WorkFile:
        return QStringLiteral("入れ替え先のデータ");
    case BooksCandidate::Kind::KeptWorkFile:
        return QStringLiteral("以前に選ばなかった入れ替え先のデータ");
    case BooksCandidate::Kind::DatedCopy:
        break;
    }
    return QStringLiteral("以前のデータ");
}

QString workFileBeside(const QString& i_rstDatabasePath) {
    return QFileInfo(i_rstDatabasePath).absoluteDir().filePath(QStringLiteral("Temp.mdb"));
}

// The files beside a missing database file that may hold the books, with their kind: the work
// file (a file; a folder of that name is none of the program's), the kept work files and the
// dated copies, newest stamp first.
QList<std::pair<QString, BooksCandidate::Kind>>
filesThatMayHoldBooks(const Mdl_Misc::ResolvedPath& i_rDatabase) {
    QList<std::pair<QString, BooksCandidate::Kind>> files;
    const QString work = workFileBeside(i_rDatabase.Path);
    if (QFileInfo(work).isFile()) files.append({work, BooksCandidate::Kind::WorkFile});
    for (const QString& kept : DatedCopies(work))
        files.append({kept, BooksCandidate::Kind::KeptWorkFile});
    for (const QString& dated : DatedCopies(i_rDatabase.Real))
        files.append({dated, BooksCandidate::Kind::DatedCopy});
    return files;
}

// Files named one a line in a message box: more would push its button off the screen (every
// restore and new year leaves a dated copy, and nothing removes them).
constexpr qsizetype FilesNamedInAMessage = 10;

// Where the work file passed over was kept, for a sentence that follows what it is: "" when it
// keeps its name (it is no work file, or start-up has not moved it).
QString keptNote(const PassedOver& i_rPassed) {
    if (i_rPassed.CutShortBuild)
        return QStringLiteral("そのまま残しましたが、作成が途中で終わった入れ替え先のデータのため、"
                              "次のリストアまたは新規会計年度で消えます。");
    if (!i_rPassed.KeptAs.isEmpty())
        return QStringLiteral("「%1」という名前に変えて残しました。").arg(shownName(i_rPassed.KeptAs));
    if (!i_rPassed.NotKept.isEmpty())
        return QStringLiteral("別の名前にできませんでした。%1"
                              "次のリストアまたは新規会計年度で消えるため、別の場所にコピーしてください。")
            .arg(i_rPassed.NotKept);
    return QString();
}

QString describeList(const BooksLook& i_rstLook) {
    QStringList lines;
    for (const BooksCandidate& books : i_rstLook.Candidates)
        lines << QStringLiteral("・") + DescribeCandidate(books);
    for (const PassedOver& passed : i_rstLook.Passed) {
        const QString kept = keptNote(passed);
        lines << QStringLiteral("・「%1」（会計データとして開けません：%2%3）")
                     .arg(shownName(passed.Path), passed.Why,
                          kept.isEmpty() ? QString() : QStringLiteral("。") + kept.chopped(1));
    }
    if (lines.size() > FilesNamedInAMessage) {
        const qsizetype more = lines.size() - FilesNamedInAMessage;
        lines.resize(FilesNamedInAMessage);
        lines << QStringLiteral("・ほか%1個のファイル").arg(more);
    }
    return lines.join(QLatin1Char('\n'));
}

// The files passed over, for the notice of the file taken: which and why, and where the work
// file was kept.
QString passedOverNote(const BooksLook& i_rstLook) {
    QString note;
    for (qsizetype i = 0; i < i_rstLook.Passed.size() && i < FilesNamedInAMessage; ++i) {
        const PassedOver& passed = i_rstLook.Passed[i];
        const QString kept = keptNote(passed);
        note += QStringLiteral("\n「%1」は%2。このファイルは使わず、%3")
                    .arg(shownName(passed.Path), passed.Why,
                         kept.isEmpty() ? QStringLiteral("そのまま残しました。") : kept);
    }
    if (const qsizetype more = i_rstLook.Passed.size() - FilesNamedInAMessage; more > 0)
        note +=
            QStringLiteral("\nほか%1個のファイルも会計データとして開けないため、使わずにそのまま残しました。")
                .arg(more);
    return note;
}

Recovery stopped(const QString& i_rstText) {
    Recovery recovery;
    recovery.Stop = true;
    recovery.Message = i_rstText;
    return recovery;
}

// What start-up changed, for a message that stops it: the changes (each "\n" and a sentence),
// or that there were none, after the separator.
QString changesOrNone(const QString& i_rstChanges, const QString& i_rstSeparator = QStringLiteral("\n")) {
    return i_rstChanges.isEmpty() ? i_rstSeparator + QStringLiteral("ファイルはどれも変更していません。")
                                  : i_rstChanges;
}

// Why the candidate is not what was looked at any more (held since, or written to, or gone);
// "" when it is.
QString changedSinceTheLook(const QString& i_rstDatabasePath, const QString& i_rstSource,
                            const QString& i_rstFailed, const QString& i_rstChanges) {
    if (Mdl_Misc::IsFileLocked(i_rstSource))
        return HeldFileText(i_rstDatabasePath, i_rstSource, i_rstChanges);
    if (!RollbackJournal::Waiting(i_rstSource).isEmpty() || !QFileInfo::exists(i_rstSource))
        return i_rstFailed + QStringLiteral("このファイルは、確認したあとに変更されています。") +
               changesOrNone(i_rstChanges);
    return QString();
}

// What stands at a journal's name, set aside; the refusal for the first that stays.
struct Clearing {
    QList<SetAsideEntry> Aside;
    QString Stuck;
    QString Why;
    bool cleared() const { return Stuck.isEmpty(); }
};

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

// Sets aside whatever stands at a journal's name of the database path, so that none meets the
// file that takes the name: no books are there to be written to.
Clearing setJournalsAside(const Mdl_Misc::ResolvedPath& i_rDatabase) {
    recoveryStep("set journal aside");
    Clearing clearing;
    setAside(RollbackJournal::Waiting(i_rDatabase.Path, i_rDatabase.Real), clearing);
    return clearing;
}

QString cannotSetAsideText(const Clearing& i_rClearing) {
    return QStringLiteral("%1を別の名前にできません。%2\n"
                          "これを別のフォルダーに移してから、もう一度起動してください。")
        .arg(i_rClearing.Stuck, i_rClearing.Why);
}

// The candidate at the database file: a work file that can stay a file of its own there moves
// in one rename; anything else is copied and the copy checked before it takes the name (a
// dated copy or a kept work file so that it stays the snapshot it was, a link so that the books
// do not become a link to a file elsewhere, a file with a second name so that the books are no
// other file's second name). A copied work file (or its link) is removed afterwards. The reason
// it could not be done, or "".
QString bringInPlace(const BooksCandidate& i_rstCandidate, const QString& i_rstDatabase) {
    const QString source = i_rstCandidate.Path;
    const bool workFile = i_rstCandidate.What == BooksCandidate::Kind::WorkFile;
    if (workFile && Mdl_Misc::MovesByRename(source, QFileInfo(i_rstDatabase).absolutePath())) {
        recoveryStep("put in place");
        if (Mdl_Misc::RenameFile(source, i_rstDatabase) != 0)
            return QStringLiteral("ファイル名を変更できません。") + FileCommit::ErrnoReason(errno);
        DiskSync::FolderOf(i_rstDatabase);
        return QString();
    }
    recoveryStep("copy");
    QString reason;
    const auto sound = [&](const QString& i_rstCopy) {
        if (!readBooks(i_rstCopy, i_rstCandidate.What).Books) return false;
        recoveryStep("put in place");
        return true;
    };
    if (!FileCommit::CopyUnderNewName(source, i_rstDatabase, sound, &reason)) return reason;
    if (workFile) {
        recoveryStep("remove work file");
        QFile::remove(source);
        DiskSync::FolderOf(source);
    }
    return QString();
}

// The work file that is not put in place (the user chose another, or it was passed over) takes
// a dated name of its own, which no replacement deletes (a work file named Temp.mdb is emptied
// by the next one). The new path, or "" with the reason when it keeps its name.
QString keepWorkFile(const QString& i_rstWork, QString& o_rstWhy) {
    recoveryStep("keep work file");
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
    if (kept.isEmpty())
        return QStringLiteral("\n選ばなかった入れ替え先のデータ「%1」は、別の名前にできませんでした。%2"
                              "次のリストアまたは新規会計年度で消えるため、別の場所にコピーしてください。")
            .arg(shownName(i_rstWork), why);
    return QStringLiteral("\n選ばなかった入れ替え先のデータ「%1」は「%2」という名前で残しました。")
        .arg(shownName(i_rstWork), shownName(kept));
}

// The work file passed over keeps its contents under a name of its own; the look notes it.
// A work file with a journal of its own is a build cut short: none of the books are in it
// (they are in the backup or the old books it was built from), and it keeps its name with its
// journal, as the next replacement expects to find and delete both.
void keepPassedOverWorkFile(BooksLook& io_rLook) {
    for (PassedOver& passed : io_rLook.Passed) {
        if (passed.Path != workFileBeside(passed.Path)) continue;
        if (!RollbackJournal::Waiting(passed.Path).isEmpty()) {
            passed.CutShortBuild = true;
            continue;
        }
        passed.KeptAs = keepWorkFile(passed.Path, passed.NotKept);
        if (!passed.KeptAs.isEmpty()) passed.NotKept.clear();
    }
}

// What start-up did at the journal names of the files that may hold the books, and where it
// could not clear them.
struct CandidatesCleared {
    /// For the user, each sentence after "\n".
    QString Changes;
    /// Why what stands at a file's journal name could not be set aside, by the file's path.
    QHash<QString, QString> Stuck;
};

// A file that may hold the books cannot be read while anything stands at its journal's name,
// and it may hold the newest year. What cannot be a journal (a folder, a link, a pipe) goes
// at once: no save can ever write there. A journal file stays as it is, and so does the file:
// whose journal it is cannot be known (played into a file it does not belong to, it ruins
// it), and the user is asked to decide.
CandidatesCleared clearCandidateJournals(const QList<std::pair<QString, BooksCandidate::Kind>>& i_rFiles) {
    CandidatesCleared done;
    for (const auto& [path, kind] : i_rFiles) {
        QStringList noJournals;
        for (const QString& name : RollbackJournal::Waiting(path))
            if (RollbackJournal::CannotBeAJournal(name)) noJournals << name;
        if (noJournals.isEmpty()) continue;
        recoveryStep("set candidate journal aside");
        Clearing clearing;
        setAside(noJournals, clearing);
        if (const QString aside = SetAsideText(clearing.Aside, QStringLiteral("「%1」").arg(shownName(path)));
            !aside.isEmpty())
            done.Changes += QLatin1Char('\n') + aside;
        if (!clearing.cleared())
            done.Stuck.insert(
                path, QStringLiteral("%1を別の名前にできません。%2").arg(clearing.Stuck, clearing.Why));
    }
    return done;
}

// Before a new empty database takes the name: nothing may wait at its journal's name. The
// note for the user ("" when nothing waited), or a stop.
std::optional<QString> wayForNewBooks(const Mdl_Misc::ResolvedPath& i_rDatabase, Recovery& o_rStop) {
    const Clearing clearing = setJournalsAside(i_rDatabase);
    const QString done = SetAsideText(clearing.Aside, QStringLiteral("新しい会計ファイル"));
    if (!clearing.cleared()) {
        o_rStop = stopped(
            QStringLiteral("会計ファイル（%1）が見つかりません。\n").arg(shownName(i_rDatabase.Path)) +
            QStringLiteral("新しい会計ファイルを作成できません。") + cannotSetAsideText(clearing) +
            (done.isEmpty() ? QString() : QLatin1Char('\n') + done));
        return std::nullopt;
    }
    // What a start cut short while it made the new file left.
    RemoveLeftovers(QString(), i_rDatabase.Real);
    return done;
}

// Beside books that are there: whatever at their journal's name cannot be a journal (a
// folder, a pipe, a link) is set aside; no save ever wrote or writes there, and SQLite may not
// open the books while it stands there. So is anything beside a database path that is a link:
// SQLite keeps the books' journal beside the file the link leads to. A journal file there is
// SQLite's own: played when hot, reused when not. The notice, or a stop; an empty Recovery
// when nothing stood there.
Recovery clearBesideBooks(const Mdl_Misc::ResolvedPath& i_rDatabase) {
    QStringList noJournals;
    for (const QString& name : RollbackJournal::Waiting(i_rDatabase.Path, i_rDatabase.Real))
        if (RollbackJournal::CannotBeAJournal(name) || name != RollbackJournal::Of(i_rDatabase.Real))
            noJournals << name;
    if (noJournals.isEmpty()) return Recovery();
    const QString books = shownName(i_rDatabase.Path);
    recoveryStep("set journal aside");
    Clearing clearing;
    setAside(noJournals, clearing);
    const QString done = SetAsideText(clearing.Aside, QStringLiteral("この会計ファイル"));
    if (!clearing.cleared())
        return stopped(
            QStringLiteral("会計ファイル（%1）の横に、開いたり保存したりするのを妨げるものがあるため、"
                           "起動できません。")
                .arg(books) +
            cannotSetAsideText(clearing) +
            (done.isEmpty() ? QStringLiteral("\nファイルはどれも変更していません。")
                            : QLatin1Char('\n') + done));
    Recovery recovery;
    recovery.Message =
        QStringLiteral("会計ファイル（%1）の横に、開いたり保存したりするのを妨げるものがありました。\n")
            .arg(books) +
        done;
    return recovery;
}

// Which candidate the books are: the only one, or the user's choice; -1 for none.
qsizetype chosenCandidate(const QString& i_rstDatabasePath, const BooksLook& i_rstLook,
                          const BooksChooser& i_obChooser) {
    if (i_rstLook.What == BooksLook::Finding::Take) return 0;
    const qsizetype chosen =
        i_obChooser ? i_obChooser(MissingDatabaseLead(i_rstDatabasePath), i_rstLook.Candidates) : -1;
    return chosen >= 0 && chosen < i_rstLook.Candidates.size() ? chosen : -1;
}

} // namespace

std::optional<QStringList> MissingForProgram(const QString& i_rstPath) {
    if (!Mdl_Misc::IsFileExist(i_rstPath) || Mdl_Misc::IsFileLocked(i_rstPath)) return std::nullopt;
    try {
        ado::Connection connection;
        connection.setConnectionString(QStringLiteral("Data Source=") + i_rstPath);
        connection.open();
        ado::Statement found(connection, QString::fromUtf8(kNeedsQuery));
        found.bind({Value(ado::ZeroGuid), Value(ado::ZeroGuid)});
        if (!found.next()) return std::nullopt;
        QStringList missing;
        if (found.integer(0) == 0) missing << QStringLiteral("出納帳（口座）");
        if (found.integer(1) == 0) missing << QStringLiteral("科目の最上位（親のない科目）");
        if (found.integer(2) == 0) missing << QStringLiteral("会員の最上位のグループ（親のないグループ）");
        return missing;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool IsCompleteDatabase(const QString& i_rstPath) {
    const std::optional<QStringList> missing = MissingForProgram(i_rstPath);
    return missing && missing->isEmpty();
}

void SetRecoveryStepHook(std::function<void(const char*)> i_obHook) {
    recoveryStepHook() = std::move(i_obHook);
}

BooksLook LookForBooks(const Mdl_Misc::ResolvedPath& i_rDatabase) {
    BooksLook look;
    // A database path that is a symbolic link leads to the books in the link's target folder,
    // where the replacement keeps its dated files: they are looked for there.
    const QString& database = i_rDatabase.Real;
    if (database.isEmpty() || QFileInfo::exists(database)) return look;
    const QList<std::pair<QString, BooksCandidate::Kind>> files = filesThatMayHoldBooks(i_rDatabase);
    // Neither a dated copy nor a work file: no replacement ever ran here.
    if (files.isEmpty()) return look;

    for (const auto& [path, kind] : files) {
        const Examined examined = examine(path, kind);
        // What a held file holds cannot be known, and another must not take its place.
        if (examined.Held) {
            look.What = BooksLook::Finding::InUse;
            look.HeldPath = path;
            return look;
        }
        if (!examined.Books) {
            look.Passed << PassedOver{path, examined.Why, examined.Unread, QString(), QString()};
            continue;
        }
        // A work file that is a second name of a dated copy is that copy.
        look.Candidates.removeIf([&](const BooksCandidate& c) { return IsSameFile(c.Path, path); });
        look.Candidates << *examined.Books;
    }
    std::stable_sort(
        look.Candidates.begin(), look.Candidates.end(),
        [](const BooksCandidate& a, const BooksCandidate& b) { return a.LastWritten > b.LastWritten; });
    if (look.Candidates.isEmpty())
        look.What = BooksLook::Finding::NoneUsable;
    else if (look.Candidates.size() == 1 && look.Candidates.first().What == BooksCandidate::Kind::DatedCopy)
        look.What = BooksLook::Finding::Take;
    else
        look.What = BooksLook::Finding::Choose;
    return look;
}

Recovery PutBooksInPlace(const Mdl_Misc::ResolvedPath& i_rDatabase, const BooksCandidate& i_rstCandidate,
                         const QString& i_rstChangedBefore) {
    const QString& database = i_rDatabase.Real;
    if (database.isEmpty() || QFileInfo::exists(database)) return Recovery();
    const QString lead = MissingDatabaseLead(i_rDatabase.Path);
    const QString source = i_rstCandidate.Path;
    const QString failed =
        lead + QStringLiteral("「%1」を会計ファイルとして戻せませんでした。").arg(shownName(source));
    if (const QString changed = changedSinceTheLook(i_rDatabase.Path, source, failed, i_rstChangedBefore);
        !changed.isEmpty())
        return stopped(changed);

    // What was changed is said, also when a later step fails.
    QString changes = i_rstChangedBefore;
    const auto stoppedAfter = [&](const QString& i_rstWhy) {
        return stopped(failed + i_rstWhy + changesOrNone(changes));
    };

    // Whatever stands at the journal's name of the database path belongs to no file that is
    // here; a journal played into the books would damage them. It stays, under a name that
    // says so.
    const Clearing clearing = setJournalsAside(i_rDatabase);
    if (const QString done = SetAsideText(clearing.Aside, QStringLiteral("この会計ファイル"));
        !done.isEmpty())
        changes += QLatin1Char('\n') + done;
    if (!clearing.cleared()) return stoppedAfter(cannotSetAsideText(clearing));

    // What a start cut short while it copied left: never the books, never a candidate.
    RemoveLeftovers(QString(), database);
    if (const QString reason = bringInPlace(i_rstCandidate, database); !reason.isEmpty())
        return stoppedAfter(reason);

    Recovery recovery;
    recovery.Recovered = true;
    recovery.Message =
        lead +
        (i_rstCandidate.What == BooksCandidate::Kind::WorkFile
             ? QStringLiteral("入れ替え先のデータ（%1）を会計ファイルとして開きます。").arg(shownName(source))
             : QStringLiteral("%1「%2」を会計ファイルとして開きます。"
                              "このファイルは元の名前でも残っています。")
                   .arg(kindText(i_rstCandidate.What), shownName(source))) +
        changes;
    return recovery;
}

Recovery RecoverDatabaseFile(const Mdl_Misc::ResolvedPath& i_rDatabase, const BooksChooser& i_obChooser) {
    // The books are there: no dated name may stay a second name of theirs, and nothing SQLite
    // cannot take for their journal may stand at its name.
    if (QFileInfo::exists(i_rDatabase.Real)) {
        RemoveSecondNamesOfBooks(i_rDatabase.Real);
        return clearBesideBooks(i_rDatabase);
    }
    // Another program's hold stops start-up before anything changes; the journal names of the
    // files found are cleared before they are looked at.
    const QList<std::pair<QString, BooksCandidate::Kind>> files = filesThatMayHoldBooks(i_rDatabase);
    for (const auto& [path, kind] : files)
        if (Mdl_Misc::IsFileLocked(path)) return stopped(HeldFileText(i_rDatabase.Path, path));
    const CandidatesCleared cleared = clearCandidateJournals(files);

    BooksLook look = LookForBooks(i_rDatabase);
    Recovery recovery;
    switch (look.What) {
    case BooksLook::Finding::Nothing:
        // A link that leads nowhere is start-up's to tell; no new file is made at its end.
        if (i_rDatabase.Real != i_rDatabase.Path) return recovery;
        if (const std::optional<QString> note = wayForNewBooks(i_rDatabase, recovery);
            note && !note->isEmpty())
            recovery.Message =
                QStringLiteral("会計ファイル（%1）が見つからないため、新しい空の会計ファイルを作成します。\n")
                    .arg(shownName(i_rDatabase.Path)) +
                *note;
        return recovery;
    case BooksLook::Finding::InUse:
        return stopped(HeldFileText(i_rDatabase.Path, look.HeldPath, cleared.Changes));
    case BooksLook::Finding::NoneUsable:
    case BooksLook::Finding::Take:
    case BooksLook::Finding::Choose:
        break;
    }
    // A file that could not be read may hold the newest year: neither another file nor an empty
    // database takes its place without the user.
    QList<PassedOver> unread;
    for (const PassedOver& passed : look.Passed)
        if (passed.Unread) {
            unread << passed;
            unread.last().Why = cleared.Stuck.value(passed.Path, passed.Why);
        }
    if (!unread.isEmpty()) return stopped(UnreadText(i_rDatabase.Path, unread, cleared.Changes));

    if (look.What == BooksLook::Finding::NoneUsable) {
        keepPassedOverWorkFile(look);
        if (const std::optional<QString> note = wayForNewBooks(i_rDatabase, recovery))
            recovery.Message = NoneUsableText(i_rDatabase.Path, look) + cleared.Changes +
                               (note->isEmpty() ? QString() : QLatin1Char('\n') + *note);
        return recovery;
    }
    const qsizetype chosen = chosenCandidate(i_rDatabase.Path, look, i_obChooser);
    if (chosen < 0) return stopped(NotChosenText(i_rDatabase, look, cleared.Changes));
    const BooksCandidate books = look.Candidates[chosen];

    // The work file that is not put in place is kept under a name of its own before anything
    // else moves: a kill after that leaves the chosen file the only one to take.
    QString changes = cleared.Changes;
    for (const BooksCandidate& other : look.Candidates)
        if (other.What == BooksCandidate::Kind::WorkFile && other.Path != books.Path)
            changes += unchosenNote(other.Path);
    keepPassedOverWorkFile(look);
    for (const PassedOver& passed : look.Passed)
        if (!passed.KeptAs.isEmpty() || !passed.NotKept.isEmpty())
            changes += QStringLiteral("\n「%1」は%2。このファイルは使わず、%3")
                           .arg(shownName(passed.Path), passed.Why, keptNote(passed));
    look.Passed.removeIf(
        [](const PassedOver& passed) { return !passed.KeptAs.isEmpty() || !passed.NotKept.isEmpty(); });
    recovery = PutBooksInPlace(i_rDatabase, books, changes);
    recovery.Message += passedOverNote(look);
    return recovery;
}

QString DescribeCandidate(const BooksCandidate& i_rstCandidate) {
    const QString year = i_rstCandidate.FiscalYear > 0
                             ? QStringLiteral("%1年度").arg(i_rstCandidate.FiscalYear)
                             : QStringLiteral("年度不明");
    return QStringLiteral("「%1」%2（最終更新 %3、%4、明細 %5件）")
        .arg(shownName(i_rstCandidate.Path), kindText(i_rstCandidate.What),
             i_rstCandidate.LastWritten.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")), year,
             QLocale(QLocale::Japanese).toString(i_rstCandidate.LineItems));
}

QString ChoiceQuestion(const QList<BooksCandidate>& i_rstCandidates) {
    QString question;
    if (i_rstCandidates.size() == 1)
        question = QStringLiteral("残っているのは%1だけです。これが会計データの最新のものかは、"
                                  "ファイルからは確かめられません。")
                       .arg(kindText(i_rstCandidates.first().What));
    else if (i_rstCandidates.size() == 2)
        question = QStringLiteral("どちらが新しい会計データかは、ファイルの日時からは確かめられません。");
    else
        question =
            QStringLiteral("どれが新しい会計データかは、ファイルの日時や名前の日付からは確かめられません。");
    return question + QStringLiteral("会計ファイルとして開くファイルを選んでください。\n"
                                     "選ばなかったファイルは、そのまま残ります。");
}

QString MissingDatabaseLead(const QString& i_rstDatabasePath) {
    return QStringLiteral("会計ファイル（%1）が見つかりません。"
                          "会計ファイルの入れ替え（リストアまたは新規会計年度）が途中で終わった"
                          "おそれがあります。\n")
        .arg(shownName(i_rstDatabasePath));
}

QString HeldFileText(const QString& i_rstDatabasePath, const QString& i_rstHeldPath,
                     const QString& i_rstChanges) {
    return MissingDatabaseLead(i_rstDatabasePath) +
           QStringLiteral("代わりとなる「%1」を他のプログラムが使用しているため、起動できません。")
               .arg(shownName(i_rstHeldPath)) +
           changesOrNone(i_rstChanges, QString()) +
           QStringLiteral("\nそのプログラムを終了してから、もう一度起動してください。");
}

QString NoneUsableText(const QString& i_rstDatabasePath, const BooksLook& i_rstLook) {
    return MissingDatabaseLead(i_rstDatabasePath) +
           QStringLiteral("次のファイルは会計データとして開けないため、新しい空の会計ファイルを作成します。"
                          "これらのファイルは消さずに残します。\n") +
           describeList(i_rstLook);
}

QString NotChosenText(const Mdl_Misc::ResolvedPath& i_rDatabase, const BooksLook& i_rstLook,
                      const QString& i_rstChanges) {
    return MissingDatabaseLead(i_rDatabase.Path) +
           QStringLiteral("開くファイルが選ばれなかったため、起動を中止しました。") +
           changesOrNone(i_rstChanges, QString()) +
           QStringLiteral("\nフォルダー（%1）には次のファイルがあります。\n")
               .arg(QDir::toNativeSeparators(QFileInfo(i_rDatabase.Real).absolutePath())) +
           describeList(i_rstLook) +
           QStringLiteral(
               "\n使うファイルを選んで「%1」という名前でコピーしてから、もう一度起動してください。")
               .arg(shownName(i_rDatabase.Path));
}

QString UnreadText(const QString& i_rstDatabasePath, const QList<PassedOver>& i_rstUnread,
                   const QString& i_rstChanges) {
    QStringList lines;
    for (qsizetype i = 0; i < i_rstUnread.size() && i < FilesNamedInAMessage; ++i)
        lines << QStringLiteral("・「%1」：%2").arg(shownName(i_rstUnread[i].Path), i_rstUnread[i].Why);
    if (const qsizetype more = i_rstUnread.size() - FilesNamedInAMessage; more > 0)
        lines << QStringLiteral("・ほか%1個のファイル").arg(more);
    const QString books = shownName(i_rstDatabasePath);
    return MissingDatabaseLead(i_rstDatabasePath) +
           QStringLiteral("次のファイルは会計データかもしれませんが、横にあるもののため、"
                          "ファイルを変えずには開けません。起動を中止しました。\n") +
           lines.join(QLatin1Char('\n')) + changesOrNone(i_rstChanges) +
           QStringLiteral("\n途中で終わった保存の記録がそのファイルのものなら、そのファイルを「%1」、"
                          "保存の記録を「%2」という名前でコピーしてから、もう一度起動してください。"
                          "起動するときに、保存の前の状態に戻します。"
                          "そうでなければ、ファイルの横にあるものを別のフォルダーに移してから、"
                          "もう一度起動してください。")
               .arg(books, shownName(RollbackJournal::Of(i_rstDatabasePath)));
}

} // namespace Mdl_ImportExport
