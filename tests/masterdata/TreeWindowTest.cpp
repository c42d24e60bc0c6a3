#include "MasterDataFixture.h"

#include "data/MdlTbl_Person.h"
#include "masterdata/Fom_Item.h"
#include "masterdata/Fom_Member.h"
#include "platform/forms/MsgBox.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTimer>

#include <functional>

namespace MasterData {
namespace {

using namespace Qt::StringLiterals;

class TreeWindowTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // A box nobody expects fails the test instead of waiting for a click.
        MsgBox::SetResponder([](const QString&, const QString& prompt, int) {
            ADD_FAILURE() << prompt.toStdString();
            return int(MsgBox::Ok);
        });
    }
    void TearDown() override {
        MsgBox::SetResponder({});
        Fixture::TearDown();
    }

    /// Acts on the next modal dialog as soon as it shows (the caller then clicks the
    /// button that runs it); the dialog's own buttons close it.
    static void WhenModal(std::function<void(QWidget&)> act) {
        auto* timer = new QTimer;
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [timer, act] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || !modal->isVisible()) return;
            timer->stop();
            timer->deleteLater();
            act(*modal);
        });
        timer->start();
    }

    static QTreeWidget* Tree(QWidget& w, const char* name) {
        return Child<QTreeWidget>(w, QString::fromLatin1(name));
    }
    static void Choose(QTreeWidget* tree, const QString& key) {
        QTreeWidgetItem* node = Mdl_BuildView::FindNode(tree, key);
        ASSERT_NE(node, nullptr);
        tree->setCurrentItem(node);
    }
    /// The texts of a node's children, in order.
    static QStringList Children(QTreeWidget* tree, const QString& key) {
        QStringList texts;
        QTreeWidgetItem* node = Mdl_BuildView::FindNode(tree, key);
        for (int i = 0; node && i < node->childCount(); ++i)
            texts << node->child(i)->text(0);
        return texts;
    }
    int32_t StoredLevel(const QString& table, const QString& guid) {
        return Stored(table, u"Level"_s, guid).toLong().value_or(-1);
    }
};

TEST_F(TreeWindowTest, MemberTreeShowsCountsAndOffersDeletionOnlyForEmptyGroupsAndMembers) {
    OpenAll();
    Fom_Member window;
    ASSERT_EQ(Open(window), 2);
    EXPECT_EQ(window.windowTitle(), u"会員情報"_s);
    QTreeWidget* tree = Tree(window, "TreViw_Member");
    EXPECT_EQ(tree->topLevelItem(0)->text(0), u"【会員】"_s);
    EXPECT_EQ(Children(tree, K(PersonRoot)), (QStringList{u"佐藤花子"_s, u"【青年会】"_s}));
    EXPECT_EQ(Label(window, "Lbl_MemberNum")->text(), u"会員数：2"_s);
    EXPECT_EQ(Label(window, "Lbl_GroupNum")->text(), u"グループ数：1"_s);

    struct Case {
        int node;
        bool detail, remove;
    } cases[] = {{PersonRoot, true, false}, {Youth, true, false}, {Yamada, true, true}, {Sato, true, true}};
    for (const Case& c : cases) {
        Choose(tree, K(c.node));
        EXPECT_EQ(Button(window, "CmdBtn_Detail")->isEnabled(), c.detail) << c.node;
        EXPECT_EQ(Button(window, "CmdBtn_Delete")->isEnabled(), c.remove) << c.node;
        EXPECT_TRUE(Button(window, "CmdBtn_MemberAdd")->isEnabled());
        EXPECT_TRUE(Button(window, "CmdBtn_GroupAdd")->isEnabled());
    }
    EXPECT_EQ(MdlTbl_Person::RecordNum(), 4) << "no filter is left behind";
}

