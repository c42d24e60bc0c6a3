// The choice of the monthly offering item: the items the caller's filter leaves, the item
// chosen last selected again, OK and the ways to close without a choice.

#include "entry/ui/Fom_LIA_ItemSelector.h"

#include "EntryDialogFixture.h"

#include "data/Mdl_FailureText.h"
#include "dialogs/Mdl_FailureMessage.h"

namespace EntryDialogs {
namespace {

// The item selector is opened against the item module after a filter restricts it to monthly
// offering items. Its tree, its remembered choice and its result are then checked. SetUp adds a
// second monthly item, K(16), so the filter leaves two top-level items, then opens the modules and
// sets the filter. OpenSelector loads the selector, shows it and waits for the window. The tests
// cover choosing with OK, closing without a choice, openings that stop with state 3, and
// TellOpeningFailed, which reports a tree failure once and says nothing otherwise.
const QString kMonthlyFilter = u"InsideFlag = FALSE AND RecordableFlag = TRUE AND PayFlag = FALSE "
                               u"AND OpponentFlag = TRUE AND MonthlyFlag = TRUE"_s;

class ItemSelectorTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        db.addItem({.guid = K(16),
                    .parentGuid = K(IncomeGroup),
                    .name = u"維持献金"_s,
                    .code = Value(int32_t(1150)),
                    .opponentFlag = true,
                    .monthlyFlag = true});
        // The item is added before OpenAll so that the opened modules include it. The filter can
        // be set only once they are open.
        OpenAll();
        ASSERT_EQ(MdlTbl_Item::SetFilter(kMonthlyFilter), 2);
    }
    static int OpenSelector(Fom_LIA_ItemSelector& selector) {
        selector.SetOwnerExtent(1500, 1500, 12000, 9000);
        const int state = selector.LoadForm();
        if (state == 2) {
            selector.show();
            // Waiting until the window is exposed gives the later focus and selection checks a
            // real window to look at.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&selector));
        }
        return state;
    }
};

