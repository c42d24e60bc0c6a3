// The main window's menus: the tree with its captions and which entries work, the cash
// book menu at several numbers of cash books, the choice of a cash book, the deletion of
// a line item, the change of a line item where there is none, help, the About box and 終了.

#include "AccountBookWindowFixture.h"

#include "data/Mdl_Guid.h"
#include "data/MdlTbl_Account.h"
#include "mainwindow/Fom_VersionInformation.h"
#include "platform/forms/HelpFile.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>

namespace AccountBookWindow {
namespace {

// Fixture for the menu tests. It adds the sample line items, looks up menu actions by name,
// focuses grid rows with a mouse click, reads the stored line item keys and records message boxes.
// `messages` is never cleared here, so it keeps what every responder recorded until a test clears
// it.
class MenuTest : public Fixture {
protected:
    // Resets the help file before the fixture's own teardown, so a manual path set by a help test
    // does not reach the next test.
    void TearDown() override {
        Forms::SetHelpFile(QString());
        Fixture::TearDown();
    }
    // Seven line items of the cash account, one of the bank.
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
    // Uses EXPECT_NE rather than ASSERT_NE because gtest's ASSERT macros only work in functions
    // returning void. A missing name is reported with the name, and nullptr comes back.
    QAction* Action(const QString& name) const {
        QAction* a = window->MenuAction(name);
        EXPECT_NE(a, nullptr) << name.toStdString();
        return a;
    }
    /// Focuses page row r with a mouse click, as a user would.
    void FocusRow(int r) {
        // Clicks 5 pixels below the top of row r, under the title band. For r = 4 the point is
        // CanvasOrigin + (300, TitleHeight + 4 * RowHeight + 5).
        QTest::mouseClick(Canvas(), Qt::LeftButton, {},
                          Canvas()->CanvasOrigin() +
                              QPoint(300, Cls_Grid::TitleHeight + Cls_Grid::RowHeight * r + 5));
    }
    /// The keys of LineItemTable, in key order.
    QStringList StoredLineItems() {
        QStringList keys;
        // Ordered by Guid, so a list taken before a deletion and one taken after compare element
        // by element, whatever the storage order.
        ado::RecordsetPtr rs =
            db.open(ado::Query(u"SELECT \"Guid\" FROM \"LineItemTable\" ORDER BY \"Guid\""_s));
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            keys << rs->value(0).asString();
        return keys;
    }
    /// Records the message boxes and answers them with `answer`.
    QStringList& RecordMessages(int answer) {
        // Each call replaces the responder but keeps earlier entries. A call with style 48 is
        // recorded as "title|prompt|48" and answered with `answer`.
        MsgBox::SetResponder([this, answer](const QString& title, const QString& prompt, int style) {
            messages << u"%1|%2|%3"_s.arg(title, prompt).arg(style);
            return answer;
        });
        return messages;
    }
    QStringList messages;
};

// --- the tree ---

struct TreeEntry {
    const char* name;
    const char16_t* caption; // "-" for a separator
};
// One top-level menu: its object name, caption and entries, in the order the menu bar must show
// them.
struct TreeMenu {
    const char* name;
    const char16_t* caption;
    std::vector<TreeEntry> entries;
};

// Walks the menu bar against the table below. It checks the count, order, object name and caption
// of each menu and entry, which entries are separators, and which are enabled.
TEST_F(MenuTest, TheTreeHasEveryEntryInOrderWithItsCaption) {
    AddLines();
    Open();
    const std::vector<TreeMenu> tree = {
        {"Mnu_File",
         u"ファイル",
         {{"Mnu_CreateFile", u"新規会計年度"},
          {"Mnu_File_StopLine0", u"-"},
          {"Mnu_ImportFile", u"会計ファイルの読み込み（リストア）"},
          {"Mnu_ExportFile", u"会計ファイルの書き出し（バックアップ）"},
          {"Mnu_File_StopLine1", u"-"},
          {"Mnu_End", u"終了"}}},
        {"Mnu_Account",
         u"出納帳",
         {{"Mnu_AddAccount", u"出納帳の新規作成"},
          {"Mnu_ModifyAccount", u"出納帳登録情報の変更"},
          {"Mnu_DeleteAccount", u"出納帳の削除"},
          {"Mnu_Account_StopLine0", u"-"},
          {"Mnu_Accounts_0", u"現金"},
          {"Mnu_Accounts_1", u"普通預金"},
          {"Mnu_Accounts_2", u"----"},
          {"Mnu_Accounts_3", u"----"},
          {"Mnu_Accounts_4", u"----"},
          {"Mnu_Accounts_5", u"----"},
          {"Mnu_Accounts_6", u"----"},
          {"Mnu_Accounts_7", u"----"},
          {"Mnu_Accounts_8", u"----"},
          {"Mnu_Accounts_9", u"----"}}},
        {"Mnu_Inputting",
         u"取引データ入力",
         {{"Mnu_AddLineItem", u"取引データ入力"},
          {"Mnu_ModifyLineItem", u"取引データ変更"},
          {"Mnu_DeleteLineItem", u"取引データ削除"},
          {"Mnu_Inputting_StopLine0", u"-"},
          {"Mnu_TableMonthlyContribution", u"月定献金(一覧)"},
          {"Mnu_MonthlyContribution", u"月定献金"},
          {"Mnu_SpecialContribution", u"特別献金"},
          {"Mnu_Payment", u"支出"},
          {"Mnu_Depositing", u"預金預け入れ"},
          {"Mnu_Withdrawals", u"預金引き出し"}}},
        {"Mnu_Report",
         u"帳票出力",
         {{"Mnu_LineItemReport", u"出納帳"},
          {"Mnu_MemberListReport", u"会員名簿"},
          {"Mnu_ReportStopLine", u"-"},
          {"Mnu_EasyMonthlyReport", u"会計報告書（簡易）"},
          {"Mnu_OfficialMonthlyReport", u"会計報告書（月毎）"},
          {"Mnu_PlReport", u"収支決算書"},
          {"Mnu_DonationAcceptReport", u"受領報告書"}}},
        {"Mnu_Setting",
         u"各種設定",
         {{"Mnu_Member", u"会員情報"},
          {"Mnu_Setting_StopLine0", u"-"},
          {"Mnu_Budget", u"予算"},
          {"Mnu_Setting_StopLine1", u"-"},
          {"Mnu_ItemSetting", u"科目設定"}}},
        {"Mnu_Help",
         u"ヘルプ",
         {{"Mnu_HelpContents", u"オンラインマニュアル"}, {"Mnu_VersionInformation", u"バージョン情報"}}},
    };
    // The entries that work now: every one.
    const QStringList working{u"Mnu_CreateFile"_s,
                              u"Mnu_ImportFile"_s,
                              u"Mnu_ExportFile"_s,
                              u"Mnu_End"_s,
                              u"Mnu_AddAccount"_s,
                              u"Mnu_ModifyAccount"_s,
                              u"Mnu_DeleteAccount"_s,
                              u"Mnu_Accounts_0"_s,
                              u"Mnu_Accounts_1"_s,
                              u"Mnu_AddLineItem"_s,
                              u"Mnu_ModifyLineItem"_s,
                              u"Mnu_DeleteLineItem"_s,
                              u"Mnu_TableMonthlyContribution"_s,
                              u"Mnu_MonthlyContribution"_s,
                              u"Mnu_SpecialContribution"_s,
                              u"Mnu_Payment"_s,
                              u"Mnu_LineItemReport"_s,
                              u"Mnu_Depositing"_s,
                              u"Mnu_Withdrawals"_s,
                              u"Mnu_MemberListReport"_s,
                              u"Mnu_EasyMonthlyReport"_s,
                              u"Mnu_OfficialMonthlyReport"_s,
                              u"Mnu_PlReport"_s,
                              u"Mnu_DonationAcceptReport"_s,
                              u"Mnu_Member"_s,
                              u"Mnu_Budget"_s,
                              u"Mnu_ItemSetting"_s,
                              u"Mnu_HelpContents"_s,
                              u"Mnu_VersionInformation"_s};

    // Top-level actions, one per menu. Their count is asserted equal to the table so the indexing
    // below stays in range.
    const QList<QAction*> tops = window->menuBar()->actions();
    ASSERT_EQ(tops.size(), qsizetype(tree.size()));
    for (size_t m = 0; m < tree.size(); ++m) {
        const TreeMenu& expected = tree[m];
        QAction* top = tops[qsizetype(m)];
        EXPECT_EQ(top->objectName(), QString::fromLatin1(expected.name));
        EXPECT_EQ(top->text(), QString::fromUtf16(expected.caption));
        EXPECT_TRUE(top->isEnabled()) << expected.name;
        ASSERT_NE(top->menu(), nullptr) << expected.name;
        const QList<QAction*> entries = top->menu()->actions();
        ASSERT_EQ(entries.size(), qsizetype(expected.entries.size())) << expected.name;
        for (size_t e = 0; e < expected.entries.size(); ++e) {
            const TreeEntry& want = expected.entries[e];
            QAction* a = entries[qsizetype(e)];
            const QString name = QString::fromLatin1(want.name);
            EXPECT_EQ(a->objectName(), name);
            // The lookup by name must return the very QAction that sits in the menu, not merely
            // one with the same name.
            EXPECT_EQ(window->MenuAction(name), a) << want.name;
            // Only the caption "-" marks a separator, whose text and enabled state are not
            // checked. The "----" of an unused cash book slot is an ordinary entry, checked as
            // disabled because it is not in `working`.
            if (QString::fromUtf16(want.caption) == u"-"_s) {
                EXPECT_TRUE(a->isSeparator()) << want.name;
                continue;
            }
            EXPECT_FALSE(a->isSeparator()) << want.name;
            EXPECT_EQ(a->text(), QString::fromUtf16(want.caption)) << want.name;
            // Enabled exactly when listed in `working`. Mnu_Accounts_2 to Mnu_Accounts_9 are not
            // listed, so with two cash books they must be off.
            EXPECT_EQ(a->isEnabled(), working.contains(name)) << want.name;
        }
    }
    // The active cash book is the checked one.
    EXPECT_TRUE(Action(u"Mnu_Accounts_0"_s)->isChecked());
    EXPECT_FALSE(Action(u"Mnu_Accounts_1"_s)->isChecked());
}

// Pops up each menu under its menu bar entry. It checks that the menu is visible, that each
// caption is narrower than its entry, and that the menu grabs to a picture. When KM_SCREENSHOT_DIR
// is set, the pictures are also saved there.
TEST_F(MenuTest, EveryMenuOpensOnScreenWithItsEntriesWhole) {
    AddLines();
    Open();
    const QByteArray shots = qgetenv("KM_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        window->grab().save(QDir(QString::fromLocal8Bit(shots)).filePath(u"main_window.png"_s));
    for (QAction* top : window->menuBar()->actions()) {
        QMenu* menu = top->menu();
        menu->popup(window->mapToGlobal(window->menuBar()->actionGeometry(top).bottomLeft()));
        // Lets the popup be shown and laid out before its visibility and entry geometry are read.
        QApplication::processEvents();
        EXPECT_TRUE(menu->isVisible()) << top->objectName().toStdString();
        // Every caption fits its entry.
        for (QAction* a : menu->actions()) {
            if (a->isSeparator()) continue;
            const int textWidth = menu->fontMetrics().horizontalAdvance(a->text());
            // Strictly less, so a caption exactly as wide as its entry also fails.
            EXPECT_LT(textWidth, menu->actionGeometry(a).width()) << a->objectName().toStdString();
        }
        const QPixmap picture = menu->grab();
        EXPECT_FALSE(picture.isNull());
        if (!shots.isEmpty())
            picture.save(QDir(QString::fromLocal8Bit(shots)).filePath(top->objectName() + u".png"_s));
        // Hidden before the next menu pops up, so only one popup is open at a time.
        menu->hide();
    }
}

// Grabs the central widget after choosing the bank book and inspects the pixels of the name box.
// Rows inside the border must carry ink, but not the first or last inner row. Nothing dark may lie
// between the box and the grid.
TEST_F(MenuTest, TheCashBookNameStandsWhollyInsideItsBox) {
    Open();
    Action(u"Mnu_Accounts_1"_s)->trigger(); // 普通預金出納帳: the longest name here
    auto* box = Child<QLabel>("Lbl_AccountBookNameBox");
    const QImage picture = window->centralWidget()->grab().toImage();
    const QRect r = box->geometry();
    // A pixel counts as ink when its gray level (0 to 255) is below 128. Black text at 0 counts,
    // while a white background at 255 does not.
    const auto isInk = [&](int x, int y) { return qGray(picture.pixel(x, y)) < 128; };
    // Inside the border: rows with ink, but none touching the border's inner edge.
    int inkRows = 0;
    // Starts one pixel inside the border on every side. QRect::bottom() and right() are the last
    // pixel rows and columns of the border itself.
    for (int y = r.top() + 1; y < r.bottom(); ++y) {
        bool ink = false;
        for (int x = r.left() + 1; x < r.right(); ++x)
            ink = ink || isInk(x, y);
        inkRows += ink ? 1 : 0;
        // Ink in the first or last inner row would mean the text touches the border.
        if (y == r.top() + 1 || y == r.bottom() - 1) {
            EXPECT_FALSE(ink) << "row " << y;
        }
    }
    // More than 15 inked rows shows the name is actually drawn at text height, not clipped to a
    // sliver.
    EXPECT_GT(inkRows, 15);
    // Below the box, down to the grid, nothing of the name.
    for (int y = r.bottom() + 1; y < Canvas()->geometry().top(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ASSERT_FALSE(isInk(x, y)) << x << "," << y;
}

// --- the cash book menu ---

TEST_F(MenuTest, TheCashBookMenuFollowsTheNumberOfCashBooks) {
    // Number of cash books, with the expected state of 新規作成 and 削除. Adding is off only at 10, and
    // deleting is off only when a single book is left.
    struct Case {
        int books;
        bool addEnabled;
        bool deleteEnabled;
    } cases[] = {{1, true, false}, {2, true, true}, {3, true, true}, {10, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.books);
        // Each case closes the previous window and rebuilds AccountTable from scratch, so the
        // cases do not see each other's books.
        TearDown();
        db.execute(ado::Query(u"DELETE FROM \"AccountTable\""_s));
        // Book i gets key K(100 + i), name 帳簿i and an opening amount of i yen. With 3 books the
        // names are 帳簿0, 帳簿1 and 帳簿2.
        for (int i = 0; i < c.books; ++i)
            db.addAccount(K(100 + i), u"帳簿%1"_s.arg(i), false, DateTime::fromDate(QDate(2024, 4, 1)),
                          Currency::fromYen(i));
        Open(false);
        // The two entries work once their dialogs exist; stand-ins let the count decide.
        window->SetMenuHandler(u"Mnu_AddAccount"_s, [] {});
        window->SetMenuHandler(u"Mnu_DeleteAccount"_s, [] {});
        // Makes the last book active before the menu is rebuilt. Both calls return 0 on success.
        ASSERT_EQ(window->AccountBook().SetActiveId(c.books - 1), 0);
        ASSERT_EQ(window->BuildAccountMenu(), 0);
        EXPECT_EQ(window->AccountBook().ActiveId(), c.books - 1); // the same before and after
        // With 3 books, slots 0 to 2 show 帳簿0 to 帳簿2 and are enabled, with only slot 2 checked.
        // Every later slot shows "----", disabled and unchecked.
        for (int i = 0; i < Fom_AccountBook::AccountMenuCount; ++i) {
            QAction* a = Action(u"Mnu_Accounts_%1"_s.arg(i));
            EXPECT_EQ(a->text(), i < c.books ? u"帳簿%1"_s.arg(i) : u"----"_s) << i;
            EXPECT_EQ(a->isEnabled(), i < c.books) << i;
            EXPECT_EQ(a->isChecked(), i == c.books - 1) << i;
        }
        EXPECT_EQ(Action(u"Mnu_AddAccount"_s)->isEnabled(), c.addEnabled);
        EXPECT_EQ(Action(u"Mnu_DeleteAccount"_s)->isEnabled(), c.deleteEnabled);
    }
}

// Sets an item filter on the cash book, then switches to the bank book. The header, grid, totals,
// stored active Guid and checkmark must all follow, and switching back must clear the cash book's
// filter.
TEST_F(MenuTest, ChoosingACashBookMovesHeaderGridFilterAndCursor) {
    AddLines();
    Open();
    // Opens the item list and picks its second entry, so filter column 2 carries a text before the
    // switch.
    Child<QPushButton>("CmdBtn_Item")->click();
    Choose("LstBox_Item", 1);
    ASSERT_FALSE(FilterTexts()[2].isEmpty());

    Action(u"Mnu_Accounts_1"_s)->trigger();
    EXPECT_EQ(Text("Lbl_AccountBook"), u"普通預金出納帳"_s);
    EXPECT_EQ(ShownNotes(), QStringList{u"備考8"_s});
    EXPECT_EQ(Totals(), (QStringList{u"1,000,000"_s, u"10,000"_s, u"0"_s, u"1,010,000"_s}));
    QString current;
    // InqGuid writes the active account's Guid into `current` and returns 0 on success.
    ASSERT_EQ(MdlTbl_Account::InqGuid(current), 0);
    EXPECT_EQ(current, Bank);
    EXPECT_TRUE(Action(u"Mnu_Accounts_1"_s)->isChecked());

    // Back on the first cash book: the filter it had was cleared when it was chosen again.
    Action(u"Mnu_Accounts_0"_s)->trigger();
    // All six filter texts are empty again.
    EXPECT_EQ(FilterTexts(), QStringList(6, QString()));
    // All seven cash line items are shown again once the filter is gone.
    EXPECT_EQ(Shown().size(), 7);
    ASSERT_EQ(MdlTbl_Account::InqGuid(current), 0);
    EXPECT_EQ(current, Cash);
    EXPECT_EQ(Text("Lbl_AccountBook"), u"現金出納帳"_s);
}

// --- deletion of a line item ---

TEST_F(MenuTest, DeletionRemovesOnlyTheFocusedLineItemAfterOk) {
    AddLines();
    Open();
    // Stored keys before any deletion, the baseline for both answers below.
    const QStringList before = StoredLineItems();
    FocusRow(4); // 備考5
    // The first attempt is answered Cancel. The confirmation's style is recorded as the number
    // OkCancel | Exclamation, and nothing is stored differently or refocused.
    RecordMessages(MsgBox::Cancel);
    Action(u"Mnu_DeleteLineItem"_s)->trigger();
    EXPECT_EQ(messages, QStringList{u"確認|削除しますか？|%1"_s.arg(MsgBox::OkCancel | MsgBox::Exclamation)});
    EXPECT_EQ(StoredLineItems(), before);
    EXPECT_EQ(window->FocusIndex(), 4);

    // The second attempt is answered Ok. Only L(5), the line item of the focused row 4, leaves the
    // table.
    RecordMessages(MsgBox::Ok);
    Action(u"Mnu_DeleteLineItem"_s)->trigger();
    QStringList after = before;
    after.removeOne(L(5));
    EXPECT_EQ(StoredLineItems(), after);
    EXPECT_EQ(ShownNotes(),
              (QStringList{u"備考1"_s, u"備考2"_s, u"備考3"_s, u"備考4"_s, u"備考6"_s, u"備考7"_s}));
    EXPECT_EQ(window->FocusIndex(), 3); // the row that stood above it
    // The framed row follows the focus to row 3.
    EXPECT_EQ(FramedRow(), 3);
}

// In a view filtered to the monthly items, deleting row 0 moves the focus to the view's own
// choice, its last row, not to a row above. A second deletion then checks the case of the last of
// two rows.
TEST_F(MenuTest, DeletingTheFirstShownRowLeavesTheViewsOwnFocus) {
    AddLines();
    Open();
    RecordMessages(MsgBox::Ok);
    // A filtered view focuses its last row by itself: the monthly offerings 1, 2 and 5.
    Child<QPushButton>("CmdBtn_Item")->click();
    // indexOf gives -1 when the entry is absent. ASSERT_GT 0 rules that out, and also index 0.
    const int monthly = int(Entries("LstBox_Item").indexOf(u"月定献金"_s));
    ASSERT_GT(monthly, 0);
    Choose("LstBox_Item", monthly);
    ASSERT_EQ(ShownNotes(), (QStringList{u"備考1"_s, u"備考2"_s, u"備考5"_s}));
    FocusRow(0);
    ASSERT_EQ(window->FocusIndex(), 0);
    Action(u"Mnu_DeleteLineItem"_s)->trigger();
    EXPECT_EQ(ShownNotes(), (QStringList{u"備考2"_s, u"備考5"_s}));
    // Two rows remain, 備考2 and 備考5, and the focus is on the last of them.
    EXPECT_EQ(window->FocusIndex(), 1);

    // The second of two: the first is focused.
    FocusRow(1);
    // Row 1 is 備考5. After its deletion, 備考2 is the only row and holds the focus.
    Action(u"Mnu_DeleteLineItem"_s)->trigger();
    EXPECT_EQ(ShownNotes(), QStringList{u"備考2"_s});
    EXPECT_EQ(window->FocusIndex(), 0);
    // 8 stored line items minus the two deleted here.
    EXPECT_EQ(db.count(u"LineItemTable"_s), 6);
}

// An empty third cash book. Neither the menu entry nor the Delete key asks anything, and all 8
// stored line items stay.
TEST_F(MenuTest, DeletionOnAnEmptyCashBookAsksNothing) {
    // Book K(3), named 空, with no opening amount. The test reaches it through slot Mnu_Accounts_2.
    db.addAccount(K(3), u"空"_s, false, DateTime::fromDate(QDate(2024, 4, 1)), Currency());
    AddLines();
    Open();
    Action(u"Mnu_Accounts_2"_s)->trigger();
    ASSERT_TRUE(Shown().isEmpty());
    RecordMessages(MsgBox::Ok);
    Action(u"Mnu_DeleteLineItem"_s)->trigger();
    Key(Qt::Key_Delete);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(db.count(u"LineItemTable"_s), 8);
}

// With an empty cash book, neither Return nor the change entry opens a modal window.
TEST_F(MenuTest, TheChangeOfALineItemOnAnEmptyCashBookOpensNothing) {
    db.addAccount(K(3), u"空"_s, false, DateTime::fromDate(QDate(2024, 4, 1)), Currency());
    AddLines();
    Open();
    Action(u"Mnu_Accounts_2"_s)->trigger();
    ASSERT_TRUE(Shown().isEmpty());
    // A window that opened would stay open: the check runs from its own loop.
    QStringList opened;
    // A zero timer fires from the next event loop, which a modal dialog's own loop would run. It
    // names the modal and closes it. When nothing opens, processEvents below runs the timer and it
    // finds no modal.
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened << QString::fromLatin1(modal->metaObject()->className());
            modal->close();
        }
    });
    Key(Qt::Key_Return);
    Action(u"Mnu_ModifyLineItem"_s)->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(opened.isEmpty());
}

// --- help, About and 終了 ---

TEST_F(MenuTest, HelpWithoutAManualSaysSoAndOpensNothing) {
    Open();
    QStringList opened;
    // The opener records paths and reports success instead of handing them to the desktop.
    window->SetFileOpener([&](const QString& path) {
        opened << path;
        return true;
    });
    QTemporaryDir dir;
    const QString missing = dir.filePath(u"KM.chm"_s);
    // Three help file settings: none, a file that does not exist in the temporary folder, and the
    // folder itself. Each must give the not-found message with style 0.
    for (const QString& helpFile : {QString(), missing, dir.path()}) {
        SCOPED_TRACE(helpFile.toStdString());
        Forms::SetHelpFile(helpFile);
        // Clears the list through the returned reference, so each case sees only its own message.
        RecordMessages(MsgBox::Ok).clear();
        Action(u"Mnu_HelpContents"_s)->trigger();
        EXPECT_EQ(messages, QStringList{u"マニュアル表示エラー|マニュアルファイルが見つかりません|0"_s});
    }
    EXPECT_TRUE(opened.isEmpty());
}

// A manual whose folder has blanks, a quote and an ampersand in its name. The opener must receive
// the whole path unchanged as one string, and no message appears.
TEST_F(MenuTest, HelpHandsTheManualToTheDesktopsOpenerAsOnePath) {
    Open();
    QStringList opened;
    window->SetFileOpener([&](const QString& path) {
        opened << path;
        return true;
    });
    QTemporaryDir dir;
    // Blanks and a quote in the folder name stay part of the one path.
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"マニュアル 'KM' & co"_s));
    const QString manual = dir.filePath(u"マニュアル 'KM' & co/KM.chm"_s);
    // An empty file is enough for the manual to exist.
    QFile f(manual);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    Forms::SetHelpFile(manual);
    RecordMessages(MsgBox::Ok);
    Action(u"Mnu_HelpContents"_s)->trigger();
    EXPECT_EQ(opened, QStringList{manual});
    EXPECT_TRUE(messages.isEmpty());
}

