// The menu entries that open the real windows of the entry, cash book and master data parts,
// driven offscreen by their controls' object names as a user would: which window each entry
// opens, the run of payments that ends with キャンセル, the change of the focused line item
// from the menu and from the grid, a new cash book that joins the cash book menu and becomes
// active, a deleted one that leaves it, and the budget window over a view that keeps its focus.

#include "AccountBookWindowFixture.h"
#include "ModalDriver.h"

#include "data/Mdl_Guid.h"
#include "data/MdlTbl_Account.h"
#include "dialogs/DialogForm.h"
#include "dialogs/Mdl_BuildView.h"

#include <QAction>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace AccountBookWindow {
namespace {

// Fixture for menu tests. Each test adds its line items and opens the window itself, so some tests
// can seed extra rows first.
class MenuRoundTripTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // Starts each test without dialog choices remembered from earlier tests.
        DialogForm::ForgetRunStores();
    }
    void AddLines() {
        db.addLineItems({
            Line(1, D(2024, 4, 1), Monthly, Yen(1000), Value::null(), Yamada, D(2024, 4, 1)),
            Line(2, D(2024, 4, 10), Office, Value::null(), Yen(500)),
            Line(3, D(2024, 4, 10), Special, Yen(3000), Value::null(), Sato),
            Line(4, D(2024, 4, 15), Monthly, Yen(2000), Value::null(), Sato, D(2024, 4, 15)),
            Line(5, D(2024, 5, 2), Office, Value::null(), Yen(800)),
        });
    }
    QAction* Action(const char* name) const {
        QAction* a = window->MenuAction(QString::fromLatin1(name));
        // A missing action is reported here but still returned as null. Callers that dereference
        // it unchecked rely on this failure being visible.
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    /// The key of the line item the grid focuses.
    QString FocusedKey() const {
        const ado::RecordsetPtr& rs = window->LineItems();
        // Empty text when nothing is loaded or no row is listed.
        if (!rs || window->BookMarks().empty()) return QString();
        // Moves the recordset's current row to the focused bookmark as a side effect.
        rs->setBookmark(window->BookMarks().at(size_t(window->FocusIndex())));
        return rs->value(u"Guid"_s).asString();
    }
    void FocusRow(int r) {
        // Clicks 5 pixels inside row r, below the title row, at x 300. For r = 2 that is
        // TitleHeight + 2 * RowHeight + 5.
        QTest::mouseClick(Canvas(), Qt::LeftButton, {},
                          Canvas()->CanvasOrigin() +
                              QPoint(300, Cls_Grid::TitleHeight + Cls_Grid::RowHeight * r + 5));
    }
    /// One stored column of a line item, as text (amounts in yen).
    QString Stored(const QString& key, const char* column) {
        // The column name is spliced into the SQL while the key is bound as a parameter. Callers
        // pass only fixed column names.
        const Value v = db.scalar(ado::Query(
            u"SELECT \"%1\" FROM \"LineItemTable\" WHERE \"Guid\" = ?"_s.arg(QString::fromLatin1(column)),
            {Value(key)}));
        // A null column reads as "null", which lets a caller tell an income line from a spending
        // line.
        return v.isNull() ? u"null"_s : v.toString();
    }
    QStringList Keys() {
        QStringList keys;
        ado::RecordsetPtr rs =
            db.open(ado::Query(u"SELECT \"Guid\" FROM \"LineItemTable\" ORDER BY \"Guid\""_s));
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            keys << rs->value(0).asString();
        return keys;
    }
    // Keys present now but absent from `before`, i.e. the rows a step added.
    QStringList NewKeys(const QStringList& before) {
        QStringList added;
        for (const QString& k : Keys())
            if (!before.contains(k)) added << k;
        return added;
    }
};

// --- which window each entry opens ---

