// The pick lists and trees built from a small congregation: groups, nested groups and
// members with readings in hiragana and katakana, a tree of items with and without codes,
// and three cash books; read back as a user would see them.

#include "dialogs/Mdl_BuildView.h"

#include "data/Mdl_Guid.h"
#include "data/MdlTbl_Account.h"
#include "data/MdlTbl_Item.h"
#include "data/MdlTbl_Person.h"
#include "support/TestDatabase.h"
#include "support/WidgetTestApp.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>

// Named: the test programs are built a few files at a time as one translation unit.
namespace BuildViewCases {

using namespace Qt::StringLiterals;

// Members: keys 1..; items: keys 101..; cash books: keys 201...
enum : int {
    PersonRoot = 1,
    GroupMen = 2,
    GroupWomen = 3,
    GroupChoir = 4,
    Sato = 10,
    Aoki = 11,
    Ito = 12,
    Tanaka = 13,
    Ueda = 14,
    Kimura = 15,
    ItemRoot = 101,
    Income = 102,
    Monthly = 103,
    Special = 104,
    Expense = 105,
    Misc = 106,
    Upkeep = 107,
    Light = 108,
    Cash = 201,
    Bank = 202,
    Post = 203,
};

// Adds every row in one transaction and commits only at the end. Rows go in out of order, such as
// 光熱費 before its parent 管理費 and 田中花子 between two groups, so the expected outlines show the
// builders' own ordering rather than the insertion order.
void AddCongregation(TestDatabase& db) {
    ado::Connection::Transaction transaction(*db.connection());
    // The root's parent is ado::ZeroGuid, and it is added with the flag false like the groups. The
    // expected outline tags it R, not G.
    db.addPerson(key(PersonRoot), ado::ZeroGuid, u"教会員"_s, u"キョウカイイン"_s, false);
    db.addPerson(key(GroupWomen), key(PersonRoot), u"婦人会"_s, u"フジンカイ"_s, false);
    // Root children mix groups and members. The expected tree sorts them together by reading
    // (ソウネンカイ, タナカ, フジンカイ), not groups first.
    db.addPerson(key(Tanaka), key(PersonRoot), u"田中花子"_s, u"タナカハナコ"_s);
    db.addPerson(key(GroupMen), key(PersonRoot), u"壮年会"_s, u"ソウネンカイ"_s, false);
    db.addPerson(key(Sato), key(GroupMen), u"佐藤一郎"_s, u"サトウイチロウ"_s);
    // A reading typed in hiragana sorts among the katakana ones, not after them.
    db.addPerson(key(Ito), key(GroupMen), u"伊藤三郎"_s, u"いとうさぶろう"_s);
    db.addPerson(key(Aoki), key(GroupMen), u"青木次郎"_s, u"アオキジロウ"_s);
    // The choir sits under the women's group, so it has Level 2. The combo filter "Level < 2"
    // later drops it while keeping the root and the two first-level groups.
    db.addPerson(key(GroupChoir), key(GroupWomen), u"聖歌隊"_s, u"セイカタイ"_s, false);
    db.addPerson(key(Ueda), key(GroupWomen), u"上田恵"_s, u"ウエダメグミ"_s);
    db.addPerson(key(Kimura), key(GroupChoir), u"木村静"_s, u"キムラシズカ"_s);

    // The root item has a null code. In the tree its text becomes "科目 (コード)", while the codeless
    // leaf 雑費 gets no parentheses at all.
    db.addItem(key(ItemRoot), ado::ZeroGuid, u"科目"_s, Value::null(), false);
    // Going by the filter counts below, the fifth argument is RecordableFlag (true when left out)
    // and the sixth is PayFlag. PayFlag = TRUE picks 105 to 108, and RecordableFlag = TRUE picks
    // 103, 104, 106 and 108.
    db.addItem(key(Expense), key(ItemRoot), u"支出"_s, int32_t(2000), false, true);
    db.addItem(key(Light), key(Upkeep), u"光熱費"_s, int32_t(2110), true, true);
    db.addItem(key(Upkeep), key(Expense), u"管理費"_s, int32_t(2100), false, true);
    db.addItem(key(Misc), key(Expense), u"雑費"_s, Value::null(), true, true);
    db.addItem(key(Income), key(ItemRoot), u"収入"_s, int32_t(1000), false);
    db.addItem(key(Special), key(Income), u"特別献金"_s, int32_t(1200));
    db.addItem(key(Monthly), key(Income), u"月定献金"_s, int32_t(1100));

    // The third argument is the BankFlag that "BankFlag = TRUE" counts: it picks Bank and Post, 2
    // rows, and Cash is left out when it is not given.
    db.addAccount(key(Cash), u"現金"_s);
    db.addAccount(key(Bank), u"普通預金"_s, true);
    db.addAccount(key(Post), u"郵便貯金"_s, true);
    transaction.commit();
}

// One line per node in pre-order: indentation by depth, text, tag and key number.
QStringList Outline(QTreeWidget& tree) {
    QStringList lines;
    for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it) {
        int depth = 0;
        // Depth is counted by walking parent links, so a top-level node is 0. Each level adds two
        // spaces of indentation.
        for (QTreeWidgetItem* p = (*it)->parent(); p != nullptr; p = p->parent())
            ++depth;
        const QString key = Mdl_BuildView::NodeKey(*it);
        lines << QString(depth * 2, u' ') + (*it)->text(0) + u" |"_s + Mdl_BuildView::NodeTag(*it) + u"|"_s +
                     QString::number(key.mid(25, 12).toInt(nullptr, 16));
    }
    return lines;
}

