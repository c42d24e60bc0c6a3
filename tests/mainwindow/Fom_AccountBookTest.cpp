// The main window over a small cash book: what it shows after loading, the totals in
// their three modes, the filter lists and their effect, the choice of a cash book and
// the deletion of a line item (the menus: Fom_AccountBookMenuTest).

#include "AccountBookWindowFixture.h"

#include "data/Mdl_Guid.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace AccountBookWindow {
// Named: the test programs are built a few files at a time as one translation unit.
namespace AccountBookCases {

// The first entry of every filter list; choosing it clears that filter.
const QString All = u" (全表示)"_s;
// Header button colours: On while that button's filter is set, Off otherwise.
constexpr int32_t ButtonOff = 0xCCDCE4, ButtonOn = 0xA8C8E0;
// Shown for the brought-forward amount and the balance while an item, opponent or target-month
// filter is set; only a date filter gives them figures.
const QString NoAmount = u"----------- "_s;
// Shown in place of any sum that cannot be worked out.
const QString Failed = u"###,###,###,###,###"_s;

// Seven line items of the cash account (income 7,000, expenditure 11,300) and one of the bank.
class WindowTest : public Fixture {
protected:
    void AddLines() {
        db.addLineItems({
            Line(1, D(2024, 4, 1), Monthly, Yen(1000), Value::null(), Yamada, D(2024, 4, 1)),
            Line(2, D(2024, 4, 1), Monthly, Yen(1000), Value::null(), Yamada, D(2024, 5, 1)),
            Line(3, D(2024, 4, 10), Office, Value::null(), Yen(500)),
            Line(4, D(2024, 4, 10), Special, Yen(3000), Value::null(), Sato),
            Line(5, D(2024, 4, 15), Monthly, Yen(2000), Value::null(), Sato, D(2024, 4, 15)),
            Line(6, D(2024, 5, 2), Office, Value::null(), Yen(800)),
            Line(7, D(2024, 5, 2), Transfer, Value::null(), Yen(10000), Bank),
            Line(8, D(2024, 5, 2), Transfer, Yen(10000), Value::null(), Cash, Value::null(), Bank),
        });
    }
    void ClickButton(const char* name) {
        // processEvents lets the list open or the filter apply before the checks.
        Child<QPushButton>(name)->click();
        QApplication::processEvents();
    }
};

TEST_F(WindowTest, LoadShowsTheFirstCashBookWithItsFullYearTotals) {
    AddLines();
    Open();
    EXPECT_EQ(window->windowTitle(), u"カネミル（ノルン版）"_s);
    EXPECT_EQ(Text("Lbl_AccountBook"), u"現金出納帳"_s);
    EXPECT_EQ(Text("Lbl_PresentDate"), QDate::currentDate().toString(u"yyyy年MM月dd日"_s));
    EXPECT_EQ(Text("Lbl_Date"), u"現在日付："_s);
    EXPECT_EQ(Captions(), (QStringList{u"前年度繰越"_s, u"残　　高"_s}));
    EXPECT_EQ(Text("TxtBox_Syunyu"), u"収 入 合 計"_s);
    EXPECT_EQ(Text("TxtBox_Sisyutu"), u"支 出 合 計"_s);
    // Balance: 50,000 + 7,000 − 11,300 = 45,700.
    EXPECT_EQ(Totals(), (QStringList{u"50,000"_s, u"7,000"_s, u"11,300"_s, u"45,700"_s}));

    const QList<QStringList> rows = Shown();
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(
        rows[0],
        (QStringList{u"2024/04/01"_s, u"月定献金"_s, u"山田太郎"_s, u"04月"_s, u"備考1"_s, u"1,000"_s, {}}));
    EXPECT_EQ(rows[2], (QStringList{u"2024/04/10"_s, u"事務費"_s, {}, {}, u"備考3"_s, {}, u"500"_s}));
    EXPECT_EQ(
        rows[6],
        (QStringList{u"2024/05/02"_s, u"預金預け入れ"_s, u"普通預金"_s, {}, u"備考7"_s, {}, u"10,000"_s}));
    EXPECT_EQ(ShownNotes(), (QStringList{u"備考1"_s, u"備考2"_s, u"備考3"_s, u"備考4"_s, u"備考5"_s,
                                         u"備考6"_s, u"備考7"_s}));
    EXPECT_EQ(window->FocusIndex(), 0);
    EXPECT_EQ(FramedRow(), 0);
    EXPECT_EQ(Scroll()->minimum(), 0);
    // The maximum is the last index, 6, so scrolling can leave the last line item alone on the
    // page.
    EXPECT_EQ(Scroll()->maximum(), 6);
    EXPECT_EQ(Scroll()->pageStep(), 18);
    for (const char* b : {"CmdBtn_TransactDate", "CmdBtn_Item", "CmdBtn_Opponent", "CmdBtn_TargetMonth"})
        EXPECT_EQ(ButtonColor(b), ButtonOff) << b;
    EXPECT_TRUE(Canvas()->hasFocus());
}

// Each row is 20 pixels high below a 20-pixel title row, so y = 20 + 20·row + 4 is a few pixels
// into the row's cell.
TEST_F(WindowTest, RowsAreColouredByTheParityOfTheirBookmark) {
    AddLines();
    Open();
    const QImage image = Canvas()->Image();
    // A pixel in the date cell away from its text and the focus frame: row 0 holds bookmark 1 (odd).
    const auto back = [&](int row) {
        return gdi::ColorRef::FromQColor(image.pixelColor(90, 20 + 20 * row + 4));
    };
    EXPECT_EQ(back(0), 0xCCECFC);
    EXPECT_EQ(back(1), 0xFFFFFF);
    EXPECT_EQ(back(2), 0xCCECFC);
    EXPECT_EQ(gdi::ColorRef::FromQColor(image.pixelColor(60, 2)),
              0xCCDCE4); // the title row behind the buttons
}

// With no line items, only the title row is drawn (RowNum −1). Keys and clicks keep focus index 0,
// but nothing is framed.
TEST_F(WindowTest, AnEmptyCashBookShowsItsBalanceAndTheTitleRowOnly) {
    Open();
    EXPECT_EQ(Totals(), (QStringList{u"50,000"_s, u"0"_s, u"0"_s, u"50,000"_s}));
    EXPECT_EQ(window->Grid()->RowNum(), -1);
    EXPECT_EQ(Scroll()->maximum(), 0);
    for (int key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown})
        Key(key);
    QTest::mouseClick(Canvas(), Qt::LeftButton, {}, Canvas()->CanvasOrigin() + QPoint(40, 30));
    EXPECT_EQ(window->FocusIndex(), 0);
    EXPECT_EQ(FramedRow(), -1);
}

