// Rough timings of the main window over 100,000 line items in the active cash book:
// opening the model to the painted window, a filter change with its repaint, a page
// scroll. Run on demand: --gtest_also_run_disabled_tests --gtest_filter='*Timing*'.

#include "AccountBookWindowFixture.h"

#include <cstdio>
#include <QElapsedTimer>

namespace AccountBookWindow {
namespace {

// Adds nothing to the fixture; the name only puts "Timing" in the test names, so the filter shown
// above selects these tests.
class TimingTest : public Fixture {};

TEST_F(TimingTest, DISABLED_HundredThousandLineItems) {
    const QString items[] = {Monthly, Special, Office};
    const QString people[] = {Yamada, Sato, Aoki};
    std::vector<LineItemRow> rows;
    rows.reserve(100000);
    // Items repeat every three rows, so Monthly gets 33,334 rows and Special and Office 33,333
    // each, which is the count the filter below expects. Dates wrap with n % 365, so every day of
    // one year carries line items.
    for (int n = 0; n < 100000; ++n) {
        const QDate day = QDate(2024, 4, 1).addDays(n % 365);
        const QString& item = items[n % 3];
        const bool pay = item == Office;
        rows.push_back(Line(n, DateTime::fromDate(day), item, pay ? Value::null() : Yen(1000),
                            pay ? Yen(700) : Value::null(), pay ? Value::null() : Value(people[n % 3]),
                            item == Monthly ? Value(DateTime::fromDate(QDate(day.year(), day.month(), 1)))
                                            : Value::null()));
    }
    db.addLineItems(rows);

    QElapsedTimer t;
    // The open time includes a forced repaint, so the first paint of the grid is counted as well
    // as the loading of the model.
    t.start();
    Open();
    window->repaint();
    const qint64 open = t.elapsed();
    ASSERT_EQ(window->LineItems()->recordCount(), 100000);

    t.restart();
    Child<QPushButton>("CmdBtn_Item")->click();
    const qint64 listFill = t.elapsed();
    t.restart();
    Choose("LstBox_Item", 2);
    window->repaint();
    const qint64 filter = t.elapsed();
    EXPECT_EQ(window->LineItems()->recordCount(), 33333);

    t.restart();
    Child<QPushButton>("CmdBtn_Item")->click();
    Choose("LstBox_Item", 0);
    window->repaint();
    const qint64 unfilter = t.elapsed();

    t.restart();
    // Ten page-down keys are timed together and the mean is printed, because the timer counts only
    // whole milliseconds.
    for (int i = 0; i < 10; ++i)
        Key(Qt::Key_PageDown);
    window->repaint();
    const qint64 pages = t.elapsed();

    t.restart();
    // Sets the scroll bar directly to 90,000, which times a far seek into the recordset without
    // any key handling.
    Scroll()->setValue(90000);
    window->repaint();
    const qint64 jump = t.elapsed();

    // The times are printed, not asserted, because they vary from machine to machine; only the
    // record counts are checked.
    std::printf("open to painted window: %lld ms\nitem list filled: %lld ms\nfilter by an item with repaint: "
                "%lld ms\n"
                "filter cleared with repaint: %lld ms\none page down (mean of 10): %lld ms\nscroll bar jump: "
                "%lld ms\n",
                open, listFill, filter, unfilter, pages / 10, jump);
}

} // namespace
} // namespace AccountBookWindow
