// The report preview, offscreen: pages, paging, zoom, scrolling, placement, printing and
// the file outputs, with stand-ins for the printer and the dialogs.

#include "reportoutput/ui/Fom_ReportViewer.h"

#include "FramedReport.h"
#include "platform/forms/Forms.h"
#include "platform/forms/JapaneseFonts.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/PictureBox.h"
#include "platform/Mdl_Misc_Files.h"
#include "platform/Mdl_Registory.h"
#include "reportoutput/Cls_CellMatrix.h"
#include "reportoutput/Mdl_CSV.h"
#include "reportoutput/ui/Mdl_Printer.h"
#include "reportoutput/ui/PrinterObject.h"
#include "support/Prerequisite.h"
#include "support/WidgetTestApp.h"
#include "XlsxReader.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLockFile>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>

// Named: the test programs are built a few files at a time as one translation unit.
namespace ReportViewerCases {

// Drives the report preview window offscreen through its named child widgets and checks paging,
// zoom, scrolling, window placement, printing and the CSV and workbook outputs. Each test opens a
// new viewer on a framed report and clicks buttons or sends events, then reads labels, scroll bars
// and the drawn view image. SetUp replaces the viewer's printer and dialog services and the
// message box responder with lambdas that record their arguments in fixture fields and answer from
// others, so a test sets answers before a click and checks the record after it. Settings go to a
// temporary directory for each test, and TearDown restores the default services and clears the
// cell matrix that outlives any one viewer. ViewGrey is the colour expected just outside the page
// frame in the whole-page view.
constexpr QRgb ViewGrey = 0xFF606060;

// A framed table of `rows` rows of 20 pixels in four columns of 150, each row numbered in
// its first cell. On the A4 sheet that stands in without a printer (794 x 1123 display
// pixels) and the default margins of 95, a page holds 46 rows.
std::shared_ptr<Cls_CellMatrix> report(int rows) {
    // At 46 rows a page, 120 rows give 46 + 46 + 28, three pages; 46 rows give exactly one; 46 *
    // 60 + 3 give 61.
    return framedReport(rows, 4);
}

// A PDF file standing in for a printer.
std::unique_ptr<PrinterObject> pdfPrinter(const QString& path) {
    // Fixing the resolution at 300 gives every print the same device size, whatever the
    // high-resolution default would be.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setResolution(300);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setOutputFileName(path);
    // The PrinterObject takes the QPrinter, so output goes to the PDF file named by path instead
    // of a device.
    return std::make_unique<PrinterObject>(std::move(printer));
}

// Returns -1 when the file cannot be opened, which the printing cases read as no output at all.
int pdfPageCount(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QByteArray pdf = file.readAll();
    // The lookahead rejects /Pages, the page tree node, and longer names that start with /Page, so
    // each match is one page object. Reading the bytes as Latin-1 maps each byte to one character,
    // so the binary file can be searched as text.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    return int(QString::fromLatin1(pdf).count(page));
}

class Fom_ReportViewerTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test, so the widget application and the Japanese font
    // substitutes exist before any viewer is built or text drawn.
    static void SetUpTestSuite() {
        EnsureWidgetApp();
        InstallJapaneseFontSubstitutes();
    }
    void SetUp() override {
        // Both temporary directories must exist; the settings one becomes the INI user path, so
        // settings written by a test stay inside it.
        ASSERT_TRUE(files.isValid() && settings.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
        // Cleared for each test, since the placement test shows that a closed preview's extent and
        // zoom mode are carried to the next opening.
        DialogForm::ForgetRunStores();
        Fom_ReportViewer::Services s = Fom_ReportViewer::DefaultServices();
        // Read at each call, so a test sets printerReady before it opens the viewer.
        s.IsPrinterReady = [this] { return printerReady; };
        // With pdfPath set, each call builds a fresh PDF printer writing to that path; otherwise
        // the PrinterObject wraps no printer.
        s.CurrentPrinter = [this]() -> std::unique_ptr<PrinterObject> {
            if (!pdfPath.isEmpty()) return pdfPrinter(pdfPath);
            return std::make_unique<PrinterObject>(nullptr);
        };
        // Records the page count and offered PDF path, then decides by printFrom: -1 cancels
        // (false), 0 prints every page, and a positive value prints the range printFrom to
        // printTo.
        s.ChoosePrint = [this](QWidget*, QPrinter& printer, int32_t pageCount, const QString& pdfPath) {
            printDialogPages = pageCount;
            offeredPdf = pdfPath;
            if (printFrom < 0) return false;
            // Without a printer the dialog offers Qt's PDF output and asks for the file.
            if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty())
                printer.setOutputFileName(pdfChosen.isEmpty() ? pdfPath : pdfChosen);
            // For example printFrom 2 and printTo 3 on a three-page report prints two pages.
            if (printFrom > 0) {
                printer.setPrintRange(QPrinter::PageRange);
                printer.setFromTo(printFrom, printTo);
            }
            return true;
        };
        // Checks that the dialog is owned by the viewer and records the choice; an empty answer
        // acts as a cancelled dialog.
        s.ChooseFile = [this](QWidget* owner, const Fom_ReportViewer::FileChoice& choice) {
            EXPECT_EQ(owner, viewer.get());
            asked.push_back(choice);
            return answer;
        };
        Fom_ReportViewer::SetServices(s);
        // Records each box as "title|prompt|style" and answers with messageAnswer, so no box
        // blocks the test.
        MsgBox::SetResponder([this](const QString& title, const QString& prompt, int style) {
            messages << QStringLiteral("%1|%2|%3").arg(title, prompt).arg(style);
            return messageAnswer;
        });
    }
    // The viewer goes first, before its services and responder are reset.
    void TearDown() override {
        viewer.reset();
        Fom_ReportViewer::SetServices(Fom_ReportViewer::DefaultServices());
        // Called on a throwaway instance, because the cell matrix is kept beyond any one viewer,
        // as SetOwnerExtent on a temporary in the placement tests also shows.
        Fom_ReportViewer().SetCellMatrix(nullptr);
        MsgBox::SetResponder({});
        // An empty path returns INI user settings to their default location.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString());
    }

