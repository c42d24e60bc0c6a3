/*
 * Tests the item adder and modifier: which flag options they offer, the code box's input rules,
 * and what is stored in ItemTable. Pairs encodes the six flag pairs from the radio buttons on
 * screen. Flags reads the six stored flags as T or F, in the same pair order. Option finds one
 * radio button by pair index and option number. TearDown clears any message box responder a test
 * installed before the fixture tears down.
 */
#include "MasterDataFixture.h"

#include "masterdata/Fom_ItemAdder.h"
#include "masterdata/Fom_ItemModifier.h"
#include "platform/forms/BoxNote.h"
#include "platform/forms/MsgBox.h"
#include "support/BoxRoutes.h"

#include <QClipboard>
#include <QGroupBox>

namespace MasterData {
namespace {

using namespace Qt::StringLiterals;

// Each pair has two radio buttons, named with this prefix plus "_0" or "_1". The index into this
// list is the pair number that Option and Pairs use.
const char* const kPairs[] = {"aOptBtn_Inside",   "aOptBtn_Pay",      "aOptBtn_Recordable",
                              "aOptBtn_Ordinary", "aOptBtn_Opponent", "aOptBtn_Monthly"};

class ItemDialogTest : public Fixture {
protected:
    // The responder lambda can capture a test's locals, so it is removed before those locals go
    // out of scope.
    void TearDown() override {
        MsgBox::SetResponder({});
        Fixture::TearDown();
    }
    static QRadioButton* Option(QWidget& d, int pair, int option) {
        return Child<QRadioButton>(d, QString::fromLatin1(kPairs[pair]) + u"_"_s + QString::number(option));
    }
    /// The selected option text of each pair, and whether each option can be chosen.
    static QString Pairs(QWidget& d) {
        QStringList out;
        for (int p = 0; p < 6; ++p) {
            // Each pair becomes three characters: the chosen option, then "+" or "-" for whether
            // option 0 and option 1 are enabled. For example, "0+-" means option 0 is chosen and
            // only option 0 can be chosen.
            const int chosen = Option(d, p, 1)->isChecked() ? 1 : 0;
            out << QString::number(chosen) + (Option(d, p, 0)->isEnabled() ? u"+"_s : u"-"_s) +
                       (Option(d, p, 1)->isEnabled() ? u"+"_s : u"-"_s);
        }
        return out.join(u' ');
    }
    QString Flags(const QString& guid) {
        QString out;
        // A null or unreadable flag counts as F.
        for (const char* c :
             {"InsideFlag", "PayFlag", "RecordableFlag", "OrdinaryFlag", "OpponentFlag", "MonthlyFlag"})
            out +=
                Stored(u"ItemTable"_s, QString::fromLatin1(c), guid).toBool().value_or(false) ? u'T' : u'F';
        return out;
    }
};

// Under the root every option is free, and Opponent and Monthly start on option 1. Option numbers
// do not map uniformly to stored values: Recordable's option 0 is stored as T, while Opponent's
// option 1 is stored as F.
TEST_F(ItemDialogTest, AdderUnderTheRootStartsFreeAndUnderAGroupTakesTheGroupsFlags) {
    OpenAll();
    {
        Fom_ItemAdder adder;
        ASSERT_EQ(Open(adder, K(ItemRoot)), 2);
        EXPECT_EQ(adder.windowTitle(), u"新規科目の登録"_s);
        EXPECT_EQ(Label(adder, "Lbl_Parent")->text(), u"親科目 ： 科目"_s);
        EXPECT_EQ(Pairs(adder), u"0++ 0++ 0++ 0++ 1++ 1++"_s);
        EXPECT_FALSE(Button(adder, "CmdBtn_Ok")->isEnabled());
        Type(Box(adder, "TxtBox_Name"), u"Rent"_s);
        // The letter is refused as it is typed, so "00x7" becomes "007", which is stored as the
        // number 7.
        Type(Box(adder, "TxtBox_Code"), u"00x7"_s);
        EXPECT_EQ(Box(adder, "TxtBox_Code")->text(), u"007"_s);
        Option(adder, 1, 1)->click(); // 支出
        Button(adder, "CmdBtn_Ok")->click();
        const QString guid = adder.ExecutedGuid();
        ASSERT_TRUE(Mdl_Guid::IsGuid(guid));
        EXPECT_EQ(Stored(u"ItemTable"_s, u"Code"_s, guid).toLong().value_or(-1), 7);
        EXPECT_EQ(Stored(u"ItemTable"_s, u"Level"_s, guid).toLong().value_or(-1), 1);
        EXPECT_EQ(Flags(guid), u"FTTFFF"_s);
    }
    {
        Fom_ItemAdder adder;
        ASSERT_EQ(Open(adder, K(PayGroup)), 2);
        // Under PayGroup each pair starts on the group's choice, with the other option disabled.
        // An item with an empty code stores Code as null.
        EXPECT_EQ(Pairs(adder), u"0+- 1-+ 0+- 1-+ 1-+ 1-+"_s);
        Type(Box(adder, "TxtBox_Name"), u"Gas"_s);
        Button(adder, "CmdBtn_Ok")->click();
        EXPECT_EQ(Stored(u"ItemTable"_s, u"Level"_s, adder.ExecutedGuid()).toLong().value_or(-1), 2);
        EXPECT_EQ(Flags(adder.ExecutedGuid()), u"FTTTFF"_s);
        EXPECT_TRUE(Stored(u"ItemTable"_s, u"Code"_s, adder.ExecutedGuid()).isNull());
    }
    Fom_ItemAdder belowAnItem;
    // An item inside a group can have no children, so the adder refuses Office with 3.
    EXPECT_EQ(Open(belowAnItem, K(Office)), 3) << "nothing below an item inside a group";
}

// setText skips the key-by-key checks. Confirming then abandons the row: ZeroGuid, the window
// closed, and the change count unchanged.
TEST_F(ItemDialogTest, CodeThatIsNoNumberAbandonsTheRow) {
    OpenAll();
    const int64_t before = Changes();
    Fom_ItemAdder adder;
    ASSERT_EQ(Open(adder, K(ItemRoot)), 2);
    Type(Box(adder, "TxtBox_Name"), u"Pasted"_s);
    Box(adder, "TxtBox_Code")->setText(u"12ab"_s); // no route of the user's gets letters in
    Button(adder, "CmdBtn_Ok")->click();
    EXPECT_EQ(adder.ExecutedGuid(), ado::ZeroGuid);
    EXPECT_FALSE(adder.isVisible());
    EXPECT_EQ(Changes(), before);
}

// The code box takes digits, six at most, by every route, and says why it refuses a text; its
// editing keys work as in every box, also when it is full.
TEST_F(ItemDialogTest, TheCodeBoxKeepsItsRuleOnEveryRoute) {
    OpenAll();
    const struct {
        const char* name;
        QString before, given, after;
        QString note = {};
    } cases[] = {
        {"digits", u""_s, u"123"_s, u"123"_s},
        {"full-width digits", u"1"_s, u"２３"_s, u"123"_s},
        {"a letter among them", u"1"_s, u"2a"_s, u"1"_s,
         u"科目コードは数字で入力してください。「2a」には数字以外の文字があります。"_s},
        {"past six", u"12345"_s, u"67"_s, u"12345"_s,
         u"科目コードは6文字までです。「67」を入れると7文字になるため、入力できません。"_s},
        {"up to six", u"12345"_s, u"6"_s, u"123456"_s},
    };
    // Every case runs on every input route, each on a fresh adder. A refused text leaves the box
    // exactly as it was before, with a note explaining why. Full-width digits become ASCII digits.
    // "67" after "12345" would make 7 characters, so it is refused as a whole, not cut to fit.
    for (const BoxRoutes::Route route : BoxRoutes::kAll) {
        for (const auto& c : cases) {
            SCOPED_TRACE(BoxRoutes::Name(route) + ": " + c.name);
            Fom_ItemAdder adder;
            ASSERT_EQ(Open(adder, K(ItemRoot)), 2);
            QLineEdit* code = Box(adder, "TxtBox_Code");
            code->setText(c.before);
            code->setFocus();
            // Hiding earlier notes makes ShownBoxNote report only the note from this one input.
            HideBoxNotes();
            BoxRoutes::Give(code, route, c.given);
            EXPECT_EQ(code->text(), c.after);
            EXPECT_EQ(ShownBoxNote(), c.note);
        }
    }

    // The editing keys must still work when the box is full. Ctrl+Z restores the cut text and
    // Ctrl+Y removes it again.
    Fom_ItemAdder adder;
    ASSERT_EQ(Open(adder, K(ItemRoot)), 2);
    QLineEdit* code = Box(adder, "TxtBox_Code");
    code->setFocus();
    code->setText(u"123456"_s);
    QTest::keyClick(code, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(code->selectedText(), u"123456"_s) << "Ctrl+A";
    QTest::keyClick(code, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"123456"_s) << "Ctrl+C";
    QTest::keyClick(code, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(code->text(), QString()) << "Ctrl+X";
    QTest::keyClick(code, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(code->text(), u"123456"_s) << "Ctrl+Z";
    QTest::keyClick(code, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(code->text(), QString()) << "Ctrl+Y";
}

// Office sits inside a group, so its flags copy the group's, with the other option of each pair
// disabled. Recordable is locked both ways ("0--"). PayLoose can change every flag except
// Recordable, whose frame is disabled.
TEST_F(ItemDialogTest, ModifierLocksItemsInsideGroupsAndNeverChangesTheKind) {
    OpenAll();
    Fom_ItemModifier inside;
    ASSERT_EQ(Open(inside, K(Office)), 2);
    EXPECT_EQ(Label(inside, "Lbl_Parent")->text(), u"親科目：支出"_s);
    EXPECT_EQ(Box(inside, "TxtBox_Code")->text(), u"2100"_s);
    EXPECT_EQ(Pairs(inside), u"0+- 1-+ 0-- 1-+ 1-+ 1-+"_s);
    EXPECT_EQ(Button(inside, "CmdBtn_Cancel"), QApplication::focusWidget());
    EXPECT_EQ(Option(inside, 4, 0)->text(), u"選択する（会員からの献金等）"_s);
    inside.Unload();

    Fom_ItemModifier loose;
    ASSERT_EQ(Open(loose, K(PayLoose)), 2);
    EXPECT_EQ(Pairs(loose), u"0++ 1++ 0-- 1++ 1++ 1++"_s);
    EXPECT_FALSE(Child<QGroupBox>(loose, u"Frm_RecordableFlag"_s)->isEnabled());
}

// A flag change on a group asks once. The answer Cancel keeps the dialog open and writes nothing;
// Ok writes the new flag to the group and each of its items, but not to PayLoose outside it.
TEST_F(ItemDialogTest, ChangedGroupFlagsAskOnceAndReachEveryItemOfTheGroup) {
    OpenAll();
    QStringList asked;
    int answer = MsgBox::Cancel;
    // Records each box as title|prompt|style and returns whatever answer holds at that moment, so
    // the same responder serves the Cancel step and then the Ok step.
    MsgBox::SetResponder([&](const QString& title, const QString& prompt, int style) {
        asked << title + u"|"_s + prompt + u"|"_s + QString::number(style);
        return answer;
    });
    Fom_ItemModifier modifier;
    ASSERT_EQ(Open(modifier, K(PayGroup)), 2);
    Option(modifier, 0, 1)->click(); // 内部での出納
    const int64_t before = Changes();
    Button(modifier, "CmdBtn_Ok")->click();
    EXPECT_EQ(asked, QStringList{u"確認|子科目の設定も同様に変更されます。変更しますか？|305"_s});
    EXPECT_TRUE(modifier.isVisible()) << "Cancel keeps the dialog open";
    EXPECT_EQ(Changes(), before);

    answer = MsgBox::Ok;
    Button(modifier, "CmdBtn_Ok")->click();
    EXPECT_EQ(modifier.ExecutedGuid(), K(PayGroup));
    for (int item : {int(PayGroup), int(Office), int(Honorarium), int(PayToMember), int(PayMonthly)})
        EXPECT_TRUE(Stored(u"ItemTable"_s, u"InsideFlag"_s, K(item)).toBool().value_or(false)) << item;
    // PayToMember takes the group's flags but keeps its own Opponent choice, stored here as T.
    EXPECT_EQ(Flags(K(PayToMember)), u"TTTTFF"_s) << "the group's five flags, the item's own kind";
    EXPECT_FALSE(Stored(u"ItemTable"_s, u"InsideFlag"_s, K(PayLoose)).toBool().value_or(true));

    // A rename alone changes no flag, so no box is shown and asked stays empty.
    asked.clear();
    Fom_ItemModifier renamed;
    ASSERT_EQ(Open(renamed, K(PayGroup)), 2);
    Box(renamed, "TxtBox_Name")->setText(u"支出の部"_s);
    Button(renamed, "CmdBtn_Ok")->click();
    EXPECT_TRUE(asked.isEmpty()) << "a new name alone asks nothing";
    EXPECT_EQ(Stored(u"ItemTable"_s, u"Name"_s, K(PayGroup)).toString(), u"支出の部"_s);
}

} // namespace
} // namespace MasterData
