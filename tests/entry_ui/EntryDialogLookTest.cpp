// The entry dialogs as a person sees them: grabbed to PNG files when KM_SCREENSHOT_DIR
// names a folder, and checked for what a user would find wrong: controls leaving the
// window, controls over one another, texts cut off.

#include "entry/ui/Fom_LIA_Depositing.h"
#include "entry/ui/Fom_LIA_Payment.h"
#include "entry/ui/Fom_LIA_SpecialContribution.h"
#include "entry/ui/Fom_LIA_Withdrawals.h"
#include "entry/ui/Fom_LineItemAdder.h"
#include "entry/ui/Fom_LineItemModifier.h"

#include "EntryDialogFixture.h"

#include <QDir>

namespace EntryDialogs {
namespace {

// Each test opens an entry dialog through the fixture's Open and puts it into a state a user
// reaches by clicking and typing. It then calls Save and ExpectTidy on the dialog, sometimes once
// per state of the same window. Save writes a PNG only when KM_SCREENSHOT_DIR is set, so without
// the variable the tests still run the layout checks. ExpectTidy looks only at the dialog's
// visible direct children. It compares their geometries with the dialog's client rectangle, with
// each other, and with sizes measured from each control's own font.
class LookTest : public Fixture {
protected:
    // An unset or empty variable skips the grab entirely. The file name is joined to the folder
    // with QDir, and the folder is not created here.
    static void Save(QWidget& dialog, const QString& name) {
        if (const QByteArray dir = qgetenv("KM_SCREENSHOT_DIR"); !dir.isEmpty())
            dialog.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(name));
    }
    static void ExpectTidy(QWidget& dialog) {
        const QRect client = dialog.rect();
        QList<QWidget*> controls;
        // Only direct children are collected, so controls nested deeper are not checked. Hidden
        // controls are left out, so a control hidden in the current state never counts as leaving
        // the window or overlapping.
        for (QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisible()) controls << child;
        for (QWidget* control : controls) {
            const std::string name = control->objectName().toStdString();
            // For a direct child, geometry() is in the dialog's coordinates, so this checks that
            // the control lies wholly inside the window.
            EXPECT_TRUE(client.contains(control->geometry())) << name;
            if (auto* label = qobject_cast<QLabel*>(control)) {
                // A label narrower than its size hint shows its text cut off. Its height must fit
                // at least one line of its font.
                EXPECT_GE(label->width(), label->sizeHint().width()) << name;
                EXPECT_GE(label->height(), label->fontMetrics().height()) << name;
            }
            if (auto* button = qobject_cast<QPushButton*>(control)) {
                // The caption needs a margin of 8 pixels, so a caption 40 pixels wide needs a
                // button at least 48 wide.
                EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()) + 8)
                    << name;
            }
            if (auto* box = qobject_cast<QLineEdit*>(control)) {
                // The box must be at least 4 pixels taller than one line of its font.
                EXPECT_GE(box->height(), box->fontMetrics().height() + 4) << name;
            }
            // Each pair is checked from both sides, so one overlap is reported twice, once for
            // each control.
            for (QWidget* other : controls)
                if (other != control && control->geometry().intersects(other->geometry()))
                    ADD_FAILURE() << name << " overlaps " << other->objectName().toStdString();
        }
    }
};

TEST_F(LookTest, Payment) {
    Fom_LIA_Payment dialog;
    ASSERT_EQ(Open(dialog), 2);
    Save(dialog, u"payment_first.png"_s);
    ClickNode(Tree(dialog, "TreViw_Item"), K(Office));
    Type(Box(dialog, "TxtBox_Money"), u"12345"_s);
    Type(Note(dialog), u"コピー用紙"_s);
    // Focus is moved off the note box before the second grab, so the picture shows the filled
    // dialog with focus on the date box.
    Box(dialog, "TxtBox_TransactDay")->setFocus();
    Save(dialog, u"payment_filled.png"_s);
    ExpectTidy(dialog);
}

TEST_F(LookTest, SpecialOffering) {
    Fom_LIA_SpecialContribution dialog;
    ASSERT_EQ(Open(dialog), 2);
    Save(dialog, u"special_first.png"_s);
    ClickNode(Tree(dialog, "TreViw_Member"), K(Yamada));
    ClickNode(Tree(dialog, "TreViw_Item"), K(Thanks));
    Type(Box(dialog, "TxtBox_Money"), u"10000"_s);
    Save(dialog, u"special_filled.png"_s);
    ExpectTidy(dialog);
}

TEST_F(LookTest, Transfers) {
    Fom_LIA_Depositing deposit;
    ASSERT_EQ(Open(deposit), 2);
    Type(Box(deposit, "TxtBox_Money"), u"50000"_s);
    Save(deposit, u"depositing.png"_s);
    ExpectTidy(deposit);
    // The deposit dialog is closed before the withdrawal dialog opens, so the two are never shown
    // at the same time.
    deposit.close();
    Fom_LIA_Withdrawals withdrawal;
    ASSERT_EQ(Open(withdrawal), 2);
    Save(withdrawal, u"withdrawals.png"_s);
    ExpectTidy(withdrawal);
}

TEST_F(LookTest, GeneralEntryAndChange) {
    // A stored line item is needed so that the modifier below has a row, K(40), to open.
    db.addLineItem({.guid = K(40),
                    .transactDate = Value(DateTime::fromDate(QDate(2024, 9, 8))),
                    .accountGuid = K(Cash),
                    .itemGuid = K(Monthly),
                    .opponentGuid = K(Yamada),
                    .income = Value(Currency::fromYen(5000)),
                    .targetDate = Value(DateTime::fromDate(QDate(2024, 9, 1))),
                    .note = Value(u"九月分"_s)});
    Fom_LineItemAdder adder;
    ASSERT_EQ(Open(adder), 2);
    Save(adder, u"general_first.png"_s);
    ClickNode(Tree(adder, "TreViw_Item"), K(Monthly));
    Type(Box(adder, "TxtBox_Money"), u"3000"_s);
    Save(adder, u"general_monthly.png"_s);
    ExpectTidy(adder);
    // The same adder is checked again after its item changes to Transfer, a second state of the
    // same window.
    ClickNode(Tree(adder, "TreViw_Item"), K(Transfer));
    Save(adder, u"general_transfer.png"_s);
    ExpectTidy(adder);
    adder.close();
    Fom_LineItemModifier modifier;
    // Here Open takes the key of the stored row that the modifier opens on.
    ASSERT_EQ(Open(modifier, K(40)), 2);
    Save(modifier, u"change.png"_s);
    ExpectTidy(modifier);
}

} // namespace
} // namespace EntryDialogs
