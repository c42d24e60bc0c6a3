// The preview as a user sees it, with an accounting report of two sections: the window at
// actual size and as a whole page, grabbed to pictures. With KM_REPORT_SAMPLE_DIR set the
// pictures are kept there to be looked at.

#include "reportoutput/ui/Fom_ReportViewer.h"

#include "platform/forms/JapaneseFonts.h"
#include "platform/forms/PictureBox.h"
#include "reportoutput/Cls_CellMatrix.h"
#include "reportoutput/ui/PrinterObject.h"
#include "support/WidgetTestApp.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// A report laid out as the accounting reports lay theirs out: a title merged over all
// columns, a date line, a framed table whose sections name themselves vertically in
// column 0, merged over their rows, and amounts right-aligned.
std::shared_ptr<Cls_CellMatrix> accountingReport() {
    auto m = std::make_shared<Cls_CellMatrix>();
    // Five columns, widths set one by one from the array: 40 + 220 + 120 + 120 + 150 = 650 pixels,
    // after a left margin of 60.
    m->SetColumnNum(5);
    m->Init();
    m->SetLeftMargin(60);
    const int widths[] = {40, 220, 120, 120, 150};
    for (int c = 0; c < 5; ++c)
        m->SetColumnWidth(c, widths[c]);
    m->SetDefaultRowHeight(20);
    // The grid box spans columns 0 to 4. Its handle is what the frame widths, the per-column
    // alignment and the later StartGridBox and EndGridBox calls take: column 1 left, columns 2 to
    // 4 right.
    const int32_t table = m->OpenGridBox(0, 4);
    m->SetGridBoxFrameWidth(table, 2);
    m->SetGridBoxInnerWidth(table, 1);
    m->SetGridBoxCellTextLeftFlag(table, 1, true);
    for (int c = 2; c < 5; ++c)
        m->SetGridBoxCellTextRightFlag(table, c, true);

    m->AddNewRow();
    // The title row is 40 high and set at size 14. The size goes back to 11 before the next row is
    // added, for the rows that follow.
    m->SetActiveRowHeight(40);
    m->SetFontSize(14);
    m->SetCellValue(0, QStringLiteral("みなと教会 2024年度 会計報告書（2024年5月）"), QString());
    m->SetUnion(Value(0), std::nullopt, Value(4), std::nullopt);
    m->SetFontSize(11);
    m->AddNewRow();
    // The date goes in as a DateTime value with its display format, not as a ready-made string.
    m->SetCellValue(0, DateTime::fromDate(QDate(2024, 6, 2)), QStringLiteral("yyyy年m月d日"));
    m->SetUnion(Value(0), std::nullopt, Value(4), std::nullopt);
    // Column 0 of the date row is aligned right, and the date is merged over all five columns.
    m->SetActiveColumn(0);
    m->SetActiveCellTextRightFlag(true);

    m->AddNewRow();
    // The frame starts at the heading row, so the title and the date lie outside it.
    m->StartGridBox(table);
    const char16_t* heading[] = {u"", u"科目", u"予算", u"当月", u"累計"};
    for (int c = 0; c < 5; ++c)
        m->SetCellValue(c, QString::fromUtf16(heading[c]), QString());
    // Clearing both text flags on the heading row overrides the box's per-column alignment for the
    // captions only.
    for (int c = 1; c < 5; ++c) {
        m->SetActiveColumn(c);
        m->SetActiveCellTextLeftFlag(false);
        m->SetActiveCellTextRightFlag(false);
    }
    const struct {
        const char16_t* section;
        std::initializer_list<const char16_t*> items;
    } sections[] = {
        {u"収入の部", {u"月定献金", u"特別献金", u"感謝献金", u"会堂献金", u"雑収入", u"【収入合計】"}},
        {u"支出の部",
         {u"牧師謝儀", u"伝道費", u"会堂維持費", u"光熱費", u"消耗品費", u"通信費", u"【支出合計】"}},
    };
    // k runs on across both sections, so each item row gets amounts of its own. The first item of
    // 支出の部 has k = 6: budget 120000 + 37000×6 = 342000, month 9000 + 3100×6 = 27600, total 18000 +
    // 6200×6 = 55200.
    int k = 0;
    for (const auto& s : sections) {
        // This is read before the section's rows are added. It is therefore the index of its first
        // item row, just as RowNum() - 1 after the loop is the index of its last.
        const int32_t first = m->RowNum();
        for (const char16_t* item : s.items) {
            m->AddNewRow();
            m->SetCellValue(1, QString::fromUtf16(item), QString());
            m->SetCellValue(2, Currency::fromYen(120000 + 37000 * k), QStringLiteral("#,##0"));
            m->SetCellValue(3, Currency::fromYen(9000 + 3100 * k), QStringLiteral("#,##0"));
            m->SetCellValue(4, Currency::fromYen(18000 + 6200 * k), QStringLiteral("#,##0"));
            ++k;
        }
        // Back on the first row, the section's name goes into column 0, is set vertical and is
        // merged down to the last item row. The active row then returns to the last row, so the
        // next section and EndGridBox carry on from there.
        m->SetActiveRow(first);
        m->SetCellValue(0, QString::fromUtf16(s.section), QString());
        m->SetActiveColumn(0);
        m->SetActiveCellVerticalFlag(true);
        m->SetUnion(Value(0), Value(first), Value(0), Value(m->RowNum() - 1));
        m->SetActiveRow(m->RowNum() - 1);
    }
    // The frame closes after the last item row; the note row added next lies below it.
    m->EndGridBox(table);
    m->AddNewRow();
    m->SetActiveColumn(1);
    m->SetActiveCellTextLeftFlag(true);
    // The return flag lets the long note wrap within its union of columns 1 to 4.
    m->SetActiveCellReturnFlag(true);
    m->SetCellValue(
        1,
        QStringLiteral("備考：会堂献金は屋根の修繕のために献げられたものです。修繕は秋に予定されています。"),
        QString());
    m->SetUnion(Value(1), std::nullopt, Value(4), std::nullopt);
    return m;
}

