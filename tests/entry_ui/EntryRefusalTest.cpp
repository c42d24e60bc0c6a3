// 確定 of every entry dialog while another program holds the database file: nothing is
// written, the dialog stays open as it was, the user is told once why, and the same 確定
// succeeds once the other program lets go.

#include "entry/ui/Fom_LIA_Depositing.h"
#include "entry/ui/Fom_LIA_MonthlyContribution.h"
#include "entry/ui/Fom_LIA_Payment.h"
#include "entry/ui/Fom_LIA_SpecialContribution.h"
#include "entry/ui/Fom_LIA_TableMonthlyContribution.h"
#include "entry/ui/Fom_LineItemAdder.h"
#include "entry/ui/Fom_LineItemModifier.h"

#include "data/Mdl_FailureText.h"
#include "EntryDialogFixture.h"
#include "platform/forms/PictureBox.h"

#include <QCheckBox>
#include <QFile>

#include <SQLiteCpp/SQLiteCpp.h>

#include <memory>

namespace EntryDialogs {
namespace {

// Seven entry dialogs are each filled in as a user would, and their OK button (確定) is clicked
// while a second SQLite connection holds an exclusive transaction on the same file. The button is
// clicked again after that transaction is rolled back. An EntryCase holds how each dialog is made,
// opened and filled, and how many line item rows a successful OK adds. The loop runs the same
// checks for every case. kRow is the stored line item that the change dialog opens on.
const QString kRow = u"{6F9619FF-8B86-D011-B42D-00C04FC964FF}"_s;

class EntryRefusalTest : public Fixture {
protected:
    // Reads the whole database file so that raw bytes can be compared before and after the refused
    // OK. A file that cannot be opened gives an empty array.
    QByteArray FileBytes() {
        QFile file(db.path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

struct EntryCase {
    const char* name;
    std::function<std::unique_ptr<EntryDialogForm>()> make;
    std::function<int(EntryDialogForm&)> open; // the State after loading and showing
    std::function<void(EntryDialogForm&)> fill;
    // Rows a successful OK adds to the line item table. The value is 0 for the change dialog,
    // which works on kRow rather than adding a row.
    int rowsWritten;
};

// Opens a dialog on a target record and shows it only when LoadForm returns 2. Any other state
// leaves the dialog hidden, and the caller's assertion then fails.
int OpenOn(EntryDialogForm& dialog, const QString& target) {
    dialog.SetTargetGuid(target);
    dialog.SetOwnerExtent(1500, 1500, 12000, 9000);
    const int state = dialog.LoadForm();
    if (state == 2) dialog.show();
    return state;
}

TEST_F(EntryRefusalTest, OkWhileAnotherProgramHoldsTheFile) {
    using Fx = Fixture;
    db.addLineItem({.guid = kRow,
                    .transactDate = Value(DateTime::fromDate(QDate(2024, 8, 20))),
                    .entryDate = Value(DateTime::fromDate(QDate(2024, 8, 20))),
                    .accountGuid = K(Cash),
                    .itemGuid = K(Office),
                    .expenditure = Value(Currency::fromYen(300))});
    // Most dialogs open on the Cash account. The change dialog opens on kRow instead, and the
    // table dialog sets its account and item through its own setters.
    const auto inCash = [](EntryDialogForm& d) { return OpenOn(d, K(Cash)); };
    const EntryCase cases[] = {
        {"payment", [] { return std::make_unique<Fom_LIA_Payment>(); }, inCash,
         [](EntryDialogForm& d) {
             Fx::ClickNode(Fx::Tree(d, "TreViw_Item"), K(Office));
             Fx::Type(Fx::Box(d, "TxtBox_Money"), u"100"_s);
         },
         1},
        {"special offering", [] { return std::make_unique<Fom_LIA_SpecialContribution>(); }, inCash,
         [](EntryDialogForm& d) {
             Fx::ClickNode(Fx::Tree(d, "TreViw_Item"), K(Special));
             Fx::ClickNode(Fx::Tree(d, "TreViw_Member"), K(Yamada));
             Fx::Type(Fx::Box(d, "TxtBox_Money"), u"10000"_s);
         },
         1},
        {"monthly offering of two months", [] { return std::make_unique<Fom_LIA_MonthlyContribution>(); },
         inCash,
         [](EntryDialogForm& d) {
             Fx::ClickNode(Fx::Tree(d, "TreViw_Member"), K(Yamada));
             // Ticking two month boxes makes the monthly offering write two rows, one for each
             // month, which is why rowsWritten is 2.
             d.findChild<QCheckBox*>(u"ChkBox_TargetMonth0"_s)->click();
             d.findChild<QCheckBox*>(u"ChkBox_TargetMonth1"_s)->click();
             Fx::Type(Fx::Box(d, "TxtBox_Money"), u"2000"_s);
         },
         2},
        {"deposit (two rows)", [] { return std::make_unique<Fom_LIA_Depositing>(); }, inCash,
         [](EntryDialogForm& d) { Fx::Type(Fx::Box(d, "TxtBox_Money"), u"5000"_s); }, 2},
        {"general entry", [] { return std::make_unique<Fom_LineItemAdder>(); }, inCash,
         [](EntryDialogForm& d) {
             Fx::ClickNode(Fx::Tree(d, "TreViw_Item"), K(Sundry));
             Fx::Type(Fx::Box(d, "TxtBox_Money"), u"1234"_s);
         },
         1},
        {"change of a line item", [] { return std::make_unique<Fom_LineItemModifier>(); },
         [](EntryDialogForm& d) { return OpenOn(d, kRow); },
         [](EntryDialogForm& d) { QTest::keyClick(Fx::Box(d, "TxtBox_Money"), Qt::Key_0); }, 0},
        {"monthly offerings table", [] { return std::make_unique<Fom_LIA_TableMonthlyContribution>(); },
         [](EntryDialogForm& d) {
             // The static_cast relies on make for this case building a
             // Fom_LIA_TableMonthlyContribution.
             auto& table = static_cast<Fom_LIA_TableMonthlyContribution&>(d);
             table.SetTargetAccountGuid(K(Cash));
             table.SetTargetItemGuid(K(Monthly));
             const int state = table.LoadForm();
             if (state == 2) table.show();
             return state;
         },
         [](EntryDialogForm& d) {
             // The canvas is driven by emitting its MouseDown signal at fixed pixel positions on
             // row y 30. The cells are named in the comments beside each call.
             auto* canvas = d.findChild<PictureBox*>(u"PicBox_Gettei"_s);
             // Sato (Yamada's April and May were booked by the monthly offering above).
             emit canvas->MouseDown(Qt::LeftButton, {}, 169, 30); // April
             emit canvas->MouseDown(Qt::LeftButton, {}, 794, 30); // the amount
             Fx::Type(Fx::Box(d, "TxtBox_Input"), u"3000"_s);
             emit canvas->MouseDown(Qt::LeftButton, {}, 219, 30); // May, closing the editor
         },
         2},
    };
    // A lock is felt after a short wait here rather than the program's two seconds.
    db.connection()->setBusyTimeout(100);
    // The expected reason comes from the same text function, given a Busy error, so the test does
    // not fix the wording itself.
    const QString busy = Mdl_FailureText::FailureReason(ado::Error(QString(), ado::ErrorCause::Busy));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stores remembered by the previous case are dropped and the remembered values are set
        // again. Each dialog then opens from the same starting point, whatever the earlier case
        // chose.
        DialogForm::ForgetRunStores();
        SetRemembered(2, 15);
        const int rowsBefore = LineItemCount();
        std::unique_ptr<EntryDialogForm> dialog = c.make();
        ASSERT_EQ(c.open(*dialog), 2);
        c.fill(*dialog);
        // OK must already be enabled, or a click that wrote nothing would prove nothing about
        // refusing.
        ASSERT_TRUE(Button(*dialog, "CmdBtn_Ok")->isEnabled());
        const QString money = Box(*dialog, "TxtBox_Money")->text();
        // The bytes are taken after filling and before the lock, so the comparison covers only
        // what the refused OK might write.
        const QByteArray before = FileBytes();
        m_shown.clear();
        {
            // A separate connection on the same path takes an exclusive lock. With the 100 ms busy
            // timeout, the dialog's write gives up quickly instead of waiting. Leaving the block
            // closes this connection before the second click.
            SQLite::Database other(QFile::encodeName(db.path()).toStdString(), SQLite::OPEN_READWRITE);
            other.exec("BEGIN EXCLUSIVE");
            Click(Button(*dialog, "CmdBtn_Ok"));
            other.exec("ROLLBACK");
        }
        EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
        EXPECT_EQ(Box(*dialog, "TxtBox_Money")->text(), money) << "as it was";
        // ExecutedGuid stays the zero GUID as long as no entry has been written.
        EXPECT_EQ(dialog->ExecutedGuid(), Mdl_Guid::ZeroGuid());
        EXPECT_EQ(FileBytes(), before) << "the file is untouched";
        // Dialogs that write several rows must still show a single warning, not one for each row.
        ASSERT_EQ(m_shown.size(), 1u) << "the user is told once";
        EXPECT_EQ(m_shown[0], u"警告|保存できませんでした。\n"_s + busy);

        // The other program has let go: the same 確定 writes.
        m_shown.clear();
        // Nothing is reset between the two clicks: the same filled dialog must succeed once the
        // lock is gone.
        Click(Button(*dialog, "CmdBtn_Ok"));
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(m_shown.empty());
        EXPECT_EQ(LineItemCount(), rowsBefore + c.rowsWritten);
        EXPECT_NE(dialog->ExecutedGuid(), Mdl_Guid::ZeroGuid());
    }
}

} // namespace
} // namespace EntryDialogs