    // A new preview of the report, loaded; its State.
    int open(std::shared_ptr<Cls_CellMatrix> m) {
        // Each call replaces the previous viewer, so a test may open several reports in turn.
        viewer = std::make_unique<Fom_ReportViewer>();
        viewer->SetCellMatrix(std::move(m));
        // Returns the load state: 2 after a report loads and 3 without a model, as the tests below
        // expect.
        return viewer->LoadForm();
    }
    // Looks a child up by object name; the helpers below dereference the result, so a name must
    // exist.
    template <class T> T* child(const char* name) { return viewer->findChild<T*>(QString::fromLatin1(name)); }
    QPushButton* button(const char* name) { return child<QPushButton>(name); }
    QString pageLabel() { return child<QLabel>("Lbl_Page")->text(); }
    // The image the visible view shows, in view pixels.
    QImage view() { return child<PictureBox>("PctBox_View")->Image(); }
    void click(const char* name) { button(name)->click(); }
    QString file(const QString& name) const { return QDir(files.path()).filePath(name); }
    // Creates an empty settings file where Mdl_Registory looks, so the CSV test can have the
    // chosen folder stored and read back.
    void installSettings() {
        const QString path = Mdl_Registory::SettingsFilePath();
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    // files holds every output the tests write; settings holds the INI user settings.
    QTemporaryDir files, settings;
    std::unique_ptr<Fom_ReportViewer> viewer;
    bool printerReady = false;
    QString pdfPath;
    QString pdfChosen;              // the file named in the print dialog when it prints to PDF
    QString offeredPdf;             // the PDF file the print dialog was asked to offer
    // Read by the ChoosePrint lambda at each print; printTo matters only when printFrom is
    // positive.
    int printFrom = 0, printTo = 0; // -1: the print dialog is cancelled; 0: all pages
    // Stays -1 until the print dialog is asked, so a test can see that printing never reached it.
    int printDialogPages = -1;
    // Returned by the file dialog; left empty, it cancels the dialog.
    std::optional<QString> answer;
    std::vector<Fom_ReportViewer::FileChoice> asked;
    QStringList messages;
    // Every message box answers Ok unless a test sets another button.
    int messageAnswer = MsgBox::Ok;
};

TEST_F(Fom_ReportViewerTest, WithoutAModelLoadingFailsWithItsButtonsDisabled) {
    // Without a model, loading gives state 3, every output and paging button stays disabled and no
    // painter is held.
    EXPECT_EQ(open(nullptr), 3);
    EXPECT_EQ(viewer->State(), 3);
    for (const char* name : {"CmdBtn_Prin", "CmdBtn_Excel", "CmdBtn_PreviousPage", "CmdBtn_NextPage"})
        EXPECT_FALSE(button(name)->isEnabled()) << name;
    EXPECT_EQ(Mdl_Printer::Painter(), nullptr);
}

TEST_F(Fom_ReportViewerTest, ControlsCarryTheirCaptions) {
    // Three rows are enough to load and enable the controls whose captions are checked.
    ASSERT_EQ(open(report(3)), 2);
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("プレビュー"));
    const std::pair<const char*, const char16_t*> captions[] = {
        {"CmdBtn_Csv", u"CSV出力"},       {"CmdBtn_Excel", u"Excel出力"},
        {"CmdBtn_Prin", u"印刷"},         {"CmdBtn_PreviousPage", u"前ページ"},
        {"CmdBtn_NextPage", u"次ページ"}, {"CmdBtn_RateChanger", u"拡大／全体"},
        {"CmdBtn_Cancel", u"閉じる"},
    };
    for (const auto& [name, caption] : captions)
        EXPECT_EQ(button(name)->text(), QString::fromUtf16(caption));
    ASSERT_NE(child<QScrollBar>("VScr_View"), nullptr);
    ASSERT_NE(child<QScrollBar>("HScr_View"), nullptr);
    ASSERT_NE(child<PictureBox>("PctBox_Report"), nullptr);
    // The full-paper image is drawn offscreen; only PctBox_View shows, and the PDF test reads this
    // hidden one.
    EXPECT_FALSE(child<PictureBox>("PctBox_Report")->isVisibleTo(viewer.get()));
}