// The account table is closed after the tables are opened, so loading fails. The new window
// reports State 2, and a failing Load returns 2 and leaves State 3.
TEST_F(WindowTest, LoadReportsAFailureInsteadOfShowingAnUnusableWindow) {
    Mdl_Main::Connection() = db.connection();
    ASSERT_EQ(Mdl_Main::OpenTables(), 0);
    MdlTbl_Account::Close();
    window = std::make_unique<Fom_AccountBook>();
    EXPECT_EQ(window->State(), 2);
    EXPECT_EQ(window->Load(), 2);
    EXPECT_EQ(window->State(), 3);
}

TEST_F(WindowTest, ADayFromTheDateListShowsThatDayWithTheAmountBroughtForward) {
    AddLines();
    Open();
    ClickButton("CmdBtn_TransactDate");
    EXPECT_TRUE(Child<QListWidget>("LstBox_Date")->isVisible());
    // Each transaction date appears once, in order, after the clear entry; 2024/05/02 has two cash
    // line items but one entry.
    EXPECT_EQ(Entries("LstBox_Date"),
              (QStringList{All, u"2024/04/01"_s, u"2024/04/10"_s, u"2024/04/15"_s, u"2024/05/02"_s}));
    EXPECT_EQ(Child<QListWidget>("LstBox_Date")->currentRow(), 0);
    Choose("LstBox_Date", 2);
    EXPECT_FALSE(Child<QListWidget>("LstBox_Date")->isVisible());
    // The six filter values, as these tests use them: date from, date to, item, opponent, target
    // date from, target date to.
    EXPECT_EQ(FilterTexts(), (QStringList{u"2024/04/10"_s, u"2024/04/10"_s, {}, {}, {}, {}}));
    EXPECT_EQ(ShownNotes(), (QStringList{u"備考3"_s, u"備考4"_s}));
    EXPECT_EQ(Captions(), (QStringList{u"前 日 繰 越"_s, u"当 日 残 高"_s}));
    // Brought forward: 50,000 plus the 2,000 received on 2024/04/01.
    EXPECT_EQ(Totals(), (QStringList{u"52,000"_s, u"3,000"_s, u"500"_s, u"54,500"_s}));
    EXPECT_EQ(ButtonColor("CmdBtn_TransactDate"), ButtonOn);
    EXPECT_EQ(ButtonColor("CmdBtn_Item"), ButtonOff);
    EXPECT_EQ(FramedRow(), 0);

    // Reopened without changes, the list keeps the day chosen; " (全表示)" clears it.
    ClickButton("CmdBtn_TransactDate");
    // A reopened list selects the row of the filter currently applied.
    EXPECT_EQ(Child<QListWidget>("LstBox_Date")->currentRow(), 2);
    Choose("LstBox_Date", 0);
    EXPECT_EQ(FilterTexts(), QStringList(6, QString()));
    EXPECT_EQ(Captions(), (QStringList{u"前年度繰越"_s, u"残　　高"_s}));
    EXPECT_EQ(Totals(), (QStringList{u"50,000"_s, u"7,000"_s, u"11,300"_s, u"45,700"_s}));
}

