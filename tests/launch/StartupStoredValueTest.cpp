// Start-up on a file into which another program wrote a value of another form (a fraction or a
// text in an amount, a text in a number or a date). A cash book that is not shown first does
// not stop start-up: the window shows the books that can be read and says once what could not
// be read and why. Where start-up must stop (the book shown first, a table every window
// needs), its message names the table, the column and the value. A file another program
// holds is said to be in use.

#include "LaunchFixture.h"

#include "data/Mdl_FailureText.h"
#include "dialogs/Mdl_FailureMessage.h"
#include "support/ExclusiveLock.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>

namespace {

using namespace Qt::StringLiterals;

const QString kBank = u"{6A0D4C1E-7B2F-4E3A-9C5D-1F2E3D4C5B6A}"_s;
const QString kBankLine = u"{0B1C2D3E-4F50-4617-8293-A4B5C6D7E8F9}"_s;
const QString kCashLine = u"{1C2D3E4F-5061-4728-93A4-B5C6D7E8F90A}"_s;

class StartupStoredValueTest : public LaunchFixture {
protected:
    /// The initial database with a second cash book, 預金, and one line item in each book.
    void PutTwoBooks() {
        PutDatabase();
        const QString item = u"(SELECT \"Guid\" FROM \"ItemTable\" WHERE \"RecordableFlag\" = 1 AND "
                             u"\"ParentGuid\" <> '{00000000-0000-0000-0000-000000000000}' LIMIT 1)"_s;
        const QString cash = u"(SELECT \"Guid\" FROM \"AccountTable\" WHERE \"Guid\" <> '%1')"_s.arg(kBank);
        const QString start = u"(SELECT \"StartDate\" FROM \"AccountTable\" LIMIT 1)"_s;
        const QString line = u"INSERT INTO \"LineItemTable\" (\"Guid\", \"TransactDate\", \"EntryDate\", "
                             u"\"AccountGuid\", \"ItemGuid\", \"InsideFlag\", \"Income\", \"Expenditure\") "
                             u"VALUES ('%1', %2, %2, %3, %4, 0, NULL, 8000000)"_s;
        Damage({u"INSERT INTO \"AccountTable\" VALUES ('%1', '預金', 1, %2, 0, NULL)"_s.arg(kBank, start),
                line.arg(kCashLine, start, cash, item),
                line.arg(kBankLine, start, u"'"_s + kBank + u"'"_s, item)});
    }
    /// Writes a value as another program would, past the file's checks.
    void WriteForeign(const QString& table, const QString& column, const QString& literal,
                      const QString& where) {
        Damage({u"PRAGMA ignore_check_constraints = ON"_s,
                u"UPDATE \"%1\" SET \"%2\" = %3 WHERE %4"_s.arg(table, column, literal, where)});
    }
    static QString Reason(const QString& table, const QString& column, const QString& value) {
        return Mdl_FailureText::FailureReason(ado::StoredValueError(table, column, value));
    }
    static QAction* BookEntry(const QString& name) {
        for (int i = 0; i < 10; ++i)
            if (QAction* a = Mdl_Main::MainWindow()->MenuAction(u"Mnu_Accounts_%1"_s.arg(i));
                a && a->text() == name)
                return a;
        return nullptr;
    }
    static QString Title() {
        auto* label = Mdl_Main::MainWindow()->findChild<QLabel*>(u"Lbl_AccountBook"_s);
        return label ? label->text() : QString();
    }
    void Choose(const QString& name) {
        QAction* entry = BookEntry(name);
        ASSERT_NE(entry, nullptr) << name.toStdString();
        ASSERT_TRUE(entry->isEnabled());
        m_shown.clear();
        entry->trigger();
    }
};

TEST_F(StartupStoredValueTest, AValueOfAnotherFormStopsStartUpOnlyWhereItMust) {
    const QString inBank = u"\"Guid\" = '%1'"_s.arg(kBankLine);
    const QString inCash = u"\"Guid\" = '%1'"_s.arg(kCashLine);
    const struct {
        const char* name;
        QString table, column, literal, where;
        QString shown; // as the message names it
        bool starts;
        QString sound; // a value of the column's form, for the books that start

    } cases[] = {
        {"a fraction in another book", u"LineItemTable"_s, u"Income"_s, u"12345.5"_s, inBank, u"12345.5"_s,
         true, u"NULL"_s},
        {"a text in another book", u"LineItemTable"_s, u"Expenditure"_s, u"'八百円'"_s, inBank, u"八百円"_s,
         true, u"8000000"_s},
        {"a text in another book's date", u"LineItemTable"_s, u"TransactDate"_s, u"'四月一日'"_s, inBank,
         u"四月一日"_s, true, u"\"EntryDate\""_s},
        {"a fraction in the book shown first",
         u"LineItemTable"_s,
         u"Expenditure"_s,
         u"12345.5"_s,
         inCash,
         u"12345.5"_s,
         false,
         {}},
        {"a text in the book shown first",
         u"LineItemTable"_s,
         u"Income"_s,
         u"'八百円'"_s,
         inCash,
         u"八百円"_s,
         false,
         {}},
        {"a text in a cash book's balance",
         u"AccountTable"_s,
         u"Balance"_s,
         u"'ゼロ'"_s,
         u"\"Guid\" = '%1'"_s.arg(kBank),
         u"ゼロ"_s,
         false,
         {}},
        {"a fraction in an item's code",
         u"ItemTable"_s,
         u"Code"_s,
         u"12345.5"_s,
         u"1 = 1"_s,
         u"12345.5"_s,
         false,
         {}},
        {"a text in a member's birthday",
         u"PersonTable"_s,
         u"Birthday"_s,
         u"'昨日'"_s,
         u"1 = 1"_s,
         u"昨日"_s,
         false,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(DbPath());
        PutTwoBooks();
        WriteForeign(c.table, c.column, c.literal, c.where);
        const QByteArray before = Bytes(DbPath());
        m_shown.clear();
        const QString reason = Reason(c.table, c.column, c.shown);
        // The reason names the table, the column and the value.
        EXPECT_TRUE(reason.contains(c.table) && reason.contains(c.column) && reason.contains(c.shown))
            << reason.toStdString();

        if (!c.starts) {
            EXPECT_EQ(Start(), 2);
            ASSERT_EQ(m_shown.size(), 1u);
            EXPECT_EQ(m_shown[0].prompt, QString::fromUtf16(Mdl_Main::MsgDamaged) + u'\n' + reason);
            EXPECT_EQ(m_shown[0].title, u"KM"_s);
            EXPECT_EQ(Mdl_Main::MainWindow(), nullptr);
            EXPECT_TRUE(VisibleWindows().empty());
            ExpectAllClosed();
            EXPECT_EQ(Bytes(DbPath()), before);
            continue;
        }

        ASSERT_EQ(Start(), 0);
        Fom_AccountBook* window = Mdl_Main::MainWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        ASSERT_EQ(m_shown.size(), 1u) << "said once";
        EXPECT_EQ(m_shown[0].title, u"警告"_s);
        EXPECT_EQ(m_shown[0].prompt,
                  Mdl_FailureMessage::kNotRead + u'\n' + reason + u"\n読み込めなかった出納帳：預金"_s);
        EXPECT_EQ(Title(), u"現金出納帳"_s);
        EXPECT_EQ(window->AccountBook().ActiveRecordSetNum(), 1);

        // Choosing the book says why again; its view is empty and the window goes on.
        Choose(u"預金"_s);
        ASSERT_EQ(m_shown.size(), 1u);
        EXPECT_EQ(m_shown[0].prompt, Mdl_FailureMessage::kNotRead + u'\n' + reason);
        EXPECT_EQ(Title(), u"預金出納帳"_s);
        EXPECT_EQ(window->AccountBook().ActiveRecordSetNum(), -1) << "nothing of the book was read";
        if (c.column != u"TransactDate") {
            auto* income = window->findChild<QLineEdit*>(u"TxtBox_TotalIncome"_s);
            ASSERT_NE(income, nullptr);
            EXPECT_EQ(income->text(), u"###,###,###,###,###"_s) << "no sum of a value of another form";
        }
        Choose(u"現金"_s);
        EXPECT_TRUE(m_shown.empty());
        EXPECT_EQ(window->AccountBook().ActiveRecordSetNum(), 1);

        // The value an amount again: the book is read when chosen.
        Damage({u"UPDATE \"%1\" SET \"%2\" = %3 WHERE %4"_s.arg(c.table, c.column, c.sound, c.where)});
        Choose(u"預金"_s);
        EXPECT_TRUE(m_shown.empty()) << m_shown.front().prompt.toStdString();
        EXPECT_EQ(Title(), u"預金出納帳"_s);
        EXPECT_EQ(window->AccountBook().ActiveRecordSetNum(), 1);
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ExpectAllClosed();
    }
}

// Another program holds the file for itself from before start-up: the user reads that the
// file is in use, not that no connection could be made, and the next start opens it.
TEST_F(StartupStoredValueTest, AFileHeldByAnotherProgramIsSaidToBeInUse) {
    PutDatabase();
    const QByteArray before = Bytes(DbPath());
    {
        ExclusiveLock lock(DbPath());
        ASSERT_TRUE(lock.holds());

        EXPECT_EQ(Start(), 2);
    }
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0].prompt,
              QString::fromUtf16(Mdl_Main::MsgCannotStart) + u'\n' +
                  Mdl_FailureText::FailureReason(ado::Error(QString(), ado::ErrorCause::Busy)));
    EXPECT_TRUE(m_shown[0].prompt.contains(u"他のプログラムが使用しています"_s));
    EXPECT_EQ(m_shown[0].title, u"KM"_s);
    EXPECT_EQ(Mdl_Main::MainWindow(), nullptr);
    ExpectAllClosed();
    EXPECT_EQ(Bytes(DbPath()), before);

    m_shown.clear();
    ASSERT_EQ(Start(), 0) << "the lock released, the file opens";
    EXPECT_TRUE(m_shown.empty());
}

} // namespace
