// The monthly offering windows as a person sees them: grabbed to PNG files when
// KM_SCREENSHOT_DIR names a folder, and checked for controls that leave the window or lie
// over one another and for texts cut off.

#include "entry/ui/Fom_LIA_ItemSelector.h"
#include "entry/ui/Fom_LIA_MonthlyContribution.h"
#include "entry/ui/Fom_LIA_TableMonthlyContribution.h"

#include "EntryDialogFixture.h"
#include "platform/forms/PictureBox.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>

namespace EntryDialogs {
namespace {

// Fixture that adds two checks shared by the three tests: Save writes a picture of a window, and
// ExpectTidy tests the layout of one widget's own children.
class MonthlyLookTest : public Fixture {
protected:
    // Writes nothing when KM_SCREENSHOT_DIR is unset or empty, so a plain run makes no files;
    // otherwise the PNG goes into that folder under the given name.
    static void Save(QWidget& window, const QString& name) {
        if (const QByteArray dir = qgetenv("KM_SCREENSHOT_DIR"); !dir.isEmpty())
            window.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(name));
    }
    // Only direct children are looked at, so controls inside a group box need a second call on the
    // box itself.
    static void ExpectTidy(QWidget& parent) {
        const QRect client = parent.rect();
        QList<QWidget*> controls;
        // Hidden children are skipped, so a control hidden under a visible one is neither checked
        // nor reported as an overlap.
        for (QWidget* child : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisible()) controls << child;
        for (QWidget* control : controls) {
            const std::string name = control->objectName().toStdString();
            // geometry() and rect() are both in the parent's coordinates with rect() starting at
            // 0,0, so this holds only when the control lies wholly inside the parent.
            EXPECT_TRUE(client.contains(control->geometry())) << name;
            if (auto* label = qobject_cast<QLabel*>(control)) {
                // A label or check box narrower than its size hint would show its text cut off.
                EXPECT_GE(label->width(), label->sizeHint().width()) << name;
            }
            if (auto* box = qobject_cast<QCheckBox*>(control)) {
                EXPECT_GE(box->width(), box->sizeHint().width()) << name;
            }
            if (auto* button = qobject_cast<QPushButton*>(control)) {
                // A button passes when it is at least 8 pixels wider than its text: a caption 40
                // pixels wide needs a button of 48 or more.
                EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()) + 8)
                    << name;
            }
            // Every ordered pair is tried, so one overlap between A and B is reported twice, once
            // from each side.
            for (QWidget* other : controls)
                if (other != control && control->geometry().intersects(other->geometry()))
                    ADD_FAILURE() << name << " overlaps " << other->objectName().toStdString();
        }
    }
};

TEST_F(MonthlyLookTest, MonthlyContribution) {
    db.addLineItem({.guid = K(500),
                    .transactDate = Value(DateTime::fromDate(QDate(2024, 5, 2))),
                    .accountGuid = K(Cash),
                    .itemGuid = K(Monthly),
                    .opponentGuid = K(Yamada),
                    .income = Value(Currency::fromYen(3000)),
                    .targetDate = Value(DateTime::fromDate(QDate(2024, 5, 1)))});
    Fom_LIA_MonthlyContribution dialog;
    ASSERT_EQ(Open(dialog), 2);
    ClickNode(Tree(dialog, "TreViw_Member"), K(Yamada));
    Type(Box(dialog, "TxtBox_Money"), u"10000"_s);
    dialog.findChild<QCheckBox*>(u"ChkBox_TargetMonth9"_s)->click();
    Type(Note(dialog), u"三か月分"_s);
    Save(dialog, u"monthly_dialog.png"_s);
    ExpectTidy(dialog);
    // The target-month check boxes sit in this group box, out of reach of the first call.
    ExpectTidy(*dialog.findChild<QGroupBox*>(u"Frm_Target"_s));
}

TEST_F(MonthlyLookTest, ItemSelector) {
    ASSERT_GT(MdlTbl_Item::SetFilter(u"MonthlyFlag = TRUE OR OpponentFlag = TRUE"_s), 1);
    Fom_LIA_ItemSelector selector;
    // The owner extent is set before LoadForm, as the table sets its account and item before
    // loading.
    selector.SetOwnerExtent(1500, 1500, 12000, 9000);
    ASSERT_EQ(selector.LoadForm(), 2);
    selector.show();
    // Waits until the window is on screen so that the grab has something painted and the geometry
    // checked is the one shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&selector));
    Save(selector, u"item_selector.png"_s);
    ExpectTidy(selector);
}

TEST_F(MonthlyLookTest, Table) {
    // Readings are padded to two digits (かいいん00 to かいいん29) so their text order matches n.
    for (int n = 0; n < 30; ++n)
        db.addPerson(K(600 + n), K(PersonRoot), u"会員　%1郎"_s.arg(n),
                     u"かいいん%1"_s.arg(n, 2, 10, QChar(u'0')));
    db.addLineItem({.guid = K(700),
                    .transactDate = Value(DateTime::fromDate(QDate(2024, 5, 2))),
                    .accountGuid = K(Cash),
                    .itemGuid = K(Monthly),
                    .opponentGuid = K(Sato),
                    .income = Value(Currency::fromYen(3000)),
                    .targetDate = Value(DateTime::fromDate(QDate(2024, 4, 1)))});
    OpenAll();
    Fom_LIA_TableMonthlyContribution table;
    table.SetTargetAccountGuid(K(Cash));
    table.SetTargetItemGuid(K(Monthly));
    ASSERT_EQ(table.LoadForm(), 2);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    auto* canvas = table.findChild<PictureBox*>(u"PicBox_Gettei"_s);
    // Sato is read after the thirty members: find his row on the page that shows him.
    emit canvas->MouseDown(Qt::LeftButton, {}, 219, 30);
    emit canvas->MouseDown(Qt::LeftButton, {}, 269, 30);
    emit canvas->MouseDown(Qt::LeftButton, {}, 794, 50);
    Type(Box(table, "TxtBox_Input"), u"12000"_s);
    // The first picture is taken while the typed amount is still in the input box, before the
    // click below.
    Save(table, u"table_editing.png"_s);
    emit canvas->MouseDown(Qt::LeftButton, {}, 60, 90);
    Save(table, u"table.png"_s);
    ExpectTidy(table);
}

} // namespace
} // namespace EntryDialogs
