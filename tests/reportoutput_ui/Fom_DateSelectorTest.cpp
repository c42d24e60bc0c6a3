// The calendar pop-up: the months of a fiscal or calendar year, the days of a month on
// their weekday columns, the underlined days and months, and what a click or Esc leaves.

#include "reportoutput/ui/Fom_DateSelector.h"

#include "platform/forms/Forms.h"
#include "support/WidgetTestApp.h"

#include <gtest/gtest.h>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace fom_date_selector_test {

using namespace Qt::StringLiterals;

DateTime Day(int y, int m, int d, int h = 0, int mi = 0) {
    return DateTime::fromDate(QDate(y, m, d), h, mi);
}

class DateSelectorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureWidgetApp(); }
    void SetUp() override {
        cal.ClearAttentionDate();
        cal.SetStartMonthOffset(3);
    }
    void TearDown() override { cal.hide(); }
    void Open(const DateTime& initial) {
        ASSERT_EQ(cal.SetInitialDate(initial), 0);
        cal.LoadForm();
        cal.show();
    }
    QLabel* Month(int i) { return cal.findChild<QLabel*>(u"Lbl_Month_%1"_s.arg(i)); }
    QLabel* YearMonth() { return cal.findChild<QLabel*>(u"Lbl_YearMonth"_s); }
    QPushButton* DayButton(int i) { return cal.findChild<QPushButton*>(u"CmdBtn_DayArray_%1"_s.arg(i)); }
    QPushButton* ButtonOfDay(int day) {
        for (int i = 0; i < 37; ++i)
            if (DayButton(i)->isVisible() && DayButton(i)->text() == QString::number(day))
                return DayButton(i);
        return nullptr;
    }
    QStringList MonthCaptions() {
        QStringList texts;
        for (int i = 0; i < 12; ++i)
            texts << Month(i)->text();
        return texts;
    }
    int Highlighted() {
        int found = -1;
        for (int i = 0; i < 12; ++i)
            if (Month(i)->palette().color(QPalette::Window) == QPalette().color(QPalette::Highlight)) {
                EXPECT_EQ(found, -1) << "two labels highlighted";
                found = i;
            }
        return found;
    }
    Fom_DateSelector& cal = Fom_DateSelector::Instance();
};

// Offset 3 makes the year begin in April, so February 2006 belongs to the year shown as
// 2005.4～2006.3 and ShownYear reports 2005. February is index 10 in that order. Each click on the
// year label switches between the April-start view and the calendar year. The highlight follows
// the same month: index 10 in one view, 1 in the other.
TEST_F(DateSelectorTest, FiscalYearViewAndTheToggleToTheCalendarYear) {
    Open(Day(2006, 2, 10));
    EXPECT_EQ(cal.windowTitle(), u"日付の選択 今日："_s + QDate::currentDate().toString(u"yyyy/MM/dd"_s));
    EXPECT_EQ(YearMonth()->text(), u"2005.4～2006.3"_s);
    EXPECT_EQ(MonthCaptions().join(u','), u"4,5,6,7,8,9,10,11,12,1,2,3"_s);
    EXPECT_EQ(Highlighted(), 10);
    EXPECT_EQ(cal.ShownYear(), 2005);

    QTest::mouseClick(YearMonth(), Qt::LeftButton);
    EXPECT_EQ(YearMonth()->text(), u"2006"_s);
    EXPECT_EQ(MonthCaptions().join(u','), u"1,2,3,4,5,6,7,8,9,10,11,12"_s);
    EXPECT_EQ(Highlighted(), 1);

    QTest::mouseClick(YearMonth(), Qt::LeftButton);
    EXPECT_EQ(YearMonth()->text(), u"2005.4～2006.3"_s);
    EXPECT_EQ(Highlighted(), 10);
}