TEST_F(WindowTest, AnItemFromTheItemListShowsTheSumsOfItsRowsAndFocusesTheLast) {
    AddLines();
    Open();
    ClickButton("CmdBtn_Item");
    EXPECT_EQ(Entries("LstBox_Item"),
              (QStringList{All, u"月定献金"_s, u"特別献金"_s, u"事務費"_s, u"預金預け入れ"_s}));
    Choose("LstBox_Item", 1);
    EXPECT_EQ(FilterTexts(), (QStringList{{}, {}, Monthly, {}, {}, {}}));
    EXPECT_EQ(ShownNotes(), (QStringList{u"備考1"_s, u"備考2"_s, u"備考5"_s}));
    // The three monthly offerings: 1,000 + 1,000 + 2,000 = 4,000. The focus goes to the last of
    // them, index 2.
    EXPECT_EQ(Totals(), (QStringList{NoAmount, u"4,000"_s, u"0"_s, NoAmount}));
    EXPECT_EQ(Captions(), (QStringList{u"前年度繰越"_s, u"残　　高"_s})); // kept from before
    EXPECT_EQ(window->FocusIndex(), 2);
    EXPECT_EQ(FramedRow(), 2);
    EXPECT_EQ(ButtonColor("CmdBtn_Item"), ButtonOn);
}

TEST_F(WindowTest, ClearingTheItemKeepsTheDayAndItsTotals) {
    AddLines();
    Open();
    ClickButton("CmdBtn_TransactDate");
    Choose("LstBox_Date", 2); // 2024/04/10
    ClickButton("CmdBtn_Item");
    Choose("LstBox_Item", 2); // 特別献金
    EXPECT_EQ(ShownNotes(), QStringList{u"備考4"_s});
    EXPECT_EQ(Captions(), (QStringList{u"前 日 繰 越"_s, u"当 日 残 高"_s}));
    // The date filter alone would give figures, but with an item set as well, brought-forward and
    // balance show NoAmount.
    EXPECT_EQ(Totals(), (QStringList{NoAmount, u"3,000"_s, u"0"_s, NoAmount}));
    ClickButton("CmdBtn_Item");
    EXPECT_EQ(Child<QListWidget>("LstBox_Item")->currentRow(), 2);
    Choose("LstBox_Item", 0);
    EXPECT_EQ(FilterTexts(), (QStringList{u"2024/04/10"_s, u"2024/04/10"_s, {}, {}, {}, {}}));
    // Clearing the item alone keeps the day and brings its figures back.
    EXPECT_EQ(Totals(), (QStringList{u"52,000"_s, u"3,000"_s, u"500"_s, u"54,500"_s}));
}