TEST_F(Fom_ReportViewerTest, PagesAreCountedAndSteppedThrough) {
    // 120 rows break into three pages of at most 46 rows.
    ASSERT_EQ(open(report(120)), 2);
    EXPECT_EQ(viewer->PageCount(), 3);
    const struct {
        const char* step;
        int page;
        const char16_t* label;
        bool previous, next;
    } steps[] = {
        {nullptr, 0, u" 1 /  3 ページ", false, true},
        {"CmdBtn_NextPage", 1, u" 2 /  3 ページ", true, true},
        {"CmdBtn_NextPage", 2, u" 3 /  3 ページ", true, false},
        {"CmdBtn_NextPage", 2, u" 3 /  3 ページ", true, false}, // nothing after the last page
        {"CmdBtn_PreviousPage", 1, u" 2 /  3 ページ", true, true},
        {"CmdBtn_PreviousPage", 0, u" 1 /  3 ページ", false, true},
        {"CmdBtn_PreviousPage", 0, u" 1 /  3 ページ", false, true},
    };
    // CurrentPage counts from 0 while the label counts from 1; clicking a disabled button does
    // nothing in Qt, so the repeated steps show that the edge buttons stay disabled and the page
    // holds.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step ? s.step : "loaded");
        if (s.step) click(s.step);
        EXPECT_EQ(viewer->CurrentPage(), s.page);
        EXPECT_EQ(pageLabel(), QString::fromUtf16(s.label));
        EXPECT_EQ(button("CmdBtn_PreviousPage")->isEnabled(), s.previous);
        EXPECT_EQ(button("CmdBtn_NextPage")->isEnabled(), s.next);
    }
}

TEST_F(Fom_ReportViewerTest, PageTurnsDrawTheNextPageAndScrollBackToTheTop) {
    ASSERT_EQ(open(report(120)), 2);
    auto* vertical = child<QScrollBar>("VScr_View");
    // The first image is taken 200 pixels down, so the page turn is seen to reset the offset to 0.
    vertical->setValue(200);
    const QImage first = view();
    click("CmdBtn_NextPage");
    EXPECT_EQ(vertical->value(), 0);
    const QImage second = view();
    EXPECT_NE(first, second);
    click("CmdBtn_PreviousPage");
    // Scrolling back to 200 on page 1 must reproduce the first image exactly, so drawing depends
    // only on page and offset.
    vertical->setValue(200);
    EXPECT_EQ(view(), first);
}

TEST_F(Fom_ReportViewerTest, ASinglePageAndAnEmptyReportDisableBothPageButtons) {
    // 46 rows fill exactly one page, so there is no second page to step to.
    ASSERT_EQ(open(report(46)), 2);
    EXPECT_EQ(viewer->PageCount(), 1);
    EXPECT_EQ(pageLabel(), QStringLiteral(" 1 /  1 ページ"));
    EXPECT_FALSE(button("CmdBtn_PreviousPage")->isEnabled());
    EXPECT_FALSE(button("CmdBtn_NextPage")->isEnabled());

    // With no rows there are zero pages, yet the label still names page 1 of 0.
    ASSERT_EQ(open(report(0)), 2);
    EXPECT_EQ(viewer->PageCount(), 0);
    EXPECT_EQ(pageLabel(), QStringLiteral(" 1 /  0 ページ"));
    EXPECT_FALSE(button("CmdBtn_PreviousPage")->isEnabled());
    EXPECT_FALSE(button("CmdBtn_NextPage")->isEnabled());
    // Blank paper: white from the page's left edge on.
    const QImage blank = view();
    // At actual size the view starts at the page's top-left corner, so (10, 10) lies on the paper
    // inside its margin.
    EXPECT_EQ(blank.pixel(10, 10), 0xFFFFFFFF);
}

TEST_F(Fom_ReportViewerTest, WithoutAPrinterThePreviewUsesAnA4SheetAndPrintsToAPdfFile) {
    printerReady = false;
    ASSERT_EQ(open(report(120)), 2);
    EXPECT_TRUE(button("CmdBtn_Prin")->isEnabled());
    EXPECT_TRUE(button("CmdBtn_Excel")->isEnabled());
    EXPECT_TRUE(button("CmdBtn_Csv")->isEnabled());
    // 794 x 1123 is A4 (210 x 297 mm) at 96 pixels an inch, rounded.
    EXPECT_EQ(viewer->PaperSize(), QSize(794, 1123));
    // The model's canvas is the paper less twice its margins.
    EXPECT_EQ(viewer->PageCount(), 3);

    // Cancelled first: the dialog is still asked for three pages, but nothing is printed.
    printFrom = -1;
    click("CmdBtn_Prin");
    EXPECT_EQ(printDialogPages, 3) << "the print dialog is offered";
    printFrom = 0;
    // The printer has no file name, so ChoosePrint names pdfChosen for the PDF output.
    pdfChosen = file(QStringLiteral("nopr.pdf"));
    click("CmdBtn_Prin");
    EXPECT_EQ(pdfPageCount(pdfChosen), 3);
    click("CmdBtn_NextPage");
    EXPECT_EQ(pageLabel(), QStringLiteral(" 2 /  3 ページ")) << "drawing returns to the preview";
}

