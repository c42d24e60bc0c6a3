// The main window when the database refuses what it asks: totals past the currency range, a
// value of another form in a cash book. The window tells the user once, keeps showing the
// file as it is and goes on working. (A file another program holds: LockedFileTest.)

#include "AccountBookWindowFixture.h"
#include "StandInDialog.h"

#include "dialogs/KmApplication.h"
#include "dialogs/Mdl_FailureMessage.h"
#include "mainwindow/Fom_AccountBook_Menu.h"
#include "support/ExclusiveLock.h"
#include "support/HotJournal.h"
#include "support/ImmutableFile.h"
#include "support/Prerequisite.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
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
    QTemporaryDir files;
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

// The windows of a restore and of a new year, refused: they change nothing.
class RefusedRestore : public StandInDialog {
    Q_OBJECT
public:
    RefusedRestore() : StandInDialog(script) {}
    int SetImportFile(const QString&) { return 0; }
    static inline StandInScript script;
};

class RefusedNewYear : public StandInDialog {
    Q_OBJECT
public:
    RefusedNewYear() : StandInDialog(script) {}
    bool IsCancel() const { return false; }
    static inline StandInScript script;
};

// Another account's save of the books was cut short, and its journal cannot be written by the
// user (immutable: not even root may): a restore or a new year is refused for it, and the
// window's reading of the books again fails on the same journal. Nothing in the running program
// reads them again, so the user is told what brings them back, and that is what works: the
// journal made writable, the program started again.
TEST_F(RefusalTest, BooksStoppedByTheirJournalAreToldToComeBackAtTheNextStart) {
    const struct {
        const char* name;
        std::function<void(Fom_AccountBook&)> refused;
    } cases[] = {
        {"a restore",
         [this](Fom_AccountBook& i_rWindow) {
             const QString backup = files.filePath(u"backup.txt"_s);
             QFile file(backup);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("[HED],QL DATA FORMAT,2.0\r\n");
             file.close();
             i_rWindow.SetFileChooser(
                 [backup](QWidget*, const Fom_AccountBook::FileChoice&) { return backup; });
             i_rWindow.Mnu_ImportFile_Click<RefusedRestore>();
         }},
        {"a new year", [](Fom_AccountBook& i_rWindow) { i_rWindow.Mnu_CreateFile_Click<RefusedNewYear>(); }},
    };
    const QString journal = db.path() + u"-journal"_s;
    const QString told = u"警告|データを読み込めませんでした。\n"
                         u"会計ファイルの横に途中で終わった保存の記録「KM.mdb-journal」があり、"
                         u"これを会計ファイルに戻せません。「KM.mdb-journal」を読み書きできません"
                         u"（読み取り専用か、読み書きが許可されていません）。"
                         u"「KM.mdb-journal」を読み書きできるようにしてから、プログラムを終了して、"
                         u"もう一度起動してください。起動するときに、保存の前の状態に戻します。"_s;
    AddLines();
    Mdl_Main::SetDatabasePath(db.path());
    // Whatever ends the test, the journal may be removed with the folder.
    const struct Thaw {
        QString path;
        ~Thaw() {
            SetImmutable(path, false);
            Mdl_Main::SetDatabasePath(QString());
        }
    } thaw{journal};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        RecordMessages();
        messages.clear();
        ASSERT_TRUE(LeaveHotJournal(db.path()));
        if (!SetImmutable(journal, true)) KM_SKIP_OR_FAIL("the immutable flag cannot be set here");

        c.refused(*window);
        EXPECT_EQ(messages, QStringList{told});
        // The window stays without its books, and nothing reads them again by itself or on
        // the user's word: the file commands are off, no retry runs.
        const auto stillStopped = [&] {
            EXPECT_FALSE(Canvas()->isEnabled());
            EXPECT_FALSE(window->MenuAction(u"Mnu_ImportFile"_s)->isEnabled());
            EXPECT_FALSE(window->MenuAction(u"Mnu_CreateFile"_s)->isEnabled());
            EXPECT_TRUE(window->MenuAction(u"Mnu_End"_s)->isEnabled());
            EXPECT_FALSE(window->findChild<QTimer*>(u"ReopenTimer"_s)->isActive());
        };
        stillStopped();

        // As told: the journal made writable, which the running window does not notice...
        ASSERT_TRUE(SetImmutable(journal, false));
        QTest::qWait(50);
        stillStopped();
        EXPECT_EQ(messages.size(), 1);
        // ...then the program started again: the journal played back, the books whole.
        window.reset();
        Mdl_Main::CloseTables();
        Open();
        EXPECT_TRUE(Canvas()->isEnabled());
        EXPECT_EQ(Shown().size(), 3);
        EXPECT_FALSE(QFileInfo::exists(journal));
        EXPECT_EQ(IntegrityCheck(db.path()), u"ok"_s);
        EXPECT_EQ(messages.size(), 1) << messages.join(u" / "_s).toStdString();
        window.reset();
        Mdl_Main::CloseTables();
        db.execute(ado::Query(u"DROP TABLE \"Filler\""_s)); // the cut-short save's table, for the next case
    }
}

} // namespace
} // namespace AccountBookWindow

#include "Fom_AccountBookRefusalTest.moc"