// No program of the desktop takes the manual (no opener configured): the user reads that the
// manual could not be opened and where it lies, and the window goes on.
TEST_F(MenuTest, HelpThatNoProgramOpensSaysSoWithThePath) {
    Open();
    QTemporaryDir dir;
    const QString manual = dir.filePath(u"manual/index.html"_s);
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"manual"_s));
    QFile f(manual);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    Forms::SetHelpFile(manual);
    int tries = 0;
    // The opener checks the path and counts tries. It returns false, which the window takes as no
    // program opening the manual.
    window->SetFileOpener([&](const QString& path) {
        EXPECT_EQ(path, manual);
        ++tries;
        return false;
    });
    RecordMessages(MsgBox::Ok);
    Action(u"Mnu_HelpContents"_s)->trigger();
    EXPECT_EQ(tries, 1);
    ASSERT_EQ(messages.size(), 1);
    // Title, then the text ending in the manual's path, then the style number OkOnly |
    // Exclamation, joined with "|".
    EXPECT_EQ(messages[0], u"マニュアル表示エラー|マニュアルを開けませんでした。\n"_s +
                               u"マニュアルを表示するプログラム（ブラウザーなど）が見つかりません。"_s +
                               u"次のファイルをブラウザーで直接開いてください。\n"_s + manual + u"|"_s +
                               QString::number(MsgBox::OkOnly | MsgBox::Exclamation));
    EXPECT_TRUE(window->isVisible());
    // State stays 2, the value the window has while open. After 終了 it is 0.
    EXPECT_EQ(window->State(), 2);
}