TEST_F(Fom_ReportViewerTest, ActualSizeScrollsInPagePixels) {
    ASSERT_EQ(open(report(120)), 2);
    EXPECT_FALSE(viewer->IsWholePage());
    auto* view = child<PictureBox>("PctBox_View");
    auto* horizontal = child<QScrollBar>("HScr_View");
    auto* vertical = child<QScrollBar>("VScr_View");
    // Scroll ranges are the paper less the visible area, never below 0. With a view 600 pixels
    // high, the vertical maximum is 523, the page step 600 and the single step 150.
    const int viewWidth = view->ScaleWidth();
    const int viewHeight = view->ScaleHeight();
    EXPECT_EQ(horizontal->maximum(), std::max(0, 794 - viewWidth));
    EXPECT_EQ(vertical->maximum(), std::max(0, 1123 - viewHeight));
    EXPECT_EQ(vertical->pageStep(), viewHeight);
    EXPECT_EQ(vertical->singleStep(), qRound(viewHeight / 4.0));

    // The table's top line stands at the top margin of the page, 95 pixels down.
    const auto inkAt = [&](int y) {
        // Looks four pixels, y - 2 to y + 1, at x = 300, which lies inside the table's width of 95
        // to 695, so a horizontal rule is found even if it is drawn a pixel off.
        const QImage img = this->view();
        for (int dy = -2; dy <= 1; ++dy)
            if (qGray(img.pixel(300, y + dy)) < 128) return true;
        return false;
    };
    EXPECT_TRUE(inkAt(95));
    EXPECT_FALSE(inkAt(45));
    // Scrolled 50 pixels, the top line moves from 95 to 45 in the view.
    vertical->setValue(50);
    EXPECT_FALSE(inkAt(95));
    EXPECT_TRUE(inkAt(45));
}

TEST_F(Fom_ReportViewerTest, TheWholePageFitsTheViewFramedAndKeepsItsLines) {
    ASSERT_EQ(open(report(46)), 2);
    click("CmdBtn_RateChanger");
    EXPECT_TRUE(viewer->IsWholePage());
    auto* view = child<PictureBox>("PctBox_View");
    EXPECT_EQ(child<QScrollBar>("HScr_View")->maximum(), 0);
    EXPECT_EQ(child<QScrollBar>("VScr_View")->maximum(), 0);
    // The rate is the smaller of the two fits, so the whole sheet shows and nothing is scrolled.
    const float rate = viewer->FitRate();
    EXPECT_FLOAT_EQ(rate, std::min(view->ScaleWidth() / 794.0f, view->ScaleHeight() / 1123.0f));
    const QRectF rect = viewer->ViewRect();
    EXPECT_NEAR(rect.width(), 794 * rate, 0.01);
    EXPECT_NEAR(rect.height(), 1123 * rate, 0.01);
    // Equal space on both sides: the page is centred horizontally.
    EXPECT_NEAR(rect.x() * 2 + rect.width(), view->ScaleWidth(), 0.01);

    const QImage img = this->view();
    const int left = qRound(rect.x());
    const int top = qRound(rect.y());
    // Grey three pixels outside the page, the black frame one pixel outside it, white paper
    // inside.
    EXPECT_EQ(img.pixel(left - 3, top + 20), ViewGrey);
    EXPECT_EQ(img.pixel(left - 1, top + 20), 0xFF000000); // the frame round the page
    EXPECT_EQ(img.pixel(left + 2, top + 2), 0xFFFFFFFF);

    // Every one of the 47 lines of the table shows, however far the page is shrunk: counted
    // down the middle of the last column, which holds no text.
    const int x = left + qRound((95 + 525) * rate);
    int lines = 0;
    bool inLine = false;
    for (int y = top; y < top + qRound(rect.height()); ++y) {
        const bool dark = qGray(img.pixel(x, y)) < 160;
        // Counts each dark run once, however many pixels a shrunk rule spans.
        if (dark && !inLine) ++lines;
        inLine = dark;
    }
    EXPECT_EQ(lines, 47);

    // Toggling again returns to actual size, where the page scrolls again.
    click("CmdBtn_RateChanger");
    EXPECT_FALSE(viewer->IsWholePage());
    EXPECT_GT(child<QScrollBar>("VScr_View")->maximum(), 0);
}

TEST_F(Fom_ReportViewerTest, ShrinkingSnapsBackAndTheControlsFollowTheRightEdge) {
    ASSERT_EQ(open(report(3)), 2);
    viewer->show();
    // Shrinking below the minimum snaps back to 10470 x 1560 twips; the 15-twip slack is one pixel
    // at 96 dpi (1440 / 96).
    viewer->resize(50, 50);
    EXPECT_GE(Forms::PixelsToTwipsX(viewer->width()), 10470 - 15);
    EXPECT_GE(Forms::PixelsToTwipsY(viewer->height()), 1560 - 15);

    viewer->resize(Forms::TwipsToPixelsX(12000), Forms::TwipsToPixelsY(6000));
    const int32_t w = Forms::PixelsToTwipsX(viewer->width());
    const int32_t h = Forms::PixelsToTwipsY(viewer->height());
    // Both buttons keep fixed distances from the right edge: 1320 twips for Cancel and 8625 for
    // Csv.
    EXPECT_NEAR(Forms::PixelsToTwipsX(button("CmdBtn_Cancel")->x()), w - 1320, 15);
    EXPECT_NEAR(Forms::PixelsToTwipsX(button("CmdBtn_Csv")->x()), w - 8625, 15);
    auto* view = child<PictureBox>("PctBox_View");
    auto* horizontal = child<QScrollBar>("HScr_View");
    auto* vertical = child<QScrollBar>("VScr_View");
    // The view reaches the bars and no further.
    EXPECT_EQ(view->geometry().bottom() + 1, horizontal->y());
    EXPECT_EQ(view->geometry().right() + 1, vertical->x());
    EXPECT_NEAR(Forms::PixelsToTwipsY(horizontal->y()), h - 240, 15);
    // Only the vertical maximum is checked at this size.
    EXPECT_EQ(vertical->maximum(), 1123 - view->ScaleHeight());
}

