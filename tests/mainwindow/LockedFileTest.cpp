// Every user action that writes or reads on demand, run while another program holds the
// database file with an exclusive lock: each ends as its window says on failure (nothing
// shown, or the one "警告" box), the main window stays usable, the file is byte for byte as
// it was and no failure reaches the application's last-resort net (the test program fails
// on one). Then, the lock released, the same action does what it does.

#include "AccountBookWindowFixture.h"
#include "ModalDriver.h"

#include "dialogs/DialogForm.h"
#include "platform/forms/PictureBox.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>

#include <SQLiteCpp/SQLiteCpp.h>

#include <functional>

namespace AccountBookWindow {
namespace {

using Step = ModalDriver::Step;

/// One action of the table: the menu entry, what the user does in the windows it opens
/// (the last step closes the window), and what the action leaves once it succeeds.
struct LockedAction {
    const char* name;
    const char* menu;
    std::function<void(QWidget*)> fill; ///< the user's input, before 確定
    const char* confirm;                ///< the button that writes
    int lineItemsAdded;                 ///< after the successful run
    int messagesWhileLocked = 1;        ///< 0: the window reads at opening and stops silently
};

void PressTable(QWidget* table, int x, int y) {
    auto* canvas = table->findChild<PictureBox*>(u"PicBox_Gettei"_s);
    ASSERT_NE(canvas, nullptr);
    emit canvas->MouseDown(Qt::LeftButton, {}, x, y);
}

class LockedFileTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        DialogForm::ForgetRunStores();
        // The receiving side of a transfer, for the deposit.
        db.addItem({.guid = K(17),
                    .parentGuid = ItemRoot,
                    .name = u"預金引き出し"_s,
                    .code = 4,
                    .insideFlag = true,
                    .opponentFlag = true});
        db.addLineItems({Line(1, D(2024, 4, 10), Office, Value::null(), Yen(500))});
        MsgBox::SetResponder([this](const QString& title, const QString& prompt, int) {
            m_messages << title + u"|"_s + prompt;
            return int(MsgBox::Ok);
        });
    }
    QByteArray FileBytes() {
        QFile file(db.path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    int LineItemCount() { return db.count(u"LineItemTable"_s); }

    /// Runs the action's menu entry with the steps given for its windows.
    void Run(const LockedAction& a, QList<Step> steps) {
        ModalDriver driver(std::move(steps));
        QAction* action = window->MenuAction(QString::fromLatin1(a.menu));
        ASSERT_NE(action, nullptr) << a.menu;
        action->trigger();
        QApplication::processEvents();
    }

    QStringList m_messages;
};

TEST_F(LockedFileTest, EveryActionEndsCleanlyWhileAnotherProgramHoldsTheFile) {
    const LockedAction actions[] = {
        {"payment", "Mnu_Payment",
         [](QWidget* d) {
             ClickNode(d, "TreViw_Item", Office);
             Type(d, "TxtBox_Money", u"1200"_s);
         },
         "CmdBtn_Ok", 1},
        {"special offering", "Mnu_SpecialContribution",
         [](QWidget* d) {
             ClickNode(d, "TreViw_Item", Special);
             ClickNode(d, "TreViw_Member", Sato);
             Type(d, "TxtBox_Money", u"3000"_s);
         },
         "CmdBtn_Ok", 1},
        {"monthly offering", "Mnu_MonthlyContribution",
         [](QWidget* d) {
             ClickNode(d, "TreViw_Member", Yamada);
             ChildOf<QCheckBox>(d, "ChkBox_TargetMonth0")->click();
             Type(d, "TxtBox_Money", u"1000"_s);
         },
         "CmdBtn_Ok", 1},
        {"deposit", "Mnu_Depositing", [](QWidget* d) { Type(d, "TxtBox_Money", u"3000"_s); }, "CmdBtn_Ok", 2},
        {"general entry", "Mnu_AddLineItem",
         [](QWidget* d) {
             ClickNode(d, "TreViw_Item", Office);
             Type(d, "TxtBox_Money", u"700"_s);
         },
         "CmdBtn_Ok", 1},
        {"change of a line item", "Mnu_ModifyLineItem", [](QWidget* d) { Type(d, "TxtBox_Money", u"0"_s); },
         "CmdBtn_Ok", 0, 0},
        {"monthly offerings table", "Mnu_TableMonthlyContribution",
         [](QWidget* d) {
             PressTable(d, 169, 30); // the first member's April
             PressTable(d, 794, 30); // the amount
             Type(d, "TxtBox_Input", u"2000"_s);
             PressTable(d, 219, 30); // May, closing the editor
         },
         "CmdBtn_Ok", 2, 0},
    };
    Open();
    // A lock is felt after a short wait here rather than the program's two seconds.
    db.connection()->setBusyTimeout(100);
    for (const auto& a : actions) {
        SCOPED_TRACE(a.name);
        const QByteArray before = FileBytes();
        const int lineItems = LineItemCount();
        m_messages.clear();
        {
            SQLite::Database other(QFile::encodeName(db.path()).toStdString(), SQLite::OPEN_READWRITE);
            other.exec("BEGIN EXCLUSIVE");
            Run(a, {[&](QWidget* d) {
                    a.fill(d);
                    ClickButton(d, a.confirm);
                    // Refused: the window is still there; the user gives up.
                    if (d->isVisible()) ClickButton(d, "CmdBtn_Cancel");
                }});
            EXPECT_EQ(FileBytes(), before) << "the file is untouched";
            other.exec("ROLLBACK");
        }
        ASSERT_EQ(m_messages.size(), a.messagesWhileLocked) << m_messages.join(u" / "_s).toStdString();
        for (const QString& m : m_messages)
            EXPECT_TRUE(m.startsWith(u"警告|"_s)) << m.toStdString();
        EXPECT_TRUE(window->isVisible()) << "the main window stays";
        EXPECT_EQ(window->State(), 2);
        EXPECT_EQ(LineItemCount(), lineItems);

        // Released: the same action writes.
        m_messages.clear();
        Run(a, {[&](QWidget* d) {
                    a.fill(d);
                    ClickButton(d, a.confirm);
                },
                [](QWidget* d) { ClickButton(d, "CmdBtn_Cancel"); }});
        EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(u" / "_s).toStdString();
        EXPECT_EQ(LineItemCount(), lineItems + a.lineItemsAdded);
        EXPECT_TRUE(window->isVisible());
    }
}

} // namespace
} // namespace AccountBookWindow
