// A refusal reaches the user as its real cause: a file locked by another program, a row
// changed behind our back, an amount past the range, too little memory.

#include "data/Mdl_FailureText.h"
#include "data/Mdl_Main.h"
#include "platform/ado/Recordset.h"
#include "support/FileBytes.h"
#include "support/HotJournal.h"
#include "support/SaveUnderWay.h"
#include "support/SqliteFile.h"
#include "support/TestDatabase.h"
#include "support/UnprivilegedChild.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

ado::ErrorCause causeOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ado::Error& e) {
        return e.cause();
    }
    ADD_FAILURE() << "no error";
    return ado::ErrorCause::Other;
}

TEST(Mdl_FailureTextTest, AWriteUnderAnotherProgramsExclusiveLockIsBusy) {
    TestDatabase db;
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db.path().toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto cause = causeOf([&] { db.addAccount(TestDatabase::key(1), u"現金"_s); });
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(cause, ado::ErrorCause::Busy);
    EXPECT_TRUE(Mdl_FailureText::FailureReason(ado::Error(u"x"_s, cause)).contains(u"他のプログラム"));
}

TEST(Mdl_FailureTextTest, AnUpdateOfARowChangedBehindOurBackIsChanged) {
    TestDatabase db;
    db.addAccount(TestDatabase::key(1), u"現金"_s);
    auto rs = db.open(ado::Query(u"AccountTable"_s));
    db.execute(ado::Query(u"UPDATE AccountTable SET Name = '別名'"_s));
    rs->setValue(u"Name"_s, Value(u"新しい名前"_s));
    EXPECT_EQ(causeOf([&] { rs->update(); }), ado::ErrorCause::Changed);
}