TEST_F(Fom_ReportViewerTest, TheFirstOpeningCentresOnTheOwnerAndTheNextReturnsAsClosed) {
    const int32_t screenWidth = Forms::ScreenWidth();
    const int32_t width = std::min<int32_t>(12315, screenWidth);
    // The owner covers the whole screen, so the centre expected is the screen's centre.
    ASSERT_EQ(Fom_ReportViewer().SetOwnerExtent(0, 0, screenWidth, Forms::ScreenHeight()), 0);
    ASSERT_EQ(open(report(120)), 2);
    // 12315 twips wide, or the screen's width if narrower, and 8460 twips high.
    Extent placed = DialogForm::WindowExtent(viewer.get());
    EXPECT_NEAR(placed.Width, width, 15);
    EXPECT_NEAR(placed.Height, 8460, 15);
    EXPECT_NEAR(placed.Left + placed.Width / 2, screenWidth / 2, 15);
    EXPECT_NEAR(placed.Top + placed.Height / 2, Forms::ScreenHeight() / 2, 15);

    viewer->show();
    click("CmdBtn_NextPage");
    click("CmdBtn_RateChanger");
    // Page, zoom mode and geometry are all changed before closing, to see which of them come back.
    viewer->setGeometry(60, 40, Forms::TwipsToPixelsX(11000), Forms::TwipsToPixelsY(5000));
    const Extent closedAt = DialogForm::WindowExtent(viewer.get());
    click("CmdBtn_Cancel");
    EXPECT_FALSE(viewer->isVisible());

    ASSERT_EQ(open(report(120)), 2);
    viewer->show();
    // The next opening takes the closed window's extent and keeps the whole-page mode, but starts
    // at page 0.
    EXPECT_EQ(DialogForm::WindowExtent(viewer.get()), closedAt);
    EXPECT_EQ(viewer->CurrentPage(), 0);
    EXPECT_TRUE(viewer->IsWholePage());
}

TEST_F(Fom_ReportViewerTest, TheNoticeOfColumnsLeftOutStandsOverThePreviewOnceItIsShown) {
    // Eleven columns of 150 would be shrunk below half size onto A4: the last two are left
    // out, the last one headed 備考.
    auto wide = framedReport(5, 11);
    wide->SetActiveRow(0);
    wide->SetCellText(10, QStringLiteral("備考"));
    ASSERT_EQ(Fom_ReportViewer().SetOwnerExtent(0, 0, Forms::ScreenWidth(), Forms::ScreenHeight()), 0);
    // The real box: where it stands, and over what, is read while it shows.
    MsgBox::SetResponder({});
    struct Seen {
        QString text;
        QRect box;
        QWidget* owner = nullptr;
        bool previewShown = false;
        QRect preview;
    };
    std::vector<Seen> seen;
    QTimer poll;
    // Every 5 ms, takes the active modal box, records what it says, where it stands, its parent
    // and the preview's state, then clicks its only button to close it.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        seen.push_back({box->text(), box->frameGeometry(), box->parentWidget(), viewer && viewer->isVisible(),
                        viewer ? viewer->frameGeometry() : QRect()});
        box->buttons().front()->click(); // OK, the only button
    });
    poll.start(5);

    ASSERT_EQ(open(wide), 2);
    QElapsedTimer waited;
    waited.start();
    // 200 ms of events while the preview is loaded but not shown must show no notice.
    while (waited.elapsed() < 200)
        QApplication::processEvents();
    EXPECT_TRUE(seen.empty()) << "nothing told while the preview loads and is placed";

    viewer->show();
    waited.start();
    // Shown, the preview must raise the notice within 5 seconds.
    while (seen.empty() && waited.elapsed() < 5000)
        QApplication::processEvents();
    ASSERT_EQ(seen.size(), 1u);
    const Seen& notice = seen.front();
    EXPECT_TRUE(notice.text.startsWith(
        QStringLiteral("用紙の幅に収まらない列があります。次の列はプレビューと印刷には含まれません")))
        << notice.text.toStdString();
    EXPECT_TRUE(notice.text.endsWith(QStringLiteral("備考"))) << notice.text.toStdString();
    EXPECT_EQ(notice.owner, viewer.get());
    EXPECT_TRUE(notice.previewShown);
    // The centre of the box must fall inside the preview's frame, so the notice stands over the
    // preview.
    EXPECT_TRUE(notice.preview.contains(notice.box.center()))
        << "the notice at " << notice.box.x() << "," << notice.box.y() << " over the preview at "
        << notice.preview.x() << "," << notice.preview.y();

    // Told once a loading: showing the preview again says nothing more.
    viewer->hide();
    viewer->show();
    waited.start();
    while (waited.elapsed() < 200)
        QApplication::processEvents();
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(Fom_ReportViewerTest, EscapeClosesThePreviewAndReleasesThePainter) {
    ASSERT_EQ(open(report(3)), 2);
    viewer->show();
    EXPECT_EQ(viewer->focusWidget(), button("CmdBtn_Cancel"));
    EXPECT_NE(Mdl_Printer::Painter(), nullptr);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(viewer.get(), &escape);
    EXPECT_FALSE(viewer->isVisible());
    EXPECT_EQ(Mdl_Printer::Painter(), nullptr);
}

