// Start-up's look for the books beside a missing database file, and putting them back
// (Mdl_ImportExport_Recovery.h); the test whether a database file has what the program needs
// (Mdl_ImportExport.h).
#include "interchange/Mdl_ImportExport_Recovery.h"

#include "interchange/Mdl_ImportExport.h"
#include "platform/ado/Statement.h"
#include "platform/Mdl_Misc_Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

void step(const char* i_szName) {
    if (recoveryStepHook()) recoveryStepHook()(i_szName);
}

QString fileName(const QString& i_rstPath) {
    return QFileInfo(i_rstPath).fileName();
}

// SQLite's rollback journal beside a database file.
QString journalOf(const QString& i_rstPath) {
    return i_rstPath + QStringLiteral("-journal");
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

// The file as books, read without changing it: sound by SQLite's quick check, with what the
// program needs, its fiscal year and its number of line items; nullopt otherwise.
std::optional<BooksCandidate> readBooks(const QString& i_rstPath, bool i_blWorkFile) {
    ReadOnlyDatabase file(i_rstPath);
    const std::optional<QStringList> checked = file.row("PRAGMA quick_check");
    if (!checked || checked->value(0) != u"ok") return std::nullopt;
    const std::optional<QStringList> needs = file.row(kNeedsQuery, ado::ZeroGuid);
    if (!needs || needs->contains(QStringLiteral("0"))) return std::nullopt;
    // Every cash book shares the fiscal start, stored as "yyyy-MM-dd HH:mm:ss".
    const std::optional<QStringList> facts =
        file.row("SELECT (SELECT MIN(\"StartDate\") FROM \"AccountTable\"), "
                 "(SELECT COUNT(*) FROM \"LineItemTable\")");
    if (!facts) return std::nullopt;
    BooksCandidate books;
    books.Path = i_rstPath;
    books.WorkFile = i_blWorkFile;
    books.LastWritten = QFileInfo(i_rstPath).lastModified();
    books.FiscalYear = facts->value(0).left(4).toInt();
    books.LineItems = facts->value(1).toLongLong();
    return books;
}

// True when another program holds a lock on the file (a record lock, as SQLite takes them, or
// a whole-file lock), tested without opening it as a database, which would play a journal
// beside it into it.
bool heldWithoutTouching(const QString& i_rstPath) {
    const int fd = ::open(QFile::encodeName(i_rstPath).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true; // there but not ours to read
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    bool held = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    if (!held) {
        held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
        if (!held) ::flock(fd, LOCK_UN);
    }
    ::close(fd);
    return held;
}

enum class FileState { Held, Unusable, Usable };

// A file that may hold the books. One with a journal of its own beside it was being written
// when it was left: it is neither taken as it is nor opened (opening would change it).
FileState examine(const QString& i_rstPath, bool i_blWorkFile, std::optional<BooksCandidate>& o_robBooks) {
    if (QFileInfo::exists(journalOf(i_rstPath)))
        return heldWithoutTouching(i_rstPath) ? FileState::Held : FileState::Unusable;
    if (Mdl_Misc::IsFileLocked(i_rstPath)) return FileState::Held;
    o_robBooks = readBooks(i_rstPath, i_blWorkFile);
    return o_robBooks ? FileState::Usable : FileState::Unusable;
}

// The dated copies beside the database file, newest first: by the date and time in the name,
// then by the number of a second copy in the same second (none counts as 1).
QStringList datedFiles(const QString& i_rstDatabase) {
    const QFileInfo database(i_rstDatabase);
    const QString name = database.fileName();
    const qsizetype at = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = at > 0 ? name.left(at) : name;
    const QString suffix = at > 0 ? name.mid(at) : QString();
    const QRegularExpression pattern(
        QStringLiteral("^%1(\\d{14})(?:-([1-9]\\d{0,8}))?%2$")
            .arg(QRegularExpression::escape(stem), QRegularExpression::escape(suffix)));
    struct Dated {
        QString name;
        QString stamp;
        int number;
    };
    std::vector<Dated> found;
    const QDir folder = database.absoluteDir();
    for (const QString& entry : folder.entryList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch match = pattern.match(entry);
        if (match.hasMatch())
            found.push_back({entry, match.captured(1), match.hasCaptured(2) ? match.captured(2).toInt() : 1});
    }
    std::sort(found.begin(), found.end(), [](const Dated& a, const Dated& b) {
        return a.stamp != b.stamp ? a.stamp > b.stamp : a.number > b.number;
    });
    QStringList paths;
    for (const Dated& d : found)
        paths << folder.filePath(d.name);
    return paths;
}

QString workFileBeside(const QString& i_rstDatabasePath) {
    return QFileInfo(i_rstDatabasePath).absoluteDir().filePath(QStringLiteral("Temp.mdb"));
}

QString describeList(const BooksLook& i_rstLook) {
    QStringList lines;
    for (const BooksCandidate& books : i_rstLook.Candidates)
        lines << QStringLiteral("・") + DescribeCandidate(books);
    for (const QString& name : i_rstLook.Unusable)
        lines << QStringLiteral("・%1（会計データとして開けません）").arg(name);
    return lines.join(QLatin1Char('\n'));
}

Recovery stopped(const QString& i_rstText) {
    Recovery recovery;
    recovery.Stop = true;
    recovery.Message = i_rstText;
    return recovery;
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
    // Without a dated file no replacement ever ran here: the first start makes the file.
    const QStringList dated = datedFiles(database);
    if (dated.isEmpty()) return look;

    auto held = [&](const QString& i_rstPath) {
        look.What = BooksLook::Finding::InUse;
        look.HeldPath = i_rstPath;
        look.Candidates.clear();
        return look;
    };
    std::optional<BooksCandidate> workBooks;
    const QString work = workFileBeside(i_rstDatabasePath);
    if (QFileInfo::exists(work)) {
        const FileState state = examine(work, true, workBooks);
        if (state == FileState::Held) return held(work);
        if (state == FileState::Unusable) look.Unusable << fileName(work);
    }
    // The newest dated copy that opens as books; a held one stops the look, since what it
    // holds cannot be known and an older year must not take its place.
    std::optional<BooksCandidate> datedBooks;
    for (const QString& path : dated) {
        const FileState state = examine(path, false, datedBooks);
        if (state == FileState::Held) return held(path);
        if (state == FileState::Usable) break;
        look.Unusable << fileName(path);
    }

    if (workBooks && datedBooks && !IsSameFile(workBooks->Path, datedBooks->Path)) {
        look.What = BooksLook::Finding::Choose;
        look.Candidates = {*workBooks, *datedBooks};
    } else if (datedBooks) {
        look.What = BooksLook::Finding::Take;
        look.Candidates = {*datedBooks};
    } else if (workBooks) {
        look.What = BooksLook::Finding::Take;
        look.Candidates = {*workBooks};
    } else {
        look.What = BooksLook::Finding::NoneUsable;
    }
    return look;
}

Recovery PutBooksInPlace(const QString& i_rstDatabasePath, const BooksCandidate& i_rstCandidate) {
    const QString database = RealFilePath(i_rstDatabasePath);
    if (database.isEmpty() || QFileInfo::exists(database)) return Recovery();
    const QString lead = MissingDatabaseLead(i_rstDatabasePath);
    const QString source = i_rstCandidate.Path;
    const QString failed =
        lead + QStringLiteral("「%1」を会計ファイルとして戻せませんでした。").arg(fileName(source));
    QString advice = QStringLiteral("\nファイルはどれも変更していません。");
    // Held since the look, or written to: it is not what was looked at.
    if (QFileInfo::exists(journalOf(source)) ? heldWithoutTouching(source) : Mdl_Misc::IsFileLocked(source))
        return stopped(HeldFileText(i_rstDatabasePath, source));
    if (QFileInfo::exists(journalOf(source)) || !QFileInfo::exists(source))
        return stopped(failed + QStringLiteral("このファイルは、確認したあとに変更されています。") + advice);

    // A journal left at the database path belongs to a file that is not here; played into the
    // books, it would damage them. It stays, under a name that says so.
    step("set journal aside");
    QStringList setAside;
    QStringList journals{journalOf(database)};
    if (journalOf(i_rstDatabasePath) != journals.first()) journals << journalOf(i_rstDatabasePath);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    for (const QString& journal : journals) {
        if (!QFileInfo::exists(journal)) continue;
        const QString aside = journal + QStringLiteral(".stale-") + stamp;
        if (Mdl_Misc::RenameFile(journal, aside) != 0)
            return stopped(
                failed +
                QStringLiteral("途中で終わった保存の記録「%1」を別の名前にできません。")
                    .arg(fileName(journal)) +
                QStringLiteral("\nこのファイルを別のフォルダーに移してから、もう一度起動してください。"));
        setAside << fileName(aside);
    }
    if (!setAside.isEmpty()) {
        Mdl_Misc::SyncToDisk(QFileInfo(database).absolutePath(), true);
        advice = QStringLiteral("\n途中で終わった保存の記録は「%1」として残しました。")
                     .arg(setAside.join(QStringLiteral("」「")));
    }

    // The work file moves in one step where it can; a dated copy is copied so that it stays
    // the snapshot it was, and a work file on another file system is copied too.
    const bool move =
        i_rstCandidate.WorkFile && Mdl_Misc::IsOnSameFileSystem(source, QFileInfo(database).absolutePath());
    if (move) {
        step("put in place");
        if (Mdl_Misc::RenameFile(source, database) != 0) return stopped(failed + advice);
    } else {
        const QString part = database + QStringLiteral(".recovering");
        QFile::remove(part); // what a start cut short left
        QFile::remove(journalOf(part));
        step("copy");
        const bool copied = QFile::copy(source, part) && Mdl_Misc::SyncToDisk(part, false) &&
                            readBooks(part, i_rstCandidate.WorkFile).has_value();
        if (copied) step("put in place");
        if (!copied || Mdl_Misc::RenameFile(part, database) != 0) {
            QFile::remove(part);
            return stopped(failed +
                           QStringLiteral("（コピーを作れないか、コピーが元と違います。"
                                          "ディスクの空きを確認してください。）") +
                           advice);
        }
    }
    Mdl_Misc::SyncToDisk(QFileInfo(database).absolutePath(), true);
    if (i_rstCandidate.WorkFile && !move) {
        step("remove work file");
        QFile::remove(source);
    }

    Recovery recovery;
    recovery.Recovered = true;
    recovery.Message =
        lead +
        (i_rstCandidate.WorkFile
             ? QStringLiteral("入れ替え先のデータ（%1）を会計ファイルとして開きます。").arg(fileName(source))
             : QStringLiteral("以前のデータ「%1」を会計ファイルとして開きます。"
                              "このファイルは元の名前でも残っています。")
                   .arg(fileName(source)));
    if (!setAside.isEmpty())
        recovery.Message +=
            QStringLiteral("\n途中で終わった保存の記録は、この会計ファイルには使わず「%1」として残しました。")
                .arg(setAside.join(QStringLiteral("」「")));
    return recovery;
}

Recovery RecoverDatabaseFile(const QString& i_rstDatabasePath, const BooksChooser& i_obChooser) {
    const BooksLook look = LookForBooks(i_rstDatabasePath);
    qsizetype chosen = 0;
    switch (look.What) {
    case BooksLook::Finding::Nothing:
        return Recovery();
    case BooksLook::Finding::InUse:
        return stopped(HeldFileText(i_rstDatabasePath, look.HeldPath));
    case BooksLook::Finding::NoneUsable: {
        Recovery recovery;
        recovery.Message = NoneUsableText(i_rstDatabasePath, look);
        return recovery;
    }
    case BooksLook::Finding::Take:
        break;
    case BooksLook::Finding::Choose:
        chosen = i_obChooser ? i_obChooser(MissingDatabaseLead(i_rstDatabasePath), look.Candidates) : -1;
        if (chosen < 0 || chosen >= look.Candidates.size())
            return stopped(NotChosenText(i_rstDatabasePath, look));
        break;
    }
    return PutBooksInPlace(i_rstDatabasePath, look.Candidates[chosen]);
}

QString DescribeCandidate(const BooksCandidate& i_rstCandidate) {
    const QString year = i_rstCandidate.FiscalYear > 0
                             ? QStringLiteral("%1年度").arg(i_rstCandidate.FiscalYear)
                             : QStringLiteral("年度不明");
    return QStringLiteral("「%1」%2（最終更新 %3、%4、明細 %5件）")
        .arg(fileName(i_rstCandidate.Path),
             i_rstCandidate.WorkFile ? QStringLiteral("入れ替え先のデータ") : QStringLiteral("以前のデータ"),
             i_rstCandidate.LastWritten.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")), year,
             QLocale(QLocale::Japanese).toString(i_rstCandidate.LineItems));
}

QString MissingDatabaseLead(const QString& i_rstDatabasePath) {
    return QStringLiteral("会計ファイル（%1）が見つかりません。"
                          "会計ファイルの入れ替え（リストアまたは新規会計年度）が途中で終わった"
                          "おそれがあります。\n")
        .arg(fileName(i_rstDatabasePath));
}

QString HeldFileText(const QString& i_rstDatabasePath, const QString& i_rstHeldPath) {
    return MissingDatabaseLead(i_rstDatabasePath) +
           QStringLiteral("代わりとなる「%1」を他のプログラムが使用しているため、起動できません。"
                          "ファイルはどれも変更していません。\n"
                          "そのプログラムを終了してから、もう一度起動してください。")
               .arg(fileName(i_rstHeldPath));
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
               .arg(fileName(i_rstDatabasePath));
}

} // namespace Mdl_ImportExport