TEST_F(TreeWindowTest, NewMemberFromAMemberGoesToItsGroupOrTheOneChosenAndClosingMendsItsLevel) {
    OpenAll();
    Fom_Member window;
    ASSERT_EQ(Open(window), 2);
    QTreeWidget* tree = Tree(window, "TreViw_Member");
    Choose(tree, K(Yamada));

    QString preselected;
    WhenModal([&](QWidget& adder) {
        preselected = Child<QComboBox>(adder, u"CmbBox_Parent"_s)->currentText();
        Box(adder, "TxtBox_Name")->insert(u"鈴木一郎"_s);
        Box(adder, "TxtBox_Pronunciation")->insert(u"スズキイチロウ"_s);
        Button(adder, "CmdBtn_Ok")->click();
    });
    Button(window, "CmdBtn_MemberAdd")->click();
    EXPECT_EQ(preselected, u"【青年会】"_s);
    EXPECT_EQ(Children(tree, K(Youth)), (QStringList{u"山田太郎"_s, u"鈴木一郎"_s}));
    EXPECT_EQ(Mdl_BuildView::NodeKey(tree->currentItem()), K(Yamada)) << "the selection does not change";
    EXPECT_EQ(Label(window, "Lbl_MemberNum")->text(), u"会員数：3"_s);

    // With a group preselected the user may choose the root instead.
    Choose(tree, K(Youth));
    WhenModal([&](QWidget& adder) {
        auto* parent = Child<QComboBox>(adder, u"CmbBox_Parent"_s);
        parent->setCurrentIndex(parent->findText(u"【会員】"_s));
        Box(adder, "TxtBox_Name")->insert(u"高橋"_s);
        Box(adder, "TxtBox_Pronunciation")->insert(u"タカハシ"_s);
        Button(adder, "CmdBtn_Ok")->click();
    });
    Button(window, "CmdBtn_MemberAdd")->click();
    ASSERT_TRUE(Children(tree, K(PersonRoot)).contains(u"高橋"_s));
    const QString added = Mdl_BuildView::NodeKey(Mdl_BuildView::FindNode(tree, K(PersonRoot))->child(2));
    EXPECT_EQ(Stored(u"PersonTable"_s, u"ParentGuid"_s, added).toString(), K(PersonRoot));
    EXPECT_EQ(StoredLevel(u"PersonTable"_s, added), 2)
        << "provisional: the level of the preselected group + 1";
    EXPECT_EQ(db.count(u"NaturalPersonTable"_s), 2);
    window.Unload();
    EXPECT_EQ(StoredLevel(u"PersonTable"_s, added), 1) << "closing runs the tree pass";
}

TEST_F(TreeWindowTest, NewGroupGoesUnderTheRootWhateverIsSelected) {
    OpenAll();
    Fom_Member window;
    ASSERT_EQ(Open(window), 2);
    QTreeWidget* tree = Tree(window, "TreViw_Member");
    Choose(tree, K(Yamada));
    WhenModal([&](QWidget& adder) {
        EXPECT_EQ(adder.windowTitle(), u"新規グループの登録"_s);
        Box(adder, "TxtBox_Name")->insert(u"婦人会"_s);
        Button(adder, "CmdBtn_Ok")->click();
    });
    Button(window, "CmdBtn_GroupAdd")->click();
    EXPECT_EQ(Children(tree, K(PersonRoot)).last(), u"【婦人会】"_s);
    EXPECT_EQ(Label(window, "Lbl_GroupNum")->text(), u"グループ数：2"_s);
}

TEST_F(TreeWindowTest, DialogThatCannotOpenIsReportedAndChangesNothing) {
    OpenAll(); // 佐藤花子 has no NaturalPersonTable row
    QStringList prompts;
    MsgBox::SetResponder([&](const QString& title, const QString& prompt, int style) {
        prompts << title + u"|"_s + prompt + u"|"_s + QString::number(style);
        return int(MsgBox::Ok);
    });
    Fom_Member window;
    ASSERT_EQ(Open(window), 2);
    QTreeWidget* tree = Tree(window, "TreViw_Member");
    Choose(tree, K(Sato));
    Button(window, "CmdBtn_Detail")->click();
    EXPECT_EQ(prompts, QStringList{u"KM|初期化失敗-|0"_s});
    EXPECT_EQ(Children(tree, K(PersonRoot)), (QStringList{u"佐藤花子"_s, u"【青年会】"_s}));
}