TEST_F(Fom_ReportViewerTest, AReportOfSixtyOnePagesIsShownAndPrintedToItsLastRow) {
    printerReady = true;
    pdfPath = file(QStringLiteral("long.pdf"));
    // 2763 rows: 60 full pages and 3 rows on the 61st.
    const int rows = 46 * 60 + 3; // 46 rows a page in the preview
    ASSERT_EQ(open(report(rows)), 2);
    ASSERT_EQ(viewer->PageCount(), 61);
    QElapsedTimer timer;
    qint64 slowest = 0;
    // Sixty clicks reach the last page; the slowest turn is kept to check drawing time.
    for (int page = 1; page < 61; ++page) {
        timer.start();
        click("CmdBtn_NextPage");
        slowest = std::max(slowest, timer.elapsed());
    }
    EXPECT_EQ(pageLabel(), QStringLiteral(" 61 /  61 ページ"));
    EXPECT_FALSE(button("CmdBtn_NextPage")->isEnabled());
    CellMatrixCellArray last;
    // Page index 60 is the 61st page; it holds 3 rows of 4 cells.
    ASSERT_EQ(viewer->CellMatrix()->InqPageCellArray(last, 60), 0);
    ASSERT_EQ(last.size(), size_t(3 * 4));
    // Cell 2 * 4 is the first cell of the third row, numbered with the report's last row.
    EXPECT_EQ(last[2 * 4].Value, Value(int32_t(rows)));
    EXPECT_LT(slowest, 250) << "a page turn drew for " << slowest << " ms";

    // pdfPath is set, so the print goes to long.pdf with all 61 pages.
    click("CmdBtn_Prin");
    EXPECT_EQ(printDialogPages, 61);
    EXPECT_EQ(pdfPageCount(pdfPath), 61);
}

TEST_F(Fom_ReportViewerTest, TheWheelScrollsThePageAtActualSize) {
    ASSERT_EQ(open(report(120)), 2);
    auto* view = child<PictureBox>("PctBox_View");
    auto* horizontal = child<QScrollBar>("HScr_View");
    auto* vertical = child<QScrollBar>("VScr_View");
    ASSERT_GT(vertical->maximum(), 200);
    // One notch of 120 angle units scrolls the system's wheel lines times 23 pixels.
    const int notch = QApplication::wheelScrollLines() * 23;
    auto wheel = [&](QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPointF at(50, 50);
        QWheelEvent event(at, view->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &event);
    };
    const QImage top = this->view();
    // A negative angle turns the wheel towards the user and moves down the page.
    wheel(QPoint(0, -120)); // towards the user: down the page
    EXPECT_EQ(vertical->value(), notch);
    EXPECT_NE(this->view(), top);
    // Two notches up from one notch down clamp at 0, not below.
    wheel(QPoint(0, 240));
    EXPECT_EQ(vertical->value(), 0) << "kept at the top";
    EXPECT_EQ(this->view(), top);
    if (horizontal->maximum() > 0) {
        // With Shift, the wheel scrolls sideways and leaves the vertical bar alone.
        wheel(QPoint(0, -120), Qt::ShiftModifier);
        EXPECT_EQ(horizontal->value(), std::min(notch, horizontal->maximum()));
        EXPECT_EQ(vertical->value(), 0);
    }
    // The whole page has nothing to scroll.
    click("CmdBtn_RateChanger");
    ASSERT_TRUE(viewer->IsWholePage());
    wheel(QPoint(0, -120));
    EXPECT_EQ(vertical->value(), 0);
}

TEST_F(Fom_ReportViewerTest, PrintingSendsTheChosenPagesAsBrokenForThePreview) {
    const struct {
        const char* name;
        int from, to;
        int pages; // -1: no file
    } cases[] = {
        {"all pages", 0, 0, 3},
        {"pages 2 to 3", 2, 3, 2},
        {"page 3 alone", 3, 3, 1},
        {"cancelled", -1, 0, -1},
    };
    // A printer is ready, so the ChoosePrint lambda never names a file and output goes to pdfPath.
    printerReady = true;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes its own file, so a cancelled case cannot find an earlier case's PDF and
        // reports -1.
        pdfPath = file(QStringLiteral("print%1.pdf").arg(n++));
        printFrom = c.from;
        printTo = c.to;
        ASSERT_EQ(open(report(120)), 2);
        EXPECT_TRUE(button("CmdBtn_Prin")->isEnabled());
        const int shown = viewer->PageCount();
        click("CmdBtn_Prin");
        EXPECT_EQ(printDialogPages, shown);
        EXPECT_EQ(pdfPageCount(pdfPath), c.pages);
        // Drawing returns to the preview, which still pages.
        click("CmdBtn_NextPage");
        EXPECT_EQ(pageLabel(), QStringLiteral(" 2 /  %1 ページ").arg(shown));
    }
}

// Positions (x for columns, y for rows) where a line runs: dark across nine tenths of
// [from, to) of the other axis.
std::vector<int> lines(const QImage& i_rImage, bool i_blColumns, int i_inFrom, int i_inTo) {
    std::vector<int> found;
    // For columns, each x is tested down rows from to to; for rows, each y across columns from to
    // to.
    const int extent = i_blColumns ? i_rImage.width() : i_rImage.height();
    for (int i = 0; i < extent; ++i) {
        int dark = 0;
        for (int j = i_inFrom; j < i_inTo; ++j)
            if (qGray(i_blColumns ? i_rImage.pixel(i, j) : i_rImage.pixel(j, i)) < 160) ++dark;
        // More than nine tenths dark: over a range of 100 pixels, 91 must be dark; a two-pixel
        // line yields both positions.
        if (dark * 10 > (i_inTo - i_inFrom) * 9) found.push_back(i);
    }
    return found;
}