// With offset 0 the fiscal and calendar years coincide, so clicking the label leaves the caption
// as it was. July stays highlighted at index 6.
TEST_F(DateSelectorTest, StartInJanuaryKeepsTheFiscalView) {
    cal.SetStartMonthOffset(0);
    Open(Day(2024, 7, 1));
    EXPECT_EQ(YearMonth()->text(), u"2024.1"_s);
    QTest::mouseClick(YearMonth(), Qt::LeftButton);
    EXPECT_EQ(YearMonth()->text(), u"2024.1"_s);
    EXPECT_EQ(Highlighted(), 6);
}

// Buttons are numbered from Sunday = 0 in the first week, so first is the weekday column of day 1
// and last is first plus the month's days minus 1. October 2005 gives 6 + 31 - 1 = 36. February
// 2015 gives 0 + 28 - 1 = 27. February 2024 starts on a Thursday and has 29 days, giving 4 + 29 -
// 1 = 32.
TEST_F(DateSelectorTest, DaysStandOnTheirWeekdayColumns) {
    struct Case {
        DateTime date;
        int first;
        int last;
    };
    // October 2005 begins on a Saturday and has 31 days; February 2015 begins on a Sunday.
    for (const Case& c :
         {Case{Day(2005, 10, 5), 6, 36}, Case{Day(2015, 2, 5), 0, 27}, Case{Day(2024, 2, 5), 4, 32}}) {
        Open(c.date);
        for (int i = 0; i < 37; ++i) {
            const bool shown = i >= c.first && i <= c.last;
            EXPECT_EQ(DayButton(i)->isVisible(), shown) << c.date.toText().toStdString() << " button " << i;
            EXPECT_EQ(DayButton(i)->text(), shown ? QString::number(i - c.first + 1) : QString());
        }
        // Hidden between cases, as TearDown does between tests, so each Open shows the form
        // afresh.
        cal.hide();
    }
}

// Adding the same date twice still underlines just day 3. A date with a time of day underlines its
// month but no day. Month indexes follow the April-start view, so February 2025 is index 10.
// Months with a marked date are drawn in a darker text colour than the others. After switching to
// July, none of its days is underlined.
TEST_F(DateSelectorTest, AttentionDatesUnderlineDaysAndMonths) {
    cal.AddAttentionDate(Day(2024, 5, 3));
    cal.AddAttentionDate(Day(2024, 5, 3));
    cal.AddAttentionDate(Day(2024, 7, 10, 12, 30)); // with a time of day: marks July only
    cal.AddAttentionDate(Day(2025, 2, 1));
    Open(Day(2024, 5, 20));
    EXPECT_TRUE(ButtonOfDay(3)->font().underline());
    EXPECT_FALSE(ButtonOfDay(4)->font().underline());
    EXPECT_TRUE(Month(1)->font().underline());   // May
    EXPECT_FALSE(Month(2)->font().underline());  // June
    EXPECT_TRUE(Month(3)->font().underline());   // July
    EXPECT_TRUE(Month(10)->font().underline());  // February of the following year
    EXPECT_FALSE(Month(11)->font().underline()); // March
    EXPECT_EQ(Month(2)->palette().color(QPalette::WindowText), QColor(0x40, 0x40, 0x40));
    EXPECT_EQ(Month(3)->palette().color(QPalette::WindowText), QColor(0x20, 0x20, 0x20));

    QTest::mouseClick(Month(3), Qt::LeftButton);
    EXPECT_EQ(Highlighted(), 3);
    for (int day = 1; day <= 31; ++day)
        EXPECT_FALSE(ButtonOfDay(day)->font().underline()) << day;
}

