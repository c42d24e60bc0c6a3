// A cash book into which another tool wrote a value of another form cannot be read. When the
// model is reopened (新規会計年度 cancelled, a restore, the retry once another program lets
// go of the file), the user is told of it once: by the view of the book when it is the one
// shown, else by the notice of unread books, and not again of a book told before that has
// stayed unread since.

#include "AccountBookWindowFixture.h"
#include "StandInDialog.h"

#include "dialogs/Mdl_FailureMessage.h"
#include "mainwindow/Fom_AccountBook_Menu.h"
#include "support/ExclusiveLock.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTimer>

#include <ostream>

namespace AccountBookWindow {
namespace unread_book_notice_test {

class YearCreator : public StandInDialog {
    Q_OBJECT
public:
    YearCreator() : StandInDialog(script) {}
    bool IsCancel() const { return true; }
    static inline StandInScript script;
};

class Importer : public StandInDialog {
    Q_OBJECT
public:
    Importer() : StandInDialog(script) {}
    int SetImportFile(const QString&) { return 0; }
    static inline StandInScript script;
};

const QString kBankBook = u"\n読み込めなかった出納帳：普通預金"_s;

class UnreadBookNoticeTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        DialogForm::ForgetRunStores();
        YearCreator::script.reset();
        Importer::script.reset();
        db.addLineItems(
            {Line(1, D(2024, 4, 10), Office, Value::null(), Yen(500)),
             Line(2, D(2024, 5, 1), Office, Value::null(), Yen(800), Value::null(), Value::null(), Bank)});
    }
    /// Another tool writes a text into the bank book's amount, past the file's checks.
    void SpoilBankBook() {
        ado::Connection other;
        other.setConnectionString(db.connectionString());
        other.open();
        other.execute(ado::Query(u"PRAGMA ignore_check_constraints = ON"_s));
        other.execute(ado::Query(
            u"UPDATE \"LineItemTable\" SET \"Expenditure\" = '八百円' WHERE \"Guid\" = ?"_s, {Value(L(2))}));
    }
    /// Opens the window as start-up does, telling the books it could not read.
    void Start() {
        Open();
        MsgBox::SetResponder([this](const QString& title, const QString& prompt, int) {
            messages << title + u'|' + prompt;
            return int(MsgBox::Ok);
        });
        window->TellUnreadAccountBooks();
    }
    void Choose(int index) {
        window->MenuAction(u"Mnu_Accounts_%1"_s.arg(index))->trigger();
        QApplication::processEvents();
    }
    /// A restore through the menu, its window a stand-in that changes nothing.
    void Restore() {
        const QString file = files.filePath(u"backup.txt"_s);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[HED],QL DATA FORMAT,2.0\r\n");
        f.close();
        window->SetFileChooser([file](QWidget*, const Fom_AccountBook::FileChoice&) { return file; });
        window->Mnu_ImportFile_Click<Importer>();
    }
    /// The model reopened while another program holds the file, then read by the retry once
    /// the file is free.
    void ReopenAfterALock() {
        const int32_t shown = window->AccountBook().ActiveId();
        window->AccountBook().Term(); // as a file swap leaves it
        {
            ExclusiveLock lock(db.path());
            ASSERT_TRUE(lock.holds());
            Mdl_Main::Connection()->setBusyTimeout(50);
            EXPECT_EQ(window->ReopenAccountBook(shown), 2);
            Mdl_Main::Connection()->setBusyTimeout(ado::Connection::kDefaultBusyTimeout);
        }
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.takeFirst().contains(u"他のプログラムが使用しています"_s));
        auto* retry = window->findChild<QTimer*>(u"ReopenTimer"_s);
        ASSERT_NE(retry, nullptr);
        retry->setInterval(10);
        EXPECT_TRUE(QTest::qWaitFor([this] { return Canvas()->isEnabled(); }, 2000));
    }

    QTemporaryDir files;
    QStringList messages;
};

enum class Reopen { NewYearCancelled, Restore, RetryAfterLock };