// Each line of one list has a line of the other within a pixel (antialiased lines of the
// file may take two pixels where the preview takes one).
bool sameLines(const std::vector<int>& a, const std::vector<int>& b) {
    const auto near = [](const std::vector<int>& from, const std::vector<int>& to) {
        for (int v : from)
            if (std::none_of(to.begin(), to.end(), [v](int w) { return std::abs(v - w) <= 1; })) return false;
        return true;
    };
    // Both lists must be non-empty and each line of either must lie within a pixel of one in the
    // other.
    return !a.empty() && near(a, b) && near(b, a);
}

TEST_F(Fom_ReportViewerTest, APdfPrintedWithoutAPrinterHoldsThePreviewsPage) {
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // Needs pdftoppm and pdftotext to render and read the printed file.
    if (pdftoppm.isEmpty() || pdftotext.isEmpty()) KM_SKIP_OR_FAIL("poppler-utils missing");
    printerReady = false;
    // No printer: ChoosePrint names report.pdf as the PDF output.
    pdfChosen = file(QStringLiteral("report.pdf"));
    ASSERT_EQ(open(report(120)), 2);
    const QImage preview = child<PictureBox>("PctBox_Report")->Image();
    ASSERT_EQ(preview.size(), viewer->PaperSize());
    click("CmdBtn_Prin");
    ASSERT_EQ(pdfPageCount(pdfChosen), 3);

    // The first page, as a picture at the preview's resolution and as text.
    const int dpi = child<PictureBox>("PctBox_Report")->hDC()->LogicalDpiX();
    const QString prefix = file(QStringLiteral("page"));
    ASSERT_EQ(QProcess::execute(pdftoppm,
                                {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                 QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                 QStringLiteral("-singlefile"), QStringLiteral("-png"), pdfChosen, prefix}),
              0);
    const QImage printed(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(printed.isNull());
    // With KM_SCREENSHOT_DIR set, both images are saved for inspection.
    if (qEnvironmentVariableIsSet("KM_SCREENSHOT_DIR")) {
        printed.save(
            QDir(qEnvironmentVariable("KM_SCREENSHOT_DIR")).filePath(QStringLiteral("printed-page1.png")));
        preview.save(
            QDir(qEnvironmentVariable("KM_SCREENSHOT_DIR")).filePath(QStringLiteral("preview-page1.png")));
    }
    EXPECT_LE(std::abs(printed.width() - preview.width()), 1);
    EXPECT_LE(std::abs(printed.height() - preview.height()), 1);

    // The grid's lines stand where the preview draws them: the rows across the box's
    // width, the columns down its height.
    const int w = std::min(printed.width(), preview.width());
    const int h = std::min(printed.height(), preview.height());
    // From h / 8 to h / 2 (140 to 561 on 1123), which lies inside the table running from 95 to
    // 1015, only column rules are dark enough.
    const std::vector<int> boxColumns = lines(preview, true, h / 8, h / 2);
    ASSERT_GE(boxColumns.size(), 2u);
    // Inset by 2 and 1 pixels from the outer rules so the column rules are not counted as rows.
    const std::vector<int> previewRows = lines(preview, false, boxColumns.front() + 2, boxColumns.back() - 1);
    ASSERT_GE(previewRows.size(), 2u);
    EXPECT_GT(previewRows.size(), 40u);
    EXPECT_TRUE(sameLines(previewRows, lines(printed, false, boxColumns.front() + 2, boxColumns.back() - 1)));
    const std::vector<int> previewColumns =
        lines(preview, true, previewRows.front() + 2, previewRows.back() - 1);
    // Four columns have five vertical rules.
    EXPECT_EQ(previewColumns.size(), 5u) << "four columns";
    EXPECT_TRUE(
        sameLines(previewColumns, lines(printed, true, previewRows.front() + 2, previewRows.back() - 1)));
    EXPECT_LE(previewColumns.back(), w);

    // The page's text: the first rows and the last of the page, nothing of the next page.
    QProcess text;
    text.start(pdftotext, {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                           QStringLiteral("1"), QStringLiteral("-layout"), pdfChosen, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    // The file's font maps some ideographs to their compatibility forms (金 as ⾦).
    const QString words =
        QString::fromUtf8(text.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    // Rules less one is the number of rows on the first page, 46 here; the third column holds the
    // row number times 1000.
    const int rowsOnPage = int(previewRows.size()) - 1;
    EXPECT_TRUE(words.contains(QStringLiteral("献金"))) << words.left(200).toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("1,000")));
    EXPECT_TRUE(words.contains(QStringLiteral("%1,000").arg(rowsOnPage))) << rowsOnPage;
    // The next row's value must not appear, so the page ends where the preview breaks it.
    EXPECT_FALSE(words.contains(QStringLiteral("%1,000").arg(rowsOnPage + 1)));
}

TEST_F(Fom_ReportViewerTest, AnEmptyReportPrintsNothing) {
    printerReady = true;
    pdfPath = file(QStringLiteral("empty.pdf"));
    ASSERT_EQ(open(report(0)), 2);
    click("CmdBtn_Prin");
    // With nothing to print the dialog is never asked and no file is made.
    EXPECT_EQ(printDialogPages, -1);
    EXPECT_FALSE(QFileInfo::exists(pdfPath));
}

TEST_F(Fom_ReportViewerTest, CsvOutputWarnsFirstAndCancelOpensNoDialog) {
    ASSERT_EQ(open(report(3)), 2);
    // Cancel on the CSV warning must open no file dialog.
    messageAnswer = MsgBox::Cancel;
    click("CmdBtn_Csv");
    EXPECT_EQ(messages, QStringList{QStringLiteral("CSV出力|CSV形式はレイアウト情報が保存できません。|%1")
                                        .arg(MsgBox::OkCancel | MsgBox::Exclamation)});
    EXPECT_TRUE(asked.empty());
}

TEST_F(Fom_ReportViewerTest, CsvOutputWritesTheChosenFileAndRemembersItsFolder) {
    installSettings();
    auto m = report(3);
    ASSERT_EQ(open(m), 2);
    const QString path = file(QStringLiteral("報告.csv"));
    answer = path;
    click("CmdBtn_Csv");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Title, QStringLiteral("ファイルを指定してください"));
    EXPECT_EQ(asked[0].Filter, QStringLiteral("CSV(*.csv)"));
    EXPECT_EQ(asked[0].DefaultSuffix, QStringLiteral("csv"));
    // No folder chosen yet: the desktop, or without one the home folder (as the PDF).
    const QString desktop = Mdl_Misc::DesktopFolder();
    // With no folder stored yet, the dialog starts on the desktop, or the home folder without one.
    EXPECT_EQ(asked[0].Folder, desktop.isEmpty() ? QDir::homePath() : desktop);

    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    // Each field is quoted and each line ends in CRLF; the second field is checked as the exact
    // bytes shown.
    EXPECT_TRUE(bytes.startsWith("\"1\",\"\x8C\xA3\x8B\xE0\",\"1000\",\"\"\r\n"))
        << bytes.left(40).toStdString();
    // Three rows, three line ends.
    EXPECT_EQ(bytes.count("\r\n"), 3);

    QString folder;
    // The chosen file's folder is stored in the settings created by installSettings.
    ASSERT_EQ(Mdl_Registory::InqExcelFolder(folder), 0);
    EXPECT_EQ(folder, files.path());
    // The next file dialog starts there, also for the workbook.
    answer.reset();
    click("CmdBtn_Excel");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].Folder, files.path());
}