// A day click sets IsSelectOk and hides the form. Opening it again clears the flag. Esc closes
// without setting it, but the selection keeps the day (20) in the month last shown: September.
TEST_F(DateSelectorTest, ADayClickChoosesAndCloses) {
    Open(Day(2024, 5, 20));
    EXPECT_TRUE(cal.isVisible());
    QTest::mouseClick(ButtonOfDay(15), Qt::LeftButton);
    EXPECT_FALSE(cal.isVisible());
    EXPECT_TRUE(cal.IsSelectOk());
    EXPECT_EQ(cal.SelectDate(), Day(2024, 5, 15));

    // The next loading clears the flag; Esc leaves the date of the shown month.
    Open(Day(2024, 5, 20));
    EXPECT_FALSE(cal.IsSelectOk());
    QTest::mouseClick(Month(5), Qt::LeftButton); // September
    QTest::keyClick(&cal, Qt::Key_Escape);
    EXPECT_FALSE(cal.isVisible());
    EXPECT_FALSE(cal.IsSelectOk());
    EXPECT_EQ(cal.SelectDate(), Day(2024, 9, 20));
}

// 31 March 2025 lies in the year that starts April 2024, so Month(0) is April 2024. April has only
// 30 days, so focus falls to the 30th and the cursor frame's top line moves out of the day grid.
// The remembered day is still 31: switching to the calendar year and clicking May brings back the
// 31st.
TEST_F(DateSelectorTest, ShorterMonthFocusesItsLastDayWithoutFrame) {
    Open(Day(2025, 3, 31));
    auto* top = cal.findChild<QFrame*>(u"Lin_CursorTop"_s);
    EXPECT_LT(top->x(), cal.width()); // framed on the 31st
    EXPECT_EQ(cal.focusWidget(), ButtonOfDay(31));
    QTest::mouseClick(Month(0), Qt::LeftButton); // April
    EXPECT_EQ(cal.focusWidget(), ButtonOfDay(30));
    EXPECT_GE(top->x(), Forms::TwipsToPixelsX(4020) - 1);
    // The selected date stays in the shown month.
    EXPECT_EQ(cal.SelectDate(), Day(2024, 4, 30));
    QTest::mouseClick(YearMonth(), Qt::LeftButton);
    EXPECT_EQ(Highlighted(), 3);                 // April in the calendar year
    QTest::mouseClick(Month(4), Qt::LeftButton); // May: the remembered 31st again
    EXPECT_EQ(cal.SelectDate(), Day(2024, 5, 31));
}

// The year buttons stop at 9999 and at 999. Moving up from 999 carries the selected date to 1000
// with month and day kept.
TEST_F(DateSelectorTest, YearButtonsStopAtTheLimitsAndBadInputsAreRefused) {
    cal.SetStartMonthOffset(0);
    Open(Day(9999, 6, 1));
    QTest::mouseClick(cal.findChild<QPushButton*>(u"CmdBtn_UpYear"_s), Qt::LeftButton);
    EXPECT_EQ(cal.ShownYear(), 9999);
    cal.hide();
    Open(Day(999, 6, 1));
    QTest::mouseClick(cal.findChild<QPushButton*>(u"CmdBtn_DownYear"_s), Qt::LeftButton);
    EXPECT_EQ(cal.ShownYear(), 999);
    QTest::mouseClick(cal.findChild<QPushButton*>(u"CmdBtn_UpYear"_s), Qt::LeftButton);
    EXPECT_EQ(cal.ShownYear(), 1000);
    EXPECT_EQ(cal.SelectDate(), Day(1000, 6, 1));

    // Refused inputs return 2 and leave the selected date as it was.
    EXPECT_EQ(cal.SetStartMonthOffset(12), 2);
    EXPECT_EQ(cal.SetStartMonthOffset(-1), 2);
    EXPECT_EQ(cal.SetInitialDate(Day(998, 12, 31)), 2);
    EXPECT_EQ(cal.SelectDate(), Day(1000, 6, 1));
}

// The form reopens at the position it had when closed by Esc, not at a fresh default place.
TEST_F(DateSelectorTest, ASecondOpeningStandsWhereTheFirstWasClosed) {
    Open(Day(2024, 5, 20));
    cal.move(37, 45);
    QTest::keyClick(&cal, Qt::Key_Escape);
    const QPoint closedAt = cal.pos();
    Open(Day(2024, 5, 20));
    EXPECT_EQ(cal.pos(), closedAt);
}

} // namespace fom_date_selector_test