QStringList ComboTexts(const QComboBox& combo) {
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i)
        texts << combo.itemText(i);
    return texts;
}

QString KeyOf(QTreeWidgetItem* node) {
    return Mdl_BuildView::NodeKey(node);
}

// Each test gets a fresh TestDatabase filled by AddCongregation. The three table modules are then
// opened on it through static Open calls. TearDown closes them so the next test reopens them on
// its own database.
class BuildViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The widget application must exist before any QTreeWidget or QComboBox is made in a test.
        EnsureWidgetApp();
        AddCongregation(m_db);
        // Tests that add rows after SetUp call OpenModules again so the modules pick the new rows
        // up.
        OpenModules();
    }
    void TearDown() override {
        MdlTbl_Person::Close();
        MdlTbl_Item::Close();
        MdlTbl_Account::Close();
    }
    void OpenModules() {
        // ASSERT_EQ in this void helper only returns from the helper. A failed Open does not stop
        // the calling test by itself.
        ASSERT_EQ(MdlTbl_Person::Open(m_db.connection()), 0);
        ASSERT_EQ(MdlTbl_Item::Open(m_db.connection()), 0);
        ASSERT_EQ(MdlTbl_Account::Open(m_db.connection()), 0);
    }

    TestDatabase m_db;
};

// Siblings sort by reading, with hiragana folded among katakana: アオキ, いとう, サトウ gives 青木, 伊藤, 佐藤,
// whatever their keys (11, 12, 10). Groups get 【】 and the tag G, members the tag P.
TEST_F(BuildViewTest, MemberTreeShowsGroupsInBracketsAndSiblingsInReadingOrder) {
    QTreeWidget tree;
    QString select;
    ASSERT_EQ(Mdl_BuildView::BuildPersonTree(&tree, select), 0);

    EXPECT_EQ(Outline(tree), (QStringList{
                                 u"【教会員】 |R|1"_s,
                                 u"  【壮年会】 |G|2"_s,
                                 u"    青木次郎 |P|11"_s,
                                 u"    伊藤三郎 |P|12"_s,
                                 u"    佐藤一郎 |P|10"_s,
                                 u"  田中花子 |P|13"_s,
                                 u"  【婦人会】 |G|3"_s,
                                 u"    上田恵 |P|14"_s,
                                 u"    【聖歌隊】 |G|4"_s,
                                 u"      木村静 |P|15"_s,
                             }));
    // Every group node starts expanded in the member tree. The item tree below keeps all of its
    // nodes collapsed.
    for (int group : {GroupMen, GroupWomen, GroupChoir})
        EXPECT_TRUE(Mdl_BuildView::FindNode(&tree, key(group))->isExpanded()) << group;
    // An empty select is written back as Mdl_Guid::ZeroGuid(), and the root becomes current.
    EXPECT_EQ(select, Mdl_Guid::ZeroGuid());
    EXPECT_EQ(KeyOf(tree.currentItem()), key(PersonRoot));
    EXPECT_TRUE(tree.isHeaderHidden());
}

