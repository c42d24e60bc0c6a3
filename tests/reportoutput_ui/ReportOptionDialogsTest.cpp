// The report option dialogs on a small fiscal year from April: the month list, the period
// with its defaults, key filter and calendar, the member-list columns kept between
// openings, the statement's cash book choice; and what each gives after OK and otherwise.

#include "reportoutput/ui/Fom_DateSelector.h"
#include "reportoutput/ui/Fom_ReportDateSelector.h"
#include "reportoutput/ui/Fom_ReportMemberDataSelector.h"
#include "reportoutput/ui/Fom_ReportMonthSelector.h"
#include "reportoutput/ui/Fom_ReportPlTermSelector.h"

#include "data/Mdl_Main.h"
#include "data/MdlTbl_Account.h"
#include "support/EntryFixture.h"
#include "support/WidgetTestApp.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <iostream>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace report_option_dialogs_test {

using namespace Qt::StringLiterals;
using namespace EntryKeys;

// Shorthand for a DateTime made from a calendar date, used both for the line items put in and for
// the dates expected back.
DateTime Day(int y, int m, int d) {
    return DateTime::fromDate(QDate(y, m, d));
}

// Each test runs on the entry fixture's database, with the global connection pointed at it.
// Dialogs forget their kept values first, so a period or member choice from an earlier test cannot
// show up here.
class ReportOptionDialogsTest : public EntryFixture {
protected:
    static void SetUpTestSuite() { EnsureWidgetApp(); }
    void SetUp() override {
        EntryFixture::SetUp();
        // Dialogs keep values between openings, such as the member columns and the last readable
        // period; this clears them for each test.
        DialogForm::ForgetRunStores();
        Mdl_Main::Connection() = db.connection();
    }
    void TearDown() override {
        // The global connection is cleared before the fixture's own teardown, so no later code
        // reaches this test's database through it.
        Mdl_Main::Connection() = nullptr;
        EntryFixture::TearDown();
    }
    // One 1000-yen Sundry income on the given day, for both transaction and entry date. The key is
    // 100 + n, so n = 2 gives K(102); callers keep n distinct.
    void AddLineItem(int n, const DateTime& date, int account) {
        db.addLineItem({.guid = K(100 + n),
                        .transactDate = date,
                        .entryDate = date,
                        .accountGuid = K(account),
                        .itemGuid = K(Sundry),
                        .income = Currency::fromYen(1000)});
    }
    // A missing child records a failure naming the widget, but null is still returned to the
    // caller.
    template <class T> T* Child(QWidget& form, const QString& name) {
        T* child = form.findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name.toStdString();
        return child;
    }
    // ASSERT_EQ inside this void helper returns only from Open. The calling test goes on after a
    // failed load, with the failure recorded.
    void Open(DialogForm& form) {
        ASSERT_EQ(form.LoadForm(), 2);
        form.show();
    }
};

// The combo lists the twelve months of the fiscal year from April and starts at index 0.
// SelectedMonth is -1 until OK. OK gives the list index, not the calendar month, so index 2 is
// June.
TEST_F(ReportOptionDialogsTest, MonthListOffersTheFiscalMonthsAndOkGivesTheIndex) {
    OpenAll();
    Fom_ReportMonthSelector form;
    EXPECT_EQ(form.windowTitle(), u"月の選択"_s);
    Open(form);
    auto* list = Child<QComboBox>(form, u"CmbBox_Month"_s);
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    // Months below ten carry a leading space (" 4月"); from 10月 on there is none.
    EXPECT_EQ(entries.join(u','), u" 4月, 5月, 6月, 7月, 8月, 9月, 10月, 11月, 12月, 1月, 2月, 3月"_s);
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(form.SelectedMonth(), -1);
    list->setCurrentIndex(2);
    QTest::mouseClick(Child<QPushButton>(form, u"CmdBtn_Ok"_s), Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.SelectedMonth(), 2);
    EXPECT_EQ(Fom_ReportMonthSelector().SelectedMonth(), 2); // read on a fresh object, as the menu may

    // Every other ending gives -1, also after an earlier OK; the list starts again at April.
    for (int ending = 0; ending < 3; ++ending) {
        // Escape, 閉じる (Cancel) and close each give -1, although the earlier OK gave 2. Index 5,
        // picked before ending, is not carried into the next opening, which starts at April again.
        Fom_ReportMonthSelector again;
        Open(again);
        EXPECT_EQ(Child<QComboBox>(again, u"CmbBox_Month"_s)->currentIndex(), 0);
        Child<QComboBox>(again, u"CmbBox_Month"_s)->setCurrentIndex(5);
        if (ending == 0) QTest::keyClick(&again, Qt::Key_Escape);
        if (ending == 1) QTest::mouseClick(Child<QPushButton>(again, u"CmdBtn_Cancel"_s), Qt::LeftButton);
        if (ending == 2) again.close();
        EXPECT_FALSE(again.isVisible()) << ending;
        EXPECT_EQ(again.SelectedMonth(), -1) << ending;
    }
}

