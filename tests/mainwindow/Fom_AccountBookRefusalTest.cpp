// The main window when the database refuses what it asks: totals past the currency range, a
// value of another form in a cash book. The window tells the user once, keeps showing the
// file as it is and goes on working. (A file another program holds: LockedFileTest.)

#include "AccountBookWindowFixture.h"

#include "dialogs/KmApplication.h"
#include "dialogs/Mdl_FailureMessage.h"
#include "support/ExclusiveLock.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>

namespace AccountBookWindow {
namespace {

const QString Failed = u"###,###,###,###,###"_s;
// The largest amount the entry dialogs take: fourteen digits of yen.
constexpr int64_t Largest = 99'999'999'999'999;

class RefusalTest : public Fixture {
protected:
    void AddLines() {
        db.addLineItems({
            Line(1, D(2024, 4, 1), Monthly, Yen(1000), Value::null(), Yamada, D(2024, 4, 1)),
            Line(2, D(2024, 4, 10), Office, Value::null(), Yen(500)),
            Line(3, D(2024, 4, 15), Special, Yen(3000), Value::null(), Sato),
        });
    }
    /// Records every message box as "title|text" and answers OK.
    void RecordMessages() {
        MsgBox::SetResponder([this](const QString& title, const QString& prompt, int) {
            messages << title + u'|' + prompt;
            return int(MsgBox::Ok);
        });
    }
    int StoredLineItems() {
        ado::RecordsetPtr rs = db.open(ado::Query(u"SELECT COUNT(*) FROM \"LineItemTable\""_s));
        return int(rs->value(0).toLong().value_or(-1));
    }
    QStringList messages;
};

// Ten payments of the largest amount: the database's sum leaves the currency range. The
// window still opens on that cash book and says the sums cannot be shown.
TEST_F(RefusalTest, TotalsPastTheCurrencyRangeShowTheFailureText) {
    for (int n = 1; n <= 10; ++n)
        db.addLineItem(Line(n, D(2024, 4, n), Office, Value::null(), Yen(Largest)));
    Open();
    EXPECT_EQ(window->State(), 2);
    EXPECT_EQ(Totals(), (QStringList{u"50,000"_s, Failed, Failed, Failed}));
    EXPECT_EQ(Shown().size(), 10);
    if (const QByteArray dir = qgetenv("KM_SCREENSHOT_DIR"); !dir.isEmpty())
        window->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(u"account_book_failed_totals.png"_s));