TEST_F(WindowTest, OpponentsAreMembersInTreeOrderThenCashBooks) {
    AddLines();
    Open();
    ClickButton("CmdBtn_Opponent");
    // Members come first in tree order (Sato before Yamada), then the other cash books; the bank
    // entry is row 3.
    EXPECT_EQ(Entries("LstBox_Target"), (QStringList{All, u"佐藤花子"_s, u"山田太郎"_s, u"普通預金"_s}));
    Choose("LstBox_Target", 3);
    EXPECT_EQ(FilterTexts()[3], Bank);
    EXPECT_EQ(ShownNotes(), QStringList{u"備考7"_s});
    EXPECT_EQ(Totals(), (QStringList{NoAmount, u"0"_s, u"10,000"_s, NoAmount}));
}

// Target dates on the 1st and the 15th of April make one entry, and choosing it shows both.
TEST_F(WindowTest, AMonthFromTheTargetListShowsTheWholeMonth) {
    AddLines();
    Open();
    ClickButton("CmdBtn_TargetMonth");
    EXPECT_EQ(Entries("LstBox_TargetDate"), (QStringList{All, u"2024/04"_s, u"2024/05"_s}));
    Choose("LstBox_TargetDate", 1);
    // A month becomes a target-date range from its first day to its last.
    EXPECT_EQ(FilterTexts(), (QStringList{{}, {}, {}, {}, u"2024/04/01"_s, u"2024/04/30"_s}));
    EXPECT_EQ(ShownNotes(), (QStringList{u"備考1"_s, u"備考5"_s}));
    EXPECT_EQ(Totals(), (QStringList{NoAmount, u"3,000"_s, u"0"_s, NoAmount}));
    EXPECT_EQ(ButtonColor("CmdBtn_TargetMonth"), ButtonOn);
    ClickButton("CmdBtn_TargetMonth");
    EXPECT_EQ(Child<QListWidget>("LstBox_TargetDate")->currentRow(), 1);
    Choose("LstBox_TargetDate", 2);
    EXPECT_EQ(FilterTexts(), (QStringList{{}, {}, {}, {}, u"2024/05/01"_s, u"2024/05/31"_s}));
    EXPECT_EQ(ShownNotes(), QStringList{u"備考2"_s});
}

TEST_F(WindowTest, AListIsFilledAgainOnlyAfterItWasMarked) {
    AddLines();
    Open();
    ClickButton("CmdBtn_Item");
    EXPECT_EQ(Entries("LstBox_Item").size(), 5);
    window->HideFilterLists();
    // Rows added straight to the database do not reach an open-and-hidden list; only after
    // SetRebuildFlags is it filled again on the next opening.
    db.addItem(K(17), K(14), u"雑費"_s, 22, true, true);
    db.addLineItem(Line(9, D(2024, 6, 1), K(17), Value::null(), Yen(1)));
    ClickButton("CmdBtn_Item");
    EXPECT_EQ(Entries("LstBox_Item").size(), 5);
    window->HideFilterLists();
    window->SetRebuildFlags();
    ClickButton("CmdBtn_Item");
    EXPECT_EQ(Entries("LstBox_Item").size(), 6);
    EXPECT_TRUE(Entries("LstBox_Item").contains(u"雑費"_s));
}

TEST_F(WindowTest, ListsHideOnAnotherButtonAPressOnTheGridAndTheBackground) {
    AddLines();
    Open();
    auto* dates = Child<QListWidget>("LstBox_Date");
    auto* items = Child<QListWidget>("LstBox_Item");
    ClickButton("CmdBtn_TransactDate");
    // Opening a second list hides the first.
    ClickButton("CmdBtn_Item");
    EXPECT_FALSE(dates->isVisible());
    EXPECT_TRUE(items->isVisible());
    // Checked between press and release: the press alone hides the list.
    QTest::mousePress(Canvas(), Qt::LeftButton, {}, Canvas()->CanvasOrigin() + QPoint(600, 100));
    EXPECT_FALSE(items->isVisible());
    QTest::mouseRelease(Canvas(), Qt::LeftButton, {}, Canvas()->CanvasOrigin() + QPoint(600, 100));
    ClickButton("CmdBtn_Item");
    QTest::mouseClick(window->centralWidget(), Qt::LeftButton, {}, QPoint(300, 500));
    EXPECT_FALSE(items->isVisible());
    ClickButton("CmdBtn_Item");
    QTest::mouseClick(Child<QLabel>("Lbl_AccountBook"), Qt::LeftButton);
    EXPECT_FALSE(items->isVisible());
    // The lists open where they were placed, whatever the buttons' places.
    ClickButton("CmdBtn_TargetMonth");
    // Fixed twips, whatever the header buttons' positions after a resize.
    EXPECT_EQ(Child<QListWidget>("LstBox_TargetDate")->geometry(), Forms::TwipsRect(4860, 1050, 1260, 5700));
}