TEST(Mdl_FailureTextTest, ResultCodesMapToTheirCauses) {
    const struct {
        int code;
        ado::ErrorCause cause;
    } cases[] = {
        {SQLITE_BUSY, ado::ErrorCause::Busy},
        {SQLITE_LOCKED, ado::ErrorCause::Busy},
        {SQLITE_READONLY_DBMOVED, ado::ErrorCause::ReadOnly},
        {SQLITE_FULL, ado::ErrorCause::DiskFull},
        {SQLITE_IOERR_WRITE, ado::ErrorCause::Io},
        {SQLITE_NOTADB, ado::ErrorCause::Corrupt},
        {SQLITE_CONSTRAINT, ado::ErrorCause::Other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ado::Error::causeOfSqliteCode(c.code), c.cause) << c.code;
}

TEST(Mdl_FailureTextTest, EveryReasonIsJapaneseAndNeverEmpty) {
    const QString overflow = Mdl_FailureText::FailureReason(std::overflow_error("Currency overflow"));
    EXPECT_TRUE(overflow.contains(u"範囲"));
    EXPECT_TRUE(Mdl_FailureText::FailureReason(std::bad_alloc()).contains(u"メモリ"));
    for (int c = int(ado::ErrorCause::Other); c <= int(ado::ErrorCause::Corrupt); ++c)
        EXPECT_FALSE(Mdl_FailureText::FailureReason(ado::Error(u"x"_s, ado::ErrorCause(c))).isEmpty());
}

// A write SQLite refuses as read-only or as a failed read or write names what the user can
// mend: the books that may not be written, or the folder where SQLite keeps their journal.
TEST(Mdl_FailureTextTest, AWriteRefusedForWantOfRightsNamesTheBooksOrTheirFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString open = dir.filePath(u"open"_s);
    const QString closed = dir.filePath(u"closed"_s);
    ASSERT_TRUE(QDir().mkpath(open));
    ASSERT_TRUE(QDir().mkpath(closed));
    for (const QString& folder : {open, closed}) {
        QFile books(QDir(folder).filePath(u"KM.mdb"_s));
        ASSERT_TRUE(books.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(UnprivilegedChild::GiveFolder(dir.path()));
    // The closed folder stays root's: the user may read it, not write in it.
    ASSERT_EQ(::chown(QFile::encodeName(closed).constData(), 0, 0), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(closed).constData(), 0755), 0);
    const QString openBooks = QDir(open).filePath(u"KM.mdb"_s);
    ASSERT_EQ(::chmod(QFile::encodeName(openBooks).constData(), 0444), 0);
    const QString rights = u"（読み取り専用か、書き込みが許可されていません）。"_s;
    const struct {
        const char* name;
        QString books;
        ado::ErrorCause cause;
        QString told;
    } cases[] = {
        {"read-only books", openBooks, ado::ErrorCause::ReadOnly, u"「KM.mdb」に書き込めません"_s + rights},
        {"a folder the user cannot write", QDir(closed).filePath(u"KM.mdb"_s), ado::ErrorCause::Io,
         u"フォルダー「"_s + closed + u"」に書き込めません"_s + rights},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int status = UnprivilegedChild::Run([&] {
            Mdl_Main::SetDatabasePath(c.books);
            return Mdl_FailureText::FailureReason(ado::Error(u"x"_s, c.cause)) == c.told ? 0 : 1;
        });
        EXPECT_EQ(status, 0);
    }
    Mdl_Main::SetDatabasePath(QString());
}

// Two accounts share the books' folder. The other account's save under way writes a journal
// of its own beside the books that the user cannot read or write, and holds the books' save
// lock: SQLite leaves that journal alone, and a failure of the user's own is told by its own
// cause. A save of the other account cut short leaves a journal that SQLite must play back and
// cannot: it stops the books, and it is named. What the user meets is SQLite's own refusal.
TEST(Mdl_FailureTextTest, TheJournalIsNamedOnlyWhereItStopsTheBooks) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path());
    ASSERT_EQ(::chmod(folder.constData(), 0777), 0); // either account makes and removes files
    const QString books = dir.filePath(u"KM.mdb"_s);
    const QString journal = books + u"-journal"_s;
    const QString report = dir.filePath(u"report.txt"_s);
    const QString held =
        u"データベースファイルを他のプログラムが使用しています。しばらくしてからもう一度お試しください。"_s;
    const QString namedJournal =
        u"会計ファイルの横に途中で終わった保存の記録「KM.mdb-"
        u"journal」があり、これを会計ファイルに戻せません。"
        u"「KM.mdb-journal」を読み書きできません（読み取り専用か、読み書きが許可されていません）。"
        u"「KM.mdb-journal」を読み書きできるようにしてから、やり直してください。"_s;
    const char* const insert = "INSERT INTO \"T\" VALUES (7)";
    const char* const count = "SELECT COUNT(*) FROM \"T\"";
    enum class Other { Saving, SavingIntoTheFile, CutShort };
    const struct {
        const char* name;
        Other other;
        mode_t books;      // the other account's books, as the user may use them
        const char* asked; // what the user's program asks of them
        QString told;
    } cases[] = {
        {"the other account saves, the user may not write the books", Other::Saving, 0644, insert,
         u"「KM.mdb」に書き込めません（読み取り専用か、書き込みが許可されていません）。"_s},
        {"the other account saves, the user's save waits for it", Other::Saving, 0666, insert, held},
        {"the other account writes into the books, the user's read waits for it", Other::SavingIntoTheFile,
         0644, count, held},
        {"the other account's save was cut short", Other::CutShort, 0666, count, namedJournal},
        {"the other account's save was cut short, the user may not write the books", Other::CutShort, 0644,
         count, namedJournal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& file : {books, journal, report})
            QFile::remove(file);
        ASSERT_TRUE(MakeSqliteFile(books, "CREATE TABLE \"T\" (\"n\" INTEGER)"));
        ASSERT_EQ(::chmod(QFile::encodeName(books).constData(), c.books), 0);
        std::optional<SaveUnderWay> saving;
        if (c.other != Other::CutShort) {
            saving.emplace(books, c.other == Other::Saving ? SaveUnderWay::Pages::Cached
                                                           : SaveUnderWay::Pages::Spilled);
            ASSERT_TRUE(saving->IsRunning());
        } else {
            ASSERT_TRUE(LeaveHotJournal(books));
        }
        // The journal, the other account's, is its alone.
        ASSERT_EQ(::chmod(QFile::encodeName(journal).constData(), 0600), 0);
        const QByteArray kept = FileBytes(journal);
        const int status = UnprivilegedChild::Run([&] {
            Mdl_Main::SetDatabasePath(books);
            QString told = u"nothing refused"_s;
            try {
                ado::Connection connection;
                connection.setConnectionString(u"Data Source="_s + books);
                connection.open();
                connection.setBusyTimeout(100);
                connection.execute(ado::Query(QString::fromLatin1(c.asked)));
            } catch (const std::exception& e) {
                told = Mdl_FailureText::FailureReason(e);
            }
            QFile out(report);
            return out.open(QIODevice::WriteOnly) && out.write(told.toUtf8()) > 0 ? 0 : 1;
        });
        ASSERT_EQ(status, 0);
        EXPECT_EQ(QString::fromUtf8(FileBytes(report)).toStdString(), c.told.toStdString());
        EXPECT_EQ(FileBytes(journal), kept) << "the user's program left the journal alone";
    }
}

} // namespace

TEST(Mdl_FailureTextTest, AValueOfAnotherFormIsNamedAsTheWindowsNameItAndAsStored) {
    const struct {
        QString table, column, value, reason;
    } cases[] = {
        {u"LineItemTable"_s, u"Income"_s, u"12345.5"_s,
         u"データベースファイルの取引データ（LineItemTable）の収入（Income）に、その列の形式ではない値「12345.5」があります。"_s},
        {u"AccountTable"_s, u"Balance"_s, u"ゼロ"_s,
         u"データベースファイルの口座情報（AccountTable）の前年度繰越金（Balance）に、その列の形式ではない値「ゼロ」があります。"_s},
        {u"PersonTable"_s, u"Birthday"_s, u"昨日"_s,
         u"データベースファイルの会員情報（PersonTable）の誕生日（Birthday）に、その列の形式ではない値「昨日」があります。"_s},
        {QString(), u"Income"_s, u"x"_s,
         u"データベースファイルの列「Income」に、その列の形式ではない値「x」があります。"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Mdl_FailureText::FailureReason(ado::StoredValueError(c.table, c.column, c.value)),
                  c.reason);
}