// With no line items, both dates default to the fiscal year's first day, and OK gives that one-day
// period with 0.
TEST_F(ReportOptionDialogsTest, PeriodStartsAtTheFiscalStartWithoutLineItems) {
    OpenAll();
    Fom_ReportDateSelector form;
    EXPECT_EQ(form.windowTitle(), u"集計期間の選択"_s);
    Open(form);
    EXPECT_EQ(Child<QLineEdit>(form, u"TxtBox_StartTransactDate"_s)->text(), u"2024/04/01"_s);
    EXPECT_EQ(Child<QLineEdit>(form, u"TxtBox_EndTransactDate"_s)->text(), u"2024/04/01"_s);
    EXPECT_TRUE(Child<QPushButton>(form, u"CmdBtn_Ok"_s)->isEnabled());
    QTest::mouseClick(Child<QPushButton>(form, u"CmdBtn_Ok"_s), Qt::LeftButton);
    DateTime start, end;
    ASSERT_EQ(form.SelectedDate(start, end), 0);
    EXPECT_EQ(start, Day(2024, 4, 1));
    EXPECT_EQ(end, Day(2024, 4, 1));
}

// Three items fall on two days across Cash and Bank. Both texts start at the latest day, 6/10. The
// calendar underlines days with items in any book, and 5/3 is listed once although two items fall
// on it.
TEST_F(ReportOptionDialogsTest, PeriodStartsAtTheLatestTransactionAndMarksEveryBooksDays) {
    AddLineItem(1, Day(2024, 5, 3), Cash);
    AddLineItem(2, Day(2024, 6, 10), Bank);
    AddLineItem(3, Day(2024, 5, 3), Bank);
    OpenAll();
    Fom_ReportDateSelector form;
    Open(form);
    EXPECT_EQ(Child<QLineEdit>(form, u"TxtBox_StartTransactDate"_s)->text(), u"2024/06/10"_s);
    EXPECT_EQ(Child<QLineEdit>(form, u"TxtBox_EndTransactDate"_s)->text(), u"2024/06/10"_s);

    // The start-date button does not return until the calendar is done, as the checks after it
    // rely on. The work inside the calendar is therefore queued on a zero timer that runs during
    // that wait.
    Fom_DateSelector& cal = Fom_DateSelector::Instance();
    QStringList underlined;
    QTimer::singleShot(0, &cal, [&] {
        // The label number plus four gives the calendar month written in the result: 1 becomes 5
        // and 2 becomes 6. Only day buttons that are visible are read.
        for (int month : {1, 2}) { // May and June of the fiscal year
            QTest::mouseClick(cal.findChild<QLabel*>(u"Lbl_Month_%1"_s.arg(month)), Qt::LeftButton);
            for (auto* day : cal.findChildren<QPushButton*>())
                if (day->objectName().startsWith(u"CmdBtn_DayArray"_s) && day->isVisible() &&
                    day->font().underline())
                    underlined << u"%1/%2"_s.arg(month + 4).arg(day->text());
        }
        // Back on May, the visible button labelled 21 is clicked, which puts 2024/05/21 into the
        // start text.
        QTest::mouseClick(cal.findChild<QLabel*>(u"Lbl_Month_1"_s), Qt::LeftButton);
        for (auto* day : cal.findChildren<QPushButton*>())
            if (day->isVisible() && day->text() == u"21"_s) day->click();
    });
    QTest::mouseClick(Child<QPushButton>(form, u"CmdBtn_StartTransactDate"_s), Qt::LeftButton);
    EXPECT_EQ(underlined.join(u','), u"5/3,6/10"_s);
    EXPECT_EQ(Child<QLineEdit>(form, u"TxtBox_StartTransactDate"_s)->text(), u"2024/05/21"_s);

    // A start after the end is given back as it stands.
    QTest::mouseClick(Child<QPushButton>(form, u"CmdBtn_Ok"_s), Qt::LeftButton);
    DateTime start, end;
    // After OK, SelectedDate returns 0 and gives the two dates as they stand in the texts.
    ASSERT_EQ(form.SelectedDate(start, end), 0);
    EXPECT_EQ(start, Day(2024, 5, 21));
    EXPECT_EQ(end, Day(2024, 6, 10));
}