// Catches the modal opened by バージョン情報 from a zero timer. It records the modal's class and parent,
// then closes it so trigger() returns.
TEST_F(MenuTest, AboutOpensTheVersionBoxOverTheWindow) {
    Open();
    QString shownClass;
    QWidget* owner = nullptr;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // An ASSERT inside the lambda only returns from the lambda. If there is no modal,
        // `shownClass` stays empty and the check after trigger() fails.
        ASSERT_NE(modal, nullptr);
        shownClass = QString::fromLatin1(modal->metaObject()->className());
        owner = modal->parentWidget();
        modal->close();
    });
    Action(u"Mnu_VersionInformation"_s)->trigger();
    EXPECT_EQ(shownClass, u"Fom_VersionInformation"_s);
    EXPECT_EQ(owner, window.get());
    // It remembers the owner's extent it was given.
    EXPECT_EQ(DialogForm::StoreOf("Fom_VersionInformation").OwnerExtent,
              DialogForm::WindowExtent(window.get()));
}

// 終了 hides the window, sets State to 0, closes the account table and leaves no connection.
TEST_F(MenuTest, EndClosesTheWindowAndTheDatabase) {
    Open();
    ASSERT_TRUE(window->isVisible());
    Action(u"Mnu_End"_s)->trigger();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->State(), 0);
    EXPECT_FALSE(MdlTbl_Account::IsOpen());
    EXPECT_EQ(Mdl_Main::Connection(), nullptr);
}

} // namespace
} // namespace AccountBookWindow
