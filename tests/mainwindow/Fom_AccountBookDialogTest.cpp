// The main window's side of the dialog protocol and the handlers that run dialogs: the two
// runners, the entry dialogs and their repetition, the change of a line item, the cash
// book dialogs, the master data windows, the monthly offerings table with its item choice
// and the new fiscal year. The dialogs are stand-ins on the dialog base that write what
// the real ones would write.

#include "AccountBookWindowFixture.h"
#include "StandInDialog.h"

#include "data/Mdl_Guid.h"
#include "data/MdlTbl_Account.h"
#include "data/MdlTbl_Item.h"
#include "mainwindow/Fom_AccountBook_Menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace AccountBookWindow {
namespace {

// --- stand-ins ---

class Probe : public StandInDialog {
    Q_OBJECT
public:
    Probe() : StandInDialog(script) {}
    static inline StandInScript script;
};

class Payment : public StandInDialog {
    Q_OBJECT
public:
    Payment() : StandInDialog(script) {}
    static inline StandInScript script;
};

class Deposit : public StandInDialog {
    Q_OBJECT
public:
    Deposit() : StandInDialog(script) {}
    static inline StandInScript script;
};

class LineItemChange : public StandInDialog {
    Q_OBJECT
public:
    LineItemChange() : StandInDialog(script) {}
    static inline StandInScript script;
};

class AccountDialogStandIn : public StandInDialog {
    Q_OBJECT
public:
    AccountDialogStandIn() : StandInDialog(script) {}
    static inline StandInScript script;
};

class MasterWindow : public StandInDialog {
    Q_OBJECT
public:
    MasterWindow() : StandInDialog(script) {}
    static inline StandInScript script;
};

class ItemChoice : public StandInDialog {
    Q_OBJECT
public:
    ItemChoice() : StandInDialog(script) {}
    /// Zero unless a shown choice was confirmed, as every load resets it.
    QString SelectedItemGuid() const { return selected; }
    // Written only by the choice's onShow hook in the tests below, which copies chosen into it.
    QString selected = Mdl_Guid::ZeroGuid();
    static inline StandInScript script;
    static inline QString chosen; ///< what the user picks when the choice is shown
};

class MonthlyTable : public StandInDialog {
    Q_OBJECT
public:
    MonthlyTable() : StandInDialog(script) {}
    // Records each target the handler passes and returns 0 for success. The tests can then check
    // which cash book and item the table was set to.
    int SetTargetAccountGuid(const QString& guid) {
        accountTargets << guid;
        return 0;
    }
    int SetTargetItemGuid(const QString& guid) {
        itemTargets << guid;
        return 0;
    }
    static inline StandInScript script;
    // Static, like the script, so the lists can still be read after the handler returns, whatever
    // becomes of the dialog object.
    static inline QStringList accountTargets, itemTargets;
};

class YearCreator : public StandInDialog {
    Q_OBJECT
public:
    YearCreator() : StandInDialog(script) {}
    // Reports the static flag, which SetUp sets to true before each test.
    bool IsCancel() const { return cancel; }
    static inline StandInScript script;
    static inline bool cancel = true;
};

class DialogTest : public Fixture {
protected:
    // Static members outlive a test, so every script, the choice, the table's target lists and the
    // cancel flag are reset here. Without this, hooks and counts from one test would carry into
    // the next.
    void SetUp() override {
        Fixture::SetUp();
        DialogForm::ForgetRunStores();
        for (StandInScript* s : {&Probe::script, &Payment::script, &Deposit::script, &LineItemChange::script,
                                 &AccountDialogStandIn::script, &MasterWindow::script, &ItemChoice::script,
                                 &MonthlyTable::script, &YearCreator::script})
            s->reset();
        ItemChoice::chosen = Mdl_Guid::ZeroGuid();
        MonthlyTable::accountTargets.clear();
        MonthlyTable::itemTargets.clear();
        YearCreator::cancel = true;
    }
    void AddLines() {
        // Six line items. Items 1 to 5 lie on the cash book, in rows 0 to 4 with the cash book
        // active; item 8 is the bank's side of a transfer from the cash book. Line n carries the
        // note "備考n", which the tests below read back.
        db.addLineItems({
            Line(1, D(2024, 4, 1), Monthly, Yen(1000), Value::null(), Yamada, D(2024, 4, 1)),
            Line(2, D(2024, 4, 1), Monthly, Yen(1000), Value::null(), Yamada, D(2024, 5, 1)),
            Line(3, D(2024, 4, 10), Office, Value::null(), Yen(500)),
            Line(4, D(2024, 4, 10), Special, Yen(3000), Value::null(), Sato),
            Line(5, D(2024, 4, 15), Monthly, Yen(2000), Value::null(), Sato, D(2024, 4, 15)),
            Line(8, D(2024, 5, 2), Transfer, Yen(10000), Value::null(), Cash, Value::null(), Bank),
        });
    }
    /// What a saved payment writes: a line item on the cash book of the dialog's target.
    void WritePayment(StandInDialog& dialog, int n) {
        // The item is dated on day n % 28 + 1 of June, so opening 101 lands on 18 June and 103 on
        // 20 June. It is booked on the dialog's target, and the new item's key becomes the
        // dialog's result.
        db.addLineItem(Line(n, D(2024, 6, n % 28 + 1), Office, Value::null(), Yen(100 * n), Value::null(),
                            Value::null(), dialog.TargetGuid()));
        dialog.SetResult(L(n));
    }
    QString FocusedNote() const {
        const ado::RecordsetPtr& rs = window->LineItems();
        // Moves the window's own recordset onto the focused row's bookmark, so the note read is
        // the one the grid highlights. This leaves the recordset's cursor on that row.
        rs->setBookmark(window->BookMarks().at(size_t(window->FocusIndex())));
        return rs->value(u"Note"_s).isNull() ? QString() : rs->value(u"Note"_s).asString();
    }
    void FocusRow(int r) {
        // Clicks at x 300, below the title band, r row heights down and 5 pixels into the row. For
        // example, r = 3 gives y = TitleHeight + 3 × RowHeight + 5.
        QTest::mouseClick(Canvas(), Qt::LeftButton, {},
                          Canvas()->CanvasOrigin() +
                              QPoint(300, Cls_Grid::TitleHeight + Cls_Grid::RowHeight * r + 5));
    }
    void FilterByItem(const QString& caption) {
        Child<QPushButton>("CmdBtn_Item")->click();
        // A return of -1 means the caption is not listed. Entry 0 is the list's first entry, which
        // the assertion below also rules out as a choice.
        const int k = int(Entries("LstBox_Item").indexOf(caption));
        ASSERT_GT(k, 0) << caption.toStdString();
        Choose("LstBox_Item", k);
    }
    QString CurrentAccount() const {
        QString g;
        // InqGuid returns 0 on success. A failure is reported, but the test goes on with an empty
        // string.
        EXPECT_EQ(MdlTbl_Account::InqGuid(g), 0);
        return g;
    }
    QString CurrentItem() const {
        QString g;
        EXPECT_EQ(MdlTbl_Item::InqGuid(g), 0);
        return g;
    }
    QStringList MenuCaptions() const {
        QStringList captions;
        // Reads every cash book slot in the menu; as the expectations below show, the slots past
        // the last cash book read "----".
        for (int i = 0; i < Fom_AccountBook::AccountMenuCount; ++i)
            captions << window->MenuAction(u"Mnu_Accounts_%1"_s.arg(i))->text();
        return captions;
    }
};

Extent centre(const Extent& e) {
    // Reduces an extent to its middle point with no size, so that extents of different sizes can
    // be compared by their centres. For example, Left 100 and Width 400 give Left 300.
    return Extent{e.Left + e.Width / 2, e.Top + e.Height / 2, 0, 0};
}

// --- the runners ---

TEST_F(DialogTest, TheFirstOpeningCentresOnTheWindowTheNextOpensWhereItWasClosed) {
    Open();
    // The first opening is 1. Only that one is dragged away, so the second opening shows whether
    // the position at closing was remembered.
    Probe::script.onShow = [](StandInDialog& d, int opening) {
        if (opening == 1) d.move(40, 50); // the user drags it away
    };
    Probe first;
    EXPECT_EQ(window->ShowDialog(&first), 0);
    ASSERT_EQ(Probe::script.shows, 1);
    const Extent owner = DialogForm::WindowExtent(window.get());
    EXPECT_EQ(Probe::script.ownerExtents[0], owner);
    EXPECT_EQ(Probe::script.owners[0], window.get());
    EXPECT_TRUE(Probe::script.modal[0]);
    // The dialog's centre must lie within 30 of the owner's centre on each axis.
    const Extent shown = centre(Probe::script.shownAt[0]), middle = centre(owner);
    EXPECT_NEAR(shown.Left, middle.Left, 30);
    EXPECT_NEAR(shown.Top, middle.Top, 30);

    Probe second;
    EXPECT_EQ(window->ExecuteDialog(&second, Cash), Mdl_Guid::ZeroGuid());
    ASSERT_EQ(Probe::script.shows, 2);
    // Within the frame margins that a platform reports only once a window is shown.
    EXPECT_NEAR(Probe::script.shownAt[1].Left, Forms::PixelsToTwipsX(40), 45);
    EXPECT_NEAR(Probe::script.shownAt[1].Top, Forms::PixelsToTwipsY(50), 45);
}

TEST_F(DialogTest, ADialogThatIsNotReadyIsNotShown) {
    Open();
    Probe::script.ready = false;
    Probe::script.onShow = [](StandInDialog& d, int) { d.SetResult(K(77)); };
    Probe a;
    EXPECT_EQ(window->ShowDialog(&a), 0);
    Probe b;
    EXPECT_EQ(window->ExecuteDialog(&b, Cash), Mdl_Guid::ZeroGuid());
    EXPECT_EQ(Probe::script.loads, 2);
    EXPECT_EQ(Probe::script.shows, 0);
    EXPECT_FALSE(b.isVisible());
}

TEST_F(DialogTest, ExecuteDialogPassesTheTargetAndReturnsWhatTheDialogDid) {
    Open();
    Probe::script.onShow = [](StandInDialog& d, int opening) {
        if (opening == 1) d.SetResult(K(77)); // the second opening is closed without confirming
    };
    // Each case runs ExecuteDialog once. target is what is passed, loads says whether the dialog
    // is loaded at all, passed is the target the dialog ends up holding, and result is the GUID
    // returned. The last three targets are malformed (digits in braces, Cash cut to 37 characters,
    // Cash with a trailing blank), and these are refused before any load.
    struct Case {
        QString target;
        bool loads;
        QString passed;
        QString result;
    } cases[] = {
        {Cash, true, Cash, K(77)},
        {Cash, true, Cash, Mdl_Guid::ZeroGuid()},
        {QString(), true, QString(), Mdl_Guid::ZeroGuid()}, // no target: SetTargetGuid is not called
        {u"{1234}"_s, false, {}, Mdl_Guid::ZeroGuid()},
        {Cash.left(37), false, {}, Mdl_Guid::ZeroGuid()},
        {Cash + u" "_s, false, {}, Mdl_Guid::ZeroGuid()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        // The script counts across all the loop's dialogs, so each case's loads are taken as a
        // difference.
        const int loads = Probe::script.loads;
        Probe p;
        EXPECT_EQ(window->ExecuteDialog(&p, c.target), c.result);
        EXPECT_EQ(Probe::script.loads - loads, c.loads ? 1 : 0);
        EXPECT_EQ(p.TargetGuid(), c.passed);
        // Only a loaded dialog records a target, so the last recorded target is checked just then.
        if (c.loads) {
            EXPECT_EQ(Probe::script.targets.last(), c.passed);
        }
    }
    // A null dialog gives 2 from ShowDialog and the zero GUID from ExecuteDialog.
    EXPECT_EQ(window->ShowDialog(nullptr), 2);
    EXPECT_EQ(window->ExecuteDialog(nullptr, Cash), Mdl_Guid::ZeroGuid());
}

// --- entry dialogs ---

TEST_F(DialogTest, ARepeatedEntryOpensAgainAfterEachSaveAndFocusesTheLast) {
    AddLines();
    Open();
    // The date list is read now, so that only a rebuild shows the new dates.
    Child<QPushButton>("CmdBtn_TransactDate")->click();
    ASSERT_FALSE(Entries("LstBox_Date").contains(u"2024/06/11"_s));
    // Closes the date list again, so the entry run starts with no filter list showing.
    window->HideFilterLists();

    // Openings 1 to 3 each save a payment, and the fourth closes without a result, which ends the
    // repetition. That makes four shows and 6 + 3 = 9 line items. The payment total is 500 +
    // 10,100 + 10,200 + 10,300 = 31,100.
    Payment::script.onShow = [this](StandInDialog& d, int opening) {
        if (opening <= 3) WritePayment(d, 100 + opening);
    };
    window->RunEntryDialog<Payment>(true);
    EXPECT_EQ(Payment::script.shows, 4);
    EXPECT_EQ(Payment::script.targets, QStringList(4, Cash));
    EXPECT_EQ(db.count(u"LineItemTable"_s), 9);
    EXPECT_EQ(FocusedNote(), u"備考103"_s);
    EXPECT_EQ(Totals()[2], u"31,100"_s); // 500 and the three payments
    Child<QPushButton>("CmdBtn_TransactDate")->click();
    // The date list is read again only now, so it must have been rebuilt to show 18 June, the date
    // of payment 101.
    EXPECT_TRUE(Entries("LstBox_Date").contains(u"2024/06/18"_s));
}

TEST_F(DialogTest, AnEntryClosedAtOnceRefreshesNothing) {
    AddLines();
    Open();
    FocusRow(2);
    Payment::script.onShow = [](StandInDialog&, int) {};
    window->RunEntryDialog<Payment>(true);
    EXPECT_EQ(Payment::script.shows, 1);
    EXPECT_EQ(window->FocusIndex(), 2); // a refresh would have put it back on the first row
    // A dialog that fails to load is never shown, and the run still ends: loads reach 2 while
    // shows stay at 1.
    Payment::script.ready = false;
    window->RunEntryDialog<Payment>(true);
    EXPECT_EQ(Payment::script.loads, 2);
    EXPECT_EQ(Payment::script.shows, 1);
}

TEST_F(DialogTest, ADepositRunsOnce) {
    AddLines();
    Open();
    // Every opening saves, yet with repetition off only one show happens; the focus goes to item
    // 111, which is 110 plus the first opening.
    Deposit::script.onShow = [this](StandInDialog& d, int opening) { WritePayment(d, 110 + opening); };
    window->RunEntryDialog<Deposit>(false);
    EXPECT_EQ(Deposit::script.shows, 1);
    EXPECT_EQ(FocusedNote(), u"備考111"_s);
}

TEST_F(DialogTest, TheChangeDialogWorksOnTheFocusedLineItem) {
    // A third cash book with no line items, used at the end of the test where there is nothing to
    // change.
    db.addAccount(K(3), u"空"_s, false, DateTime::fromDate(QDate(2024, 4, 1)), Currency());
    AddLines();
    Open();
    FocusRow(3);
    // Changes the note of the item the dialog was given and returns that item's key. The window
    // must reread the item, so the focused note changes while the focus stays on row 3.
    LineItemChange::script.onShow = [this](StandInDialog& d, int) {
        db.execute(ado::Query(u"UPDATE \"LineItemTable\" SET \"Note\" = ? WHERE \"Guid\" = ?"_s,
                              {Value(u"変更済み"_s), Value(d.TargetGuid())}));
        d.SetResult(d.TargetGuid());
    };
    window->RunLineItemModifier<LineItemChange>();
    // Row 3 of the cash book is line item 4, so that is the key the dialog was given.
    EXPECT_EQ(LineItemChange::script.targets, QStringList{L(4)});
    EXPECT_EQ(FocusedNote(), u"変更済み"_s);
    EXPECT_EQ(window->FocusIndex(), 3);

    // An empty cash book opens nothing.
    window->MenuAction(u"Mnu_Accounts_2"_s)->trigger();
    ASSERT_TRUE(Shown().isEmpty());
    // The empty cash book has no focused item, so the modifier does not load the dialog and loads
    // stay at 1.
    window->RunLineItemModifier<LineItemChange>();
    EXPECT_EQ(LineItemChange::script.loads, 1);
}

// --- cash book dialogs ---

TEST_F(DialogTest, AnAddedCashBookBecomesActiveUnfiltered) {
    AddLines();
    Open();
    FilterByItem(u"月定献金"_s);
    // Adds the cash book through the model as the real dialog would: no line items, a 70,000
    // opening balance. The dialog's result is the new key.
    AccountDialogStandIn::script.onShow = [](StandInDialog& d, int) {
        ASSERT_EQ(MdlTbl_Account::AddNew(), 0);
        MdlTbl_Account::SetGuid(K(3));
        MdlTbl_Account::SetName(u"会堂建築"_s);
        MdlTbl_Account::SetBankFlag(false);
        MdlTbl_Account::SetStartDate(Value(DateTime::fromDate(QDate(2024, 4, 1))));
        MdlTbl_Account::SetBalance(Value(Currency::fromYen(70000)));
        ASSERT_EQ(MdlTbl_Account::Update(), 0);
        d.SetResult(K(3));
    };
    window->RunAccountDialog<AccountDialogStandIn>(Fom_AccountBook::AccountAdder);
    // The adder is run with an empty target, as there is no cash book to work on yet.
    EXPECT_EQ(AccountDialogStandIn::script.targets, QStringList{QString()});
    EXPECT_EQ(CurrentAccount(), K(3));
    EXPECT_EQ(window->AccountBook().ActiveGuid(), K(3));
    EXPECT_EQ(Text("Lbl_AccountBook"), u"会堂建築出納帳"_s);
    // The new cash book takes the third slot after the two the fixture makes, and the fourth slot
    // shows the caption of an unused slot.
    EXPECT_EQ(MenuCaptions().mid(0, 4), (QStringList{u"現金"_s, u"普通預金"_s, u"会堂建築"_s, u"----"_s}));
    EXPECT_TRUE(window->MenuAction(u"Mnu_Accounts_2"_s)->isChecked());
    EXPECT_TRUE(Shown().isEmpty());
    // The new book has only its opening balance, so the first and last totals are 70,000 and the
    // other two are 0. The item filter set before is gone.
    EXPECT_EQ(Totals(), (QStringList{u"70,000"_s, u"0"_s, u"0"_s, u"70,000"_s}));
}

TEST_F(DialogTest, AChangedCashBookKeepsItsFilter) {
    AddLines();
    Open();
    FilterByItem(u"月定献金"_s);
    // The model's current row is the target cash book, so only its name is changed and saved
    // there.
    AccountDialogStandIn::script.onShow = [](StandInDialog& d, int) {
        MdlTbl_Account::SetName(u"小口現金"_s);
        ASSERT_EQ(MdlTbl_Account::Update(), 0);
        d.SetResult(d.TargetGuid());
    };
    window->RunAccountDialog<AccountDialogStandIn>(Fom_AccountBook::AccountModifier);
    EXPECT_EQ(AccountDialogStandIn::script.targets, QStringList{Cash});
    EXPECT_EQ(Text("Lbl_AccountBook"), u"小口現金出納帳"_s);
    EXPECT_EQ(MenuCaptions()[0], u"小口現金"_s);
    // The filter text at index 2 still holds the item, and only the three Monthly items of the
    // cash book show.
    EXPECT_EQ(FilterTexts()[2], Monthly);
    EXPECT_EQ(ShownNotes(), (QStringList{u"備考1"_s, u"備考2"_s, u"備考5"_s}));
    EXPECT_EQ(CurrentAccount(), Cash);
}

TEST_F(DialogTest, AfterADeletionTheCashBookBeforeItOrTheNextFirstBecomesActive) {
    // A third cash book, so that every deletion below leaves two.
    db.addAccount(K(3), u"会堂建築"_s, false, DateTime::fromDate(QDate(2024, 4, 1)), Currency::fromYen(3));
    // deleted is the menu slot whose cash book is removed. The book before it becomes active; if
    // slot 0 is deleted, the new first book becomes active instead. For example, deleting slot 2
    // activates the bank book in slot 1.
    struct Case {
        int deleted;
        QString active;
        QString header;
        QStringList menu;
    } cases[] = {
        {2, Bank, u"普通預金出納帳"_s, {u"現金"_s, u"普通預金"_s, u"----"_s}},
        {1, Cash, u"現金出納帳"_s, {u"現金"_s, u"会堂建築"_s, u"----"_s}},
        {0, Bank, u"普通預金出納帳"_s, {u"普通預金"_s, u"会堂建築"_s, u"----"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deleted);
        Open();
        window->MenuAction(u"Mnu_Accounts_%1"_s.arg(c.deleted))->trigger();
        const QString doomed = CurrentAccount();
        // The dialog must find the model already on the book it was given, and it deletes that
        // row.
        AccountDialogStandIn::script.onShow = [](StandInDialog& d, int) {
            QString current;
            ASSERT_EQ(MdlTbl_Account::InqGuid(current), 0);
            ASSERT_EQ(current, d.TargetGuid());
            ASSERT_EQ(MdlTbl_Account::Delete(), 0);
            d.SetResult(current);
        };
        window->RunAccountDialog<AccountDialogStandIn>(Fom_AccountBook::AccountDeleter);
        EXPECT_EQ(AccountDialogStandIn::script.targets.last(), doomed);
        EXPECT_EQ(CurrentAccount(), c.active);
        EXPECT_EQ(window->AccountBook().ActiveGuid(), c.active);
        EXPECT_EQ(window->AccountBook().Num(), 2);
        EXPECT_EQ(Text("Lbl_AccountBook"), c.header);
        EXPECT_EQ(MenuCaptions().mid(0, 3), c.menu);
        // After a deletion no filter remains, so all six filter texts are empty.
        EXPECT_EQ(FilterTexts(), QStringList(6, QString()));

        // The next case starts from the three cash books again.
        Fixture::TearDown();
        // All account rows are deleted before the three books are added again, so the book that
        // survived the case is not added a second time.
        db.execute(ado::Query(u"DELETE FROM \"AccountTable\""_s));
        db.addAccount(Cash, u"現金"_s, false, DateTime::fromDate(QDate(2024, 4, 1)),
                      Currency::fromYen(50000));
        db.addAccount(Bank, u"普通預金"_s, true, DateTime::fromDate(QDate(2024, 4, 1)),
                      Currency::fromYen(1000000));
        db.addAccount(K(3), u"会堂建築"_s, false, DateTime::fromDate(QDate(2024, 4, 1)),
                      Currency::fromYen(3));
    }
}

TEST_F(DialogTest, ACashBookDialogClosedWithoutResultChangesNothing) {
    AddLines();
    Open();
    FilterByItem(u"月定献金"_s);
    // Neither hook sets a result, so both the adder and the deleter must leave the account, the
    // filter and the number of books as they were.
    AccountDialogStandIn::script.onShow = [](StandInDialog&, int) {};
    window->RunAccountDialog<AccountDialogStandIn>(Fom_AccountBook::AccountAdder);
    window->RunAccountDialog<AccountDialogStandIn>(Fom_AccountBook::AccountDeleter);
    EXPECT_EQ(AccountDialogStandIn::script.shows, 2);
    EXPECT_EQ(FilterTexts()[2], Monthly);
    EXPECT_EQ(CurrentAccount(), Cash);
    EXPECT_EQ(window->AccountBook().Num(), 2);
}

// --- master data windows ---

TEST_F(DialogTest, AfterAMasterDataWindowTheSameLineItemStaysFocusedOnTheSameCashBook) {
    AddLines();
    Open();
    FocusRow(3); // 備考4, 特別献金
    // The hook renames the focused row's item through the item model. The window must then bring
    // the cash book back, keep the focused row and show the new name.
    MasterWindow::script.onShow = [](StandInDialog&, int) {
        ASSERT_EQ(MdlTbl_Item::Search(u"Guid = "_s + Special), 0);
        MdlTbl_Item::SetName(u"特別献金（会堂）"_s);
        ASSERT_EQ(MdlTbl_Item::Update(), 0);
        // The window leaves the cash book cursor elsewhere, as a refill of the cache does.
        MdlTbl_Account::MoveFirst();
        MdlTbl_Account::MoveNext();
    };
    window->RunMasterDataWindow<MasterWindow>();
    EXPECT_EQ(MasterWindow::script.shows, 1);
    EXPECT_EQ(CurrentAccount(), Cash);
    EXPECT_EQ(window->FocusIndex(), 3);
    // Column 1 of row 3 shows the item of line item 4.
    EXPECT_EQ(Shown()[3][1], u"特別献金（会堂）"_s);
    Child<QPushButton>("CmdBtn_Item")->click();
    EXPECT_TRUE(Entries("LstBox_Item").contains(u"特別献金（会堂）"_s));
}

// --- the monthly offerings table ---

class MonthlyTest : public DialogTest {
protected:
    void Run() { window->Mnu_TableMonthlyContribution_Click<ItemChoice, MonthlyTable>(); }
    /// The monthly offering items pass the filter of the handler; the rest must be visible again.
    void ExpectItemsUnfiltered() { EXPECT_EQ(MdlTbl_Item::RecordNum(), db.count(u"ItemTable"_s)); }
};

TEST_F(MonthlyTest, WithoutAMonthlyOfferingItemNothingOpensAndTheItemsStayWhole) {
    // No item is a monthly offering, so there is nothing to choose. The item made current
    // beforehand, Office, must still be current afterwards.
    db.execute(ado::Query(u"UPDATE \"ItemTable\" SET \"MonthlyFlag\" = 0"_s));
    Open();
    ASSERT_EQ(MdlTbl_Item::Search(u"Guid = "_s + Office), 0);
    Run();
    EXPECT_EQ(ItemChoice::script.loads, 0);
    EXPECT_EQ(MonthlyTable::script.loads, 0);
    ExpectItemsUnfiltered();
    EXPECT_EQ(CurrentItem(), Office);
}

TEST_F(MonthlyTest, WithOneItemTheTableOpensAtOnce) {
    AddLines();
    Open();
    ASSERT_EQ(MdlTbl_Item::Search(u"Guid = "_s + Office), 0);
    // The item count is checked inside the table as well, so the handler must have cleared its
    // item filter before the table shows.
    MonthlyTable::script.onShow = [this](StandInDialog& d, int) {
        EXPECT_EQ(MdlTbl_Item::RecordNum(), db.count(u"ItemTable"_s));
        db.addLineItem(Line(120, D(2024, 6, 1), Monthly, Yen(5000), Value::null(), Aoki, D(2024, 6, 1)));
        d.SetResult(L(120));
    };
    Run();
    // With a single monthly item the choice is never loaded; the table gets that item and the
    // active cash book.
    EXPECT_EQ(ItemChoice::script.loads, 0);
    EXPECT_EQ(MonthlyTable::script.shows, 1);
    EXPECT_EQ(MonthlyTable::accountTargets, QStringList{Cash});
    EXPECT_EQ(MonthlyTable::itemTargets, QStringList{Monthly});
    EXPECT_EQ(MonthlyTable::script.ownerExtents[0].Left, -1); // shown without the owner's extent
    EXPECT_EQ(MonthlyTable::script.owners[0], window.get());
    EXPECT_EQ(FocusedNote(), u"備考120"_s);
    ExpectItemsUnfiltered();
    EXPECT_EQ(CurrentItem(), Office);
}

TEST_F(MonthlyTest, WithSeveralItemsTheChoiceSeesOnlyThemAndEveryWayOutClearsTheFilter) {
    // A second monthly offering item makes two, so the choice has to be shown.
    const QString Women = K(17);
    db.addItem({.guid = Women,
                .parentGuid = IncomeGroup,
                .name = u"月定献金(婦人会)"_s,
                .code = 13,
                .opponentFlag = true,
                .monthlyFlag = true});
    Open();
    int seen = -1;
    // The choice records how many items it sees, which must be only the two monthly ones, and
    // confirms whatever chosen holds.
    ItemChoice::script.onShow = [&](StandInDialog& d, int) {
        seen = MdlTbl_Item::RecordNum();
        static_cast<ItemChoice&>(d).selected = ItemChoice::chosen;
    };

    // Closed without a choice: no table.
    ItemChoice::chosen = Mdl_Guid::ZeroGuid();
    Run();
    EXPECT_EQ(ItemChoice::script.shows, 1);
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(MonthlyTable::script.loads, 0);
    ExpectItemsUnfiltered();

    // A choice: the table on that item; a table that does not load refreshes nothing.
    ItemChoice::chosen = Women;
    // The chosen item is passed to the table even though the table fails to load.
    MonthlyTable::script.ready = false;
    Run();
    EXPECT_EQ(MonthlyTable::itemTargets, QStringList{Women});
    EXPECT_EQ(MonthlyTable::script.shows, 0);
    ExpectItemsUnfiltered();

    // A choice that cannot load at all leaves the items whole too.
    ItemChoice::script.ready = false;
    // The choice fails to load, so the table is never loaded and its count stays at the 1 from the
    // case before.
    Run();
    EXPECT_EQ(MonthlyTable::script.loads, 1);
    ExpectItemsUnfiltered();
}

// --- new fiscal year ---

TEST_F(DialogTest, TheNewYearWindowRunsWithTheModelClosedAndReopensIt) {
    AddLines();
    Open();
    // cancel sets what the creator reports. A cancelled run keeps the bank book chosen before; a
    // confirmed one makes the first cash book active.
    struct Case {
        bool cancel;
        QString active;
    } cases[] = {{true, Bank}, {false, Cash}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cancel);
        window->MenuAction(u"Mnu_Accounts_1"_s)->trigger();
        FilterByItem(u"預金預け入れ"_s);
        int modelState = -1;
        YearCreator::cancel = c.cancel;
        // Records the model state while the window is up: 0 while it runs, then 2 afterwards, the
        // same state as after Open.
        YearCreator::script.onShow = [&](StandInDialog&, int) { modelState = window->AccountBook().State(); };
        window->Mnu_CreateFile_Click<YearCreator>();
        EXPECT_EQ(modelState, 0);
        EXPECT_EQ(window->AccountBook().State(), 2);
        EXPECT_EQ(window->AccountBook().ActiveGuid(), c.active);
        EXPECT_EQ(CurrentAccount(), c.active);
        // In both cases the reopened model shows the book unfiltered.
        EXPECT_EQ(FilterTexts(), QStringList(6, QString()));
        EXPECT_TRUE(window->MenuAction(u"Mnu_Accounts_%1"_s.arg(c.active == Cash ? 0 : 1))->isChecked());
    }
}

TEST_F(DialogTest, AModelThatDoesNotReopenLeavesOnlyEndHelpAndAbout) {
    AddLines();
    Open();
    // The hook closes the account table while the window runs, and afterwards the model stays at
    // state 0.
    YearCreator::script.onShow = [](StandInDialog&, int) { MdlTbl_Account::Close(); };
    window->Mnu_CreateFile_Click<YearCreator>();
    EXPECT_EQ(window->AccountBook().State(), 0);
    EXPECT_EQ(window->LineItems(), nullptr);
    EXPECT_FALSE(Canvas()->isEnabled());
    QStringList enabled;
    // Collects every enabled item of every menu that is not a separator; only these three may
    // remain.
    for (QAction* top : window->menuBar()->actions())
        for (QAction* a : top->menu()->actions())
            if (!a->isSeparator() && a->isEnabled()) enabled << a->objectName();
    EXPECT_EQ(enabled, (QStringList{u"Mnu_End"_s, u"Mnu_HelpContents"_s, u"Mnu_VersionInformation"_s}));
    // The keys of the grid find nothing to act on.
    Key(Qt::Key_Delete);
    // The grid has no recordset behind it, and both keys must pass without acting.
    Key(Qt::Key_Down);
}

} // namespace
} // namespace AccountBookWindow

#include "Fom_AccountBookDialogTest.moc"