// For each dialog, OK has the focus when it is first shown. It takes the focus back on
// reactivation, even after Cancel was focused and another window was active in between.
TEST_F(ReportOptionDialogsTest, OkTakesTheFocusWhenTheDialogIsShownOrActivated) {
    OpenAll();
    Fom_ReportMonthSelector month;
    Fom_ReportDateSelector period;
    Fom_ReportMemberDataSelector members;
    // The element type is spelled out because a braced list of three different pointer types
    // cannot be deduced for the range-for.
    for (DialogForm* form : std::initializer_list<DialogForm*>{&month, &period, &members}) {
        SCOPED_TRACE(form->objectName().toStdString());
        Open(*form);
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        auto* ok = Child<QPushButton>(*form, u"CmdBtn_Ok"_s);
        EXPECT_EQ(QApplication::focusWidget(), ok);
        Child<QPushButton>(*form, u"CmdBtn_Cancel"_s)->setFocus();
        // A plain widget shown as a window of its own takes the activation away from the dialog.
        QWidget other;
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        EXPECT_EQ(QApplication::focusWidget(), ok);
        form->close();
    }
}

// Both texts keep only digits and slashes, ten at most. OK is disabled while the start is empty
// and enabled once both texts hold dates.
TEST_F(ReportOptionDialogsTest, PeriodTextsTakeOnlyDigitsAndSlashesUpToTenCharacters) {
    OpenAll();
    Fom_ReportDateSelector form;
    Open(form);
    auto* startText = Child<QLineEdit>(form, u"TxtBox_StartTransactDate"_s);
    auto* endText = Child<QLineEdit>(form, u"TxtBox_EndTransactDate"_s);
    auto* ok = Child<QPushButton>(form, u"CmdBtn_Ok"_s);

    startText->clear();
    EXPECT_FALSE(ok->isEnabled());
    endText->clear();
    QTest::keyClicks(endText, u"2024/09/30"_s);
    EXPECT_TRUE(endText->text() == u"2024/09/30"_s);
    EXPECT_FALSE(ok->isEnabled());
    // Letters, the hyphen and the space are dropped as they are typed, so "2a0-24/0x7/ 01" leaves
    // "2024/07/01".
    QTest::keyClicks(startText, u"2a0-24/0x7/ 01"_s);
    EXPECT_EQ(startText->text(), u"2024/07/01"_s);
    EXPECT_TRUE(ok->isEnabled());
    QTest::keyClicks(startText, u"5"_s); // an eleventh character
    EXPECT_EQ(startText->text(), u"2024/07/01"_s);
    // After Backspace the text is nine characters long, so a digit is taken again; the limit only
    // stops an eleventh character.
    QTest::keyClick(startText, Qt::Key_Backspace);
    EXPECT_EQ(startText->text(), u"2024/07/0"_s);
    QTest::keyClicks(startText, u"2"_s);
    EXPECT_EQ(startText->text(), u"2024/07/02"_s);
    QTest::keyClicks(startText, u"-"_s);
    EXPECT_EQ(startText->text(), u"2024/07/02"_s);

    // 閉じる gives no period, but the next opening shows the last readable pair.
    QTest::mouseClick(Child<QPushButton>(form, u"CmdBtn_Cancel"_s), Qt::LeftButton);
    // Both dates are seeded with 2000/1/1, so that SelectedDate returning 2 is seen to leave them
    // untouched.
    DateTime start = Day(2000, 1, 1), end = Day(2000, 1, 1);
    EXPECT_EQ(form.SelectedDate(start, end), 2);
    EXPECT_EQ(start, Day(2000, 1, 1));
    Fom_ReportDateSelector again;
    Open(again);
    EXPECT_EQ(Child<QLineEdit>(again, u"TxtBox_StartTransactDate"_s)->text(), u"2024/07/02"_s);
    EXPECT_EQ(Child<QLineEdit>(again, u"TxtBox_EndTransactDate"_s)->text(), u"2024/09/30"_s);
    // Escape also hides the dialog and gives 2, the same as 閉じる.
    QTest::keyClick(&again, Qt::Key_Escape);
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(again.SelectedDate(start, end), 2);
}