TEST_F(ItemSelectorTest, ChoosingAndTheNextOpening) {
    {
        Fom_LIA_ItemSelector selector;
        ASSERT_EQ(OpenSelector(selector), 2);
        EXPECT_EQ(selector.windowTitle(), u"科目の選択"_s);
        QTreeWidget* items = Tree(selector, "TreViw_Item");
        ASSERT_EQ(items->topLevelItemCount(), 2);
        // On this first opening, with no remembered choice, the first item is selected and OK has
        // focus.
        EXPECT_EQ(SelectedKey(items), Mdl_BuildView::NodeKey(items->topLevelItem(0)));
        EXPECT_EQ(selector.focusWidget(), Button(selector, "CmdBtn_Ok"));
        const QString second = Mdl_BuildView::NodeKey(items->topLevelItem(1));
        // Choosing the second item makes it the remembered choice that the later openings are
        // checked against.
        ClickNode(items, second);
        Click(Button(selector, "CmdBtn_Ok"));
        EXPECT_FALSE(selector.isVisible());
        EXPECT_EQ(selector.SelectedItemGuid(), second);
    }
    const struct {
        const char* name;
        std::function<void(Fom_LIA_ItemSelector&)> close;
    } ways[] = {
        {"Cancel", [](Fom_LIA_ItemSelector& s) { Click(Button(s, "CmdBtn_Cancel")); }},
        {"Esc", [](Fom_LIA_ItemSelector& s) { QTest::keyClick(s.focusWidget(), Qt::Key_Escape); }},
        {"close box", [](Fom_LIA_ItemSelector& s) { s.close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        Fom_LIA_ItemSelector next;
        ASSERT_EQ(OpenSelector(next), 2);
        QTreeWidget* items = Tree(next, "TreViw_Item");
        // Each way of closing starts from a fresh selector that must again select the item chosen
        // with OK above. Closing without a choice therefore leaves the remembered choice
        // unchanged.
        EXPECT_EQ(SelectedKey(items), Mdl_BuildView::NodeKey(items->topLevelItem(1))) << "the last choice";
        way.close(next);
        EXPECT_FALSE(next.isVisible());
        // Cancel, Esc and the close box all leave SelectedItemGuid at the zero GUID.
        EXPECT_EQ(next.SelectedItemGuid(), Mdl_Guid::ZeroGuid());
    }
}

TEST_F(ItemSelectorTest, AnOpeningThatStopsHasChosenNothing) {
    {
        Fom_LIA_ItemSelector selector;
        ASSERT_EQ(OpenSelector(selector), 2);
        Click(Button(selector, "CmdBtn_Ok"));
        // A plain OK on a first opening takes the first item, K(Monthly).
        ASSERT_EQ(selector.SelectedItemGuid(), K(Monthly));
    }
    {
        SCOPED_TRACE("no item passes the filter");
        // With a filter that no item matches, LoadForm returns 3 and nothing is chosen.
        MdlTbl_Item::SetFilter(u"Code = 9999"_s);
        Fom_LIA_ItemSelector selector;
        EXPECT_EQ(OpenSelector(selector), 3);
        EXPECT_EQ(selector.SelectedItemGuid(), Mdl_Guid::ZeroGuid());
    }
    {
        SCOPED_TRACE("the item module closed");
        Fom_LIA_ItemSelector first;
        // The filter is set again, because the block above left one that matches nothing.
        ASSERT_EQ(MdlTbl_Item::SetFilter(kMonthlyFilter), 2);
        ASSERT_EQ(OpenSelector(first), 2);
        Click(Button(first, "CmdBtn_Ok"));
        // The item module is closed after a successful opening. This shows that a remembered
        // choice does not keep the next opening going.
        MdlTbl_Item::Close();
        Fom_LIA_ItemSelector selector;
        EXPECT_EQ(OpenSelector(selector), 3);
        EXPECT_EQ(selector.SelectedItemGuid(), Mdl_Guid::ZeroGuid());
        ASSERT_EQ(MdlTbl_Item::Open(db.connection()), 0);
    }
}

TEST_F(ItemSelectorTest, AChoiceThatCannotListItsItemsSaysWhyOnce) {
    // The monthly items stay, their top item is gone: none of them lies in the tree.
    db.execute(ado::Query(u"DELETE FROM \"ItemTable\" WHERE \"Guid\" = ?"_s, {Value(K(ItemRoot))}));
    // The module is closed and opened again so that it no longer holds the deleted row.
    MdlTbl_Item::Close();
    ASSERT_EQ(MdlTbl_Item::Open(db.connection()), 0);
    ASSERT_EQ(MdlTbl_Item::SetFilter(kMonthlyFilter), 2);
    Fom_LIA_ItemSelector selector;
    EXPECT_EQ(OpenSelector(selector), 3);
    EXPECT_FALSE(selector.isVisible());
    EXPECT_EQ(selector.SelectedItemGuid(), Mdl_Guid::ZeroGuid());
    m_shown.clear();
    // The call is made twice, but the expected list has a single entry: the tree failure is
    // reported only once.
    selector.TellOpeningFailed(nullptr);
    selector.TellOpeningFailed(nullptr); // once
    EXPECT_EQ(m_shown, std::vector<QString>{u"警告|"_s + Mdl_FailureMessage::kNotRead + u'\n' +
                                            Mdl_FailureText::ItemTreeFailureReason()});
}

TEST_F(ItemSelectorTest, AnOpeningThatFinishedOrHadNothingToOfferSaysNothing) {
    Fom_LIA_ItemSelector selector;
    ASSERT_EQ(OpenSelector(selector), 2);
    Click(Button(selector, "CmdBtn_Cancel"));
    // One selector finished with Cancel and the other stopped because nothing passed the filter.
    // Neither counts as a failure to report.
    MdlTbl_Item::SetFilter(u"Code = 9999"_s);
    Fom_LIA_ItemSelector empty;
    EXPECT_EQ(OpenSelector(empty), 3);
    m_shown.clear();
    selector.TellOpeningFailed(nullptr);
    empty.TellOpeningFailed(nullptr);
    EXPECT_TRUE(m_shown.empty()) << m_shown.front().toStdString();
}

} // namespace
} // namespace EntryDialogs