TEST_F(TreeWindowTest, DeletionSelectsThePreviousSiblingElseTheParent) {
    db.addPerson(K(40), K(Youth), u"伊藤"_s, u"いとう"_s);
    db.addNaturalPerson({.guid = K(40)});
    db.addNaturalPerson({.guid = K(Yamada)});
    OpenAll();
    Fom_Member window;
    ASSERT_EQ(Open(window), 2);
    QTreeWidget* tree = Tree(window, "TreViw_Member");
    const auto remove = [&](int n) {
        Choose(tree, K(n));
        WhenModal([](QWidget& deleter) {
            ASSERT_EQ(deleter.objectName(), u"Fom_MemberDeleter"_s);
            Button(deleter, "CmdBtn_Ok")->click();
        });
        Button(window, "CmdBtn_Delete")->click();
    };
    remove(Yamada); // 伊藤 comes first in reading order, 山田 second
    EXPECT_EQ(Mdl_BuildView::NodeKey(window.CurrentNode()), K(40));
    remove(40);
    EXPECT_EQ(Mdl_BuildView::NodeKey(window.CurrentNode()), K(Youth));
    EXPECT_TRUE(Button(window, "CmdBtn_Delete")->isEnabled()) << "the group is empty now";
    EXPECT_EQ(Label(window, "Lbl_MemberNum")->text(), u"会員数：1"_s);
}

TEST_F(TreeWindowTest, MemberWindowOpensOnAFileWithAMemberWhoseGroupIsGone) {
    // As a restore leaves them: no Index, no Level, the group's parent no row.
    db.addPerson(K(60), K(99), u"旧会"_s, u"あ"_s, false);
    db.addPerson(K(61), K(60), u"旧会員"_s, u"あい"_s);
    OpenAll();
    Fom_Member window;
    ASSERT_EQ(Open(window), 2);
    QTreeWidget* tree = Tree(window, "TreViw_Member");
    EXPECT_EQ(tree->topLevelItem(0)->text(0), u"【会員】"_s);
    EXPECT_EQ(Children(tree, K(PersonRoot)), (QStringList{u"佐藤花子"_s, u"【青年会】"_s}));
    EXPECT_EQ(Children(tree, K(Youth)), QStringList{u"山田太郎"_s});
    EXPECT_EQ(Mdl_BuildView::FindNode(tree, K(61)), nullptr);
    EXPECT_EQ(Label(window, "Lbl_MemberNum")->text(), u"会員数：2"_s);
    EXPECT_EQ(Label(window, "Lbl_GroupNum")->text(), u"グループ数：1"_s);
    window.Unload();
    // The rows stay in the file: they are the user's data.
    EXPECT_EQ(db.count(u"PersonTable"_s), 6);
    EXPECT_EQ(StoredLevel(u"PersonTable"_s, K(61)), -1);
}

TEST_F(TreeWindowTest, DeletingAGroupThatJustGotAMemberIsRefused) {
    db.addPerson(K(40), K(PersonRoot), u"婦人会"_s, u"ふじんかい"_s, false);
    OpenAll();
    Fom_Member window;
    ASSERT_EQ(Open(window), 2);
    QTreeWidget* tree = Tree(window, "TreViw_Member");
    Choose(tree, K(40));
    EXPECT_TRUE(Button(window, "CmdBtn_Delete")->isEnabled()) << "an empty group";
    WhenModal([&](QWidget& adder) {
        Box(adder, "TxtBox_Name")->insert(u"鈴木"_s);
        Box(adder, "TxtBox_Pronunciation")->insert(u"スズキ"_s);
        Button(adder, "CmdBtn_Ok")->click();
    });
    Button(window, "CmdBtn_MemberAdd")->click();
    ASSERT_EQ(Children(tree, K(40)), QStringList{u"鈴木"_s});
    EXPECT_FALSE(Button(window, "CmdBtn_Delete")->isEnabled()) << "the buttons follow the patched tree";

    // And the deleter refuses it on its own, whatever a button said.
    WhenModal([](QWidget& deleter) {
        EXPECT_FALSE(Button(deleter, "CmdBtn_Ok")->isEnabled());
        Button(deleter, "CmdBtn_Ok")->click();
        Button(deleter, "CmdBtn_Cancel")->click();
    });
    Button(window, "CmdBtn_Delete")->setEnabled(true);
    Button(window, "CmdBtn_Delete")->click();
    EXPECT_NE(Mdl_BuildView::FindNode(tree, K(40)), nullptr);
    EXPECT_EQ(db.count(u"PersonTable"_s), 6);
    EXPECT_EQ(Label(window, "Lbl_MemberNum")->text(), u"会員数：3"_s);
}

