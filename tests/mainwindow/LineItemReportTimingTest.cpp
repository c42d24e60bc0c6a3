// Rough timings of the cash book report over 100,000 line items, 90,000 of them in the
// active cash book: the raw SQLite query of the report's rows, the report built and its
// pages counted, the first preview page after OK, a page turn. Run on demand:
// --gtest_also_run_disabled_tests --gtest_filter='*LineItemReportTiming*'.

#include "AccountBookWindowFixture.h"
#include "ModalDriver.h"

#include "dialogs/DialogForm.h"
#include "reportoutput/Cls_CellMatrix.h"
#include "reportoutput/ui/Fom_ReportViewer.h"
#include "reports/Mdl_BuildLineItemList_Report.h"
#include "reports/Mdl_LineItenReport.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QAction>
#include <QElapsedTimer>

#include <cstdio>

namespace AccountBookWindow {
namespace {

class LineItemReportTimingTest : public Fixture {};

// The DISABLED_ prefix keeps gtest from running this test unless disabled tests are asked for.
TEST_F(LineItemReportTimingTest, DISABLED_HundredThousandLineItems) {
    DialogForm::ForgetRunStores();
    const QString items[] = {Monthly, Special, Office};
    const QString people[] = {Yamada, Sato, Aoki};
    std::vector<LineItemRow> rows;
    rows.reserve(100000);
    // The item cycles with n % 3, so a third of the rows are Office payments of 700 with no
    // opponent. The rest are receipts of 1000, and the person shares the same index, so Monthly
    // always pairs with Yamada and Special with Sato. Monthly rows target the first of their
    // month. The days cycle over 365 days, 2024-04-01 to 2025-03-31, so every row falls within the
    // bound range.
    for (int n = 0; n < 100000; ++n) {
        const QDate day = QDate(2024, 4, 1).addDays(n % 365);
        const QString& item = items[n % 3];
        const bool pay = item == Office;
        rows.push_back(Line(n, DateTime::fromDate(day), item, pay ? Value::null() : Yen(1000),
                            pay ? Yen(700) : Value::null(), pay ? Value::null() : Value(people[n % 3]),
                            item == Monthly ? Value(DateTime::fromDate(QDate(day.year(), day.month(), 1)))
                                            : Value::null(),
                            n % 10 == 9 ? Bank : Cash));
    }
    db.addLineItems(rows);
    Open();

    // The raw query: the report's rows, every column read, straight from SQLite.
    QElapsedTimer t;
    t.start();
    int64_t rawRows = 0;
    {
        // A separate read-only connection times SQLite alone, without the program's own layers.
        SQLite::Database raw(db.path().toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement q(raw,
                            "SELECT T1.Guid, T1.EntryDate, T1.TransactDate, T2.Name, "
                            "COALESCE(P.Name, A.Name), T1.TargetDate, T1.Note, T1.Income, T1.Expenditure, "
                            "T1.AccountGuid, T2.OpponentFlag, T1.ItemGuid, T1.OpponentGuid "
                            "FROM LineItemTable AS T1 JOIN ItemTable AS T2 ON T1.ItemGuid = T2.Guid "
                            "LEFT JOIN PersonTable AS P ON T1.OpponentGuid = P.Guid "
                            "LEFT JOIN AccountTable AS A ON T1.OpponentGuid = A.Guid "
                            "WHERE T1.AccountGuid = ? AND T2.RecordableFlag = 1 "
                            "AND T1.TransactDate >= ? AND T1.TransactDate <= ? "
                            "ORDER BY T1.TransactDate, T1.EntryDate, T1.TargetDate");
        q.bind(1, Cash.toStdString());
        q.bind(2, "2024-04-01 00:00:00");
        q.bind(3, "2025-03-31 23:59:59");
        // Each of the 13 columns is read as text, so every value is fetched and converted rather
        // than merely stepped over.
        while (q.executeStep()) {
            for (int c = 0; c < 13; ++c)
                (void)q.getColumn(c).getText();
            ++rawRows;
        }
    }
    const qint64 rawQuery = t.elapsed();
    // 90,000 follows from every tenth row (n % 10 == 9) going to Bank and the others to Cash.
    ASSERT_EQ(rawRows, 90000);

    // The report built and its pages counted, as the preview counts them.
    t.restart();
    std::shared_ptr<Cls_CellMatrix> matrix;
    QStringList all{ado::ZeroGuid}, everyone{ado::ZeroGuid};
    Mdl_LineItenReport::SetEnableBalance(true);
    // The build must return 0 for the timings that follow to mean anything.
    ASSERT_EQ(Mdl_BuildLineItemList::BuildLineItemReport(matrix, Cash, u"2024/04/01"_s, u"2025/03/31"_s, all,
                                                         everyone, QString(), QString()),
              0);
    const qint64 built = t.elapsed();
    t.restart();
    int32_t pages = 0;
    {
        // The viewer is scoped so that its unloading falls inside the pagination timing.
        Fom_ReportViewer viewer;
        viewer.SetCellMatrix(matrix);
        ASSERT_EQ(viewer.LoadForm(), 2);
        pages = viewer.PageCount();
        viewer.Unload();
    }
    const qint64 paginated = t.elapsed();

    // Through the menu: OK in the dialog to the first page shown, then page turns.
    qint64 firstPage = -1, turns = -1, slowestTurn = 0;
    int32_t shownPages = 0;
    QElapsedTimer sinceOk;
    // The steps act on the windows in the order they open. The first step starts the clock and
    // presses OK in the dialog. The second records the time to the preview, its page count, 100
    // page turns with the slowest one, and then cancels.
    ModalDriver driver({[&](QWidget* d) {
                            sinceOk.start();
                            ClickButton(d, "CmdBtn_Ok");
                        },
                        [&](QWidget* preview) {
                            firstPage = sinceOk.elapsed();
                            auto* viewer = qobject_cast<Fom_ReportViewer*>(preview);
                            // If the preview is not a Fom_ReportViewer, the page count stays 0 and
                            // the comparison below fails.
                            shownPages = viewer ? viewer->PageCount() : 0;
                            auto* next = ChildOf<QPushButton>(preview, "CmdBtn_NextPage");
                            QElapsedTimer turn;
                            QElapsedTimer all;
                            all.start();
                            for (int i = 0; i < 100; ++i) {
                                turn.start();
                                next->click();
                                slowestTurn = std::max(slowestTurn, turn.elapsed());
                            }
                            turns = all.elapsed();
                            ClickButton(preview, "CmdBtn_Cancel");
                        }});
    window->MenuAction(u"Mnu_LineItemReport"_s)->trigger();
    EXPECT_EQ(shownPages, pages);

    // The ratio's divisor is at least 1, so a raw query under 1 ms cannot divide by zero. The mean
    // turn is the total for 100 turns divided by 100.
    std::printf(
        "raw query of the report's %lld rows: %lld ms\nreport built: %lld ms\npreview loaded (rows "
        "fitted, %d pages counted, first page drawn): %lld ms\nbuilt and paginated / raw query: %.2f\n"
        "OK to the first preview page: %lld ms\npage turn: mean %.1f ms, slowest %lld ms (100 turns)\n",
        static_cast<long long>(rawRows), rawQuery, built, pages, paginated,
        double(built + paginated) / double(std::max<qint64>(rawQuery, 1)), firstPage, turns / 100.0,
        slowestTurn);
}

} // namespace
} // namespace AccountBookWindow