struct ReopenCase {
    const char* name;
    int shownBefore; // the book shown when the model is reopened: 0 cash, 1 bank
    Reopen reopen;
};

void PrintTo(const ReopenCase& i_rCase, std::ostream* o_obStream) {
    *o_obStream << i_rCase.name;
}

class ReopenTest : public UnreadBookNoticeTest, public ::testing::WithParamInterface<ReopenCase> {};

TEST_P(ReopenTest, AReopenedModelTellsAnUnreadBookOnce) {
    const ReopenCase& c = GetParam();
    const QString warning = u"警告|"_s + Mdl_FailureMessage::kNotRead + u'\n';
    SpoilBankBook();
    Start();
    // Start-up names the book it could not read; choosing it says why.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(warning) && messages[0].endsWith(kBankBook))
        << messages[0].toStdString();
    Choose(c.shownBefore);
    EXPECT_EQ(messages.size(), c.shownBefore == 1 ? 2 : 1);

    messages.clear();
    switch (c.reopen) {
    case Reopen::NewYearCancelled:
        window->Mnu_CreateFile_Click<YearCreator>();
        break;
    case Reopen::Restore:
        Restore();
        break;
    case Reopen::RetryAfterLock:
        ReopenAfterALock();
        break;
    }
    // A restore shows the first cash book; the others show the book shown before.
    const bool bankShown = c.shownBefore == 1 && c.reopen != Reopen::Restore;
    if (bankShown) {
        // The bank book shown again: its view says once why it cannot be read.
        ASSERT_EQ(messages.size(), 1) << messages.join(u" / "_s).toStdString();
        EXPECT_TRUE(messages[0].startsWith(warning)) << messages[0].toStdString();
        EXPECT_FALSE(messages[0].contains(kBankBook)) << messages[0].toStdString();
        EXPECT_EQ(Text("Lbl_AccountBook"), u"普通預金出納帳"_s);
    } else {
        // The cash book shown: the bank book was told before and is not told again.
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u" / "_s).toStdString();
        EXPECT_EQ(Text("Lbl_AccountBook"), u"現金出納帳"_s);
        EXPECT_EQ(Shown().size(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reopens, ReopenTest,
    ::testing::Values(ReopenCase{"NewYearCancelledBankShown", 1, Reopen::NewYearCancelled},
                      ReopenCase{"RestoreBankShown", 1, Reopen::Restore},
                      ReopenCase{"RetryAfterLockBankShown", 1, Reopen::RetryAfterLock},
                      ReopenCase{"NewYearCancelledCashShown", 0, Reopen::NewYearCancelled},
                      ReopenCase{"RestoreCashShown", 0, Reopen::Restore},
                      ReopenCase{"RetryAfterLockCashShown", 0, Reopen::RetryAfterLock}),
    [](const ::testing::TestParamInfo<ReopenCase>& info) { return std::string(info.param.name); });

TEST_F(UnreadBookNoticeTest, ABookLeftUnreadSinceTheLastNoticeIsToldAtTheNextReopen) {
    Start();
    EXPECT_TRUE(messages.isEmpty());
    SpoilBankBook();
    window->Mnu_CreateFile_Click<YearCreator>();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(u"警告|"_s + Mdl_FailureMessage::kNotRead + u'\n') &&
                messages[0].endsWith(kBankBook))
        << messages[0].toStdString();

    // Told once; read again and then spoilt again, it is told again.
    messages.clear();
    window->Mnu_CreateFile_Click<YearCreator>();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u" / "_s).toStdString();
    db.execute(ado::Query(u"UPDATE \"LineItemTable\" SET \"Expenditure\" = 800 WHERE \"Guid\" = ?"_s,
                          {Value(L(2))}));
    window->Mnu_CreateFile_Click<YearCreator>();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u" / "_s).toStdString();
    SpoilBankBook();
    window->Mnu_CreateFile_Click<YearCreator>();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].endsWith(kBankBook)) << messages[0].toStdString();
}

} // namespace unread_book_notice_test
} // namespace AccountBookWindow

#include "UnreadBookNoticeTest.moc"