    // A day inside the cash book sums fine; the day before it cannot.
    ASSERT_EQ(
        window->AccountBook().SetActiveRecordSetFilter(u"2024/04/03"_s, u"2024/04/03"_s, {}, {}, {}, {}), 0);
    window->RefreshView(QString());
    EXPECT_EQ(Totals()[2], u"99,999,999,999,999"_s);
    EXPECT_EQ(Shown().size(), 1);
}

// Another tool wrote a value of another form into an amount of the cash book that is not
// shown. Choosing that book is a refused read: the user is told once, the book shows the rows
// read before and no sum, the window goes on working, and the book reads again once the
// value is an amount again.
TEST_F(RefusalTest, AnAmountOfAnotherFormInAnotherCashBookIsARefusedRead) {
    const QString inBank = L(20);
    AddLines();
    db.addLineItem(
        Line(20, D(2024, 5, 1), Office, Value::null(), Yen(800), Value::null(), Value::null(), Bank));
    Open();
    RecordMessages();
    const auto entryFor = [this](const QString& name) -> QAction* {
        for (int i = 0; i < 10; ++i)
            if (QAction* a = window->MenuAction(u"Mnu_Accounts_%1"_s.arg(i)); a && a->text() == name)
                return a;
        ADD_FAILURE() << "no cash book entry " << name.toStdString();
        return nullptr;
    };
    const auto choose = [&](const QString& name) {
        QAction* entry = entryFor(name);
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->isEnabled());
        QMetaObject::invokeMethod(entry, &QAction::trigger, Qt::QueuedConnection);
        QApplication::processEvents();
    };
    ASSERT_EQ(Text("Lbl_AccountBook"), u"現金出納帳"_s);
    const QList<QStringList> cash = Shown();
    const int caught = KmApplication::CaughtCount();
    const struct {
        const char* name;
        Value stored;
    } cases[] = {{"a fraction", Value(12.5)}, {"a text", Value(u"八百円"_s)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Another tool, with its own connection and without the file's checks.
            ado::Connection other;
            other.setConnectionString(db.connectionString());
            other.open();
            other.execute(ado::Query(u"PRAGMA ignore_check_constraints = ON"_s));
            other.execute(ado::Query(u"UPDATE \"LineItemTable\" SET \"Expenditure\" = ? WHERE \"Guid\" = ?"_s,
                                     {c.stored, Value(inBank)}));
        }
        messages.clear();
        choose(u"普通預金"_s);
        ASSERT_EQ(messages.size(), 1) << messages.join(u" / "_s).toStdString();
        EXPECT_TRUE(messages[0].startsWith(u"警告|"_s + Mdl_FailureMessage::kNotRead + u"\n"_s))
            << messages[0].toStdString();
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(Text("Lbl_AccountBook"), u"普通預金出納帳"_s);
        ASSERT_EQ(Shown().size(), 1) << "the rows read before";
        EXPECT_EQ(Shown()[0][6], u"800"_s);
        EXPECT_EQ(Totals().mid(1), (QStringList{Failed, Failed, Failed}))
            << "no sum of a value of another form";
        if (const QByteArray dir = qgetenv("KM_SCREENSHOT_DIR"); !dir.isEmpty())
            window->grab().save(
                QDir(QString::fromLocal8Bit(dir)).filePath(u"account_book_refused_read.png"_s));

        // The window goes on working: the other book chosen, and a line item deleted in it.
        messages.clear();
        choose(u"現金"_s);
        EXPECT_EQ(Shown(), cash);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u" / "_s).toStdString();
    }
    window->MenuAction(u"Mnu_DeleteLineItem"_s)->trigger();
    EXPECT_EQ(messages, QStringList{u"確認|削除しますか？"_s});
    EXPECT_EQ(StoredLineItems(), 3);
    EXPECT_EQ(Shown().size(), 2);

    // An amount again: the book opens.
    messages.clear();
    db.execute(ado::Query(u"UPDATE \"LineItemTable\" SET \"Expenditure\" = 800 WHERE \"Guid\" = ?"_s,
                          {Value(inBank)}));
    choose(u"普通預金"_s);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u" / "_s).toStdString();
    EXPECT_EQ(Text("Lbl_AccountBook"), u"普通預金出納帳"_s);
    EXPECT_EQ(Shown().size(), 1);
    EXPECT_EQ(KmApplication::CaughtCount(), caught) << "nothing reached the last-resort net";
}

// The books cannot be read again after a file swap while another program holds the file.
// The window tries again now and then; a try while the file is still held is refused at
// once, so the window never stops for the program's whole wait, and the books show again
// once the file is free.
TEST_F(RefusalTest, TheBooksAreReadAgainOnceTheFileIsFreeWithoutStoppingTheWindow) {
    AddLines();
    Open();
    RecordMessages();
    window->AccountBook().Term(); // as a file swap leaves it
    ExclusiveLock lock(db.path());
    ASSERT_TRUE(lock.holds());
    Mdl_Main::Connection()->setBusyTimeout(50);
    EXPECT_EQ(window->ReopenAccountBook(0), 2);
    // The user is told what the window will do, not to try again later.
    EXPECT_EQ(messages,
              QStringList{u"警告|データを読み込めませんでした。\n"
                          u"データベースファイルを他のプログラムが使用しています。"
                          u"そのプログラムがファイルを使い終わると、出納帳を自動的に読み込み直します。"
                          u"それまで出納帳は操作できません。"_s});
    EXPECT_FALSE(Canvas()->isEnabled());

    Mdl_Main::Connection()->setBusyTimeout(ado::Connection::kDefaultBusyTimeout);
    auto* retry = window->findChild<QTimer*>(u"ReopenTimer"_s);
    ASSERT_NE(retry, nullptr);
    ASSERT_TRUE(retry->isActive());
    retry->setInterval(20);
    QElapsedTimer held;
    held.start();
    QTest::qWait(200); // several tries while the file is held
    EXPECT_LT(held.elapsed(), 1000) << "a try waited for the lock";
    EXPECT_FALSE(Canvas()->isEnabled());
    EXPECT_EQ(Mdl_Main::Connection()->busyTimeout(), ado::Connection::kDefaultBusyTimeout)
        << "the program's wait is back after each try";

    lock.release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Canvas()->isEnabled(); }, 2000));
    EXPECT_FALSE(retry->isActive());
    EXPECT_EQ(Shown().size(), 3);
    EXPECT_EQ(messages.size(), 1) << "told once";
}

} // namespace
} // namespace AccountBookWindow