TEST_F(WindowTest, AnArrowKeyInAnOpenListAppliesTheEntryReached) {
    AddLines();
    Open();
    ClickButton("CmdBtn_Item");
    auto* items = Child<QListWidget>("LstBox_Item");
    ASSERT_TRUE(items->hasFocus() || items->isVisible());
    // Down from the clear entry reaches row 1, the monthly offering, which is applied at once and
    // closes the list.
    QTest::keyClick(items, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_FALSE(items->isVisible());
    EXPECT_EQ(FilterTexts()[2], Monthly);
}

TEST_F(WindowTest, TheFocusedRowFollowsAMouseRelease) {
    AddLines();
    Open();
    const QPoint origin = Canvas()->CanvasOrigin();
    // y = 20 + 20·3 + 5 falls in page row 3.
    QTest::mouseClick(Canvas(), Qt::LeftButton, {}, origin + QPoint(300, 20 + 20 * 3 + 5));
    EXPECT_EQ(window->FocusIndex(), 3);
    EXPECT_EQ(FramedRow(), 3);
    QTest::mouseClick(Canvas(), Qt::LeftButton, {}, origin + QPoint(300, 10)); // the title row
    EXPECT_EQ(window->FocusIndex(), 3);
    // y = 200 lies below the seventh and last row, so the focus stays where it was.
    QTest::mouseClick(Canvas(), Qt::LeftButton, {}, origin + QPoint(300, 20 + 20 * 9)); // below the rows
    EXPECT_EQ(window->FocusIndex(), 3);
    EXPECT_EQ(FramedRow(), 3);
}

TEST_F(WindowTest, RefreshFocusesTheLineItemAskedFor) {
    AddLines();
    Open();
    struct Case {
        QString guid;
        int focus;
    } cases[] = {{L(5), 4}, {L(1), 0}, {QString(), 0}, {u"{nonsense}"_s, 0}, {K(4444), 0}, {L(8), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guid.toStdString());
        window->RefreshView(c.guid);
        EXPECT_EQ(window->FocusIndex(), c.focus);
        EXPECT_EQ(FramedRow(), c.focus);
    }
}

// A sum that cannot be worked out shows the failure text, never an amount that looks right.
TEST_F(WindowTest, FailedSumsShowTheFailureText) {
    AddLines();
    Open();
    // Sets the day filter on the book object directly, bypassing the list, then redraws.
    ASSERT_EQ(
        window->AccountBook().SetActiveRecordSetFilter(u"2024/04/10"_s, u"2024/04/10"_s, {}, {}, {}, {}), 0);
    window->RefreshView(Mdl_Guid::ZeroGuid());
    ASSERT_EQ(Totals()[0], u"52,000"_s);
    // The cash book table without a current row: neither the key nor the balance can be read.
    EXPECT_EQ(MdlTbl_Account::Search(u"Guid = "_s + K(999)), 2);
    window->RefreshView(Mdl_Guid::ZeroGuid());
    EXPECT_EQ(Totals(), (QStringList{Failed, Failed, Failed, Failed}));
    ASSERT_EQ(window->ClearFilter(), 0);
    window->RefreshView(Mdl_Guid::ZeroGuid());
    // Without a filter, brought-forward shows NoAmount, while the three sums still fail.
    EXPECT_EQ(Totals(), (QStringList{NoAmount, Failed, Failed, Failed}));
    // Searching for the cash book's own key gives the table a current row again, and every figure
    // is back.
    ASSERT_EQ(MdlTbl_Account::Search(u"Guid = "_s + Cash), 0);
    window->RefreshView(Mdl_Guid::ZeroGuid());
    EXPECT_EQ(Totals(), (QStringList{u"50,000"_s, u"7,000"_s, u"11,300"_s, u"45,700"_s}));
}

TEST_F(WindowTest, InqTotalIncludesBothEndsAndSwapsAReversedRange) {
    AddLines();
    Open();
    struct Case {
        QString from, to;
        int64_t income, expenditure;
    } cases[] = {
        {{}, {}, 7000, 11300},
        {u"2024/4/10"_s, u"2024/4/15"_s, 5000, 500},
        {u"2024/4/15"_s, u"2024/4/10"_s, 5000, 500},
        {u"2024/4/2"_s, u"2024/4/9"_s, -1, -1}, // no line item: outputs as given
        {u"not a date"_s, u"2024/4/1"_s, 2000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.from + u".."_s + c.to).toStdString());
        Currency income = Currency::fromYen(-1), expenditure = Currency::fromYen(-1);
        // Set to zero first, so that expecting 0 holds even though outputs with nothing to sum are
        // left as given.
        if (c.expenditure == 0) expenditure = Currency();
        ASSERT_EQ(window->InqTotal(income, expenditure, c.from, c.to), 0);
        EXPECT_EQ(income, Currency::fromYen(c.income));
        EXPECT_EQ(expenditure, Currency::fromYen(c.expenditure));
    }
}

