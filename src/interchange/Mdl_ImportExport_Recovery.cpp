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
#include "platform/RollbackJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <sqlite3.h>

#include <algorithm>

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

QString quotedNames(const QStringList& i_rstPaths) {
    QStringList names;
    for (const QString& path : i_rstPaths)
        names << shownName(path);
    return QStringLiteral("「%1」").arg(names.join(QStringLiteral("」「")));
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

// A file looked at: the books it holds, or why it holds none, or that another program has it.
struct Examined {
    std::optional<BooksCandidate> Books;
    bool Held = false;
    QString Why;

    static Examined books(const BooksCandidate& i_rstBooks) { return {i_rstBooks, false, QString()}; }
    static Examined held() { return {std::nullopt, true, QString()}; }
    static Examined passedOver(const QString& i_rstWhy) { return {std::nullopt, false, i_rstWhy}; }
};

// The file as books, read without changing it: sound by SQLite's quick check, with what the
// program needs, its fiscal year and its number of line items.
Examined readBooks(const QString& i_rstPath, bool i_blWorkFile) {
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
    books.WorkFile = i_blWorkFile;
    books.LastWritten = QFileInfo(i_rstPath).lastModified();
    books.FiscalYear = facts->value(0).left(4).toInt();
    books.LineItems = facts->value(1).toLongLong();
    return Examined::books(books);
}

// A file that may hold the books. One with a journal of its own beside it was being written
// when it was left: it is neither taken as it is nor opened (opening would change it).
Examined examine(const QString& i_rstPath, bool i_blWorkFile) {
    if (Mdl_Misc::IsFileLocked(i_rstPath)) return Examined::held();
    if (const QStringList journals = RollbackJournal::Waiting(i_rstPath); !journals.isEmpty())
        return Examined::passedOver(
            QStringLiteral("途中で終わった保存の記録%1があります").arg(quotedNames(journals)));
    return readBooks(i_rstPath, i_blWorkFile);
}

QString workFileBeside(const QString& i_rstDatabasePath) {
    return QFileInfo(i_rstDatabasePath).absoluteDir().filePath(QStringLiteral("Temp.mdb"));
}

QString describeList(const BooksLook& i_rstLook) {
    QStringList lines;
    for (const BooksCandidate& books : i_rstLook.Candidates)
        lines << QStringLiteral("・") + DescribeCandidate(books);
    for (const PassedOver& passed : i_rstLook.Passed)
        lines << QStringLiteral("・「%1」（会計データとして開けません：%2）")
                     .arg(shownName(passed.Path), passed.Why);
    return lines.join(QLatin1Char('\n'));
}

// The files passed over, for the notice of the file taken: which and why.
QString passedOverNote(const BooksLook& i_rstLook) {
    QString note;
    for (const PassedOver& passed : i_rstLook.Passed)
        note += QStringLiteral("\n「%1」は%2。このファイルは使わず、そのまま残しました。")
                    .arg(shownName(passed.Path), passed.Why);
    return note;
}

Recovery stopped(const QString& i_rstText) {
    Recovery recovery;
    recovery.Stop = true;
    recovery.Message = i_rstText;
    return recovery;
}

// Why the candidate is not what was looked at any more (held since, or written to, or gone);
// "" when it is.
QString changedSinceTheLook(const QString& i_rstDatabasePath, const QString& i_rstSource,
                            const QString& i_rstFailed) {
    if (Mdl_Misc::IsFileLocked(i_rstSource)) return HeldFileText(i_rstDatabasePath, i_rstSource);
    if (!RollbackJournal::Waiting(i_rstSource).isEmpty() || !QFileInfo::exists(i_rstSource))
        return i_rstFailed + QStringLiteral("このファイルは、確認したあとに変更されています。\n"
                                            "ファイルはどれも変更していません。");
    return QString();
}

// Sets aside every journal waiting for the database path, so that none meets the file that
// takes the name. The names they have now, or nullopt with the journal that could not be
// renamed in o_rstStuck.
std::optional<QStringList> setJournalsAside(const QString& i_rstDatabasePath, QString& o_rstStuck) {
    recoveryStep("set journal aside");
    QStringList aside;
    for (const QString& journal : RollbackJournal::Waiting(i_rstDatabasePath)) {
        const std::optional<QString> renamed = RollbackJournal::SetAside(journal);
        if (!renamed) {
            o_rstStuck = journal;
            return std::nullopt;
        }
        aside << *renamed;
    }
    return aside;
}

QString cannotSetAsideText(const QString& i_rstStuck) {
    return QStringLiteral("途中で終わった保存の記録「%1」を別の名前にできません。\n"
                          "このファイルを別のフォルダーに移してから、もう一度起動してください。")
        .arg(shownName(i_rstStuck));
}

// The candidate at the database file: a work file that is no link moves in one rename on its
// own file system; anything else is copied and the copy checked before it takes the name (a
// dated copy so that it stays the snapshot it was, a link so that the books do not become a
// link to a file elsewhere). A copied work file (or its link) is removed afterwards. The
// reason it could not be done, or "".
QString bringInPlace(const BooksCandidate& i_rstCandidate, const QString& i_rstDatabase) {
    const QString source = i_rstCandidate.Path;
    const bool move = i_rstCandidate.WorkFile && !QFileInfo(source).isSymLink() &&
                      Mdl_Misc::IsOnSameFileSystem(source, QFileInfo(i_rstDatabase).absolutePath());
    if (move) {
        recoveryStep("put in place");
        if (Mdl_Misc::RenameFile(source, i_rstDatabase) != 0)
            return QStringLiteral("ファイル名を変更できません。");
        DiskSync::FolderOf(i_rstDatabase);
        return QString();
    }
    recoveryStep("copy");
    QString reason;
    const auto sound = [&](const QString& i_rstCopy) {
        if (!readBooks(i_rstCopy, i_rstCandidate.WorkFile).Books) return false;
        recoveryStep("put in place");
        return true;
    };
    if (!FileCommit::CopyUnderNewName(source, i_rstDatabase, sound, &reason)) return reason;
    if (i_rstCandidate.WorkFile) {
        recoveryStep("remove work file");
        QFile::remove(source);
        DiskSync::FolderOf(source);
    }
    return QString();
}

// The complete work file the user did not choose takes a dated name of its own, which no
// replacement deletes (a work file named Temp.mdb is emptied by the next one). The new path,
// or "" when it keeps its name.
QString keepUnchosenWorkFile(const QString& i_rstWork) {
    recoveryStep("keep unchosen work file");
    const QString kept =
        DatedName::TakeFree(i_rstWork, QDateTime::currentDateTime(), [&](const QString& i_rstName) {
            return Mdl_Misc::RenameFile(i_rstWork, i_rstName) == 0;
        });
    if (!kept.isEmpty()) DiskSync::FolderOf(kept);
    return kept;
}

QString unchosenNote(const QString& i_rstWork, const QString& i_rstKept) {
    if (i_rstKept.isEmpty())
        return QStringLiteral("\n選ばなかった入れ替え先のデータ「%1」は、別の名前にできませんでした。"
                              "次のリストアまたは新規会計年度で消えるため、別の場所にコピーしてください。")
            .arg(shownName(i_rstWork));
    return QStringLiteral("\n選ばなかった入れ替え先のデータ「%1」は「%2」という名前で残しました。")
        .arg(shownName(i_rstWork), shownName(i_rstKept));
}

// Before a new empty database takes the name: no journal may wait for it. The note for the
// user ("" when none waited), or a stop.
std::optional<QString> wayForNewBooks(const QString& i_rstDatabasePath, Recovery& o_rStop) {
    QString stuck;
    const std::optional<QStringList> aside = setJournalsAside(i_rstDatabasePath, stuck);
    if (!aside) {
        o_rStop = stopped(
            QStringLiteral("会計ファイル（%1）が見つかりません。\n").arg(shownName(i_rstDatabasePath)) +
            QStringLiteral("新しい会計ファイルを作成できません。") + cannotSetAsideText(stuck));
        return std::nullopt;
    }
    if (aside->isEmpty()) return QString();
    return QStringLiteral("途中で終わった保存の記録は、新しい会計ファイルには使わず%1として残しました。")
        .arg(quotedNames(*aside));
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

BooksLook LookForBooks(const QString& i_rstDatabasePath) {
    BooksLook look;
    // A database path that is a symbolic link leads to the books in the link's target folder,
    // where the replacement keeps its dated files: they are looked for there.
    const QString database = RealFilePath(i_rstDatabasePath);
    if (database.isEmpty() || QFileInfo::exists(database)) return look;
    const QString work = workFileBeside(i_rstDatabasePath);
    QStringList files = DatedCopies(database);
    if (QFileInfo::exists(work)) files.prepend(work);
    // Neither a dated copy nor a work file: no replacement ever ran here.
    if (files.isEmpty()) return look;

    for (const QString& path : files) {
        const Examined examined = examine(path, path == work);
        // What a held file holds cannot be known, and another must not take its place.
        if (examined.Held) {
            look.What = BooksLook::Finding::InUse;
            look.HeldPath = path;
            return look;
        }
        if (!examined.Books) {
            look.Passed << PassedOver{path, examined.Why};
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
    else if (look.Candidates.size() == 1 && !look.Candidates.first().WorkFile)
        look.What = BooksLook::Finding::Take;
    else
        look.What = BooksLook::Finding::Choose;
    return look;
}

Recovery PutBooksInPlace(const QString& i_rstDatabasePath, const BooksCandidate& i_rstCandidate,
                         const QString& i_rstUnchosenWorkFile) {
    const QString database = RealFilePath(i_rstDatabasePath);
    if (database.isEmpty() || QFileInfo::exists(database)) return Recovery();
    const QString lead = MissingDatabaseLead(i_rstDatabasePath);
    const QString source = i_rstCandidate.Path;
    const QString failed =
        lead + QStringLiteral("「%1」を会計ファイルとして戻せませんでした。").arg(shownName(source));
    if (const QString changed = changedSinceTheLook(i_rstDatabasePath, source, failed); !changed.isEmpty())
        return stopped(changed);

    // The work file the user passed over is kept under a name of its own before anything else
    // moves: a kill after that leaves the chosen file the only one to take. What was changed
    // is said, also when a later step fails.
    QString changes;
    if (!i_rstUnchosenWorkFile.isEmpty())
        changes += unchosenNote(i_rstUnchosenWorkFile, keepUnchosenWorkFile(i_rstUnchosenWorkFile));
    const auto stoppedAfter = [&](const QString& i_rstWhy) {
        return stopped(
            failed + i_rstWhy +
            (changes.isEmpty() ? QStringLiteral("\nファイルはどれも変更していません。") : changes));
    };

    // A journal left at the database path belongs to a file that is not here; played into the
    // books, it would damage them. It stays, under a name that says so.
    QString stuck;
    const std::optional<QStringList> aside = setJournalsAside(i_rstDatabasePath, stuck);
    if (!aside) return stoppedAfter(cannotSetAsideText(stuck));
    if (!aside->isEmpty())
        changes.prepend(
            QStringLiteral("\n途中で終わった保存の記録は、この会計ファイルには使わず%1として残しました。")
                .arg(quotedNames(*aside)));

    // What a start cut short while it copied left: never the books, never a candidate.
    RemoveLeftovers(QString(), database);
    if (const QString reason = bringInPlace(i_rstCandidate, database); !reason.isEmpty())
        return stoppedAfter(reason);

    Recovery recovery;
    recovery.Recovered = true;
    recovery.Message =
        lead +
        (i_rstCandidate.WorkFile
             ? QStringLiteral("入れ替え先のデータ（%1）を会計ファイルとして開きます。").arg(shownName(source))
             : QStringLiteral("以前のデータ「%1」を会計ファイルとして開きます。"
                              "このファイルは元の名前でも残っています。")
                   .arg(shownName(source))) +
        changes;
    return recovery;
}

Recovery RecoverDatabaseFile(const QString& i_rstDatabasePath, const BooksChooser& i_obChooser) {
    // The books are there: no dated name may stay a second name of theirs.
    if (QFileInfo::exists(RealFilePath(i_rstDatabasePath))) {
        RemoveSecondNamesOfBooks(i_rstDatabasePath);
        return Recovery();
    }
    const BooksLook look = LookForBooks(i_rstDatabasePath);
    Recovery recovery;
    switch (look.What) {
    case BooksLook::Finding::Nothing:
        // A link that leads nowhere is start-up's to tell; no new file is made at its end.
        if (QFileInfo(i_rstDatabasePath).isSymLink()) return recovery;
        if (const std::optional<QString> note = wayForNewBooks(i_rstDatabasePath, recovery);
            note && !note->isEmpty())
            recovery.Message =
                QStringLiteral("会計ファイル（%1）が見つからないため、新しい空の会計ファイルを作成します。\n")
                    .arg(shownName(i_rstDatabasePath)) +
                *note;
        return recovery;
    case BooksLook::Finding::InUse:
        return stopped(HeldFileText(i_rstDatabasePath, look.HeldPath));
    case BooksLook::Finding::NoneUsable:
        if (const std::optional<QString> note = wayForNewBooks(i_rstDatabasePath, recovery))
            recovery.Message = NoneUsableText(i_rstDatabasePath, look) +
                               (note->isEmpty() ? QString() : QLatin1Char('\n') + *note);
        return recovery;
    case BooksLook::Finding::Take:
    case BooksLook::Finding::Choose:
        break;
    }
    const qsizetype chosen = chosenCandidate(i_rstDatabasePath, look, i_obChooser);
    if (chosen < 0) return stopped(NotChosenText(i_rstDatabasePath, look));
    const BooksCandidate& books = look.Candidates[chosen];

    QString unchosen;
    for (const BooksCandidate& other : look.Candidates)
        if (other.WorkFile && other.Path != books.Path) unchosen = other.Path;
    recovery = PutBooksInPlace(i_rstDatabasePath, books, unchosen);
    recovery.Message += passedOverNote(look);
    return recovery;
}

QString DescribeCandidate(const BooksCandidate& i_rstCandidate) {
    const QString year = i_rstCandidate.FiscalYear > 0
                             ? QStringLiteral("%1年度").arg(i_rstCandidate.FiscalYear)
                             : QStringLiteral("年度不明");
    return QStringLiteral("「%1」%2（最終更新 %3、%4、明細 %5件）")
        .arg(shownName(i_rstCandidate.Path),
             i_rstCandidate.WorkFile ? QStringLiteral("入れ替え先のデータ") : QStringLiteral("以前のデータ"),
             i_rstCandidate.LastWritten.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")), year,
             QLocale(QLocale::Japanese).toString(i_rstCandidate.LineItems));
}

QString ChoiceQuestion(const QList<BooksCandidate>& i_rstCandidates) {
    QString question;
    if (i_rstCandidates.size() == 1)
        question =
            QStringLiteral("残っているのは入れ替え先のデータだけです。これが会計データの最新のものかは、"
                           "ファイルからは確かめられません。");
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

QString HeldFileText(const QString& i_rstDatabasePath, const QString& i_rstHeldPath) {
    return MissingDatabaseLead(i_rstDatabasePath) +
           QStringLiteral("代わりとなる「%1」を他のプログラムが使用しているため、起動できません。"
                          "ファイルはどれも変更していません。\n"
                          "そのプログラムを終了してから、もう一度起動してください。")
               .arg(shownName(i_rstHeldPath));
}

QString NoneUsableText(const QString& i_rstDatabasePath, const BooksLook& i_rstLook) {
    return MissingDatabaseLead(i_rstDatabasePath) +
           QStringLiteral("次のファイルは会計データとして開けないため、新しい空の会計ファイルを作成します。"
                          "これらのファイルはそのまま残します。\n") +
           describeList(i_rstLook);
}

QString NotChosenText(const QString& i_rstDatabasePath, const BooksLook& i_rstLook) {
    return MissingDatabaseLead(i_rstDatabasePath) +
           QStringLiteral(
               "開くファイルが選ばれなかったため、起動を中止しました。ファイルはどれも変更していません。\n"
               "フォルダー（%1）には次のファイルがあります。\n")
               .arg(QDir::toNativeSeparators(QFileInfo(RealFilePath(i_rstDatabasePath)).absolutePath())) +
           describeList(i_rstLook) +
           QStringLiteral(
               "\n使うファイルを選んで「%1」という名前でコピーしてから、もう一度起動してください。")
               .arg(shownName(i_rstDatabasePath));
}

} // namespace Mdl_ImportExport
