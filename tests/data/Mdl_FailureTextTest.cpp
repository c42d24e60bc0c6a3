// A refusal reaches the user as its real cause: a file locked by another program, a row
// changed behind our back, an amount past the range, too little memory.

#include "data/Mdl_FailureText.h"
#include "data/Mdl_Main.h"
#include "platform/ado/Recordset.h"
#include "support/TestDatabase.h"
#include "support/UnprivilegedChild.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <new>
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
