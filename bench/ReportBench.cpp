#include "ReportBench.h"

#include "BenchSteps.h"
#include "PaintWatcher.h"
#include "RawPdf.h"
#include "RawSqlite.h"
#include "RawWriters.h"

#include "data/Mdl_TableInfoCache.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/PictureBox.h"
#include "reportoutput/Cls_CellMatrix.h"
#include "reportoutput/Mdl_CSV.h"
#include "reportoutput/ui/Fom_ReportViewer.h"
#include "reportoutput/ui/Mdl_Excel.h"
#include "reportoutput/ui/PrinterObject.h"
#include "reports/Mdl_BuildLineItemList_Report.h"
#include "reports/Mdl_DonationAcceptReport.h"
#include "reports/Mdl_EasyMonthlyReport.h"
#include "reports/Mdl_LineItenReport.h"
#include "reports/Mdl_MemberListReport.h"
#include "reports/Mdl_OfficialMonthlyReport.h"
#include "reports/Mdl_PlReport.h"

#include <algorithm>
#include <functional>
#include <malloc.h>
#include <memory>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QPushButton>
#include <stdexcept>

namespace ReportBench {

namespace {

using Target = BenchHarness::Target;
using Builder = std::function<int(std::shared_ptr<Cls_CellMatrix>&)>;

// One report: its builder as the report menu calls it, and the raw query of its figures.
struct Case {
    QString stem;  ///< the keys' middle part
    QString title; ///< the report's own name
    Builder build;
    QString rawSql;
    QList<Value> rawParams;
};

// The year's first second and its last.
DateTime yearStart() {
    return Mdl_TableInfoCache::MonthStartDate(0);
}
DateTime yearEnd() {
    return DateTime::fromSeconds(yearStart().addYears(1).seconds() - 1);
}
DateTime monthStart(int month) {
    return Mdl_TableInfoCache::MonthStartDate(month);
}
DateTime monthEnd(int month) {
    return DateTime::fromSeconds(monthStart(month).addMonths(1).seconds() - 1);
}

// 印刷 of a report to a PDF file, as the user prints from the preview without a printer (the
// file named in the print dialog), beside the same texts and lines drawn straight onto a
// QPdfWriter; the page rates of both under the table.
void measurePdf(BenchHarness& h, const QString& i_rstStem, const QString& i_rstName,
                const Cls_CellMatrix& i_rBuilt, const QString& i_rstDir) {
    const QString out = QStringLiteral("out.") + i_rstStem + QStringLiteral(".pdf");
    const QString raw = QStringLiteral("raw.out.") + i_rstStem + QStringLiteral(".pdf");
    if (!h.Wanted(out) && !h.Wanted(raw)) return;
    const QString pdf = QDir(i_rstDir).filePath(i_rstStem + QStringLiteral(".pdf"));
    Fom_ReportViewer::Services s = Fom_ReportViewer::DefaultServices();
    s.IsPrinterReady = [] { return false; };
    s.CurrentPrinter = [] { return std::make_unique<PrinterObject>(nullptr); };
    s.ChoosePrint = [&pdf](QWidget*, QPrinter& printer, int32_t, const QString&) {
        printer.setOutputFileName(pdf);
        return true;
    };
    Fom_ReportViewer::SetServices(s);
    QStringList told;
    MsgBox::SetResponder([&told](const QString& title, const QString& prompt, int) {
        told << title + QLatin1Char(' ') + prompt;
        return int(MsgBox::Ok);
    });
    Fom_ReportViewer viewer;
    viewer.SetCellMatrix(std::make_shared<Cls_CellMatrix>(i_rBuilt));
    viewer.SetReportName(i_rstName);
    if (viewer.LoadForm() != 2) throw std::runtime_error("the preview did not load");
    told.clear();
    const int32_t pages = viewer.PageCount();
    // A long file is written a few times only.
    const int runs = std::min(h.Runs(), 3);
    if (h.Wanted(raw)) {
        const RawPdf::Pages prepared = RawPdf::Prepare(*viewer.CellMatrix(), viewer.PaperInches());
        h.Measure(
            raw,
            QStringLiteral("raw: the same texts and lines of %1 pages drawn straight onto a QPdfWriter")
                .arg(pages),
            {}, [&] { RawPdf::Write(pdf, prepared); }, [&] { QFile::remove(pdf); }, {}, {}, runs);
    }
    auto* print = BenchSteps::Child<QPushButton>(&viewer, "CmdBtn_Prin");
    h.Measure(
        out,
        QStringLiteral("KM: %1 printed to a PDF file (%2 pages, the preview's 印刷)")
            .arg(i_rstName)
            .arg(pages),
        {},
        [&] {
            print->click();
            if (!told.isEmpty())
                throw std::runtime_error("the PDF was not written: " + told.join(u' ').toStdString());
            if (!QFile::exists(pdf)) throw std::runtime_error("the PDF was not written");
        },
        [&] { QFile::remove(pdf); }, raw, Target::Ratio(2), runs);
    viewer.Unload();
    Fom_ReportViewer::SetServices(Fom_ReportViewer::DefaultServices());
    MsgBox::SetResponder({});
    BenchSteps::Settle();
    for (const QString& key : {out, raw}) {
        const double ms = h.Median(key);
        if (ms > 0)
            h.Note(QStringLiteral("%1: %2 pages in %3 ms, %4 pages a second")
                       .arg(key)
                       .arg(pages)
                       .arg(ms, 0, 'f', 0)
                       .arg(pages * 1000.0 / ms, 0, 'f', 0));
    }
}

// Anonymous resident memory once the heap memory freed went back to the system: what the
// steps before keep.
double keptMiB() {
    BenchSteps::Settle();
    malloc_trim(0);
    return BenchHarness::AnonymousMiB();
}

// The report month of the monthly reports: the year's last, whose cumulative figures
// cover the whole year.
constexpr int ReportMonth = 11;

void measureCase(BenchHarness& h, const Case& c, const QString& path, const QString& dir) {
    const QString rep = QStringLiteral("rep.") + c.stem;
    const QString rawRep = QStringLiteral("raw.rep.") + c.stem;
    if (!h.WantedAny(rep) && !h.WantedAny(rawRep) && !h.WantedAny(QStringLiteral("view.") + c.stem) &&
        !h.WantedAny(QStringLiteral("out.") + c.stem) && !h.WantedAny(QStringLiteral("raw.out.") + c.stem))
        return;

    {
        RawSqlite::Database raw(path, true);
        h.Measure(rawRep, QStringLiteral("raw: one prepared query of the %1's figures").arg(c.title), {},
                  [&] { RawSqlite::ReadAll(raw.handle(), c.rawSql, c.rawParams); }, {});
    }
    std::shared_ptr<Cls_CellMatrix> built;
    h.Measure(
        rep, QStringLiteral("KM: %1 built (options to a filled page model)").arg(c.title), {},
        [&] {
            std::shared_ptr<Cls_CellMatrix> m;
            BenchSteps::Check(c.build(m), "the report builder");
            built = std::move(m);
        },
        {}, rawRep, Target::Ratio(2));
    if (!built) BenchSteps::Check(c.build(built), "the report builder");

    // The preview: a fresh window on a copy of the model each time (the preview fits the
    // model's canvas and row heights to the paper).
    const QString view = QStringLiteral("view.") + c.stem;
    if (h.WantedAny(view)) {
        std::unique_ptr<Fom_ReportViewer> viewer;
        std::shared_ptr<Cls_CellMatrix> copy;
        const auto open = [&] {
            viewer = std::make_unique<Fom_ReportViewer>();
            viewer->SetCellMatrix(copy);
            // A report wider than the paper names the columns left out once the preview shows:
            // answered until the preview closes.
            MsgBox::SetResponder([](const QString&, const QString&, int) { return int(MsgBox::Ok); });
            const int state = viewer->LoadForm();
            if (state != 2) throw std::runtime_error("the preview did not load");
            PaintWatcher painted(BenchSteps::Child<PictureBox>(viewer.get(), "PctBox_View"));
            viewer->show();
            if (!painted.WaitForPaint()) throw std::runtime_error("the preview was not painted");
        };
        const auto close = [&] {
            if (viewer) viewer->hide();
            viewer.reset();
            copy.reset();
            MsgBox::SetResponder({});
            BenchSteps::Settle();
        };
        h.Measure(
            view + QStringLiteral(".first"),
            QStringLiteral("KM: %1, preview to its first page painted").arg(c.title),
            [&] { copy = std::make_shared<Cls_CellMatrix>(*built); }, open, close, {}, Target::Ms(1000));
        if (h.Wanted(view + QStringLiteral(".turn"))) {
            copy = std::make_shared<Cls_CellMatrix>(*built);
            open();
            auto* next = BenchSteps::Child<QPushButton>(viewer.get(), "CmdBtn_NextPage");
            auto* canvas = BenchSteps::Child<PictureBox>(viewer.get(), "PctBox_View");
            const int32_t pages = viewer->PageCount();
            h.Measure(
                view + QStringLiteral(".turn"),
                QStringLiteral("KM: %1, page turn (次ページ) repainted, of %2 pages").arg(c.title).arg(pages),
                [&] {
                    // Back to the first page at the end; a one-page report turns nowhere.
                    while (viewer->CurrentPage() + 1 >= pages && viewer->CurrentPage() > 0)
                        BenchSteps::Child<QPushButton>(viewer.get(), "CmdBtn_PreviousPage")->click();
                },
                [&] {
                    next->click();
                    canvas->repaint();
                },
                {}, {}, Target::Ms(50), std::max(h.Runs(), 11));
            close();
        }
        // What a preview keeps beside the report it shows, as anonymous resident memory (the
        // heap and the report's arrays, not the pages of font files a first drawing reads): a
        // fresh report built, then a preview opened on it (after the runs above, so that what
        // the first preview of the process sets up once is left out).
        if (h.Wanted(view + QStringLiteral(".first"))) {
            // The report of the last preview stays for the run until the next is handed over.
            Fom_ReportViewer().SetCellMatrix(nullptr);
            const double beforeReport = keptMiB();
            BenchSteps::Check(c.build(copy), "the report builder");
            const double report = keptMiB() - beforeReport;
            const double beforePreview = keptMiB();
            open();
            const double preview = keptMiB() - beforePreview;
            close();
            h.Note(QStringLiteral("%1: the report keeps %2 MiB, a preview opened on it %3 MiB more (%4 %)")
                       .arg(view)
                       .arg(report, 0, 'f', 1)
                       .arg(preview, 0, 'f', 1)
                       .arg(report > 0 ? 100 * preview / report : 0.0, 0, 'f', 0));
        }
    }

    // 出納帳, the longest report, also as a PDF.
    if (c.stem == QStringLiteral("cashbook")) measurePdf(h, c.stem, QStringLiteral("出納帳"), *built, dir);

    // The file outputs beside the raw writers of the same cells and text.
    const QString out = QStringLiteral("out.") + c.stem;
    const QString rawOut = QStringLiteral("raw.out.") + c.stem;
    if (!h.WantedAny(out) && !h.WantedAny(rawOut)) return;
    const QString xlsx = QDir(dir).filePath(c.stem + QStringLiteral(".xlsx"));
    const QString csv = QDir(dir).filePath(c.stem + QStringLiteral(".csv"));
    CellMatrixCellArray cells;
    BenchSteps::Check(built->InqPageCellArray(cells, -1), "InqPageCellArray");
    std::vector<int32_t> widths;
    for (int32_t col = 0; col < built->ColumnNum(); ++col)
        widths.push_back(built->ColumnWidth(col));
    // A large file is written a few times only; a small one takes a few milliseconds, where one
    // slow flush moves the median of three, so it is written more often.
    const int writeRuns = cells.size() < 100'000 ? std::max(h.Runs(), 9) : std::min(h.Runs(), 3);
    {
        const RawWriters::XlsxSheet sheet = RawWriters::PrepareXlsx(cells, built->RowNum(), widths);
        h.Measure(
            rawOut + QStringLiteral(".xlsx"),
            QStringLiteral("raw: libxlsxwriter writing the same %1 cells").arg(sheet.cells.size()), {},
            [&] { RawWriters::WriteXlsx(xlsx, sheet); }, [&] { QFile::remove(xlsx); }, {}, {}, writeRuns);
    }
    h.Measure(
        out + QStringLiteral(".xlsx"), QStringLiteral("KM: %1 written as xlsx (Mdl_Excel)").arg(c.title), {},
        [&] { BenchSteps::Check(Mdl_Excel::OutputCellMatrix(xlsx, built.get(), 1, 1), "Mdl_Excel"); },
        [&] { QFile::remove(xlsx); }, rawOut + QStringLiteral(".xlsx"), Target::Ratio(2), writeRuns);
    {
        const std::string text = Mdl_CSV::CsvText(cells, built->RowNum(), built->ColumnNum()).toStdString();
        cells = {};
        h.Measure(
            rawOut + QStringLiteral(".csv"),
            QStringLiteral("raw: iconv to CP932 and an atomic write of the same %1 bytes of text")
                .arg(text.size()),
            {}, [&] { RawWriters::WriteCp932(csv, text); }, [&] { QFile::remove(csv); }, {}, {}, writeRuns);
    }
    h.Measure(
        out + QStringLiteral(".csv"), QStringLiteral("KM: %1 written as CSV (Mdl_CSV)").arg(c.title), {},
        [&] { BenchSteps::Check(Mdl_CSV::OutputCellMatrix(csv, built.get()), "Mdl_CSV"); },
        [&] { QFile::remove(csv); }, rawOut + QStringLiteral(".csv"), Target::Ratio(2), writeRuns);
}

} // namespace

void MeasureAccounting(BenchHarness& h, const QString& i_rstPath, const QString& i_rstDir,
                       const FiscalYearGenerator::Summary& i_rSummary) {
    const QString account = i_rSummary.activeAccountGuid;
    std::vector<Case> cases;
    cases.push_back(
        {QStringLiteral("cashbook"),
         QStringLiteral("出納帳 (the active cash book, the whole year, balance)"),
         [account](std::shared_ptr<Cls_CellMatrix>& m) {
             Mdl_LineItenReport::SetEnableBalance(true);
             QStringList items, opponents;
             return Mdl_BuildLineItemList::BuildLineItemReport(m, account, {}, {}, items, opponents, {}, {});
         },
         QStringLiteral(
             "SELECT T1.\"Guid\", T1.\"EntryDate\", T1.\"TransactDate\", T2.\"Name\" AS \"ItemName\", "
             "COALESCE(P.\"Name\", A.\"Name\") AS \"OpponentName\", T1.\"TargetDate\", T1.\"Note\", "
             "T1.\"Income\", T1.\"Expenditure\", T1.\"AccountGuid\", T2.\"OpponentFlag\", T1.\"ItemGuid\", "
             "T1.\"OpponentGuid\" FROM \"LineItemTable\" AS T1 INNER JOIN \"ItemTable\" AS T2 ON "
             "T1.\"ItemGuid\" = T2.\"Guid\" LEFT OUTER JOIN \"PersonTable\" AS P ON T1.\"OpponentGuid\" = "
             "P.\"Guid\" LEFT OUTER JOIN \"AccountTable\" AS A ON T1.\"OpponentGuid\" = A.\"Guid\" "
             "WHERE T1.\"AccountGuid\" = ? AND T2.\"RecordableFlag\" = 1 "
             "ORDER BY T1.\"TransactDate\", T1.\"EntryDate\", T1.\"TargetDate\""),
         {Value(account)}});
    cases.push_back(
        {QStringLiteral("easy"),
         QStringLiteral("会計報告書（簡易） (the whole year)"),
         [](std::shared_ptr<Cls_CellMatrix>& m) {
             return Mdl_EasyMonthlyReport::BuildEasyMonthlyReport(m, yearStart(), yearEnd().dateOnly());
         },
         QStringLiteral(
             "SELECT \"ItemGuid\", SUM(\"Income\"), SUM(\"Expenditure\"), "
             "GROUP_CONCAT(NULLIF(\"Note\", ''), ', ') FROM \"LineItemTable\" "
             "WHERE \"TransactDate\" BETWEEN ? AND ? AND \"InsideFlag\" = 0 GROUP BY \"ItemGuid\""),
         {Value(yearStart()), Value(yearEnd())}});
    cases.push_back(
        {QStringLiteral("official"),
         QStringLiteral("会計報告書（月毎） (the year's last month)"),
         [](std::shared_ptr<Cls_CellMatrix>& m) {
             return Mdl_OfficialMonthlyReport::BuildOfficialMonthlyReport(m, ReportMonth);
         },
         // The month's and the cumulative sums of every item and the months' balances: the
         // sums of each item in each month.
         QStringLiteral(
             "SELECT L.\"ItemGuid\", substr(L.\"TransactDate\", 1, 7) AS \"Month\", I.\"PayFlag\", "
             "SUM(L.\"Income\"), SUM(L.\"Expenditure\") FROM \"LineItemTable\" AS L JOIN "
             "\"ItemTable\" AS I ON L.\"ItemGuid\" = I.\"Guid\" WHERE L.\"TransactDate\" BETWEEN ? "
             "AND ? AND L.\"InsideFlag\" = 0 GROUP BY L.\"ItemGuid\", \"Month\""),
         {Value(yearStart()), Value(monthEnd(ReportMonth))}});
    cases.push_back(
        {QStringLiteral("pl"),
         QStringLiteral("収支決算書 (every cash book)"),
         [](std::shared_ptr<Cls_CellMatrix>& m) { return Mdl_PlReport::BuildPlReport(m, {}); },
         QStringLiteral(
             "SELECT \"ItemGuid\", SUM(\"Income\"), SUM(\"Expenditure\") FROM \"LineItemTable\" "
             "WHERE \"TransactDate\" BETWEEN ? AND ? AND \"InsideFlag\" = 0 GROUP BY \"ItemGuid\""),
         {Value(yearStart()), Value(yearEnd())}});
    cases.push_back(
        {QStringLiteral("donation"),
         QStringLiteral("受領報告書 (the year's last month)"),
         [](std::shared_ptr<Cls_CellMatrix>& m) {
             return Mdl_DonationAcceptReport::BuildDonationAcceptReport(m, ReportMonth);
         },
         QStringLiteral(
             "SELECT L.\"ItemGuid\", L.\"OpponentGuid\", P.\"Name\", P.\"Pronunciation\", "
             "L.\"TransactDate\", L.\"TargetDate\", L.\"Income\", L.\"Expenditure\", L.\"Note\" "
             "FROM \"LineItemTable\" AS L JOIN \"ItemTable\" AS I ON L.\"ItemGuid\" = I.\"Guid\" "
             "LEFT JOIN \"PersonTable\" AS P ON P.\"Guid\" = L.\"OpponentGuid\" "
             "WHERE L.\"TransactDate\" BETWEEN ? AND ? AND L.\"InsideFlag\" = 0 AND "
             "I.\"InsideFlag\" = 0 AND I.\"PayFlag\" = 0 AND I.\"RecordableFlag\" = 1 AND "
             "I.\"OpponentFlag\" = 1 ORDER BY P.\"Pronunciation\" COLLATE JAPANESE, L.\"TransactDate\""),
         {Value(monthStart(ReportMonth)), Value(monthEnd(ReportMonth))}});
    for (const Case& c : cases)
        measureCase(h, c, i_rstPath, i_rstDir);
}

void MeasureMemberList(BenchHarness& h, const QString& i_rstPath, const QString& i_rstDir) {
    const Case c{
        QStringLiteral("members"),
        QStringLiteral("会員名簿 (every column)"),
        [](std::shared_ptr<Cls_CellMatrix>& m) {
            return Mdl_MemberListReport::BuildMemberListReport(m, true, true, true, true, true, true, true,
                                                               true, true, true, true);
        },
        QStringLiteral(
            "SELECT P.\"Name\", P.\"Pronunciation\", P.\"Postcode\", P.\"Address\", P.\"Tel\", "
            "N.\"Mail\", P.\"Birthday\", P.\"ExtinctionDay\", N.\"BaptismalDay\", "
            "N.\"BaptismalPlace\", P.\"Note\" FROM \"PersonTable\" AS P, \"NaturalPersonTable\" AS N "
            "WHERE P.\"NaturalFlag\" = 1 AND P.\"Guid\" = N.\"Guid\" "
            "ORDER BY P.\"Pronunciation\" COLLATE JAPANESE ASC"),
        {}};
    measureCase(h, c, i_rstPath, i_rstDir);
}

} // namespace ReportBench