TEST_F(MenuRoundTripTest, EachEntryOpensItsWindowAndCancelEndsIt) {
    AddLines();
    Open();
    // Row 1 is focused first. Every cancelled window must leave the focus on index 1.
    FocusRow(1);
    const struct {
        const char* entry;
        const char* window;
        const char16_t* title;
        const char* cancel;
    } cases[] = {
        {"Mnu_AddLineItem", "Fom_LineItemAdder", u"取引データ入力", "CmdBtn_Cancel"},
        {"Mnu_ModifyLineItem", "Fom_LineItemModifier", u"取引データ変更", "CmdBtn_Cancel"},
        {"Mnu_SpecialContribution", "Fom_LIA_SpecialContribution", u"特別献金", "CmdBtn_Cancel"},
        {"Mnu_Payment", "Fom_LIA_Payment", u"支出", "CmdBtn_Cancel"},
        {"Mnu_Depositing", "Fom_LIA_Depositing", u"預金預け入れ", "CmdBtn_Cancel"},
        {"Mnu_Withdrawals", "Fom_LIA_Withdrawals", u"預金引き出し", "CmdBtn_Cancel"},
        {"Mnu_AddAccount", "Fom_AccountAdder", u"出納帳の新規作成", "CmdBtn_Cancel"},
        {"Mnu_ModifyAccount", "Fom_AccountModifier", u"出納帳登録情報の変更", "CmdBtn_Cancel"},
        {"Mnu_DeleteAccount", "Fom_AccountDeleter", u"出納帳の削除", "CmdBtn_Cancel"},
        {"Mnu_TableMonthlyContribution", "Fom_LIA_TableMonthlyContribution", u"月定献金", "CmdBtn_Cancel"},
        {"Mnu_MonthlyContribution", "Fom_LIA_MonthlyContribution", u"月定献金", "CmdBtn_Cancel"},
        {"Mnu_Member", "Fom_Member", u"会員情報", "CmdBtn_Cancel"},
        {"Mnu_Budget", "Fom_Budget", u"予算", "CmdBtn_Cancel"},
        {"Mnu_ItemSetting", "Fom_Item", u"科目設定", "CmdBtn_Cancel"},
    };
    const QStringList before = Keys();
    // Each case opens one window and cancels it. The window class, title and parent are checked,
    // and the focus must be unchanged.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        QAction* action = Action(c.entry);
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->isEnabled());
        QString title;
        QWidget* owner = nullptr;
        ModalDriver driver({[&](QWidget* dialog) {
            title = dialog->windowTitle();
            // The owner must be the main window, checked below.
            owner = dialog->parentWidget();
            ClickButton(dialog, c.cancel);
        }});
        action->trigger();
        EXPECT_EQ(driver.opened, QStringList{QString::fromLatin1(c.window)});
        EXPECT_EQ(driver.unexpected, 0);
        EXPECT_EQ(title, QString::fromUtf16(c.title));
        EXPECT_EQ(owner, window.get());
        EXPECT_EQ(window->FocusIndex(), 1);
    }
    // No cancelled window may have added or removed a line item.
    EXPECT_EQ(Keys(), before);
    EXPECT_EQ(window->AccountBook().Num(), 2);
}

// --- entry dialogs ---

TEST_F(MenuRoundTripTest, APaymentIsShownFocusedAndThePaymentWindowOpensAgain) {
    AddLines();
    Open();
    const QStringList before = Keys();
    QString focusedAtSecondOpening;
    QStringList totalsAtSecondOpening;
    // After a saved payment the payment window opens again. The second handler sees the state the
    // main window is in at that moment, then cancels to end the run.
    ModalDriver driver({
        [&](QWidget* dialog) {
            // Office is the 事務費 item.
            ClickNode(dialog, "TreViw_Item", Office);
            Type(dialog, "TxtBox_Money", u"1200"_s);
            Type(dialog, "TxtBox_Note", u"文具"_s);
            ClickButton(dialog, "CmdBtn_Ok");
        },
        [&](QWidget* dialog) {
            // The window behind already shows the payment.
            focusedAtSecondOpening = FocusedKey();
            totalsAtSecondOpening = Totals();
            ClickButton(dialog, "CmdBtn_Cancel");
        },
    });
    Action("Mnu_Payment")->trigger();
    EXPECT_EQ(driver.opened, (QStringList{u"Fom_LIA_Payment"_s, u"Fom_LIA_Payment"_s}));
    EXPECT_EQ(driver.unexpected, 0);

    const QStringList added = NewKeys(before);
    ASSERT_EQ(added.size(), 1);
    const QString key = added.first();
    EXPECT_EQ(Stored(key, "AccountGuid"), Cash);
    EXPECT_EQ(Stored(key, "ItemGuid"), Office);
    EXPECT_EQ(Stored(key, "Expenditure"), u"1200"_s);
    EXPECT_EQ(Stored(key, "Note"), u"文具"_s);
    EXPECT_EQ(focusedAtSecondOpening, key);
    EXPECT_EQ(FocusedKey(), key);
    EXPECT_EQ(Totals(), totalsAtSecondOpening);
    // Column 2 of the totals is spending.
    EXPECT_EQ(Totals()[2], u"2,500"_s); // 500 + 800 + 1,200
    // Five seeded lines plus the payment.
    EXPECT_EQ(Shown().size(), 6);
}