TEST_F(TreeWindowTest, ItemTreeButtonsFollowTheKindOfNode) {
    db.addItem(K(41), K(ItemRoot), u"空"_s, Value::null(), false);
    OpenAll();
    Fom_Item window;
    ASSERT_EQ(Open(window), 2);
    EXPECT_EQ(window.windowTitle(), u"科目設定"_s);
    QTreeWidget* tree = Tree(window, "TreViw_Item");
    EXPECT_EQ(Label(window, "Lbl_NormalItemNum")->text(), u"科目数：12"_s);
    EXPECT_EQ(Label(window, "Lbl_ItemGroupNum")->text(), u"グループ数：3"_s);
    struct Case {
        int node;
        bool add, remove, detail;
    } cases[] = {{ItemRoot, true, false, false},
                 {IncomeGroup, true, false, true},
                 {41, true, true, true},
                 {Office, false, true, true},
                 {PayLoose, false, true, true}};
    for (const Case& c : cases) {
        Choose(tree, K(c.node));
        EXPECT_EQ(Button(window, "CmdBtn_Add")->isEnabled(), c.add) << c.node;
        EXPECT_EQ(Button(window, "CmdBtn_Delete")->isEnabled(), c.remove) << c.node;
        EXPECT_EQ(Button(window, "CmdBtn_Detail")->isEnabled(), c.detail) << c.node;
    }
}

TEST_F(TreeWindowTest, NewItemsShowTheirCodeAndKindAndChangedItemsTheirNewText) {
    OpenAll();
    Fom_Item window;
    ASSERT_EQ(Open(window), 2);
    QTreeWidget* tree = Tree(window, "TreViw_Item");
    struct Case {
        QString name, code;
        bool group;
        QString shown;
    } cases[] = {{u"献品"_s, QString(), false, u"献品"_s},
                 {u"基金"_s, QString(), true, u"【基金】"_s},
                 {u"雑"_s, u"0"_s, false, u"雑 (0)"_s},
                 {u"利息"_s, u"0042"_s, false, u"利息 (42)"_s}};
    for (const Case& c : cases) {
        Choose(tree, K(ItemRoot));
        WhenModal([&](QWidget& adder) {
            Box(adder, "TxtBox_Name")->insert(c.name);
            Type(Box(adder, "TxtBox_Code"), c.code);
            if (c.group) Child<QRadioButton>(adder, u"aOptBtn_Recordable_1"_s)->click();
            Button(adder, "CmdBtn_Ok")->click();
        });
        Button(window, "CmdBtn_Add")->click();
        EXPECT_EQ(Children(tree, K(ItemRoot)).last(), c.shown);
        EXPECT_EQ(tree->currentItem()->text(0), c.shown) << "the new node is selected";
    }
    EXPECT_EQ(Label(window, "Lbl_NormalItemNum")->text(), u"科目数：15"_s);

    Choose(tree, K(Office));
    WhenModal([](QWidget& modifier) {
        Box(modifier, "TxtBox_Name")->setText(u"事務用品費"_s);
        Box(modifier, "TxtBox_Code")->clear();
        Button(modifier, "CmdBtn_Ok")->click();
    });
    Button(window, "CmdBtn_Detail")->click();
    EXPECT_EQ(tree->currentItem()->text(0), u"事務用品費"_s);
    EXPECT_TRUE(Stored(u"ItemTable"_s, u"Code"_s, K(Office)).isNull());
}

TEST_F(TreeWindowTest, CancelledDialogsChangeNothing) {
    OpenAll();
    Fom_Item window;
    ASSERT_EQ(Open(window), 2);
    QTreeWidget* tree = Tree(window, "TreViw_Item");
    const int64_t before = Changes();
    Choose(tree, K(IncomeGroup));
    WhenModal([](QWidget& adder) {
        Box(adder, "TxtBox_Name")->insert(u"x"_s);
        Button(adder, "CmdBtn_Cancel")->click();
    });
    Button(window, "CmdBtn_Add")->click();
    WhenModal([](QWidget& modifier) { QTest::keyClick(&modifier, Qt::Key_Escape); });
    Button(window, "CmdBtn_Detail")->click();
    EXPECT_EQ(Children(tree, K(IncomeGroup)).size(), 4);
    EXPECT_EQ(tree->currentItem()->text(0), u"【収入】 (1000)"_s);
    EXPECT_EQ(Changes(), before);
}

} // namespace
} // namespace MasterData
