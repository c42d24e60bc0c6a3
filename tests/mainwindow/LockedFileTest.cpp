// Every user action that writes or reads on demand, run through the main window's menus
// and buttons while another program holds the database file with an exclusive lock: each
// ends as its window says on failure (nothing shown, or the one "警告" box with the reason),
// the window of the refused press stays as it was or closes as its own rules say, the main
// window stays usable, the file is byte for byte as it was and no failure reaches the
// application's last-resort net (the test program fails on one). Then, the lock released,
// the same action does what it does. The drivers are in LockedFileFixture.h.

#include "LockedFileFixture.h"
#include "ReportMenuCases.h"

#include "data/MdlTbl_Budget.h"
#include "data/MdlTbl_Item.h"
#include "data/MdlTbl_Person.h"
#include "dialogs/KmApplication.h"
#include "platform/forms/PictureBox.h"

#include <QCheckBox>
#include <QDir>

#include <algorithm>
#include <map>
#include <string_view>

namespace AccountBookWindow {
namespace {

using namespace std::string_view_literals;
using Mdl_FailureMessage::kNotDeleted;
using Mdl_FailureMessage::kNotRead;
using Mdl_FailureMessage::kNotSaved;

// Rows of the fixture that only the table uses.
inline const QString Withdrawn = K(17), Sundries = K(18), Youth = K(24), Watanabe = K(25);

// The confirmation question of the line-item deletion, in the same title|text form as the
// warnings; it is expected both in the held pass and in the successful one.
const QString kAsked = u"確認|削除しますか？"_s;

/// One user action of the table.
struct Row {
    // Shown by SCOPED_TRACE for every check of the row, and matched against "backup" to find where
    // the report rows are inserted.
    const char* name;
    // Only LockFrom::Start makes the loop call Hold() before the action; for the other rows the
    // loop takes no lock of its own, though Release() follows every action.
    LockFrom from;
    // Run once with the file held and, unless the refused window already retried it, once more
    // after Release().
    std::function<void()> act;  ///< what the user does, through the main window
    // Compared whole and in order with m_told, so an extra or missing box fails the row.
    QStringList told;           ///< what the user is told while the file is held
    // Compared with m_left, which the loop resets to Left::NoPress before each row.
    Left left;                  ///< where that leaves the user
    // Runs after the successful pass; Added() measures from the Count() taken before the held
    // pass, so a held pass that wrote anything shows up here too.
    std::function<void()> done; ///< what the file (and memory) show once the action succeeded
    // Compared with m_messages at the end of the row; being empty by default, any message box not
    // listed here fails the row.
    QStringList toldAfter = {}; ///< what the successful action tells (its own questions)
    // Checked against m_openAfterRetry only when the retry happened inside the window left open;
    // false expects that window to close on success.
    bool keepsOpen = false;     ///< the window of the press stays open after its success too
};

// Clicks the grid of the monthly offerings table by emitting its canvas's MouseDown with pixel
// coordinates, so each position depends on that window's layout.
void PressTable(QWidget* table, int x, int y) {
    auto* canvas = table->findChild<PictureBox*>(u"PicBox_Gettei"_s);
    // ASSERT_NE returns from this function only; the caller goes on with the next press.
    ASSERT_NE(canvas, nullptr);
    emit canvas->MouseDown(Qt::LeftButton, {}, x, y);
}

// Replaces the whole text with setText instead of typed keys, so a name already in the box is not
// extended; a missing box is reported by ChildOf and skipped.
void SetText(QWidget* dialog, const char* box, const QString& text) {
    if (auto* e = ChildOf<QLineEdit>(dialog, box)) e->setText(text);
}

class LockedFileTest : public LockedFileFixture {
protected:
    // The base fixture's rows come first; the rows below are added on top of them.
    void SetUp() override {
        LockedFileFixture::SetUp();
        // The receiving side of a transfer, for the deposit and the withdrawal; an item no
        // line item uses, a group and a member to delete.
        db.addItem({.guid = Withdrawn,
                    .parentGuid = ItemRoot,
                    .name = u"預金引き出し"_s,
                    .code = 4,
                    .insideFlag = true,
                    .opponentFlag = true});
        // Removed by the item deleter; the item list's counts and the 科目設定 tree include it in
        // every earlier row.
        db.addItem(Sundries, ExpenseGroup, u"雑費"_s, 22, true, true);
        // Renamed by the group modifier row, which then reads its name back from the file.
        db.addPerson(Youth, PersonRoot, u"青年会"_s, Value(u"セイネンカイ"_s), false);
        // Removed by the member deleter, which expects one row fewer in both PersonTable and
        // NaturalPersonTable.
        db.addPerson(Watanabe, PersonRoot, u"渡辺次郎"_s, Value(u"ワタナベジロウ"_s));
        // Each of these members, Watanabe included, gets a NaturalPersonTable row, which is what
        // the member deleter's second check counts on.
        for (const QString& member : {Yamada, Sato, Aoki, Watanabe})
            db.addNaturalPerson({.guid = member});
        // One expense of 500 and one income of 3000 from Sato, giving the line-item rows that the
        // deletion, the change and the filters work on.
        db.addLineItems({Line(1, D(2024, 4, 10), Office, Value::null(), Yen(500)),
                         Line(2, D(2024, 4, 12), Special, Yen(3000), Value::null(), Sato)});
    }