// The expected item outline has siblings in ascending code, with the codeless 雑費 ahead of 【管理費】
// (2100) although it was added after it. Non-recordable items are bracketed, and every node but
// the root is tagged N.
TEST_F(BuildViewTest, ItemTreeShowsCodesAndNonBookableItemsInBrackets) {
    QTreeWidget tree;
    QString select;
    ASSERT_EQ(Mdl_BuildView::BuildItemTree(&tree, select), 0);

    EXPECT_EQ(Outline(tree), (QStringList{
                                 u"科目 (コード) |R|101"_s,
                                 u"  【収入】 (1000) |N|102"_s,
                                 u"    月定献金 (1100) |N|103"_s,
                                 u"    特別献金 (1200) |N|104"_s,
                                 u"  【支出】 (2000) |N|105"_s,
                                 u"    雑費 |N|106"_s,
                                 u"    【管理費】 (2100) |N|107"_s,
                                 u"      光熱費 (2110) |N|108"_s,
                             }));
    for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it)
        EXPECT_FALSE((*it)->isExpanded()) << (*it)->text(0).toStdString();
    EXPECT_EQ(KeyOf(tree.currentItem()), key(ItemRoot));
}

// Each builder takes select in and out. An empty or malformed key ("{123}") becomes ZeroGuid, and
// the root is selected. A key with no node, including the lower-cased key of an existing item,
// stays as given while the root is selected, since the match is case-sensitive.
TEST_F(BuildViewTest, TreesSelectTheGivenNodeOrTheRoot) {
    struct Case {
        const char* name;
        int (*build)(QTreeWidget*, QString&);
        QString select;
        QString selected; // key of the selected node
        QString after;    // the caller's variable afterwards
    };
    // No row carries key 999, so this key never has a node.
    const QString unknown = key(999);
    const Case cases[] = {
        {"member", Mdl_BuildView::BuildPersonTree, key(Kimura), key(Kimura), key(Kimura)},
        {"member group", Mdl_BuildView::BuildPersonTree, key(GroupChoir), key(GroupChoir), key(GroupChoir)},
        {"member empty", Mdl_BuildView::BuildPersonTree, QString(), key(PersonRoot), Mdl_Guid::ZeroGuid()},
        {"member unknown", Mdl_BuildView::BuildPersonTree, unknown, key(PersonRoot), unknown},
        {"item leaf", Mdl_BuildView::BuildItemTree, key(Light), key(Light), key(Light)},
        {"item empty", Mdl_BuildView::BuildItemTree, QString(), key(ItemRoot), Mdl_Guid::ZeroGuid()},
        {"item lower case", Mdl_BuildView::BuildItemTree, key(Upkeep).toLower(), key(ItemRoot),
         key(Upkeep).toLower()},
        {"flat", Mdl_BuildView::BuildFlatItemTree, key(Special), key(Special), key(Special)},
        {"flat empty", Mdl_BuildView::BuildFlatItemTree, QString(), key(ItemRoot), Mdl_Guid::ZeroGuid()},
        {"flat short", Mdl_BuildView::BuildFlatItemTree, u"{123}"_s, key(ItemRoot), Mdl_Guid::ZeroGuid()},
        {"other", Mdl_BuildView::BuildOtherAccountTree, key(Post), key(Post), key(Post)},
        {"other empty", Mdl_BuildView::BuildOtherAccountTree, QString(), key(Bank), Mdl_Guid::ZeroGuid()},
        {"other excluded", Mdl_BuildView::BuildOtherAccountTree, key(Cash), key(Bank), key(Cash)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTreeWidget tree;
        QString select = c.select;
        ASSERT_EQ(c.build(&tree, select), 0);
        EXPECT_EQ(KeyOf(tree.currentItem()), c.selected);
        // Exactly one node may be selected: the current node, with no other left over from the
        // build.
        ASSERT_EQ(tree.selectedItems().size(), 1);
        EXPECT_EQ(KeyOf(tree.selectedItems().front()), c.selected);
        EXPECT_EQ(select, c.after);
    }
}

// Three hundred extra members under the root have readings "ン000" to "ン299". These sort after
// every other root child, so key(1150), reading ン150, lies far below a 200-pixel-high viewport and
// can only be seen by scrolling.
TEST_F(BuildViewTest, SelectedLeafIsScrolledToTheMiddleOfALongTree) {
    {
        ado::Connection::Transaction transaction(*m_db.connection());
        for (int n = 0; n < 300; ++n)
            m_db.addPerson(key(1000 + n), key(PersonRoot), u"会員%1"_s.arg(n, 3, 10, QChar(u'0')),
                           u"ン%1"_s.arg(n, 3, 10, QChar(u'0')));
        transaction.commit();
    }
    OpenModules();

    // As a window's Load fills it: a tree placed in a window that is not shown yet, and
    // one filled again while the window is on screen.
    for (bool shownFirst : {true, false}) {
        SCOPED_TRACE(shownFirst ? "window shown while filled" : "window shown after filling");
        QWidget window;
        window.resize(400, 300);
        // The tree is owned by window and is deleted with it at the end of each pass.
        auto* tree = new QTreeWidget(&window);
        tree->setGeometry(10, 10, 300, 200);
        if (shownFirst) window.show();
        QString select = key(1150);
        ASSERT_EQ(Mdl_BuildView::BuildPersonTree(tree, select), 0);
        if (!shownFirst) window.show();
        // Pending layout and scroll requests run here, before the item rectangle is measured.
        QApplication::processEvents();

        QTreeWidgetItem* node = tree->currentItem();
        ASSERT_EQ(KeyOf(node), key(1150));
        const QRect rect = tree->visualItemRect(node);
        const int middle = tree->viewport()->height() / 2;
        EXPECT_TRUE(tree->viewport()->rect().contains(rect)) << rect.top();
        // "Middle" means the row's centre is within one row height of the viewport's vertical
        // centre.
        EXPECT_LE(std::abs(rect.center().y() - middle), rect.height()) << rect.top();
    }
}

// Key 900 names no row, so 50 has no parent node and 51 hangs under 50. Both are stored with an
// explicit Index and Level. The tree keeps the other ten nodes and falls back to the root because
// key 51 has no node.
TEST_F(BuildViewTest, MemberTreeLeavesOutRowsWhoseParentHasNoNode) {
    // A member whose group was deleted keeps its stored Index; its own child follows it.
    m_db.addPerson({.guid = key(50),
                    .parentGuid = key(900),
                    .name = u"孤児"_s,
                    .pronunciation = u"コジ"_s,
                    .naturalFlag = false,
                    .index = int32_t(50),
                    .level = int32_t(1)});
    m_db.addPerson({.guid = key(51),
                    .parentGuid = key(50),
                    .name = u"孤児の子"_s,
                    .pronunciation = u"コジノコ"_s,
                    .index = int32_t(51),
                    .level = int32_t(2)});
    OpenModules();
    // Twelve rows are present: the ten of the congregation plus the two without a place in the
    // tree.
    ASSERT_EQ(MdlTbl_Person::RecordNum(), 12);

    QTreeWidget tree;
    QString select = key(51);
    ASSERT_EQ(Mdl_BuildView::BuildPersonTree(&tree, select), 0);
    EXPECT_EQ(Outline(tree).size(), 10);
    EXPECT_EQ(Mdl_BuildView::FindNode(&tree, key(50)), nullptr);
    EXPECT_EQ(Mdl_BuildView::FindNode(&tree, key(51)), nullptr);
    EXPECT_EQ(KeyOf(tree.currentItem()), key(PersonRoot));
}

// Unlike a filtered tree whose first row is not the root, which is refused with 2, an orphan row
// sorted ahead of the root is only skipped. The rest of the tree builds and the requested member
// stays selected.
TEST_F(BuildViewTest, AnOrphanBeforeTheRootLeavesTheRestOfTheTreeShown) {
    // A group whose parent is gone, with a member, stored as a restore leaves them; then
    // the group's Index is put before the root's, as it stood before the tree pass knew.
    m_db.addPerson(key(50), key(900), u"孤立会"_s, u"コリツカイ"_s, false);
    m_db.addPerson(key(51), key(50), u"孤立会員"_s, u"コリツカイイン"_s);
    OpenModules();
    ASSERT_EQ(MdlTbl_Person::Search(u"Guid = "_s + key(50)), 0);
    int32_t level = 0;
    ASSERT_EQ(MdlTbl_Person::InqLevel(level), 0);
    // Level -1 is what the tree pass stores for a row it could not place under the root.
    EXPECT_EQ(level, -1) << "the tree pass marks a row outside the tree";
    // Index -5 sorts the orphan group before the root's Index. The MoveFirst check below confirms
    // that it is now the first row.
    ASSERT_EQ(MdlTbl_Person::SetIndex(-5), 0);
    ASSERT_EQ(MdlTbl_Person::Update(), 0);
    ASSERT_EQ(MdlTbl_Person::Requery(), 0);
    QString first;
    ASSERT_EQ(MdlTbl_Person::MoveFirst(), 0);
    ASSERT_EQ(MdlTbl_Person::InqGuid(first), 0);
    ASSERT_EQ(first, key(50));

    QTreeWidget tree;
    QString select = key(Kimura);
    ASSERT_EQ(Mdl_BuildView::BuildPersonTree(&tree, select), 0);
    EXPECT_EQ(Outline(tree).size(), 10);
    EXPECT_EQ(Mdl_BuildView::FindNode(&tree, key(50)), nullptr);
    EXPECT_EQ(Mdl_BuildView::FindNode(&tree, key(51)), nullptr);
    EXPECT_EQ(KeyOf(tree.currentItem()), key(Kimura));

    // Nor is the group offered as a parent.
    QComboBox combo;
    QStringList keys;
    QString parent = key(PersonRoot);
    // The orphan group's Level of -1 passes "Level < 2", so the filter yields 4 rows here against
    // 3 in the congregation alone. The combo still lists only the three placed groups.
    ASSERT_EQ(MdlTbl_Person::SetFilter(u"NaturalFlag = FALSE AND Level < 2"_s), 4);
    ASSERT_EQ(Mdl_BuildView::BuildPersonCombo(&combo, keys, parent), 0);
    // The module filter is shared and the builders leave it as found, so the caller clears it.
    MdlTbl_Person::SetFilter(QString());
    EXPECT_EQ(ComboTexts(combo), (QStringList{u"【教会員】"_s, u"【壮年会】"_s, u"【婦人会】"_s}));
    EXPECT_FALSE(keys.contains(key(50)));
    EXPECT_EQ(combo.currentIndex(), 0);
}

// A hidden parent takes its whole subtree with it. Without 婦人会, the rows 上田恵, 【聖歌隊】 and 木村静 go
// too, and the requested Kimura falls back to the root. Without 管理費, 光熱費 is gone, leaving 8 - 2 =
// 6 item nodes.
TEST_F(BuildViewTest, TreesLeaveOutRowsWhoseParentTheFilterHides) {
    QTreeWidget members;
    QString select = key(Kimura);
    ASSERT_GT(MdlTbl_Person::SetFilter(u"Guid <> "_s + key(GroupWomen)), 0);
    ASSERT_EQ(Mdl_BuildView::BuildPersonTree(&members, select), 0);
    EXPECT_EQ(Outline(members), (QStringList{
                                    u"【教会員】 |R|1"_s,
                                    u"  【壮年会】 |G|2"_s,
                                    u"    青木次郎 |P|11"_s,
                                    u"    伊藤三郎 |P|12"_s,
                                    u"    佐藤一郎 |P|10"_s,
                                    u"  田中花子 |P|13"_s,
                                }));
    EXPECT_EQ(KeyOf(members.currentItem()), key(PersonRoot));

    QTreeWidget items;
    QString none;
    ASSERT_GT(MdlTbl_Item::SetFilter(u"Guid <> "_s + key(Upkeep)), 0);
    ASSERT_EQ(Mdl_BuildView::BuildItemTree(&items, none), 0);
    EXPECT_EQ(Outline(items).size(), 6);
    EXPECT_EQ(Mdl_BuildView::FindNode(&items, key(Light)), nullptr);
}

// With RecordableFlag = TRUE the first row is 月定献金, not the root, so the tree builders return 2.
// The flat list shows the same four rows unindented with no root and accepts the selection.
TEST_F(BuildViewTest, TreesRefuseAFirstRowThatIsNoRootButTheFlatListTakesIt) {
    ASSERT_EQ(MdlTbl_Item::SetFilter(u"RecordableFlag = TRUE"_s), 4);
    QTreeWidget tree;
    QString select;
    EXPECT_EQ(Mdl_BuildView::BuildItemTree(&tree, select), 2);

    QTreeWidget flat;
    select = key(Light);
    ASSERT_EQ(Mdl_BuildView::BuildFlatItemTree(&flat, select), 0);
    EXPECT_EQ(Outline(flat), (QStringList{
                                 u"月定献金 (1100) |N|103"_s,
                                 u"特別献金 (1200) |N|104"_s,
                                 u"雑費 |N|106"_s,
                                 u"光熱費 (2110) |N|108"_s,
                             }));
    EXPECT_EQ(KeyOf(flat.currentItem()), key(Light));

    ASSERT_EQ(MdlTbl_Person::SetFilter(u"NaturalFlag = TRUE"_s), 6);
    // Only the six members pass "NaturalFlag = TRUE", so the first row is no root and the member
    // tree is refused too.
    EXPECT_EQ(Mdl_BuildView::BuildPersonTree(&tree, select), 2);
}

TEST_F(BuildViewTest, TreeOfTheRootAloneHasOneSelectedNode) {
    ASSERT_EQ(MdlTbl_Person::SetFilter(u"Guid = "_s + key(PersonRoot)), 1);
    QTreeWidget tree;
    QString select;
    ASSERT_EQ(Mdl_BuildView::BuildPersonTree(&tree, select), 0);
    EXPECT_EQ(Outline(tree), QStringList{u"【教会員】 |R|1"_s});
    EXPECT_EQ(KeyOf(tree.currentItem()), key(PersonRoot));
}

// Each builder returns 2 for a null control, for a module whose filter matches nothing and for a
// closed module. The tree is left without top-level nodes in these cases.
TEST_F(BuildViewTest, BuildersRefuseAMissingControlOrAnEmptyModule) {
    QString select;
    QStringList keys;
    EXPECT_EQ(Mdl_BuildView::BuildPersonCombo(nullptr, keys, select), 2);
    EXPECT_EQ(Mdl_BuildView::BuildItemTree(nullptr, select), 2);
    EXPECT_EQ(Mdl_BuildView::BuildOtherAccountTree(nullptr, select), 2);
    EXPECT_EQ(Mdl_BuildView::BuildFlatItemTree(nullptr, select), 2);

    ASSERT_EQ(MdlTbl_Item::SetFilter(u"Code = 9999"_s), 0);
    QComboBox combo;
    QTreeWidget tree;
    EXPECT_EQ(Mdl_BuildView::BuildItemCombo(&combo, keys, select), 2);
    EXPECT_EQ(Mdl_BuildView::BuildItemTree(&tree, select), 2);
    EXPECT_EQ(Mdl_BuildView::BuildFlatItemTree(&tree, select), 2);
    EXPECT_EQ(tree.topLevelItemCount(), 0);

    MdlTbl_Person::Close();
    EXPECT_EQ(Mdl_BuildView::BuildPersonTree(&tree, select), 2);
}

TEST_F(BuildViewTest, CombosListTheFilteredRowsWithTheirKeys) {
    QComboBox combo;
    // The stale entry shows that the builder replaces keys rather than appending to them.
    // Afterwards keys[i] is the key of combo item i.
    QStringList keys{u"stale"_s};
    QString select = key(GroupWomen);
    ASSERT_EQ(MdlTbl_Person::SetFilter(u"NaturalFlag = FALSE AND Level < 2"_s), 3);
    ASSERT_EQ(Mdl_BuildView::BuildPersonCombo(&combo, keys, select), 0);
    EXPECT_EQ(ComboTexts(combo), (QStringList{u"【教会員】"_s, u"【壮年会】"_s, u"【婦人会】"_s}));
    EXPECT_EQ(keys, (QStringList{key(PersonRoot), key(GroupMen), key(GroupWomen)}));
    // Index 2 is 【婦人会】, the entry whose key matches select.
    EXPECT_EQ(combo.currentIndex(), 2);

    select = key(Ito);
    ASSERT_EQ(MdlTbl_Person::SetFilter(u"ParentGuid = "_s + key(GroupMen)), 3);
    ASSERT_EQ(Mdl_BuildView::BuildPersonCombo(&combo, keys, select), 0);
    EXPECT_EQ(ComboTexts(combo), (QStringList{u"青木次郎"_s, u"伊藤三郎"_s, u"佐藤一郎"_s}));
    EXPECT_EQ(combo.currentIndex(), 1);

    select.clear();
    // An empty select leaves the combo with no current entry (-1) and is written back as ZeroGuid.
    // The items keep module order: 2000, then the codeless 雑費, then 2100 and 2110.
    ASSERT_EQ(MdlTbl_Item::SetFilter(u"PayFlag = TRUE"_s), 4);
    ASSERT_EQ(Mdl_BuildView::BuildItemCombo(&combo, keys, select), 0);
    EXPECT_EQ(ComboTexts(combo),
              (QStringList{u"【支出】 (2000)"_s, u"雑費"_s, u"【管理費】 (2100)"_s, u"光熱費 (2110)"_s}));
    EXPECT_EQ(keys, (QStringList{key(Expense), key(Misc), key(Upkeep), key(Light)}));
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(select, Mdl_Guid::ZeroGuid());

    select = key(Bank);
    ASSERT_EQ(Mdl_BuildView::BuildAccountCombo(&combo, keys, select), 0);
    EXPECT_EQ(ComboTexts(combo), (QStringList{u"現金"_s, u"普通預金"_s, u"郵便貯金"_s}));
    EXPECT_EQ(combo.currentIndex(), 1);

    // The key is matched case-sensitively, so the lower-cased Bank key selects nothing.
    select = key(Bank).toLower();
    ASSERT_EQ(Mdl_BuildView::BuildAccountCombo(&combo, keys, select), 0);
    EXPECT_EQ(combo.currentIndex(), -1);
}

// Filling the combo must not emit currentIndexChanged for intermediate indexes such as 0. Only the
// final index 2 (郵便貯金) reaches the slot.
TEST_F(BuildViewTest, ComboAnnouncesOnlyItsFinalSelection) {
    QComboBox combo;
    QList<int> announced;
    QObject::connect(&combo, &QComboBox::currentIndexChanged, [&](int index) { announced << index; });
    QStringList keys;
    QString select = key(Post);
    ASSERT_EQ(Mdl_BuildView::BuildAccountCombo(&combo, keys, select), 0);
    EXPECT_EQ(announced, QList<int>{2});
}

// Each builder walks the module's rows but must restore both the caller's filter and current row.
// Rows is the filtered count, and current is the row the caller stood on before the build.
TEST_F(BuildViewTest, BuildersLeaveTheSharedCursorAndFilterAsTheCallerLeftThem) {
    struct Case {
        const char* name;
        std::function<int(QString&)> build;
        std::function<int32_t(const QString&)> setFilter;
        std::function<int(const QString&)> search;
        std::function<int(QString&)> inqGuid;
        QString filter;
        int32_t rows;
        int current;
    };
    QComboBox combo;
    QTreeWidget tree;
    QStringList keys;
    const Case cases[] = {
        {"person combo", [&](QString& s) { return Mdl_BuildView::BuildPersonCombo(&combo, keys, s); },
         MdlTbl_Person::SetFilter, MdlTbl_Person::Search, MdlTbl_Person::InqGuid, u"NaturalFlag = TRUE"_s, 6,
         Ito},
        {"item combo", [&](QString& s) { return Mdl_BuildView::BuildItemCombo(&combo, keys, s); },
         MdlTbl_Item::SetFilter, MdlTbl_Item::Search, MdlTbl_Item::InqGuid, u"PayFlag = TRUE"_s, 4, Upkeep},
        {"account combo", [&](QString& s) { return Mdl_BuildView::BuildAccountCombo(&combo, keys, s); },
         MdlTbl_Account::SetFilter, MdlTbl_Account::Search, MdlTbl_Account::InqGuid, u"BankFlag = TRUE"_s, 2,
         Post},
        {"person tree", [&](QString& s) { return Mdl_BuildView::BuildPersonTree(&tree, s); },
         MdlTbl_Person::SetFilter, MdlTbl_Person::Search, MdlTbl_Person::InqGuid, u"Guid <> "_s + key(Kimura),
         9, Ueda},
        {"item tree", [&](QString& s) { return Mdl_BuildView::BuildItemTree(&tree, s); },
         MdlTbl_Item::SetFilter, MdlTbl_Item::Search, MdlTbl_Item::InqGuid, u"PayFlag = TRUE OR Level = 0"_s,
         5, Misc},
        {"flat item tree", [&](QString& s) { return Mdl_BuildView::BuildFlatItemTree(&tree, s); },
         MdlTbl_Item::SetFilter, MdlTbl_Item::Search, MdlTbl_Item::InqGuid, u"RecordableFlag = TRUE"_s, 4,
         Special},
        {"other account tree", [&](QString& s) { return Mdl_BuildView::BuildOtherAccountTree(&tree, s); },
         MdlTbl_Account::SetFilter, MdlTbl_Account::Search, MdlTbl_Account::InqGuid, QString(), 3, Bank},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.setFilter(c.filter), c.rows);
        ASSERT_EQ(c.search(u"Guid = "_s + key(c.current)), 0);
        QString select;
        ASSERT_EQ(c.build(select), 0);
        QString guid;
        ASSERT_EQ(c.inqGuid(guid), 0);
        EXPECT_EQ(guid, key(c.current));
        // The filter is still in force: setting it again gives the same count, and the
        // caller's own clearing gives every row.
        EXPECT_EQ(c.setFilter(c.filter), c.rows);
        // Clearing the filter must give more rows than the filtered count. For the account case
        // the filter is already empty, so 3 rows are compared against 3 - 1 = 2.
        EXPECT_GT(c.setFilter(QString()), c.rows - (c.filter.isEmpty() ? 1 : 0));
    }
}

