// The special offering dialog: the member tree and the list of special offering items, the
// row it writes with the chosen member or group, the run of offerings that keeps member,
// item and date, and the table without any special offering item.

#include "entry/ui/Fom_LIA_SpecialContribution.h"

#include "data/MdlTbl_Person.h"
#include "EntryDialogFixture.h"

#include <QListWidget>

namespace EntryDialogs {
namespace {

class SpecialContributionTest : public Fixture {};

TEST_F(SpecialContributionTest, FirstOpening) {
    Fom_LIA_SpecialContribution dialog;
    ASSERT_EQ(Open(dialog), 2);
    EXPECT_EQ(dialog.windowTitle(), u"特別献金"_s);
    QTreeWidget* members = Tree(dialog, "TreViw_Member");
    QTreeWidget* items = Tree(dialog, "TreViw_Item");
    // The member tree shows the root, a member, a group and the member inside that group, indented
    // by depth.
    EXPECT_EQ(Nodes(members),
              (QStringList{u"【会員】"_s, u"  佐藤花子"_s, u"  【青年会】"_s, u"    山田太郎"_s}));
    // Monthly offerings, income without opponent, payments, transfers and groups: never.
    EXPECT_EQ(Nodes(items), (QStringList{u"特別献金 (1200)"_s, u"感謝献金 (1400)"_s}));
    // At first the member root and the first special item are selected, so typing an amount is
    // enough to enable 確定.
    EXPECT_EQ(SelectedKey(members), K(PersonRoot));
    EXPECT_EQ(SelectedKey(items), K(Special));
    EXPECT_EQ(dialog.focusWidget(), members);
    EXPECT_EQ(Child<QLabel>(dialog, "Lbl_Item")->text(), u"科目："_s);
    QPushButton* ok = Button(dialog, "CmdBtn_Ok");
    EXPECT_FALSE(ok->isEnabled());
    Type(Box(dialog, "TxtBox_Money"), u"5"_s);
    EXPECT_TRUE(ok->isEnabled());
    // Filtering the item list must still leave the shared item module with all 15 records.
    EXPECT_EQ(MdlTbl_Item::RecordNum(), 15) << "the item module is left without a filter";
}

TEST_F(SpecialContributionTest, ASavedOfferingAndTheNextOpening) {
    const struct {
        const char* name;
        int member;
        int item;
    } opponents[] = {
        {"a member", Yamada, Thanks}, {"a group", Youth, Thanks}, {"the member root", PersonRoot, Special}};
    // The opponent can be a member, a group or the member root itself, and each case is written as
    // the chosen key.
    for (const auto& o : opponents) {
        SCOPED_TRACE(o.name);
        // Rows and remembered choices are cleared so that each case starts like a first opening
        // and finds exactly one row.
        db.execute(ado::Query(u"DELETE FROM \"LineItemTable\""_s));
        DialogForm::ForgetRunStores();
        Fom_LIA_SpecialContribution dialog;
        ASSERT_EQ(Open(dialog), 2);
        ClickNode(Tree(dialog, "TreViw_Item"), K(o.item));
        ClickNode(Tree(dialog, "TreViw_Member"), K(o.member));
        Type(Box(dialog, "TxtBox_Money"), u"10000"_s);
        Click(Button(dialog, "CmdBtn_Ok"));

        EXPECT_FALSE(dialog.isVisible());
        const QString key = OnlyLineItem();
        ASSERT_EQ(key.size(), 38);
        EXPECT_EQ(dialog.ExecutedGuid(), key);
        const QString item = K(o.item);
        EXPECT_EQ(RawLineItem(key, u"OpponentGuid"_s), u"text "_s + K(o.member));
        EXPECT_EQ(RawLineItem(key, u"ItemGuid"_s), u"text "_s + item);
        // An offering is income: 10000 yen times 10000 is 100000000, and Expenditure stays null.
        EXPECT_EQ(RawLineItem(key, u"Income"_s), u"integer 100000000"_s);
        EXPECT_EQ(RawLineItem(key, u"Expenditure"_s), u"null "_s);
        EXPECT_EQ(RawLineItem(key, u"InsideFlag"_s), u"integer 0"_s);
        EXPECT_EQ(RawLineItem(key, u"TargetDate"_s), u"null "_s);
        // With the note left empty the column is null, not empty text.
        EXPECT_EQ(RawLineItem(key, u"Note"_s), u"null "_s);
        EXPECT_EQ(RawLineItem(key, u"TransactDate"_s), u"text 2024-06-15 00:00:00"_s);
        // The account is Cash, the target given by the default Open.
        EXPECT_EQ(RawLineItem(key, u"AccountGuid"_s), u"text "_s + K(Cash));

        Fom_LIA_SpecialContribution next;
        // The next dialog opens on Bank, yet it still comes back to the last member and item, so
        // that memory does not depend on the account.
        ASSERT_EQ(Open(next, K(Bank)), 2);
        EXPECT_EQ(SelectedKey(Tree(next, "TreViw_Member")), K(o.member));
        EXPECT_EQ(SelectedKey(Tree(next, "TreViw_Item")), item);
        EXPECT_EQ(ShownDate(next), u"2024年06月 15日"_s);
        EXPECT_EQ(Box(next, "TxtBox_Money")->text(), QString());
        EXPECT_EQ(Note(next)->toPlainText(), QString());
        EXPECT_FALSE(Button(next, "CmdBtn_Ok")->isEnabled());
        // Closing the dialog here keeps it from staying open into the next case.
        next.close();
    }
}

TEST_F(SpecialContributionTest, WithoutAnySpecialOfferingItem) {
    // Marking both special items as monthly takes them out of this dialog's list.
    for (int item : {Special, Thanks})
        db.execute(
            ado::Query(u"UPDATE \"ItemTable\" SET \"MonthlyFlag\" = 1 WHERE \"Guid\" = ?"_s, {K(item)}));
    // The item module is closed and reopened so that it reads the changed flags.
    MdlTbl_Item::Close();
    ASSERT_EQ(MdlTbl_Item::Open(db.connection()), 0);

    Fom_LIA_SpecialContribution dialog;
    ASSERT_EQ(Open(dialog), 2);
    QTreeWidget* items = Tree(dialog, "TreViw_Item");
    // With no item left, the tree holds only a notice node, whose key is the zero GUID.
    EXPECT_EQ(Nodes(items), QStringList{u"＊＊ 該当科目が未登録です ＊＊"_s});
    EXPECT_EQ(SelectedKey(items), Mdl_Guid::ZeroGuid());
    // With nothing to choose in either tree, the focus goes to the cancel button.
    EXPECT_EQ(dialog.focusWidget(), Button(dialog, "CmdBtn_Cancel"));
    // Any amount enables 確定, but the builder refuses an entry without item.
    Type(Box(dialog, "TxtBox_Money"), u"100"_s);
    ASSERT_TRUE(Button(dialog, "CmdBtn_Ok")->isEnabled());
    // 確定 is enabled, but no row is written and the dialog stays open, because the entry has no
    // item.
    Click(Button(dialog, "CmdBtn_Ok"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(LineItemCount(), 0);
    EXPECT_EQ(dialog.ExecutedGuid(), Mdl_Guid::ZeroGuid());
}

TEST_F(SpecialContributionTest, LoadStopsWithoutTheMemberModule) {
    MdlTbl_Person::Close();
    Fom_LIA_SpecialContribution dialog;
    // With the member module closed, loading stops (3) before the dialog is shown.
    EXPECT_EQ(Open(dialog), 3);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(SpecialContributionTest, TheNotePickListOffersTheChosenItemsNotes) {
    Fom_LIA_SpecialContribution dialog;
    ASSERT_EQ(Open(dialog), 2);
    ClickNode(Tree(dialog, "TreViw_Member"), K(Sato)); // the member tree does not move the item module
    // The pick list opened by CmdBtn_Remark holds three lines for the selected item, and clicking
    // the second line puts it into the note.
    WhenModal([](QWidget* list) {
        auto* lines = list->findChild<QListWidget*>(u"LstBox_Remark"_s);
        EXPECT_EQ(lines->count(), 3);
        QTest::mouseClick(lines->viewport(), Qt::LeftButton, {},
                          lines->visualItemRect(lines->item(1)).center());
    });
    Click(Button(dialog, "CmdBtn_Remark"));
    // The chosen line replaces the empty note as plain text.
    EXPECT_EQ(Note(dialog)->toPlainText(), u"イースター"_s);
    Click(Button(dialog, "CmdBtn_Ok")); // no amount: 確定 stays disabled
    EXPECT_TRUE(dialog.isVisible());
}

} // namespace
} // namespace EntryDialogs