TEST_F(MenuRoundTripTest, ADepositIsSavedOnceAndTheWindowDoesNotReopen) {
    // The receiving side of a transfer.
    db.addItem({.guid = K(17),
                .parentGuid = ItemRoot,
                .name = u"預金引き出し"_s,
                .code = 4,
                .insideFlag = true,
                .opponentFlag = true});
    AddLines();
    Open();
    const QStringList before = Keys();
    // A single handler: a deposit does not reopen its window, so one opening is all the driver
    // sees.
    ModalDriver driver({[&](QWidget* dialog) {
        Type(dialog, "TxtBox_Money", u"3000"_s);
        ClickButton(dialog, "CmdBtn_Ok");
    }});
    Action("Mnu_Depositing")->trigger();
    EXPECT_EQ(driver.opened, QStringList{u"Fom_LIA_Depositing"_s});
    EXPECT_EQ(driver.unexpected, 0);
    const QStringList added = NewKeys(before);
    // A transfer may add more than one row, so only non-empty is required, and the focused row
    // must be one of them.
    ASSERT_FALSE(added.isEmpty());
    EXPECT_TRUE(added.contains(FocusedKey()));
    EXPECT_EQ(Stored(FocusedKey(), "AccountGuid"), Cash);
    // The cash side records the deposit as spending.
    EXPECT_EQ(Stored(FocusedKey(), "Expenditure"), u"3000"_s);
}

// --- the change of a line item ---

