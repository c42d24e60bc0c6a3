// Rough timings of the menu handlers over 100,000 line items in the active cash book: the
// choice of a cash book, the deletion of a line item, one saved entry, and the reopening
// of the model after a restore. Run on demand:
//   --gtest_also_run_disabled_tests --gtest_filter='*MenuTiming*'

#include "AccountBookWindowFixture.h"
#include "StandInDialog.h"

#include "mainwindow/Fom_AccountBook_Menu.h"

#include <cstdio>
#include <QAction>
#include <QElapsedTimer>

namespace AccountBookWindow {
namespace {

class TimedEntry : public StandInDialog {
    Q_OBJECT
public:
    TimedEntry() : StandInDialog(script) {}
    static inline StandInScript script;
};

class TimedImport : public StandInDialog {
    Q_OBJECT
public:
    TimedImport() : StandInDialog(script) {}
    int SetImportFile(const QString&) { return 0; }
    static inline StandInScript script;
};

// Uses the plain fixture, and adds nothing to it.
class MenuTimingTest : public Fixture {};

// The DISABLED_ prefix makes gtest skip this test unless disabled tests are asked for.
TEST_F(MenuTimingTest, DISABLED_HundredThousandLineItems) {
    const QString items[] = {Monthly, Special, Office};
    std::vector<LineItemRow> rows;
    rows.reserve(100000);
    // Item n is Monthly, Special or Office by n % 3, dated 2024-04-01 plus n % 365 days. Office
    // items are payments of 700 yen, the others income of 1000. For example, n = 2 is an Office
    // payment on 2024-04-03.
    for (int n = 0; n < 100000; ++n) {
        const QDate day = QDate(2024, 4, 1).addDays(n % 365);
        const bool pay = items[n % 3] == Office;
        rows.push_back(Line(n, DateTime::fromDate(day), items[n % 3], pay ? Value::null() : Yen(1000),
                            pay ? Yen(700) : Value::null()));
    }
    db.addLineItems(rows);
    Open();
    MsgBox::SetResponder([](const QString&, const QString&, int) { return int(MsgBox::Ok); });

    QElapsedTimer t;
    t.start();
    // Switching to the bank book and back forces a full reload of the large cash book. The repaint
    // is included in the measured time.
    window->MenuAction(u"Mnu_Accounts_1"_s)->trigger();
    window->MenuAction(u"Mnu_Accounts_0"_s)->trigger();
    window->repaint();
    const qint64 choose = t.elapsed();
    // Checked after elapsed() is read, so the count query is not part of the timing.
    ASSERT_EQ(window->LineItems()->recordCount(), 100000);

    t.restart();
    // The responder answers Ok, so the confirmation passes without a visible dialog.
    window->MenuAction(u"Mnu_DeleteLineItem"_s)->trigger();
    window->repaint();
    const qint64 deletion = t.elapsed();
    ASSERT_EQ(window->LineItems()->recordCount(), 99999);

    // Acts only on an opening numbered 1 or less. It stores one line item for the dialog's target
    // and reports its key as the result, and later openings do nothing.
    TimedEntry::script.onShow = [this](StandInDialog& d, int opening) {
        if (opening > 1) return;
        db.addLineItem(Line(200000, D(2024, 9, 1), Office, Value::null(), Yen(1), Value::null(),
                            Value::null(), d.TargetGuid()));
        d.SetResult(L(200000));
    };
    t.restart();
    window->RunEntryDialog<TimedEntry>(true);
    window->repaint();
    const qint64 entry = t.elapsed();
    // 99,999 after the deletion plus the one saved entry.
    ASSERT_EQ(window->LineItems()->recordCount(), 100000);

    t.restart();
    // Term then ReopenAccountBook(0) reproduce what a restore does to the model. Both return 0 on
    // success.
    ASSERT_EQ(window->AccountBook().Term(), 0);
    ASSERT_EQ(window->ReopenAccountBook(0), 0);
    window->repaint();
    const qint64 reopen = t.elapsed();

    // The four times in milliseconds, printed for reading; nothing is asserted about them.
    std::printf(
        "choose two cash books with repaint: %lld ms\ndelete a line item with repaint: %lld ms\n"
        "one saved entry (two openings) with repaint: %lld ms\nmodel reopened after a restore: %lld ms\n",
        choose, deletion, entry, reopen);
}

} // namespace
} // namespace AccountBookWindow

#include "Fom_AccountBookMenuTimingTest.moc"
