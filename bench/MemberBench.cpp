/*
 * Measures the member and item windows on a generated fiscal year. It times opening and closing
 * the member and item tree windows, opening and booking in the monthly offering dialog and table,
 * and then the member list report. Each measurement gives BenchHarness::Measure a setup, a timed
 * action and a teardown, together with a target time. Windows are created fresh for each run, then
 * hidden, destroyed and settled afterwards. A booking records the highest LineItemTable rowid
 * beforehand and deletes the rows above it afterwards, so every run starts from the same data.
 * Measure opens the database and tables first and calls Mdl_Main::Term last.
 */
#include "MemberBench.h"

#include "BenchSteps.h"
#include "PaintWatcher.h"
#include "ReportBench.h"

#include "data/Mdl_Main.h"
#include "dialogs/Mdl_BuildView.h"
#include "entry/ui/Fom_LIA_MonthlyContribution.h"
#include "entry/ui/Fom_LIA_TableMonthlyContribution.h"
#include "masterdata/Fom_Item.h"
#include "masterdata/Fom_Member.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/forms/PictureBox.h"

#include <memory>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

namespace MemberBench {

namespace {

using Target = BenchHarness::Target;

// Where the windows open, as the main window gives its extent.
void placeLikeTheMainWindow(DialogForm& form) {
    // The same fixed extent on every run, so window placement does not vary between measurements.
    form.SetOwnerExtent(1500, 1500, 12000, 9000);
}

// Loads the window and shows it (non-modal) until the watched child has been painted.
void openAndPaint(DialogForm& form, QWidget* painted) {
    placeLikeTheMainWindow(form);
    // Only a LoadForm result of 2 counts as loaded; any other value aborts the measurement.
    if (form.LoadForm() != 2) throw std::runtime_error("the window did not load");
    // The watcher is created before show, so the first paint of the child cannot be missed.
    PaintWatcher watcher(painted);
    form.show();
    // show is non-modal and returns at once; the timing ends only when the watched child reports a
    // paint.
    if (!watcher.WaitForPaint()) throw std::runtime_error("the window was not painted");
}

template <class Window>
void measureTree(BenchHarness& h, const QString& stem, const QString& title, const char* tree) {
    // The lambdas capture this pointer by reference, so a window made in one step is the one the
    // next step uses and the teardown destroys.
    std::unique_ptr<Window> window;
    const auto open = [&] {
        window = std::make_unique<Window>();
        openAndPaint(*window, BenchSteps::Child<QTreeWidget>(window.get(), tree)->viewport());
    };
    const auto drop = [&] {
        if (window) window->hide(); // hidden, a closing makes no tree pass
        window.reset();
        BenchSteps::Settle();
    };
    h.Measure(QStringLiteral("tree.") + stem + QStringLiteral(".open"),
              QStringLiteral("KM: %1 opened, tree built and painted").arg(title), {}, open, drop, {},
              Target::Ms(300));
    // Here opening is setup, so only Unload is timed; drop still hides and frees the window
    // afterwards.
    h.Measure(
        QStringLiteral("tree.") + stem + QStringLiteral(".close"),
        QStringLiteral("KM: %1 closed unchanged (閉じる: the tree pass)").arg(title), open,
        [&] { window->Unload(); }, drop, {}, Target::Ms(50));
}

// Rows written by a booking are taken out again, so that every run books the same.
class BookedRows {
public:
    BookedRows() {
        ado::Recordset rs;
        rs.setActiveConnection(Mdl_Main::Connection());
        // COALESCE yields 0 for an empty table, so there is always a rowid to compare against.
        rs.setSource(ado::Query(QStringLiteral("SELECT COALESCE(MAX(rowid), 0) FROM \"LineItemTable\"")));
        rs.setCursorLocation(ado::adUseClient);
        rs.open();
        m_lastRow = rs.value(0);
    }
    // Returns the number of deleted rows, which the callers check against what the booking should
    // have written.
    int64_t Remove() const {
        return Mdl_Main::Connection()->execute(
            ado::Query(QStringLiteral("DELETE FROM \"LineItemTable\" WHERE rowid > ?"), {m_lastRow}));
    }

private:
    Value m_lastRow;
};

void measureMonthlyDialog(BenchHarness& h, const FiscalYearGenerator::Summary& s) {
    // One early check skips both the open and the booking measurements.
    if (!h.WantedAny(QStringLiteral("monthly.dialog"))) return;
    std::unique_ptr<Fom_LIA_MonthlyContribution> dialog;
    const auto open = [&] {
        dialog = std::make_unique<Fom_LIA_MonthlyContribution>();
        dialog->SetTargetGuid(s.activeAccountGuid);
        openAndPaint(*dialog, BenchSteps::Child<QTreeWidget>(dialog.get(), "TreViw_Member")->viewport());
    };
    const auto drop = [&] {
        if (dialog) dialog->hide();
        dialog.reset();
        BenchSteps::Settle();
    };
    h.Measure(QStringLiteral("monthly.dialog.open"),
              QStringLiteral("KM: 月定献金 dialog opened (member tree, items, paid months) and painted"), {},
              open, drop, {}, Target::Ms(300));

    // Checked only after the open measurement, since booking needs a member without monthly
    // offerings.
    if (s.idleMemberGuid.isEmpty()) throw std::runtime_error("the register has no member without offerings");
    std::unique_ptr<BookedRows> booked;
    h.Measure(
        QStringLiteral("monthly.dialog.book"),
        QStringLiteral("KM: 月定献金 dialog, three months of one member booked (確定)"),
        [&] {
            booked = std::make_unique<BookedRows>();
            open();
            auto* tree = BenchSteps::Child<QTreeWidget>(dialog.get(), "TreViw_Member");
            // Null when the member's guid has no node in the tree.
            QTreeWidgetItem* node = Mdl_BuildView::FindNode(tree, s.idleMemberGuid);
            if (!node) throw std::runtime_error("the member is not in the tree");
            tree->setCurrentItem(node);
            for (int month : {0, 1, 2})
                BenchSteps::Child<QCheckBox>(dialog.get(),
                                             qPrintable(QStringLiteral("ChkBox_TargetMonth%1").arg(month)))
                    ->click();
            auto* money = BenchSteps::Child<QLineEdit>(dialog.get(), "TxtBox_Money");
            money->setFocus();
            // Typed key by key as a user would, so the dialog's edit handling can enable 確定.
            QTest::keyClicks(money, QStringLiteral("9000"));
            if (!BenchSteps::Child<QPushButton>(dialog.get(), "CmdBtn_Ok")->isEnabled())
                throw std::runtime_error("確定 is not enabled");
        },
        [&] { BenchSteps::Child<QPushButton>(dialog.get(), "CmdBtn_Ok")->click(); },
        [&] {
            drop();
            // One row per ticked month, so anything other than three means the booking went wrong.
            if (booked->Remove() != 3) throw std::runtime_error("the dialog did not book three rows");
            booked.reset();
        },
        {}, Target::Ms(300));
}

void measureMonthlyTable(BenchHarness& h, const FiscalYearGenerator::Summary& s) {
    if (!h.WantedAny(QStringLiteral("monthly.table"))) return;
    std::unique_ptr<Fom_LIA_TableMonthlyContribution> table;
    const auto open = [&] {
        table = std::make_unique<Fom_LIA_TableMonthlyContribution>();
        table->SetTargetAccountGuid(s.activeAccountGuid);
        table->SetTargetItemGuid(s.monthlyItemGuid);
        openAndPaint(*table, BenchSteps::Child<PictureBox>(table.get(), "PicBox_Gettei"));
    };
    const auto drop = [&] {
        if (table) table->hide();
        table.reset();
        BenchSteps::Settle();
    };
    h.Measure(QStringLiteral("monthly.table.open"),
              QStringLiteral("KM: 月定献金 table opened (every member by 12 months) and painted"), {}, open,
              drop, {}, Target::Ms(300));

    std::unique_ptr<BookedRows> booked;
    constexpr int kRows = 5, kMonths = 3;
    h.Measure(
        QStringLiteral("monthly.table.book"),
        QStringLiteral("KM: 月定献金 table, three months of five members booked (確定)"),
        [&] {
            booked = std::make_unique<BookedRows>();
            open();
            // The first member without a paid first month at the top of the page.
            const ado::RecordsetPtr& rs = table->WorkRecordSet();
            int first = 0;
            for (rs->moveFirst(); !rs->eof(); rs->moveNext(), ++first)
                if (!(rs->value(QStringLiteral("FlgPay00")) == Value(int32_t(3)))) break;
            if (rs->eof()) throw std::runtime_error("every member has paid the first month");
            // Scrolling to that row count puts the found member on the top row of the page.
            BenchSteps::Child<QScrollBar>(table.get(), "VScr_View")->setValue(first);
            auto* canvas = BenchSteps::Child<PictureBox>(table.get(), "PicBox_Gettei");
            auto* input = BenchSteps::Child<QLineEdit>(table.get(), "TxtBox_Input");
            for (int row = 0; row < kRows; ++row) {
                // Rows are 20 pixels apart starting at y 30, so row 2 is clicked at y 70.
                emit canvas->MouseDown(Qt::LeftButton, {}, 794, 30 + 20 * row); // the amount cell
                input->setFocus();
                QTest::keyClicks(input, QStringLiteral("5000"));
                for (int month = 0; month < kMonths; ++month)
                    emit canvas->MouseDown(Qt::LeftButton, {}, 169 + 50 * month, 30 + 20 * row);
            }
        },
        [&] { BenchSteps::Child<QPushButton>(table.get(), "CmdBtn_Ok")->click(); },
        [&] {
            drop();
            // At least one written row is required for each of the five members.
            if (booked->Remove() < kRows) throw std::runtime_error("the table did not book its marks");
            booked.reset();
        },
        {}, Target::Ms(300));
}

} // namespace

void Measure(BenchHarness& h, const QString& i_rstPath, const QString& i_rstDir,
             const FiscalYearGenerator::Summary& i_rSummary) {
    // When no wanted name starts with any of these prefixes, the database is never opened.
    if (!h.WantedAny(QStringLiteral("tree.")) && !h.WantedAny(QStringLiteral("monthly.")) &&
        !h.WantedAny(QStringLiteral("rep.members")) && !h.WantedAny(QStringLiteral("raw.rep.members")) &&
        !h.WantedAny(QStringLiteral("view.members")) && !h.WantedAny(QStringLiteral("out.members")) &&
        !h.WantedAny(QStringLiteral("raw.out.members")))
        return;
    // The path must be set before OpenDatabase, which opens it.
    Mdl_Main::SetDatabasePath(i_rstPath);
    BenchSteps::Check(Mdl_Main::OpenDatabase(), "Mdl_Main::OpenDatabase");
    BenchSteps::Check(Mdl_Main::OpenTables(), "Mdl_Main::OpenTables");
    measureTree<Fom_Member>(h, QStringLiteral("member"), QStringLiteral("会員情報"), "TreViw_Member");
    measureTree<Fom_Item>(h, QStringLiteral("item"), QStringLiteral("科目設定"), "TreViw_Item");
    measureMonthlyDialog(h, i_rSummary);
    measureMonthlyTable(h, i_rSummary);
    // The member list report runs on the same open database before Term closes it.
    ReportBench::MeasureMemberList(h, i_rstPath, i_rstDir);
    Mdl_Main::Term();
}

} // namespace MemberBench