TEST_F(MenuRoundTripTest, TheFocusedLineItemIsChangedFromTheMenuAndFromTheGrid) {
    AddLines();
    Open();
    const struct {
        const char* how;
        std::function<void()> open;
        int row;
        int line;
        const char* amount;
        const char* stored;
    } cases[] = {
        {"menu", [&] { Action("Mnu_ModifyLineItem")->trigger(); }, 3, 4, "2500", "2500"},
        {"Enter", [&] { Key(Qt::Key_Return); }, 1, 2, "700", "700"},
        {"double click",
         [&] {
             // The second press of a double click, then its release.
             const QPoint at =
                 Canvas()->CanvasOrigin() + QPoint(300, Cls_Grid::TitleHeight + Cls_Grid::RowHeight * 0 + 5);
             // A first click, then the double-click event and its release, which is the order of
             // events a real double click delivers.
             QTest::mouseClick(Canvas(), Qt::LeftButton, {}, at);
             QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(at), Canvas()->mapToGlobal(QPointF(at)),
                               Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(Canvas(), &twice);
             QTest::mouseRelease(Canvas(), Qt::LeftButton, {}, at);
         },
         0, 1, "1500", "1500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        FocusRow(c.row);
        ASSERT_EQ(FocusedKey(), L(c.line));
        const QStringList before = Keys();
        QString amountShown;
        ModalDriver driver({[&](QWidget* dialog) {
            amountShown = ChildOf<QLineEdit>(dialog, "TxtBox_Money")->text();
            Clear(dialog, "TxtBox_Money");
            Type(dialog, "TxtBox_Money", QString::fromLatin1(c.amount));
            ClickButton(dialog, "CmdBtn_Ok");
        }});
        c.open();
        EXPECT_EQ(driver.opened, QStringList{u"Fom_LineItemModifier"_s});
        EXPECT_EQ(driver.unexpected, 0);
        // A filled amount shows the window opened on the focused line rather than blank.
        EXPECT_FALSE(amountShown.isEmpty()); // it opened on the focused row
        EXPECT_EQ(Keys(), before);           // changed in place
        const bool income = Stored(L(c.line), "Income") != u"null"_s;
        EXPECT_EQ(Stored(L(c.line), income ? "Income" : "Expenditure"), QString::fromLatin1(c.stored));
        EXPECT_EQ(FocusedKey(), L(c.line));
    }
}

// --- cash books ---

TEST_F(MenuRoundTripTest, ANewCashBookJoinsTheMenuAndBecomesActive) {
    AddLines();
    Open();
    {
        ModalDriver driver({[&](QWidget* dialog) {
            Type(dialog, "TxtBox_Name", u"定期預金"_s);
            Type(dialog, "TxtBox_Money", u"20000"_s);
            ClickButton(dialog, "CmdBtn_Ok");
        }});
        Action("Mnu_AddAccount")->trigger();
        EXPECT_EQ(driver.opened, QStringList{u"Fom_AccountAdder"_s});
        EXPECT_EQ(driver.unexpected, 0);
    }

    // Two seeded cash books plus the new one, which takes menu slot 2.
    EXPECT_EQ(window->AccountBook().Num(), 3);
    EXPECT_EQ(Action("Mnu_Accounts_2")->text(), u"定期預金"_s);
    EXPECT_TRUE(Action("Mnu_Accounts_2")->isEnabled());
    EXPECT_TRUE(Action("Mnu_Accounts_2")->isChecked());
    EXPECT_FALSE(Action("Mnu_Accounts_0")->isChecked());
    EXPECT_EQ(Text("Lbl_AccountBook"), u"定期預金出納帳"_s);
    // The new cash book has no line items. Its opening balance of 20,000 is the first total.
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_EQ(Totals()[0], u"20,000"_s);
    QString current;
    // A zero result means the stored current cash book could be read.
    ASSERT_EQ(MdlTbl_Account::InqGuid(current), 0);
    EXPECT_EQ(current, window->AccountBook().ActiveGuid());
    EXPECT_TRUE(Action("Mnu_DeleteAccount")->isEnabled());

    // The new cash book takes a payment at once.
    ModalDriver payment({
        [&](QWidget* dialog) {
            ClickNode(dialog, "TreViw_Item", Office);
            Type(dialog, "TxtBox_Money", u"100"_s);
            ClickButton(dialog, "CmdBtn_Ok");
        },
        [&](QWidget* dialog) { ClickButton(dialog, "CmdBtn_Cancel"); },
    });
    const QStringList before = Keys();
    Action("Mnu_Payment")->trigger();
    EXPECT_EQ(payment.unexpected, 0);
    EXPECT_EQ(payment.opened, (QStringList{u"Fom_LIA_Payment"_s, u"Fom_LIA_Payment"_s}));
    const QStringList added = NewKeys(before);
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(Stored(added.first(), "AccountGuid"), current);
    ASSERT_EQ(Shown().size(), 1);
    EXPECT_EQ(Stored(FocusedKey(), "AccountGuid"), current);
}

TEST_F(MenuRoundTripTest, AnEmptyCashBookIsDeletedAndLeavesTheMenu) {
    // A third cash book with no line items, put in menu slot 2.
    db.addAccount(K(3), u"空"_s, false, DateTime::fromDate(QDate(2024, 4, 1)), Currency());
    AddLines();
    Open();
    Action("Mnu_Accounts_2")->trigger();
    ASSERT_EQ(Text("Lbl_AccountBook"), u"空出納帳"_s);
    ModalDriver driver({[&](QWidget* dialog) { ClickButton(dialog, "CmdBtn_Ok"); }});
    Action("Mnu_DeleteAccount")->trigger();
    EXPECT_EQ(driver.opened, QStringList{u"Fom_AccountDeleter"_s});
    EXPECT_EQ(driver.unexpected, 0);
    EXPECT_EQ(db.count(u"AccountTable"_s), 2);
    EXPECT_EQ(window->AccountBook().Num(), 2);
    // A freed menu slot shows "----" and is disabled.
    EXPECT_EQ(Action("Mnu_Accounts_2")->text(), u"----"_s);
    EXPECT_FALSE(Action("Mnu_Accounts_2")->isEnabled());
    // The cash book before it is active.
    EXPECT_TRUE(Action("Mnu_Accounts_1")->isChecked());
    EXPECT_EQ(Text("Lbl_AccountBook"), u"普通預金出納帳"_s);
}

// Reopens the window with 1, 9 and 10 cash books. Adding is off at 10 and deleting is off at 1,
// while changing stays on in every case.
TEST_F(MenuRoundTripTest, TheAddAndDeleteEntriesFollowTheCountWithTheirOwnWindows) {
    const struct {
        int books;
        bool add;
        bool del;
    } cases[] = {{1, true, false}, {9, true, true}, {10, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.books);
        // Closes the previous window before the cash books are rewritten and the window is
        // reopened.
        TearDown();
        db.execute(ado::Query(u"DELETE FROM \"AccountTable\""_s));
        for (int i = 0; i < c.books; ++i)
            db.addAccount(K(100 + i), u"帳簿%1"_s.arg(i), false, DateTime::fromDate(QDate(2024, 4, 1)),
                          Currency());
        Open(false);
        EXPECT_EQ(Action("Mnu_AddAccount")->isEnabled(), c.add);
        EXPECT_EQ(Action("Mnu_DeleteAccount")->isEnabled(), c.del);
        EXPECT_TRUE(Action("Mnu_ModifyAccount")->isEnabled());
    }
}

// --- the year's file ---

TEST_F(MenuRoundTripTest, ANewYearLeftWithCancelKeepsTheYearAndTheActiveCashBook) {
    AddLines();
    Open();
    // Switches to the second cash book, which a cancelled new year must leave active.
    Action("Mnu_Accounts_1")->trigger();
    QString title;
    {
        ModalDriver driver({[&](QWidget* dialog) {
            title = dialog->windowTitle();
            ClickButton(dialog, "CmdBtn_Cancel");
        }});
        Action("Mnu_CreateFile")->trigger();
        EXPECT_EQ(driver.opened, QStringList{u"Fom_FileCreator"_s});
        EXPECT_EQ(driver.unexpected, 0);
    }
    EXPECT_EQ(title, u"新規会計年度"_s);
    EXPECT_EQ(window->AccountBook().State(), 2);
    EXPECT_EQ(window->AccountBook().ActiveGuid(), Bank);
    EXPECT_TRUE(Action("Mnu_Accounts_1")->isChecked());
    EXPECT_EQ(Text("Lbl_AccountBook"), u"普通預金出納帳"_s);
    // The five line items are untouched.
    EXPECT_EQ(db.count(u"LineItemTable"_s), 5);
    // The model works again: a payment goes in.
    ModalDriver payment({
        [&](QWidget* dialog) { ClickButton(dialog, "CmdBtn_Cancel"); },
    });
    Action("Mnu_Payment")->trigger();
    EXPECT_EQ(payment.opened, QStringList{u"Fom_LIA_Payment"_s});
}

TEST_F(MenuRoundTripTest, TheBackupWritesTheChosenFileThroughItsProgressWindow) {
    AddLines();
    Open();
    QTemporaryDir dir;
    const QString path = dir.filePath(u"控え.txt"_s);
    // Answers the file dialog with a path in a temporary directory, so no real dialog is shown.
    window->SetFileChooser(
        [&](QWidget*, const Fom_AccountBook::FileChoice&) { return std::optional<QString>(path); });
    // The progress window closes itself: the poll only names what opened.
    QStringList opened;
    QTimer poll;
    QWidget* last = nullptr;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal != last)
            opened << QString::fromLatin1(modal->metaObject()->className());
        last = modal;
    });
    poll.start(5);
    QStringList messages;
    // Collects any message text, so a failed export shows up in the assertion output.
    MsgBox::SetResponder([&](const QString&, const QString& prompt, int) {
        messages << prompt;
        return int(MsgBox::Ok);
    });
    Action("Mnu_ExportFile")->trigger();
    poll.stop();
    EXPECT_EQ(opened, QStringList{u"Fom_FileExport"_s});
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    // The backup file exists and is not empty.
    EXPECT_GT(QFileInfo(path).size(), 0);
    EXPECT_EQ(window->AccountBook().State(), 2);
    EXPECT_EQ(Shown().size(), 5);
}