TEST_F(Fom_ReportViewerTest, ExcelOutputWritesAWorkbookAtB2) {
    ASSERT_EQ(open(report(3)), 2);
    const QString path = file(QStringLiteral("report.xlsx"));
    answer = path;
    click("CmdBtn_Excel");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Filter, QStringLiteral("ｴｸｾﾙ(*.xlsx)"));
    EXPECT_EQ(asked[0].DefaultSuffix, QStringLiteral("xlsx"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    XlsxReader book;
    ASSERT_TRUE(book.Open(path));
    // The report's first cell lands at B2; D4 is the third row's third cell, formatted with
    // thousands separators.
    EXPECT_EQ(book.Cell(QStringLiteral("B2")).Value, QStringLiteral("1"));
    EXPECT_EQ(book.Cell(QStringLiteral("D4")).Value, QStringLiteral("3000"));
    EXPECT_EQ(book.Style(QStringLiteral("D4")).NumberFormat, QStringLiteral("#,##0"));
}

TEST_F(Fom_ReportViewerTest, AFileInUseIsNotTouched) {
    ASSERT_EQ(open(report(3)), 2);
    const QString path = file(QStringLiteral("open.xlsx"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("held by another program");
    }
    // The lock file beside the target marks it as in use.
    QLockFile held(path + QStringLiteral(".lock"));
    ASSERT_TRUE(held.lock());
    answer = path;
    click("CmdBtn_Excel");
    // The warning names the path, and the file keeps its old bytes.
    EXPECT_EQ(messages, QStringList{QStringLiteral("警告|%1 は\n他のアプリケーションが使用中です|%2")
                                        .arg(path)
                                        .arg(MsgBox::OkOnly | MsgBox::Exclamation)});
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("held by another program"));
}

TEST_F(Fom_ReportViewerTest, AnEmptyReportWritesNothingAndKeepsTheChosenFile) {
    ASSERT_EQ(open(report(0)), 2);
    const QString path = file(QStringLiteral("old.csv"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    answer = path;
    // The CSV warning is answered Ok and the dialog names old.csv, but an empty report writes
    // nothing there.
    click("CmdBtn_Csv");
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old"));
    EXPECT_EQ(messages.size(), 1); // the CSV warning alone
}

TEST_F(Fom_ReportViewerTest, AFileThatCannotBeWrittenIsTold) {
    auto m = report(1);
    m->SetActiveRow(0);
    // A character beyond the Basic Multilingual Plane in the fourth cell makes the CSV write fail.
    m->SetCellValue(3, QStringLiteral("𠮷"), QString());
    ASSERT_EQ(open(m), 2);
    const QString path = file(QStringLiteral("report.csv"));
    answer = path;
    click("CmdBtn_Csv");
    // The failure is told after the CSV warning, and the file is left absent.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].startsWith(QStringLiteral("警告|%1 は\n書き込めませんでした。\n").arg(path)))
        << messages[1].toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));
}

} // namespace ReportViewerCases
