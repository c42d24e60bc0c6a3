// A file that holds a member group whose parent is gone, with a member under it, both
// without Index and Level (as a restore of such a file leaves them): the file opens, the
// entry dialogs that pick a member open and offer every sound member, and leave the two
// outside the tree out.

#include "entry/ui/Fom_LIA_MonthlyContribution.h"
#include "entry/ui/Fom_LIA_SpecialContribution.h"
#include "entry/ui/Fom_LineItemAdder.h"
#include "entry/ui/Fom_LineItemModifier.h"
#include "EntryDialogFixture.h"

namespace EntryDialogs {
// Named: the test programs are built a few files at a time as one translation unit.
namespace OrphanMemberCases {

constexpr int kLostGroup = 60;
constexpr int kLostMember = 61;
const QString kRow = u"{6F9619FF-8B86-D011-B42D-00C04FC964FE}"_s;

class OrphanMemberTest : public Fixture {
protected:
    void SetUp() override {
        EntryFixture::SetUp();
        // The group's parent K(99) is no row; "あ" sorts the two before every other reading.
        db.addPerson(K(kLostGroup), K(99), u"旧会"_s, u"あ"_s, false);
        db.addPerson(K(kLostMember), K(kLostGroup), u"旧会員"_s, u"あい"_s);
        db.addLineItem({.guid = kRow,
                        .transactDate = Value(DateTime::fromDate(QDate(2024, 8, 20))),
                        .entryDate = Value(DateTime::fromDate(QDate(2024, 8, 20))),
                        .accountGuid = K(Cash),
                        .itemGuid = K(Special),
                        .opponentGuid = Value(K(Sato)),
                        .income = Value(Currency::fromYen(1000))});
        DialogForm::ForgetRunStores();
        OpenAll();
        SetRemembered(2, 15);
    }
    static void ExpectSoundMembersOnly(EntryDialogForm& dialog, const char* what) {
        QTreeWidget* tree = Tree(dialog, "TreViw_Member");
        ASSERT_NE(tree, nullptr) << what;
        for (int sound : {PersonRoot, Youth, Yamada, Sato})
            EXPECT_NE(Mdl_BuildView::FindNode(tree, K(sound)), nullptr) << what << " " << sound;
        for (int lost : {kLostGroup, kLostMember})
            EXPECT_EQ(Mdl_BuildView::FindNode(tree, K(lost)), nullptr) << what << " " << lost;
    }
};

TEST_F(OrphanMemberTest, EntryDialogsOpenAndOfferTheSoundMembers) {
    // The tree pass gave the two a place after the tree, outside it.
    EXPECT_EQ(Stored(u"PersonTable"_s, u"Level"_s, K(kLostMember)).toLong(), -1);
    {
        Fom_LIA_SpecialContribution dialog;
        ASSERT_EQ(Open(dialog), 2);
        ExpectSoundMembersOnly(dialog, "特別献金");
    }
    {
        Fom_LIA_MonthlyContribution dialog;
        ASSERT_EQ(Open(dialog), 2);
        ExpectSoundMembersOnly(dialog, "月定献金");
    }
    {
        Fom_LineItemAdder dialog;
        ASSERT_EQ(Open(dialog), 2);
        QTreeWidget* items = Tree(dialog, "TreViw_Item");
        items->setCurrentItem(Mdl_BuildView::FindNode(items, K(Special)));
        ExpectSoundMembersOnly(dialog, "取引データ入力");
    }
    {
        Fom_LineItemModifier dialog;
        ASSERT_EQ(Open(dialog, kRow), 2);
        ExpectSoundMembersOnly(dialog, "取引データ変更");
        EXPECT_EQ(SelectedKey(Tree(dialog, "TreViw_Member")), K(Sato));
    }
}

} // namespace OrphanMemberCases
} // namespace EntryDialogs