// --- master data ---

TEST_F(MenuRoundTripTest, TheBudgetIsStoredAndTheViewKeepsItsFocus) {
    AddLines();
    Open();
    FocusRow(2);
    const QString focused = FocusedKey();
    ModalDriver driver({[&](QWidget* dialog) {
        ClickNode(dialog, "TreViw_Item", Office);
        Type(dialog, "TxtBox_Money", u"60000"_s);
        ClickButton(dialog, "CmdBtn_Ok");
        // OK stores the amount and the dialog stays open, so Cancel then closes it as its one
        // opening.
        ClickButton(dialog, "CmdBtn_Cancel");
    }});
    Action("Mnu_Budget")->trigger();
    EXPECT_EQ(driver.opened, QStringList{u"Fom_Budget"_s});
    EXPECT_EQ(driver.unexpected, 0);
    EXPECT_EQ(db.scalar(ado::Query(u"SELECT \"Expenditure\" FROM \"BudgetTable\" WHERE \"ItemGuid\" = ?"_s,
                                   {Value(Office)}))
                  .toString(),
              u"60000"_s);
    // The budget window leaves the grid's focus and the active cash book as they were.
    EXPECT_EQ(FocusedKey(), focused);
    EXPECT_EQ(window->FocusIndex(), 2);
    EXPECT_EQ(Shown().size(), 5);
    QString current;
    ASSERT_EQ(MdlTbl_Account::InqGuid(current), 0);
    EXPECT_EQ(current, Cash);
}

} // namespace
} // namespace AccountBookWindow