// The defaults tick name, postcode, address and telephone. OK keeps the ticks both as flags and as
// the next opening's ticks. Escape drops the changes, so the flags still give the last confirmed
// choice.
TEST_F(ReportOptionDialogsTest, MemberColumnsAreKeptOnlyWhenConfirmed) {
    OpenAll();
    const QStringList boxes{u"ChkBox_Name"_s,          u"ChkBox_Pronunciation"_s, u"ChkBox_Postcode"_s,
                            u"ChkBox_Address"_s,       u"ChkBox_Tel"_s,           u"ChkBox_Mail"_s,
                            u"ChkBox_Birthday"_s,      u"ChkBox_ExtinctionDay"_s, u"ChkBox_BaptismaDay"_s,
                            u"ChkBox_BaptismaPlace"_s, u"ChkBox_Note"_s};
    // One character per box, in the order of boxes, with '1' for ticked; flags below uses the
    // getters in that same order, so the two strings compare directly.
    auto ticks = [&](QWidget& form) {
        QString t;
        for (const QString& name : boxes)
            t += Child<QCheckBox>(form, name)->isChecked() ? u'1' : u'0';
        return t;
    };
    auto flags = [](const Fom_ReportMemberDataSelector& f) {
        QString t;
        for (bool b : {f.NameFlag(), f.PronunciationFlag(), f.PostcodeFlag(), f.AddressFlag(), f.TelFlag(),
                       f.MailFlag(), f.BirthdayFlag(), f.ExtinctionDayFlag(), f.BaptismaDayFlag(),
                       f.BaptismaPlaceFlag(), f.NoteFlag()})
            t += b ? u'1' : u'0';
        return t;
    };
    {
        Fom_ReportMemberDataSelector form;
        EXPECT_EQ(form.windowTitle(), u"名簿出力データの選択"_s);
        Open(form);
        EXPECT_EQ(ticks(form), u"10111000000"_s);
        for (const QString& name : boxes)
            Child<QCheckBox>(form, name)->setChecked(name == u"ChkBox_Address"_s);
        QTest::mouseClick(Child<QPushButton>(form, u"CmdBtn_Ok"_s), Qt::LeftButton);
        EXPECT_TRUE(form.Selected());
        EXPECT_EQ(flags(form), u"00010000000"_s);
    }
    {
        Fom_ReportMemberDataSelector form;
        Open(form);
        // A new opening is not selected until its own OK, even though the previous form was
        // confirmed.
        EXPECT_FALSE(form.Selected());
        EXPECT_EQ(ticks(form), u"00010000000"_s);
        Child<QCheckBox>(form, u"ChkBox_Note"_s)->setChecked(true);
        QTest::keyClick(&form, Qt::Key_Escape);
        EXPECT_FALSE(form.isVisible());
        EXPECT_FALSE(form.Selected());
        // Note, ticked before Escape, does not reach the flags.
        EXPECT_EQ(flags(form), u"00010000000"_s);
    }
    {
        // Nothing ticked is a valid choice.
        Fom_ReportMemberDataSelector form;
        Open(form);
        Child<QCheckBox>(form, u"ChkBox_Address"_s)->setChecked(false);
        QTest::mouseClick(Child<QPushButton>(form, u"CmdBtn_Ok"_s), Qt::LeftButton);
        EXPECT_TRUE(form.Selected());
        EXPECT_EQ(flags(form), u"00000000000"_s);
    }
}