// When Bank is both the only filtered row and the current one, nothing is left to show. The stale
// "old" node must still be removed.
TEST_F(BuildViewTest, OtherAccountTreeWithOnlyTheActiveCashBookIsEmpty) {
    ASSERT_EQ(MdlTbl_Account::SetFilter(u"Guid = "_s + key(Bank)), 1);
    QTreeWidget tree;
    tree.addTopLevelItem(new QTreeWidgetItem(QStringList{u"old"_s}));
    QString select;
    ASSERT_EQ(Mdl_BuildView::BuildOtherAccountTree(&tree, select), 0);
    EXPECT_EQ(tree.topLevelItemCount(), 0);

    ASSERT_EQ(MdlTbl_Account::SetFilter(QString()), 3);
    ASSERT_EQ(MdlTbl_Account::Search(u"Guid = "_s + key(Post)), 0);
    // Post is now current and left out, so Cash and Bank remain, with an empty tag. Select was set
    // to ZeroGuid by the first call, so the first book, Cash, becomes current.
    ASSERT_EQ(Mdl_BuildView::BuildOtherAccountTree(&tree, select), 0);
    EXPECT_EQ(Outline(tree), (QStringList{u"現金 ||201"_s, u"普通預金 ||202"_s}));
    EXPECT_EQ(KeyOf(tree.currentItem()), key(Cash));
}

