// The multiple-choice list on its own: filling, ticking by the user, 全選択 and 全解除, 確定
// and キャンセル, and the cursor walk the caller reads the ticks with afterwards.

#include "reportoutput/ui/Fom_MultiItemSelector.h"

#include "support/WidgetTestApp.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

using namespace Qt::StringLiterals;

// Each test builds its own list, so no ticks or entries carry over between tests.
class MultiItemSelectorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureWidgetApp(); }

    // A missing child records a test failure but still returns nullptr, so the caller's next use
    // of it ends that test.
    template <class T> static T* Child(QWidget& w, const QString& name) {
        T* child = w.findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name.toStdString();
        return child;
    }
    static QPushButton* Button(QWidget& w, const char* name) {
        return Child<QPushButton>(w, QString::fromLatin1(name));
    }
    static QString Count(QWidget& w) { return Child<QLabel>(w, u"Lbl_SelectedNum"_s)->text(); }
    /// Ticks node i as a click on its check box would.
    static void Tick(QWidget& w, int i) {
        auto* tree = Child<QTreeWidget>(w, u"TreViw_Item"_s);
        QTreeWidgetItem* node = tree->topLevelItem(i);
        node->setCheckState(0, node->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    /// Shows the list modally and runs `act` inside its loop; the act must close it.
    static void RunModal(Fom_MultiItemSelector& list, const std::function<void()>& act) {
        QTimer::singleShot(0, &list, [&] {
            act();
            if (list.isVisible()) list.close();
        });
        list.exec();
    }
    /// The tags the cursor walk reads as ticked.
    static QStringList TickedTags(Fom_MultiItemSelector& list) {
        QStringList tags;
        if (list.MoveListFirst() != 0) return tags;
        do {
            if (list.IsActiveListSelected()) tags << list.ActiveListTag();
        } while (list.MoveListNext() == 0);
        return tags;
    }
    // ClearList first, so entries left from an earlier fill are gone. Entries i = 0..4 get names
    // 科目i and tags tagi. An ASSERT failure here returns only from this helper.
    static void AddFive(Fom_MultiItemSelector& list) {
        list.ClearList();
        for (int i = 0; i < 5; ++i)
            ASSERT_EQ(list.AddNewList(u"科目%1"_s.arg(i), u"tag%1"_s.arg(i)), 0);
    }
};

// The entries are ticked in the order 3 then 1 but read back as tag1, tag3. The walk follows list
// order, not tick order.
TEST_F(MultiItemSelectorTest, TwoTickedOfFiveAreReadBackInListOrder) {
    Fom_MultiItemSelector list;
    EXPECT_EQ(list.windowTitle(), u"複数選択"_s);
    AddFive(list);
    RunModal(list, [&] {
        auto* tree = Child<QTreeWidget>(list, u"TreViw_Item"_s);
        ASSERT_EQ(tree->topLevelItemCount(), 5);
        EXPECT_EQ(tree->topLevelItem(3)->text(0), u"科目3"_s);
        EXPECT_EQ(Count(list), u"選択数： 0"_s);
        EXPECT_FALSE(Button(list, "CmdBtn_Ok")->isEnabled());
        EXPECT_TRUE(Button(list, "CmdBtn_CheckAll")->isEnabled());
        Tick(list, 3);
        Tick(list, 1);
        EXPECT_EQ(Count(list), u"選択数： 2"_s);
        ASSERT_TRUE(Button(list, "CmdBtn_Ok")->isEnabled());
        QTest::mouseClick(Button(list, "CmdBtn_Ok"), Qt::LeftButton);
    });
    EXPECT_TRUE(list.Selected());
    EXPECT_EQ(list.CheckedListCount(), 2);
    EXPECT_EQ(TickedTags(list), (QStringList{u"tag1"_s, u"tag3"_s}));
    // The walk ends on the last entry and stays there.
    EXPECT_EQ(list.MoveListNext(), 2);
    EXPECT_EQ(list.ActiveListTag(), u"tag4"_s);
}

// With zero ticked, 確定 is disabled. Esc is ignored, so キャンセル is the way out, and it leaves
// Selected false and no ticks counted.
TEST_F(MultiItemSelectorTest, CheckAllThenUncheckAllLeavesNothingToConfirm) {
    Fom_MultiItemSelector list;
    AddFive(list);
    RunModal(list, [&] {
        QTest::mouseClick(Button(list, "CmdBtn_CheckAll"), Qt::LeftButton);
        EXPECT_EQ(Count(list), u"選択数： 5"_s);
        EXPECT_TRUE(Button(list, "CmdBtn_Ok")->isEnabled());
        QTest::mouseClick(Button(list, "CmdBtn_UncheckAll"), Qt::LeftButton);
        EXPECT_EQ(Count(list), u"選択数： 0"_s);
        EXPECT_FALSE(Button(list, "CmdBtn_Ok")->isEnabled());
        // Esc does not close the list.
        QTest::keyClick(&list, Qt::Key_Escape);
        EXPECT_TRUE(list.isVisible());
        QTest::mouseClick(Button(list, "CmdBtn_Cancel"), Qt::LeftButton);
    });
    EXPECT_FALSE(list.Selected());
    EXPECT_EQ(list.CheckedListCount(), 0);
}

// The close box and キャンセル both undo ticks made during the session. Entry a, added ticked, stays
// ticked; c, ticked only in the dialog, reads back unticked.
TEST_F(MultiItemSelectorTest, CancelAndTheCloseBoxKeepTheTicksAsAdded) {
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox);
        Fom_MultiItemSelector list;
        list.ClearList();
        ASSERT_EQ(list.AddNewList(u"一"_s, u"a"_s, true), 0);
        ASSERT_EQ(list.AddNewList(u"二"_s, u"b"_s), 0);
        ASSERT_EQ(list.AddNewList(u"三"_s, u"c"_s), 0);
        RunModal(list, [&] {
            // An entry added ticked opens ticked and counted.
            EXPECT_EQ(Child<QTreeWidget>(list, u"TreViw_Item"_s)->topLevelItem(0)->checkState(0),
                      Qt::Checked);
            EXPECT_EQ(Count(list), u"選択数： 1"_s);
            EXPECT_TRUE(Button(list, "CmdBtn_Ok")->isEnabled());
            Tick(list, 0);
            Tick(list, 2);
            if (closeBox)
                list.close();
            else
                QTest::mouseClick(Button(list, "CmdBtn_Cancel"), Qt::LeftButton);
        });
        EXPECT_FALSE(list.Selected());
        EXPECT_EQ(TickedTags(list), QStringList{u"a"_s});
    }
}

// An empty name is refused with 2, so the list stays empty. The cursor walk then fails with 2 and
// reads an empty tag and no tick.
TEST_F(MultiItemSelectorTest, AnEmptyListOffersOnlyCancel) {
    Fom_MultiItemSelector list;
    EXPECT_EQ(list.AddNewList(QString(), u"x"_s), 2) << "an empty name is refused";
    EXPECT_EQ(list.MoveListFirst(), 2);
    EXPECT_EQ(list.ActiveListTag(), QString());
    EXPECT_FALSE(list.IsActiveListSelected());
    RunModal(list, [&] {
        EXPECT_EQ(Child<QTreeWidget>(list, u"TreViw_Item"_s)->topLevelItemCount(), 0);
        for (const char* name : {"CmdBtn_Ok", "CmdBtn_CheckAll", "CmdBtn_UncheckAll"})
            EXPECT_FALSE(Button(list, name)->isEnabled()) << name;
        EXPECT_TRUE(Button(list, "CmdBtn_Cancel")->isEnabled());
        QTest::mouseClick(Button(list, "CmdBtn_Cancel"), Qt::LeftButton);
    });
    EXPECT_FALSE(list.Selected());
}

} // namespace