class Fom_ReportViewerLookTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Once for the suite: the widget application and the Japanese font substitutes are set up
        // before any viewer is made.
        EnsureWidgetApp();
        InstallJapaneseFontSubstitutes();
    }
    void SetUp() override {
        DialogForm::ForgetRunStores();
        Fom_ReportViewer::Services s = Fom_ReportViewer::DefaultServices();
        // No printer is ready, and the printer object wraps none, so the preview does not depend
        // on the printers of the machine running the test.
        s.IsPrinterReady = [] { return false; };
        s.CurrentPrinter = [] { return std::make_unique<PrinterObject>(nullptr); };
        Fom_ReportViewer::SetServices(s);
    }
    void TearDown() override {
        Fom_ReportViewer::SetServices(Fom_ReportViewer::DefaultServices());
        // After every test the default services are put back, and then a throwaway viewer is
        // handed a null report.
        Fom_ReportViewer().SetCellMatrix(nullptr);
    }
    QString outputDir() {
        // When KM_REPORT_SAMPLE_DIR is unset or empty, the pictures go to the fixture's temporary
        // folder, which goes away with the fixture. Otherwise that folder is made if missing and
        // the pictures stay there.
        const QString kept = qEnvironmentVariable("KM_REPORT_SAMPLE_DIR");
        if (kept.isEmpty()) return temp.path();
        QDir().mkpath(kept);
        return kept;
    }
    QTemporaryDir temp;
};

TEST_F(Fom_ReportViewerLookTest, TheReportShowsAtActualSizeAndAsAWholePage) {
    Fom_ReportViewer viewer;
    viewer.SetCellMatrix(accountingReport());
    ASSERT_EQ(viewer.LoadForm(), 2);
    viewer.show();
    // Events run between show and grab, so the window is laid out and painted before it is
    // captured.
    QApplication::processEvents();
    const QImage actual = viewer.grab().toImage();
    ASSERT_TRUE(actual.save(QDir(outputDir()).filePath(QStringLiteral("preview-actual.png"))));

    // The rate changer button turns the actual-size preview into the whole page; events run again
    // before the second picture.
    viewer.findChild<QPushButton*>(QStringLiteral("CmdBtn_RateChanger"))->click();
    QApplication::processEvents();
    const QImage whole = viewer.grab().toImage();
    ASSERT_TRUE(whole.save(QDir(outputDir()).filePath(QStringLiteral("preview-whole.png"))));

    // The label and the buttons are not cut: each shows its whole caption.
    const QLabel* label = viewer.findChild<QLabel*>(QStringLiteral("Lbl_Page"));
    // A label whose size hint is wider than the label has its caption cut. Each button is checked
    // in the same way, by its caption's advance plus 8 pixels, and a failing button is named by
    // its object name.
    EXPECT_LE(label->sizeHint().width(), label->width());
    for (const QPushButton* button : viewer.findChildren<QPushButton*>())
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 8, button->width())
            << button->objectName().toStdString();
    viewer.close();
}

} // namespace