// The database holds 40 groups and 20,000 members, 20,051 rows in all. Readings are zero-padded to
// three digits so that member order within a group is numeric. The time limit is loose and only
// catches a build that grows much faster than linearly.
TEST_F(BuildViewTest, LargeMemberTreeBuildsInLinearTime) {
    // 40 groups of 500 members each.
    {
        ado::Connection::Transaction transaction(*m_db.connection());
        for (int g = 0; g < 40; ++g) {
            m_db.addPerson(key(10000 + g), key(PersonRoot), u"組%1"_s.arg(g), u"クミ%1"_s.arg(g), false);
            for (int m = 0; m < 500; ++m)
                m_db.addPerson(key(20000 + g * 500 + m), key(10000 + g), u"会員%1"_s.arg(m),
                               u"カイイン%1"_s.arg(m, 3, 10, QChar(u'0')));
        }
        transaction.commit();
    }
    OpenModules();
    QTreeWidget tree;
    tree.resize(300, 400);
    tree.show();
    // Key 39,770 is member 250 of the last group, deep in the tree, so finding and scrolling to it
    // are both measured.
    QString select = key(20000 + 39 * 500 + 250);
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(Mdl_BuildView::BuildPersonTree(&tree, select), 0);
    const qint64 elapsed = timer.elapsed();
    // RecordProperty writes the time to the gtest report, and the printf shows it in the console
    // output.
    RecordProperty("BuildPersonTree20k_ms", QString::number(elapsed).toStdString());
    std::printf("BuildPersonTree over %d rows: %lld ms\n", int(MdlTbl_Person::RecordNum()), elapsed);
    EXPECT_EQ(KeyOf(tree.currentItem()), select);
    EXPECT_LT(elapsed, 15000);
}

} // namespace BuildViewCases