// A third cash book, K(32), is added. On opening, every cash book is ticked in table order.
// Unticking them all disables OK, and Escape leaves the dialog open. OK gives the ticked keys in
// table order.
TEST_F(ReportOptionDialogsTest, StatementTicksEveryCashBookAndGivesTheTickedInTableOrder) {
    db.addAccount(K(32), u"定期預金"_s, true);
    OpenAll();
    // The account table's current row is set to Bank first; the check after loading shows the
    // dialog leaves it there.
    ASSERT_EQ(MdlTbl_Account::Search(u"Guid = "_s + K(Bank)), 0);
    Fom_ReportPlTermSelector form;
    form.LoadForm();
    form.show();
    auto* tree = Child<QTreeWidget>(form, u"TreViw_Account"_s);
    auto* ok = Child<QPushButton>(form, u"CmdBtn_Ok"_s);
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        names << tree->topLevelItem(i)->text(0);
        EXPECT_EQ(tree->topLevelItem(i)->checkState(0), Qt::Checked);
    }
    EXPECT_EQ(names.join(u','), u"現金,普通預金,定期預金"_s);
    QString current;
    MdlTbl_Account::InqGuid(current);
    EXPECT_EQ(current, K(Bank));
    EXPECT_TRUE(ok->isEnabled());

    for (int i = 0; i < 3; ++i)
        tree->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(ok->isEnabled());
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible()); // Esc does nothing here
    tree->topLevelItem(0)->setCheckState(0, Qt::Checked);
    tree->topLevelItem(2)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(form.Selected());
    // The list is seeded with "old" to show that InqAccountList replaces the contents rather than
    // appending.
    QStringList keys{u"old"_s};
    ASSERT_EQ(form.InqAccountList(keys), 0);
    EXPECT_EQ(keys, (QStringList{K(Cash), K(32)}));

    // The next opening ticks all again; closing it gives nothing.
    form.LoadForm();
    form.show();
    EXPECT_EQ(tree->topLevelItem(1)->checkState(0), Qt::Checked);
    QTest::mouseClick(Child<QPushButton>(form, u"CmdBtn_Cancel"_s), Qt::LeftButton);
    EXPECT_FALSE(form.Selected());
    keys = QStringList{u"old"_s};
    EXPECT_EQ(form.InqAccountList(keys), 2);
    EXPECT_EQ(keys, QStringList{u"old"_s});
}

TEST_F(ReportOptionDialogsTest, PeriodDialogOpensInstantlyAt100kLineItems) {
    std::vector<LineItemRow> rows;
    rows.reserve(100000);
    for (int n = 0; n < 100000; ++n) {
        // The days cycle through 365 days from 2024/04/01; n = 364 gives 2025/03/31, the expected
        // end default. Odd n go to Cash and even n to Bank.
        const DateTime date = Day(2024, 4, 1).addDays(n % 365);
        rows.push_back({.guid = K(1000 + n),
                        .transactDate = date,
                        .entryDate = date,
                        .accountGuid = K(n % 2 ? Cash : Bank),
                        .itemGuid = K(Sundry),
                        .income = Currency::fromYen(100)});
    }
    db.addLineItems(rows);
    OpenAll();
    QElapsedTimer clock;
    clock.start();
    Fom_ReportDateSelector form;
    ASSERT_EQ(form.LoadForm(), 2);
    // Only LoadForm is timed here. The calendar's LoadForm and show are timed next, and both times
    // are printed before the limits are checked.
    const qint64 loading = clock.elapsed();
    EXPECT_EQ(Child<QLineEdit>(form, u"TxtBox_EndTransactDate"_s)->text(), u"2025/03/31"_s);
    EXPECT_EQ(Child<QListWidget>(form, u"LstBox_TransactDate"_s)->count(), 366);
    clock.restart();
    Fom_DateSelector& cal = Fom_DateSelector::Instance();
    cal.SetInitialDate(Day(2024, 6, 1));
    cal.LoadForm();
    cal.show();
    const qint64 calendar = clock.elapsed();
    cal.hide();
    std::cout << "period dialog loading at 100k line items: " << loading << " ms, calendar: " << calendar
              << " ms\n";
    EXPECT_LT(loading, 1000);
    EXPECT_LT(calendar, 200);
}

TEST_F(ReportOptionDialogsTest, StatementWithoutCashBooksOffersNothing) {
    // The cash book module is not open: no rows to count.
    Fom_ReportPlTermSelector form;
    // LoadForm is called without show, and without OpenAll, to check the empty tree and the
    // disabled OK.
    form.LoadForm();
    EXPECT_EQ(Child<QTreeWidget>(form, u"TreViw_Account"_s)->topLevelItemCount(), 0);
    EXPECT_FALSE(Child<QPushButton>(form, u"CmdBtn_Ok"_s)->isEnabled());
    EXPECT_FALSE(form.Selected());
}

} // namespace report_option_dialogs_test
