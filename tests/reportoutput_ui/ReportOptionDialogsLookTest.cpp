// The report option dialogs and the calendar as a user sees them: every control lies
// inside its window and no two visible controls of the dialogs overlap. With KM_DIALOG_LOOK_DIR set the
// windows are also grabbed there as PNG files, to be looked at.

#include "reportoutput/ui/Fom_DateSelector.h"
#include "reportoutput/ui/Fom_MultiItemSelector.h"
#include "reportoutput/ui/Fom_ReportDateSelector.h"
#include "reportoutput/ui/Fom_ReportLineItemTermSelector.h"
#include "reportoutput/ui/Fom_ReportMemberDataSelector.h"
#include "reportoutput/ui/Fom_ReportMonthSelector.h"
#include "reportoutput/ui/Fom_ReportPlTermSelector.h"

#include "data/Cls_AccountBook.h"
#include "data/Mdl_Main.h"
#include "support/EntryFixture.h"
#include "support/WidgetTestApp.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPixmap>

namespace report_option_dialogs_look_test {

using namespace Qt::StringLiterals;
using namespace EntryKeys;

class ReportOptionDialogsLookTest : public EntryFixture {
protected:
    static void SetUpTestSuite() { EnsureWidgetApp(); }
    void SetUp() override {
        EntryFixture::SetUp();
        DialogForm::ForgetRunStores();
        Mdl_Main::Connection() = db.connection();
        db.addLineItem({.guid = K(100),
                        .transactDate = DateTime::fromDate(QDate(2024, 5, 12)),
                        .entryDate = DateTime::fromDate(QDate(2024, 5, 12)),
                        .accountGuid = K(Cash),
                        .itemGuid = K(Sundry),
                        .income = Currency::fromYen(500)});
        OpenAll();
    }
    void TearDown() override {
        Mdl_Main::Connection() = nullptr;
        EntryFixture::TearDown();
    }
    // Direct children that are shown, except the background of the calendar's day grid
    // and the frame lines, which stand under and over the day buttons by design.
    // The calendar's controls stand where its layout puts them, some a pixel over the next.
    static void ExpectTidy(QWidget& window, const QString& name, bool overlapsAllowed = false) {
        QList<QWidget*> shown;
        for (QObject* child : window.children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (!widget || widget->isHidden() || widget->isWindow()) continue;
            if (widget->objectName() == u"Lbl_Days"_s || widget->objectName().startsWith(u"Lin_Cursor"_s))
                continue;
            EXPECT_TRUE(window.rect().contains(widget->geometry()))
                << name.toStdString() << ": " << widget->objectName().toStdString() << " leaves the window";
            shown << widget;
        }
        for (int i = 0; i < shown.size() && !overlapsAllowed; ++i)
            for (int j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                    << name.toStdString() << ": " << shown[i]->objectName().toStdString() << " overlaps "
                    << shown[j]->objectName().toStdString();
        const QString folder = qEnvironmentVariable("KM_DIALOG_LOOK_DIR");
        if (!folder.isEmpty()) window.grab().save(QDir(folder).filePath(name + u".png"_s));
    }
};

TEST_F(ReportOptionDialogsLookTest, EveryWindowIsTidy) {
    Fom_ReportMonthSelector month;
    ASSERT_EQ(month.LoadForm(), 2);
    month.show();
    ExpectTidy(month, u"month"_s);
    month.close();

    Fom_ReportDateSelector period;
    ASSERT_EQ(period.LoadForm(), 2);
    period.show();
    ExpectTidy(period, u"period"_s);
    period.close();

    Fom_ReportMemberDataSelector members;
    ASSERT_EQ(members.LoadForm(), 2);
    members.show();
    ExpectTidy(members, u"members"_s);
    members.close();

    Fom_ReportPlTermSelector statement;
    statement.LoadForm();
    statement.show();
    ExpectTidy(statement, u"statement"_s);
    statement.close();

    Cls_AccountBook books;
    ASSERT_EQ(books.Init(), 0);
    Fom_ReportLineItemTermSelector cashBook;
    cashBook.SetDefault(books);
    ASSERT_EQ(cashBook.LoadForm(), 2);
    cashBook.show();
    ExpectTidy(cashBook, u"cashbook"_s);
    cashBook.close();

    Fom_MultiItemSelector list;
    for (const QString& name : {u"月定献金"_s, u"特別献金"_s, u"クリスマス献金"_s, u"イースター献金"_s})
        list.AddNewList(name, name, name == u"特別献金"_s);
    list.LoadForm();
    list.show();
    ExpectTidy(list, u"multiple"_s);
    list.close();

    Fom_DateSelector& calendar = Fom_DateSelector::Instance();
    calendar.SetStartMonthOffset(3);
    calendar.SetInitialDate(DateTime::fromDate(QDate(2024, 5, 20)));
    calendar.LoadForm();
    calendar.show();
    ExpectTidy(calendar, u"calendar"_s, true);
    calendar.hide();
}

} // namespace report_option_dialogs_look_test
