// A file whose items have no top row (a damaged file, or one another tool wrote): every window
// that shows the items as a tree or a list cannot open. Chosen from the main window's menus,
// each says why once, in the one "警告" with its reason, opens nothing, and the main window
// goes on working.

#include "AccountBookWindowFixture.h"
#include "ModalDriver.h"

#include "data/Mdl_FailureText.h"
#include "dialogs/Mdl_FailureMessage.h"

#include <QAction>
#include <QDir>

namespace AccountBookWindow {
namespace {

class TreeFailureTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        db.execute(ado::Query(u"DELETE FROM \"ItemTable\" WHERE \"Guid\" = ?"_s, {Value(ItemRoot)}));
        // A second monthly offering item: 月定献金(一覧) first offers the choice of the item.
        db.addItem({.guid = K(17),
                    .parentGuid = IncomeGroup,
                    .name = u"月定献金(婦人会)"_s,
                    .code = 13,
                    .opponentFlag = true,
                    .monthlyFlag = true});
        db.addLineItems({Line(1, D(2024, 4, 10), Office, Value::null(), Yen(500)),
                         Line(2, D(2024, 4, 15), Special, Yen(3000), Value::null(), Sato)});
        Open();
        MsgBox::SetResponder([this](const QString& title, const QString& prompt, int) {
            messages << title + u'|' + prompt;
            return int(MsgBox::Ok);
        });
    }
    /// Chooses a menu entry through the event loop, as a click does; the windows it opens
    /// are counted and closed.
    QStringList Choose(const char* entry) {
        ModalDriver driver({});
        QAction* action = window->MenuAction(QString::fromLatin1(entry));
        EXPECT_NE(action, nullptr) << entry;
        if (!action) return {};
        EXPECT_TRUE(action->isEnabled()) << entry;
        QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
        QApplication::processEvents();
        return driver.opened;
    }
    QStringList messages;
};

TEST_F(TreeFailureTest, AWindowThatCannotBuildItsItemTreeSaysWhyOnce) {
    const QString itemTree =
        u"警告|"_s + Mdl_FailureMessage::kNotRead + u'\n' + Mdl_FailureText::ItemTreeFailureReason();
    const struct {
        const char* entry;
        const char* caption;
    } cases[] = {
        {"Mnu_ItemSetting", "科目設定"},
        {"Mnu_AddLineItem", "取引データ入力"},
        {"Mnu_Payment", "支出"},
        {"Mnu_SpecialContribution", "特別献金"},
        {"Mnu_Budget", "予算"},
        {"Mnu_ModifyLineItem", "取引データ変更"},
        {"Mnu_TableMonthlyContribution", "月定献金(一覧)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        messages.clear();
        const QList<QStringList> shown = Shown();

        const QStringList opened = Choose(c.entry);

        EXPECT_TRUE(opened.isEmpty()) << opened.join(u", "_s).toStdString();
        EXPECT_EQ(messages, QStringList{itemTree});
        // The main window goes on: visible, its book as it was, no window left open.
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->State(), 2);
        EXPECT_EQ(Shown(), shown);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }

    // What needs no item tree still works: the member window opens and closes.
    messages.clear();
    ModalDriver driver({[](QWidget* w) {
        EXPECT_GT(ChildOf<QTreeWidget>(w, "TreViw_Member")->topLevelItemCount(), 0);
        QTest::keyClick(w, Qt::Key_Escape);
    }});
    QMetaObject::invokeMethod(window->MenuAction(u"Mnu_Member"_s), &QAction::trigger, Qt::QueuedConnection);
    QApplication::processEvents();
    EXPECT_EQ(driver.opened, QStringList{u"Fom_Member"_s});
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u" / "_s).toStdString();
}

} // namespace
} // namespace AccountBookWindow