TEST_F(WindowTest, ChoosingACashBookShowsItUnfiltered) {
    AddLines();
    Open();
    ClickButton("CmdBtn_Item");
    // Sets an item filter, so that leaving this book has a filter to clear.
    Choose("LstBox_Item", 3);
    window->MenuAction(u"Mnu_Accounts_1"_s)->trigger();
    EXPECT_EQ(Text("Lbl_AccountBook"), u"普通預金出納帳"_s);
    EXPECT_EQ(FilterTexts(), QStringList(6, QString()));
    // The bank book: 1,000,000 + 10,000 − 0 = 1,010,000.
    EXPECT_EQ(Totals(), (QStringList{u"1,000,000"_s, u"10,000"_s, u"0"_s, u"1,010,000"_s}));
    EXPECT_EQ(ShownNotes(), QStringList{u"備考8"_s});
    EXPECT_TRUE(window->MenuAction(u"Mnu_Accounts_1"_s)->isChecked());
    EXPECT_FALSE(window->MenuAction(u"Mnu_Accounts_0"_s)->isChecked());
    // Back to the first: its filter was cleared when it was left.
    window->MenuAction(u"Mnu_Accounts_0"_s)->trigger();
    EXPECT_EQ(FilterTexts(), QStringList(6, QString()));
    EXPECT_EQ(Shown().size(), 7);
    ClickButton("CmdBtn_Opponent");
    // The opponent list is filled again for the cash book chosen, giving the same four entries as
    // at the first load.
    EXPECT_EQ(Entries("LstBox_Target").size(), 4); // filled anew for this cash book
}

TEST_F(WindowTest, DeleteAsksAndFocusesTheRowAbove) {
    AddLines();
    Open();
    Questions questions;
    RecordQuestions(questions);
    // Focuses row 3, the line item with note 備考4 (special income of 3,000).
    QTest::mouseClick(Canvas(), Qt::LeftButton, {}, Canvas()->CanvasOrigin() + QPoint(300, 20 + 20 * 3 + 5));
    Key(Qt::Key_Delete);
    EXPECT_EQ(questions.asked, QStringList{u"確認|削除しますか？"_s});
    // The first question is declined by the recorder's default answer, so nothing is deleted.
    EXPECT_EQ(db.count(u"LineItemTable"_s), 8);
    questions.answer = MsgBox::Ok;
    Key(Qt::Key_Delete);
    EXPECT_EQ(db.count(u"LineItemTable"_s), 7);
    EXPECT_EQ(ShownNotes(),
              (QStringList{u"備考1"_s, u"備考2"_s, u"備考3"_s, u"備考5"_s, u"備考6"_s, u"備考7"_s}));
    EXPECT_EQ(window->FocusIndex(), 2);
    EXPECT_EQ(FramedRow(), 2);
    // Income 7,000 − 3,000 = 4,000; balance 50,000 + 4,000 − 11,300 = 42,700.
    EXPECT_EQ(Totals(), (QStringList{u"50,000"_s, u"4,000"_s, u"11,300"_s, u"42,700"_s}));
}

} // namespace AccountBookCases
} // namespace AccountBookWindow