    /// The six tables' row counts when the row started, and the sum of the amounts.
    void Count() {
        // Taken once per row, before the held pass, from the file itself through StoredRows.
        for (const char* table : {"PersonTable", "NaturalPersonTable", "ItemTable", "AccountTable",
                                  "BudgetTable", "LineItemTable"})
            m_counts[table] = StoredRows(table);
        // Lets the change row see an amount rewritten without a row added.
        m_amounts = Amounts();
    }
    // Negative for deletions: a row removed gives -1. m_counts.at throws for a table not among the
    // six counted.
    int Added(const char* table) const { return StoredRows(table) - m_counts.at(table); }
    // COALESCE keeps an empty table at 0 instead of NULL; income and expenditure are summed
    // together, so the two lines of SetUp alone give 3000 + 500 = 3500.
    int Amounts() const {
        return Stored(u"SELECT COALESCE(SUM(\"Income\"), 0) + COALESCE(SUM(\"Expenditure\"), 0) "
                      u"FROM \"LineItemTable\""_s);
    }
    // Opens its own read-only connection each call, so it sees what is in the file rather than in
    // the program's memory; the table name is spliced in by arg, the name is bound.
    int Named(const char* table, const QString& name) const {
        SQLite::Database file(QFile::encodeName(db.path()).toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement query(
            file,
            u"SELECT COUNT(*) FROM \"%1\" WHERE \"Name\" = ?"_s.arg(QLatin1String(table)).toStdString());
        query.bind(1, name.toStdString());
        query.executeStep();
        return query.getColumn(0).getInt();
    }
    // Counts an account's rows straight from the file, for comparison with the view's recordCount.
    int InBook(const QString& account) const {
        SQLite::Database file(QFile::encodeName(db.path()).toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement query(file, "SELECT COUNT(*) FROM \"LineItemTable\" WHERE \"AccountGuid\" = ?");
        query.bind(1, account.toStdString());
        query.executeStep();
        return query.getColumn(0).getInt();
    }
    // The file chooser returns this same path for export and import, so the restore row reads the
    // file that the backup row wrote, which must therefore come first.
    QString BackupPath() const { return m_files.filePath(u"backup.txt"_s); }
    QStringList DatedCopies() const {
        // Matches KM followed by exactly fourteen characters; the new fiscal year expects one such
        // copy and the later restore two.
        return QDir(db.folder()).entryList({u"KM??????????????.mdb"_s}, QDir::Files);
    }

    /// A tree window from its menu entry, a node chosen and a button that opens a dialog
    /// (`reads`: the dialog reads the file when it opens, and the lock is meant for that).
    void InTree(const char* entry, const char* tree, const QString& node, const char* button, Step dialog,
                bool reads = false) {
        // One step for the tree window: the node, then the button's dialog, then Cancel closes the
        // tree window itself.
        Menu(entry, {[=, this](QWidget* t) {
                 ClickNode(t, tree, node);
                 // The reading variant goes through OpenRead with a check that the chosen node is
                 // still in the tree after the refusal.
                 if (reads)
                     OpenRead(t, button, {dialog}, [t, tree, node] {
                         EXPECT_NE(Mdl_BuildView::FindNode(ChildOf<QTreeWidget>(t, tree), node), nullptr);
                     });
                 else
                     Press(t, button, {dialog});
                 // ClickButton also expects Cancel to be enabled, so a tree window left disabled
                 // by its dialog fails here.
                 ClickButton(t, "CmdBtn_Cancel");
             }});
    }
    /// A filter list from its button: while the file is held the list stays shut.
    void FilterList(const char* button, const char* list) {
        // The list opens from the main window's button; no modal window is involved.
        MainButton(button);
        auto* l = Child<QListWidget>(list);
        // Held, the list must not show, not even empty; released, it must open with more than one
        // entry.
        if (Locked()) {
            EXPECT_FALSE(l->isVisible());
            EXPECT_EQ(l->count(), 0);
            return;
        }
        EXPECT_TRUE(l->isVisible());
        EXPECT_GT(l->count(), 1);
        // Closes the list so the next row starts with every filter list shut.
        window->HideFilterLists();
    }

    // Keyed by the six table names used in Count; filled again for each row.
    std::map<std::string, int> m_counts;
    int m_amounts = 0;
};

TEST_F(LockedFileTest, EveryActionEndsCleanlyWhileAnotherProgramHoldsTheFile) {
    // Builds a done-check that the named window class was opened; m_opened is cleared before the
    // second pass, so it tells that the released action opened that window.
    const auto opened = [this](const char* name) {
        return [this, name] {
            EXPECT_TRUE(m_opened.contains(QString::fromLatin1(name))) << m_opened.join(u", "_s).toStdString();
        };
    };
    // A tree window opened and closed with Esc, its rows left in memory whole, in tree order.
    const auto openAndClose = [this](const char* entry, const char* tree) {
        Menu(entry, {[tree](QWidget* t) {
                 EXPECT_GT(ChildOf<QTreeWidget>(t, tree)->topLevelItemCount(), 0);
                 QTest::keyClick(t, Qt::Key_Escape);
             }});
        EXPECT_EQ(MdlTbl_Person::RecordNum(), m_counts.at("PersonTable"));
        EXPECT_EQ(MdlTbl_Item::RecordNum(), m_counts.at("ItemTable"));
        QString first;
        // Both calls must return 0; the first record must then be PersonRoot, the first row of the
        // tree order.
        ASSERT_EQ(MdlTbl_Person::MoveFirst(), 0);
        ASSERT_EQ(MdlTbl_Person::InqGuid(first), 0);
        EXPECT_EQ(first, PersonRoot);
    };

    // Two months ticked at 2000 each, so a success adds two line items; the second step, Cancel(),
    // answers the next window that opens.
    const auto monthly = [this](const QString& member) {
        Menu("Mnu_MonthlyContribution", {[this, member](QWidget* d) {
                                             ClickNode(d, "TreViw_Member", member);
                                             ChildOf<QCheckBox>(d, "ChkBox_TargetMonth0")->click();
                                             ChildOf<QCheckBox>(d, "ChkBox_TargetMonth1")->click();
                                             Type(d, "TxtBox_Money", u"2000"_s);
                                             Write(d, "CmdBtn_Ok");
                                         },
                                         Cancel()});
    };

    // Order matters: the cash book adder makes its book active, the modifier renames that book and
    // the deleter removes it; the backup comes before the restore.
    std::vector<Row> rows = {
        // --- entry ---
        {"payment",
         LockFrom::Start,
         [this] {
             // Pays 1200 from Office: one line item on success.
             Menu("Mnu_Payment", {[this](QWidget* d) {
                                      ClickNode(d, "TreViw_Item", Office);
                                      Type(d, "TxtBox_Money", u"1200"_s);
                                      Write(d, "CmdBtn_Ok");
                                  },
                                  Cancel()});
         },
         {WarnBusy(kNotSaved)},
         Left::Open,
         [this] { EXPECT_EQ(Added("LineItemTable"), 1); }},
        {"special offering",
         LockFrom::Start,
         [this] {
             // One income line on Special from Sato: one line item on success.
             Menu("Mnu_SpecialContribution", {[this](QWidget* d) {
                                                  ClickNode(d, "TreViw_Item", Special);
                                                  ClickNode(d, "TreViw_Member", Sato);
                                                  Type(d, "TxtBox_Money", u"3000"_s);
                                                  Write(d, "CmdBtn_Ok");
                                              },
                                              Cancel()});
         },
         {WarnBusy(kNotSaved)},
         Left::Open,
         [this] { EXPECT_EQ(Added("LineItemTable"), 1); }},
        // The offering reads the months paid at opening: refused, it does not open.
        {"monthly offering: opening",
         LockFrom::Start,
         [&] { monthly(Yamada); },
         {WarnBusy(kNotRead)},
         Left::NoPress,
         [this] { EXPECT_EQ(Added("LineItemTable"), 2); }},
        {"monthly offering of two months: 確定",
         LockFrom::Write,
         [&] { monthly(Sato); },
         {WarnBusy(kNotSaved)},
         Left::Open,
         [this] { EXPECT_EQ(Added("LineItemTable"), 2); }},
        {"deposit",
         LockFrom::Start,
         [this] {
             // A transfer writes both sides, hence two line items on success.
             Menu("Mnu_Depositing", {[this](QWidget* d) {
                      Type(d, "TxtBox_Money", u"3000"_s);
                      Write(d, "CmdBtn_Ok");
                  }});
         },
         {WarnBusy(kNotSaved)},
         Left::Open,
         [this] { EXPECT_EQ(Added("LineItemTable"), 2); }},
        {"withdrawal",
         LockFrom::Start,
         [this] {
             Menu("Mnu_Withdrawals", {[this](QWidget* d) {
                      Type(d, "TxtBox_Money", u"1000"_s);
                      Write(d, "CmdBtn_Ok");
                  }});
         },
         {WarnBusy(kNotSaved)},
         Left::Open,
         [this] { EXPECT_EQ(Added("LineItemTable"), 2); }},
        {"general entry",
         LockFrom::Start,
         [this] {
             // One line item on success, on Office.
             Menu("Mnu_AddLineItem", {[this](QWidget* d) {
                                          ClickNode(d, "TreViw_Item", Office);
                                          Type(d, "TxtBox_Money", u"700"_s);
                                          Write(d, "CmdBtn_Ok");
                                      },
                                      Cancel()});
         },
         {WarnBusy(kNotSaved)},
         Left::Open,
         [this] { EXPECT_EQ(Added("LineItemTable"), 1); }},
        // The change reads its line item at opening: refused, it does not open and says why.
        {"change of a line item: opening",
         LockFrom::Start,
         [this] { Menu("Mnu_ModifyLineItem", {Cancel()}); },
         {WarnBusy(kNotRead)},
         Left::NoPress,
         opened("Fom_LineItemModifier")},
        {"change of a line item: 確定",
         LockFrom::Write,
         [this] {
             // Typing "0" must change the stored sum while adding no row.
             Menu("Mnu_ModifyLineItem", {[this](QWidget* d) {
                      Type(d, "TxtBox_Money", u"0"_s);
                      Write(d, "CmdBtn_Ok");
                  }});
         },
         {WarnBusy(kNotSaved)},
         Left::Open,
         [this] {
             EXPECT_EQ(Added("LineItemTable"), 0);
             EXPECT_NE(Amounts(), m_amounts) << "the amount is changed";
         }},
        // The table reads the year's offerings at opening: refused, it does not open and
        // says why.
        {"monthly offerings table: opening",
         LockFrom::Start,
         [this] { Menu("Mnu_TableMonthlyContribution", {Cancel()}); },
         {WarnBusy(kNotRead)},
         Left::NoPress,
         opened("Fom_LIA_TableMonthlyContribution")},
        {"monthly offerings table: booking",
         LockFrom::Write,
         [this] {
             // Books through the grid: a cell, the amount column, the amount typed, then another
             // cell to close the editor before 確定.
             Menu("Mnu_TableMonthlyContribution", {[this](QWidget* d) {
                      PressTable(d, 169, 30); // the first member's April
                      PressTable(d, 794, 30); // the amount
                      Type(d, "TxtBox_Input", u"2000"_s);
                      PressTable(d, 219, 30); // May, closing the editor
                      Write(d, "CmdBtn_Ok");
                  }});
         },
         {WarnBusy(kNotSaved)},
         Left::Open,
         [this] { EXPECT_EQ(Added("LineItemTable"), 2); }},
        {"line-item deletion",
         LockFrom::Start,
         [this] {
             // Taken before the menu so that the held pass can prove the view and its totals were
             // left as they were.
             const QList<QStringList> shown = Shown();
             const QStringList totals = Totals();
             Menu("Mnu_DeleteLineItem");
             // Only the held pass compares; the released pass is expected to change both.
             if (Locked()) {
                 EXPECT_EQ(Shown(), shown);
                 EXPECT_EQ(Totals(), totals);
             }
         },
         {kAsked, WarnBusy(kNotDeleted)},
         Left::NoPress,
         [this] {
             // One row removed, and the Cash view must count the same rows as the file.
             EXPECT_EQ(Added("LineItemTable"), -1);
             EXPECT_EQ(window->LineItems()->recordCount(), InBook(Cash)) << "the view shows the file";
         },
         {kAsked}},
        // --- the filter lists, read when opened ---
        {"date list",
         LockFrom::Start,
         [this] { FilterList("CmdBtn_TransactDate", "LstBox_Date"); },
         {WarnBusy(kNotRead)},
         Left::NoPress,
         [] {}},
        {"item list",
         LockFrom::Start,
         [this] { FilterList("CmdBtn_Item", "LstBox_Item"); },
         {WarnBusy(kNotRead)},
         Left::NoPress,
         [] {}},
        {"opponent list",
         LockFrom::Start,
         [this] { FilterList("CmdBtn_Opponent", "LstBox_Target"); },
         {WarnBusy(kNotRead)},
         Left::NoPress,
         [] {}},
        {"month list",
         LockFrom::Start,
         [this] { FilterList("CmdBtn_TargetMonth", "LstBox_TargetDate"); },
         {WarnBusy(kNotRead)},
         Left::NoPress,
         [] {}},
        // An entry chosen: the view reads the book again with the filter.
        {"item list: an item chosen",
         LockFrom::Write,
         [this] {
             // The value of m_refusing at the moment of the pick decides which checks apply.
             MainButton("CmdBtn_Item");
             const bool refusing = m_refusing;
             Pick(Child<QListWidget>("LstBox_Item"), 1);
             if (refusing) {
                 // The rows read before, as the filter selects them.
                 EXPECT_FALSE(FilterTexts()[2].isEmpty());
                 EXPECT_EQ(Shown().size(), window->LineItems()->recordCount());
                 EXPECT_LT(window->LineItems()->recordCount(), InBook(window->AccountBook().ActiveGuid()));
             }
         },
         {WarnBusy(kNotRead)},
         Left::Closed,
         [this] {
             EXPECT_FALSE(FilterTexts()[2].isEmpty());
             EXPECT_EQ(Shown().size(), window->LineItems()->recordCount());
             EXPECT_LT(window->LineItems()->recordCount(), InBook(window->AccountBook().ActiveGuid()));
         }},
        // The book chosen is read again; refused, it shows the rows read before.
        {"choosing a cash book",
         LockFrom::Start,
         [this] {
             // Searches the first ten account menu actions; if several carried this text, the last
             // one found would be used.
             QAction* bank = nullptr;
             for (int i = 0; i < 10; ++i)
                 if (QAction* a = window->MenuAction(u"Mnu_Accounts_%1"_s.arg(i));
                     a && a->text() == u"普通預金")
                     bank = a;
             ASSERT_NE(bank, nullptr);
             Menu(bank->objectName().toLatin1().constData());
             // The label changes in both passes; only the rows differ between them.
             EXPECT_EQ(Text("Lbl_AccountBook"), u"普通預金出納帳"_s);
             EXPECT_EQ(Shown().size(), window->LineItems()->recordCount());
         },
         {WarnBusy(kNotRead)},
         Left::NoPress,
         [this] {
             EXPECT_EQ(window->LineItems()->recordCount(), InBook(Bank)) << "the view shows the file";
         }},
        // --- 会員情報 ---
        {"会員情報 opened and closed",
         LockFrom::Start,
         [&] { openAndClose("Mnu_Member", "TreViw_Member"); },
         {WarnBusy(kNotRead)},
         Left::NoPress,
         opened("Fom_Member")},
        {"member adder",
         LockFrom::Start,
         [this] {
             // insert adds to whatever the box holds, here an empty name.
             InTree("Mnu_Member", "TreViw_Member", Yamada, "CmdBtn_MemberAdd", [this](QWidget* d) {
                 ChildOf<QLineEdit>(d, "TxtBox_Name")->insert(u"鈴木"_s);
                 ChildOf<QLineEdit>(d, "TxtBox_Pronunciation")->insert(u"スズキ"_s);
                 Write(d, "CmdBtn_Ok");
             });
         },
         {WarnBusy(kNotSaved)},
         Left::Open,
         [this] {
             EXPECT_EQ(Added("PersonTable"), 1);
             EXPECT_EQ(Added("NaturalPersonTable"), 1);
             // The program's record count must follow the file after the addition.
             EXPECT_EQ(MdlTbl_Person::RecordNum(), StoredRows("PersonTable"));
         }},
        {"member modifier",
         LockFrom::Start,
         [this] {
             InTree("Mnu_Member", "TreViw_Member", Yamada, "CmdBtn_Detail", [this](QWidget* d) {
                 SetText(d, "TxtBox_Name", u"山田次郎"_s);
                 Write(d, "CmdBtn_Ok");
             });
         },
         {WarnBusy(kNotSaved)},
         Left::Open,
         [this] { EXPECT_EQ(StoredName("PersonTable", Yamada), u"山田次郎"_s); }},
        {"group adder",
         LockFrom::Start,
         [this] {
             InTree("Mnu_Member", "TreViw_Member", Yamada, "CmdBtn_GroupAdd", [this](QWidget* d) {
                 ChildOf<QLineEdit>(d, "TxtBox_Name")->insert(u"婦人会"_s);
                 Write(d, "CmdBtn_Ok");
             });
         },
         {WarnBusy(kNotSaved)},
         Left::Open,
         [this] {
             EXPECT_EQ(Added("PersonTable"), 1);
             EXPECT_EQ(Named("PersonTable", u"婦人会"_s), 1);
         }},
        {"group modifier",
         LockFrom::Start,
         [this] {
             InTree("Mnu_Member", "TreViw_Member", Youth, "CmdBtn_Detail", [this](QWidget* d) {
                 SetText(d, "TxtBox_Name", u"壮年会"_s);
                 Write(d, "CmdBtn_Ok");
             });
         },
         {WarnBusy(kNotSaved)},
         Left::Open,
         [this] { EXPECT_EQ(StoredName("PersonTable", Youth), u"壮年会"_s); }},
        // The deleters count the rows that use the record at opening: refused, they do not open.
        {"member deleter: opening",
         LockFrom::Write,
         [this] { InTree("Mnu_Member", "TreViw_Member", Watanabe, "CmdBtn_Delete", Cancel(), true); },
         {WarnBusy(kNotRead)},
         Left::Open,
         opened("Fom_MemberDeleter"),
         {},
         true},
        {"member deleter: 削除",
         LockFrom::Write,
         [this] {
             // The deleter's OK removes Watanabe from both person tables.
             InTree("Mnu_Member", "TreViw_Member", Watanabe, "CmdBtn_Delete",
                    [this](QWidget* d) { Write(d, "CmdBtn_Ok"); });
         },
         {WarnBusy(kNotDeleted)},
         Left::Open,
         [this] {
             EXPECT_EQ(Added("PersonTable"), -1);
             EXPECT_EQ(Added("NaturalPersonTable"), -1);
         }},
        // --- 科目設定 ---
        {"科目設定 opened and closed",
         LockFrom::Start,
         [&] { openAndClose("Mnu_ItemSetting", "TreViw_Item"); },
         {WarnBusy(kNotRead)},
         Left::NoPress,
         opened("Fom_Item")},
        {"item adder",
         LockFrom::Start,
         [this] {
             // Adds an item under IncomeGroup; memory and file counts must agree afterwards.
             InTree("Mnu_ItemSetting", "TreViw_Item", IncomeGroup, "CmdBtn_Add", [this](QWidget* d) {
                 ChildOf<QLineEdit>(d, "TxtBox_Name")->insert(u"感謝献金"_s);
                 Write(d, "CmdBtn_Ok");
             });
         },
         {WarnBusy(kNotSaved)},
         Left::Open,
         [this] {
             EXPECT_EQ(Added("ItemTable"), 1);
             EXPECT_EQ(MdlTbl_Item::RecordNum(), StoredRows("ItemTable"));
         }},
        {"item modifier",
         LockFrom::Start,
         [this] {
             InTree("Mnu_ItemSetting", "TreViw_Item", Special, "CmdBtn_Detail", [this](QWidget* d) {
                 SetText(d, "TxtBox_Name", u"特別献金２"_s);
                 Write(d, "CmdBtn_Ok");
             });
         },
         {WarnBusy(kNotSaved)},
         Left::Open,
         [this] { EXPECT_EQ(StoredName("ItemTable", Special), u"特別献金２"_s); }},
        {"item deleter: opening",
         LockFrom::Write,
         [this] { InTree("Mnu_ItemSetting", "TreViw_Item", Sundries, "CmdBtn_Delete", Cancel(), true); },
         {WarnBusy(kNotRead)},
         Left::Open,
         opened("Fom_ItemDeleter"),
         {},
         true},
        {"item deleter: 削除",
         LockFrom::Write,
         [this] {
             InTree("Mnu_ItemSetting", "TreViw_Item", Sundries, "CmdBtn_Delete",
                    [this](QWidget* d) { Write(d, "CmdBtn_Ok"); });
         },
         {WarnBusy(kNotDeleted)},
         Left::Open,
         [this] { EXPECT_EQ(Added("ItemTable"), -1); }},
        // --- 予算 ---
        {"budget",
         LockFrom::Start,
         [this] {
             // A budget window that stays open: after a refusal its OK is enabled again, after a
             // success disabled, and Cancel then closes it.
             Menu("Mnu_Budget", {[this](QWidget* w) {
                      ClickNode(w, "TreViw_Item", Office);
                      Type(w, "TxtBox_Money", u"5000"_s);
                      Write(w, "CmdBtn_Ok", [w] {
                          EXPECT_TRUE(ChildOf<QPushButton>(w, "CmdBtn_Ok")->isEnabled())
                              << "確定 is offered again";
                          // Two budget rows for Office must exist in the refused state, so nothing
                          // half-written was added.
                          EXPECT_EQ(MdlTbl_Budget::Search(u"ItemGuid = "_s + Office), 2) << "nothing pending";
                      });
                      EXPECT_FALSE(ChildOf<QPushButton>(w, "CmdBtn_Ok")->isEnabled()) << "stored";
                      ClickButton(w, "CmdBtn_Cancel");
                  }});
         },
         {WarnBusy(kNotSaved)},
         Left::Open,
         [this] { EXPECT_EQ(Added("BudgetTable"), 1); },
         {},
         true},
        // --- cash books ---
        {"cash book deleter: opening",
         LockFrom::Start,
         [this] { Menu("Mnu_DeleteAccount", {Cancel()}); },
         {WarnBusy(kNotRead)},
         Left::NoPress,
         opened("Fom_AccountDeleter")},
        {"cash book adder",
         LockFrom::Start,
         [this] {
             // The new book must become the active one, which the next two rows rely on.
             Menu("Mnu_AddAccount", {[this](QWidget* d) {
                      ChildOf<QLineEdit>(d, "TxtBox_Name")->insert(u"郵便貯金"_s);
                      Write(d, "CmdBtn_Ok");
                  }});
         },
         {WarnBusy(kNotSaved)},
         Left::Open,
         [this] {
             EXPECT_EQ(Added("AccountTable"), 1);
             EXPECT_EQ(window->AccountBook().ActiveName(), u"郵便貯金"_s) << "the new book is active";
         }},
        {"cash book modifier",
         LockFrom::Start,
         [this] {
             Menu("Mnu_ModifyAccount", {[this](QWidget* d) {
                      SetText(d, "TxtBox_Name", u"郵便口座"_s);
                      Write(d, "CmdBtn_Ok");
                  }});
         },
         {WarnBusy(kNotSaved)},
         Left::Open,
         [this] { EXPECT_EQ(Named("AccountTable", u"郵便口座"_s), 1); }},
        {"cash book deleter: 削除",
         LockFrom::Write,
         [this] { Menu("Mnu_DeleteAccount", {[this](QWidget* d) { Write(d, "CmdBtn_Ok"); }}); },
         {WarnBusy(kNotDeleted)},
         Left::Open,
         [this] {
             EXPECT_EQ(Added("AccountTable"), -1);
             EXPECT_EQ(Named("AccountTable", u"郵便口座"_s), 0);
         }},
        // --- files ---
        {"backup",
         LockFrom::Start,
         [this] {
             // WaitClosed waits for the window the menu opens; the backup file must not exist
             // after the held pass.
             Menu("Mnu_ExportFile", {WaitClosed()});
             if (Locked()) {
                 EXPECT_FALSE(QFile::exists(BackupPath()));
             }
         },
         {WarnBusy(u"書き出しに失敗しました。"_s)},
         Left::NoPress,
         [this] {
             QFile file(BackupPath());
             ASSERT_TRUE(file.open(QIODevice::ReadOnly));
             EXPECT_TRUE(file.readLine().startsWith("[HED]"));
         }},
        {"new fiscal year",
         LockFrom::Start,
         [this] { Menu("Mnu_CreateFile", {[this](QWidget* d) { Write(d, "CmdBtn_Ok"); }}); },
         {WarnBusy(u"口座情報のオープンに失敗しました。"_s)},
         Left::Open,
         [this] {
             EXPECT_EQ(StoredRows("LineItemTable"), 0) << "a new year has no line items yet";
             EXPECT_EQ(DatedCopies().size(), 1) << "the old year stays beside it";
         }},
        {"restore",
         LockFrom::Start,
         [this] { Menu("Mnu_ImportFile", {WaitClosed()}); },
         // The books are read again by themselves once the file is free: the user is told so.
         {u"警告|読み込みに失敗しました。\n会計ファイルを他のプログラムが使用しているため、"
          u"入れ替えられませんでした。元のデータのままです。"_s,
          u"警告|"_s + kNotRead + u'\n' + Mdl_FailureText::HeldBooksReadAgainReason()},
         Left::NoPress,
         [this] {
             EXPECT_GT(StoredRows("LineItemTable"), 0) << "the backed-up year is back";
             EXPECT_EQ(DatedCopies().size(), 2);
             EXPECT_GT(window->LineItems()->recordCount(), 0) << "and shown";
         }},
    };

    // The reports read the file when built: refused, no preview opens.
    const auto files =
        std::find_if(rows.begin(), rows.end(), [](const Row& r) { return r.name == "backup"sv; });
    std::vector<Row> reports;
    // One row per report case, each expected to open the report viewer once the file is free.
    for (const ReportCase& c : ReportCases())
        reports.push_back({c.entry,
                           LockFrom::Start,
                           [this, &c] {
                               Menu(c.entry, {c.choose, [](QWidget* p) { ClickButton(p, "CmdBtn_Cancel"); }});
                           },
                           {WarnBusy(u"帳票を作成できませんでした。"_s)},
                           Left::NoPress,
                           opened("Fom_ReportViewer")});
    // The report rows run after the cash book rows and before the backup, new fiscal year and
    // restore.
    rows.insert(files, reports.begin(), reports.end());

    Open();
    // Every file choice, export or import, returns the backup path.
    window->SetFileChooser(
        [this](QWidget*, const Fom_AccountBook::FileChoice&) { return std::optional(BackupPath()); });
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A lock is felt after a short wait here rather than the program's two seconds
        // (set again for every row: a restore or a new year opens a new connection).
        Mdl_Main::Connection()->setBusyTimeout(50);
        // The counts before the held pass are the baseline for both the held and the released
        // checks.
        Count();
        // Compared at the end of the row, so a failure caught anywhere in either pass fails it.
        const int caught = KmApplication::CaughtCount();
        // Each record starts empty for every row so that one row's boxes and windows cannot leak
        // into the next.
        m_messages.clear();
        m_told.clear();
        m_opened.clear();
        m_retried = false;
        m_left = Left::NoPress;
        m_refusing = true;
        // LockFrom::Start rows are held before the action begins.
        if (r.from == LockFrom::Start) Hold();
        r.act();
        // Released whether or not this row took the lock, before any check reads the file.
        Release();
        m_refusing = false;
        EXPECT_EQ(m_told, r.told);
        EXPECT_EQ(m_left, r.left);
        // The main window must still respond after the refusal, before the success pass begins.
        ExpectUsable("after the refusal");

        // Released: the same action goes through (it did already in a window left open).
        if (m_retried) {
            EXPECT_EQ(m_openAfterRetry, r.keepsOpen) << "the same press succeeds and the window closes";
        } else {
            m_opened.clear();
            // The second pass starts from the window's first press, as the user would do again.
            r.act();
        }
        // Only messages of the success itself, such as the deletion's question, are allowed here.
        EXPECT_EQ(m_messages, r.toldAfter);
        r.done();
        ExpectUsable("after the success");
        // No failure from either pass may have reached the application's last-resort handler.
        EXPECT_EQ(KmApplication::CaughtCount(), caught) << "nothing reached the last-resort net";
    }
}

} // namespace
} // namespace AccountBookWindow
