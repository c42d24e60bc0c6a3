// 印刷 without a printer, through Qt's own print dialog: the PDF entry is there and chosen,
// with the report's name in the output folder; the file written holds the preview's pages
// (the same rows on the same pages, read back with pdftotext). And what the user sees when
// a PDF, CSV or workbook cannot be written: the reason, and the old file kept byte for byte.

#include "reportoutput/ui/Fom_ReportViewer.h"

#include "FramedReport.h"
#include "platform/FileCommit.h"
#include "platform/forms/JapaneseFonts.h"
#include "platform/forms/JapaneseQtTexts.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/PictureBox.h"
#include "platform/Mdl_Registory.h"
#include "reportoutput/Cls_CellMatrix.h"
#include "reportoutput/PdfTextMap.h"
#include "reportoutput/ui/Mdl_Printer.h"
#include "reportoutput/ui/PdfOutputFile.h"
#include "reportoutput/ui/PrinterObject.h"
#include "reportoutput/ui/PrintProgress.h"
#include "support/Prerequisite.h"
#include "support/PrivateCups.h"
#include "support/SmallDisk.h"
#include "support/WidgetTestApp.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <set>
#include <sys/mount.h>

using namespace Qt::StringLiterals;

namespace {

// A framed table of `rows` rows: a row number, "献金" and an amount of 1,000 yen times the
// number, each a single word, so that a page's words are exactly its cells' texts.
std::shared_ptr<Cls_CellMatrix> report(int rows) {
    // Three columns, as framedReport lays them out for the given number of rows.
    return framedReport(rows, 3);
}

QByteArray bytes(const QString& path) {
    // A file that cannot be opened gives an empty array, so a missing file never equals old
    // content that is not empty.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    // An ASSERT in a void helper only returns from the helper; the calling test goes on after a
    // failed write.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(content), content.size());
}

// The words of one page of the PDF, as pdftotext reads them: the characters its text maps name.
std::multiset<QString> pdfWords(const QString& pdf, int page) {
    QProcess text;
    // -f and -l with the same number read exactly one page, counted from 1 (callers pass preview
    // page + 1). -layout keeps the text in its place on the page, and "-" sends it to standard
    // output.
    text.start(QStandardPaths::findExecutable(u"pdftotext"_s),
               {u"-f"_s, QString::number(page), u"-l"_s, QString::number(page), u"-layout"_s, pdf, u"-"_s});
    // If pdftotext does not finish within 30 seconds, the page has no words, and any comparison
    // with a preview page that has words fails.
    if (!text.waitForFinished(30000)) return {};
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    std::multiset<QString> found;
    // Splitting on runs of whitespace gives the words. A multiset keeps repeats such as 献金 on
    // every row, so a row lost or doubled changes the count.
    for (const QString& word : words.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts))
        found.insert(word);
    return found;
}

// The words of one page of a job the queue printed: its text maps name the characters drawn,
// as a PDF file's do (金, never the radical ⾦ that shares its glyph).
std::multiset<QString> jobWords(const QString& pdf, int page) {
    // A job's file is read with the same pdftotext call as a PDF written by the viewer.
    return pdfWords(pdf, page);
}

// Texts whose ideographs share their glyphs in the Japanese fonts with a Kangxi radical, a
// radical of the supplement (長) or a compatibility ideograph, the middle dot that shares its
// glyph with a hyphenation point, and a radical that a note holds itself, which stays a radical.
QStringList sharedGlyphTexts() {
    // Each text is one word with no spaces, so each becomes one row and one word of the page.
    return {u"月定献金"_s, u"田中"_s, u"山本"_s,   u"木村"_s,         u"子供"_s, u"日曜"_s,
            u"金額"_s,     u"⽅角"_s, u"長一郎"_s, u"感謝・記念等"_s, u"豈"_s};
}

// A report of one column, a text a row.
std::shared_ptr<Cls_CellMatrix> oneColumnReport(const QStringList& texts) {
    // One column 300 wide; each text is its own row, written without a format.
    auto m = std::make_shared<Cls_CellMatrix>();
    m->SetColumnNum(1);
    m->Init();
    m->SetColumnWidth(0, 300);
    for (const QString& text : texts) {
        m->AddNewRow();
        m->SetCellValue(0, text, QString());
    }
    return m;
}

// What pdfinfo says of a PDF ("" when it does not answer).
QString pdfInfo(const QString& pdf) {
    QProcess info;
    info.start(QStandardPaths::findExecutable(u"pdfinfo"_s), {pdf});
    // If pdfinfo does not answer within 30 seconds the result is empty, and pdfPages then finds no
    // match.
    if (!info.waitForFinished(30000)) return QString();
    return QString::fromUtf8(info.readAllStandardOutput());
}

// The pages of a PDF as pdfinfo counts them.
int pdfPages(const QString& pdf) {
    // -1 when no "Pages:" line is found, so a comparison with any real page count fails.
    const QRegularExpressionMatch pages = QRegularExpression(u"Pages:\\s+(\\d+)"_s).match(pdfInfo(pdf));
    return pages.hasMatch() ? pages.captured(1).toInt() : -1;
}

// The words the preview draws on a page: the texts of its cells.
std::multiset<QString> previewWords(const Cls_CellMatrix& matrix, int page) {
    // If the matrix cannot give the page's cells (a non-zero return), the set stays empty.
    CellMatrixCellArray cells;
    std::multiset<QString> words;
    if (matrix.InqPageCellArray(cells, page) != 0) return words;
    for (const CellMatrixCell& cell : cells) {
        // The text is formatted from the cell's value and format as the printing code does. Empty
        // texts are left out, since pdftotext gives no word for them.
        const QString text = Mdl_Printer::CellText(cell.Value, cell.Format);
        if (!text.isEmpty()) words.insert(text);
    }
    return words;
}

// Runs the action on the modal dialog of type T once it shows, while the caller's own
// modal loop runs; the dialog is rejected if the action leaves it open.
template <class T> void whenShown(std::function<void(T*)> i_action, int i_tries = 200) {
    // A retry every 10 ms, up to 200 times, each rescheduling itself, until a visible modal of
    // type T is the active one. The first timer fires inside the modal loop the caller's click
    // starts, which is why whenShown is always set up before the click.
    QTimer::singleShot(10, [i_action, i_tries] {
        // Null when no modal is active or the active one is of another type; both cases count as
        // not shown yet.
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            if (i_tries > 0)
                whenShown<T>(i_action, i_tries - 1);
            else
                ADD_FAILURE() << "no " << T::staticMetaObject.className() << " showed";
            return;
        }
        i_action(dialog);
    });
}

// The work files of print jobs in the temporary folder, which other programs share: a test
// compares them with those it found when it began.
QStringList printWorkFiles() {
    // Hidden files count too, so a work file named with a dot still shows up.
    return QDir(QDir::tempPath()).entryList({u"km-print-*"_s}, QDir::Files | QDir::Hidden);
}

QPushButton* printButton(QPrintDialog* dialog) {
    // Null when the dialog has no button box.
    auto* box = dialog->findChild<QDialogButtonBox*>();
    return box ? box->button(QDialogButtonBox::Ok) : nullptr;
}

// The next print dialog answered: the queue chosen, 印刷 pressed.
void printOnQueueWhenAsked(const QString& queue) {
    // Picks the queue by its shown name, then presses 印刷 in the dialog that the next click opens.
    whenShown<QPrintDialog>([queue](QPrintDialog* dialog) {
        auto* printers = dialog->findChild<QComboBox*>(u"printers"_s);
        printers->setCurrentIndex(printers->findText(queue));
        printButton(dialog)->click();
    });
}

// What the progress window of a long print showed when the test first saw it, with 中止
// pressed there when asked. It is looked for from the moment it is made on, as the print
// lets the window's events run.
class ProgressWatch {
public:
    // Looking starts at once, so a window that opens early in the print is not missed.
    explicit ProgressWatch(bool i_cancel) : m_cancel(i_cancel) { look(0); }

    bool shown = false;
    QString title, label, button;

private:
    void look(int i_ms) {
        // m_context is the timer's context object: when the watch is destroyed, its pending timers
        // are dropped with it and never touch a freed watch.
        QTimer::singleShot(i_ms, &m_context, [this] {
            QWidget* window = QApplication::activeModalWidget();
            if (!window || window->objectName() != u"Fom_PrintProgress"_s) {
                // Up to 2000 tries, 5 ms apart. After that the watch gives up and shown stays
                // false.
                if (++m_tries < 2000) look(5);
                return;
            }
            shown = true;
            title = window->windowTitle();
            // The label, the button and the title are read before 中止 is pressed, so they record
            // the window as it was first seen.
            label = window->findChild<QLabel*>(u"Lbl_Progress"_s)->text();
            auto* cancel = window->findChild<QPushButton*>(u"CmdBtn_Cancel"_s);
            button = cancel->text();
            if (m_cancel) cancel->click();
        });
    }

    // Owned by the watch only to end its timers with it.
    QObject m_context;
    bool m_cancel;
    int m_tries = 0;
};

// No progress window is left open after a print.
bool progressWindowOpen() {
    // Checks every top-level widget, since a progress window left open after its modal loop is no
    // longer the active modal.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"Fom_PrintProgress"_s && w->isVisible()) return true;
    return false;
}

// The label of the progress window at some page of the print: what is made, and page n of N.
QRegularExpression progressLabel(const QString& doing, int pages) {
    // The whole label must match. For doing "X" and 40 pages, the pattern is "X\n(\d+) / 40 ページ",
    // with X escaped and any page number accepted.
    return QRegularExpression(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(doing) + u"\\n(\\d+) / "_s + QString::number(pages) + u" ページ"_s));
}

class Fom_ReportViewerPrintTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        EnsureWidgetApp();
        InstallJapaneseFontSubstitutes();
    }
    void SetUp() override {
        // Both temporary folders must exist before the settings path is pointed at one of them.
        ASSERT_TRUE(files.isValid() && settings.isValid());
        // User-scope INI settings go to a fresh folder, so the settings file the program reads
        // here is this test's own.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
        const QString ini = Mdl_Registory::SettingsFilePath();
        // The settings file's folder is made first, then the file is written with only a General
        // section, so every test starts from the same empty settings.
        QDir().mkpath(QFileInfo(ini).path());
        writeFile(ini, "[General]\n");
        DialogForm::ForgetRunStores();
        // No printer: the preview's A4 sheet, and Qt's PDF output in the real dialog.
        Fom_ReportViewer::Services s = Fom_ReportViewer::DefaultServices();
        s.IsPrinterReady = [] { return false; };
        s.CurrentPrinter = [] { return std::make_unique<PrinterObject>(nullptr); };
        s.ChooseFile = [this](QWidget*, const Fom_ReportViewer::FileChoice&) {
            return std::optional(chosenFile);
        };
        Fom_ReportViewer::SetServices(s);
        // Every message box is answered Ok at once and recorded as "title|prompt". The tests
        // compare these strings, for example "警告|...", and print them when something unexpected
        // was said.
        MsgBox::SetResponder([this](const QString& title, const QString& prompt, int) {
            messages << title + u'|' + prompt;
            return int(MsgBox::Ok);
        });
    }
    void TearDown() override {
        // The viewer is destroyed before the services are put back, so it never runs with services
        // other than those it was made with.
        viewer.reset();
        Fom_ReportViewer::SetServices(Fom_ReportViewer::DefaultServices());
        Fom_ReportViewer().SetCellMatrix(nullptr);
        MsgBox::SetResponder({});
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString());
    }

    int open(std::shared_ptr<Cls_CellMatrix> m, const QString& name = u"会計報告書（簡易）"_s) {
        // A fresh viewer for each open; a viewer held from before is destroyed here.
        viewer = std::make_unique<Fom_ReportViewer>();
        viewer->SetCellMatrix(std::move(m));
        // The report name is what the tests find as the offered PDF file name (name + .pdf) and as
        // the job's title.
        viewer->SetReportName(name);
        return viewer->LoadForm();
    }
    // As open, then shown as the user sees it: the notice of columns left out comes then.
    int openShown(std::shared_ptr<Cls_CellMatrix> m, const QString& name = u"会計報告書（簡易）"_s) {
        const int state = open(std::move(m), name);
        // Shown and given its events only when LoadForm returned 2, as the tests require before
        // going on. Any notice of columns left out is then in messages.
        if (state == 2) {
            viewer->show();
            QApplication::processEvents();
        }
        return state;
    }
    // A button missing from the viewer would be a null pointer here.
    void click(const char* name) { viewer->findChild<QPushButton*>(QString::fromLatin1(name))->click(); }
    // The print dialog stands in: it names the file, as a user would in Qt's dialog.
    void printTo(const QString& path) {
        Fom_ReportViewer::Services s = Fom_ReportViewer::DefaultServices();
        s.IsPrinterReady = [] { return false; };
        s.CurrentPrinter = [] { return std::make_unique<PrinterObject>(nullptr); };
        // The print dialog is not shown: the printer is given the path as its output file, and
        // true stands for 印刷 pressed.
        s.ChoosePrint = [path](QWidget*, QPrinter& printer, int32_t, const QString&) {
            printer.setOutputFileName(path);
            return true;
        };
        // CSV and workbook output get the same path, so one printTo serves all three outputs.
        s.ChooseFile = [path](QWidget*, const Fom_ReportViewer::FileChoice&) { return std::optional(path); };
        Fom_ReportViewer::SetServices(s);
    }

    QTemporaryDir files, settings;
    // Reset in TearDown and between cases, so each open starts from a new viewer.
    std::unique_ptr<Fom_ReportViewer> viewer;
    QString chosenFile;
    // Every message box text, as "title|prompt", in the order shown.
    QStringList messages;
};

TEST_F(Fom_ReportViewerPrintTest, TheRealPrintDialogOffersAPdfFileAndThePdfHoldsThePreviewsPages) {
    // Without poppler-utils there is no way to read the PDF back; KM_SKIP_OR_FAIL decides whether
    // that skips or fails.
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty() ||
        QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty())
        KM_SKIP_OR_FAIL("poppler-utils missing");
    // The folder set here is the one the dialog's file box is expected to name, with the report's
    // name.
    ASSERT_EQ(Mdl_Registory::SetExcelFolder(files.path()), 0);
    ASSERT_EQ(open(report(120)), 2);
    // 120 rows make three preview pages; the PDF is held to the same three.
    ASSERT_EQ(viewer->PageCount(), 3);
    const QString expected = QDir(files.path()).filePath(u"会計報告書（簡易）.pdf"_s);

    QString entries, chosen, fileName, printCaption;
    // propertiesShown starts true and fileBoxEnabled false, so both checks fail if the dialog
    // never showed.
    bool fileBoxEnabled = false, propertiesShown = true;
    // Everything is read from the dialog while it is open, then 印刷 is pressed. The click below
    // opens the dialog and returns once it has closed.
    whenShown<QPrintDialog>([&](QPrintDialog* dialog) {
        auto* printers = dialog->findChild<QComboBox*>(u"printers"_s);
        auto* file = dialog->findChild<QLineEdit*>(u"filename"_s);
        ASSERT_TRUE(printers && file);
        QStringList names;
        for (int i = 0; i < printers->count(); ++i)
            names << printers->itemText(i);
        entries = names.join(u'|');
        chosen = printers->currentText();
        fileName = file->text();
        fileBoxEnabled = file->isEnabled() && file->isVisible();
        propertiesShown = dialog->findChild<QAbstractButton*>(u"properties"_s)->isVisible();
        printCaption = printButton(dialog)->text();
        printButton(dialog)->click();
    });
    click("CmdBtn_Prin");

    // The PDF entry comes last in the list, after any printers, and is the one chosen when no
    // printer is ready.
    EXPECT_TRUE(entries.endsWith(u"PDF ファイルに出力"_s)) << entries.toStdString();
    EXPECT_EQ(chosen, u"PDF ファイルに出力"_s);
    EXPECT_EQ(fileName, expected);
    EXPECT_TRUE(fileBoxEnabled);
    EXPECT_EQ(printCaption.toStdString(), "印刷(&P)");
    // The message is shown only if the properties button is visible.
    EXPECT_FALSE(propertiesShown) << "a printer's paper and margins do not apply to the PDF";
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();

    // Same pages, and on each page exactly the preview's words: the same rows, broken alike.
    ASSERT_EQ(pdfPages(expected), viewer->PageCount());
    // Preview pages are numbered from 0, pdftotext pages from 1.
    for (int page = 0; page < viewer->PageCount(); ++page) {
        SCOPED_TRACE(page);
        const std::multiset<QString> preview = previewWords(*viewer->CellMatrix(), page);
        // A page without words would make the comparison pass without checking anything.
        ASSERT_FALSE(preview.empty());
        EXPECT_EQ(pdfWords(expected, page + 1), preview);
    }
    // No work file is left beside it.
    EXPECT_EQ(QDir(files.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{u"会計報告書（簡易）.pdf"_s});
}

TEST_F(Fom_ReportViewerPrintTest, ThePdfsTextIsTheCharactersDrawn) {
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty()) KM_SKIP_OR_FAIL("poppler-utils missing");
    const QStringList texts = sharedGlyphTexts();
    ASSERT_EQ(open(oneColumnReport(texts)), 2);
    const QString path = QDir(files.path()).filePath(u"出納帳.pdf"_s);
    // The dialog is replaced by printTo, so only the written text is under test here.
    printTo(path);
    click("CmdBtn_Prin");
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    // The file is checked as a finished PDF before its text is read.
    ASSERT_TRUE(PdfOutputFile::IsCompletePdf(path));
    // Each text is one row and one word, so the first page must give exactly these words, each
    // once.
    const std::multiset<QString> expected(texts.begin(), texts.end());
    EXPECT_EQ(pdfWords(path, 1), expected);
}

TEST_F(Fom_ReportViewerPrintTest, ThePdfBreaksWrappedCellsIntoThePreviewsLines) {
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty()) KM_SKIP_OR_FAIL("poppler-utils missing");
    // Notes of the kind 受領報告書 and 会計報告書（簡易） wrap, in a memo column at the left and
    // an amount column at the right, one note a row.
    const QStringList notes{
        u"「前月分含む 本人申告」34,000円"_s, u"「現金書留」14,000円 「前月分１２，３４５円」"_s,
        u"会堂建築のため1,000,000円、修繕費として△25,000円"_s, u"4/5(4,5,6,7,8,9,10,11,12,1,2,3)"_s};
    // Width 138 is narrow enough that the notes wrap over several lines.
    auto m = std::make_shared<Cls_CellMatrix>();
    m->SetColumnNum(1);
    m->Init();
    m->SetColumnWidth(0, 138);
    for (const QString& note : notes) {
        // Each note is added twice, once left-aligned and once right-aligned, so both alignments
        // are compared.
        for (const bool left : {true, false}) {
            m->AddNewRow();
            m->SetCellText(0, note);
            m->SetActiveColumn(0);
            // The return flag allows wrapping. Exactly one of the left and right flags is set on
            // each row.
            m->SetActiveCellReturnFlag(true);
            m->SetActiveCellTextLeftFlag(left);
            m->SetActiveCellTextRightFlag(!left);
        }
    }
    ASSERT_EQ(open(m), 2);
    // The lines the preview draws.
    QStringList previewLines;
    CellMatrixCellArray cells;
    // Only page 0 is read, since the test expects every row on the first page; the assertion stops
    // the test if the cells cannot be had.
    ASSERT_EQ(m->InqPageCellArray(cells, 0), 0);
    for (const CellMatrixCell& cell : cells) {
        // The cell's font name and size are set before its text is split, so the split measures in
        // the font the cell is drawn in.
        Mdl_Printer::SetFontName(cell.FontName);
        Mdl_Printer::SetFontSize(cell.FontSize);
        QStringList lines;
        // The third argument is true when exactly one side's flag is set, which holds for every
        // row built here.
        ASSERT_EQ(Mdl_Printer::SplitCellLines(Mdl_Printer::CellText(cell.Value, cell.Format), cell.Width,
                                              cell.TextLeftFlag != cell.TextRightFlag, lines),
                  0);
        previewLines << lines;
    }
    // Four notes in two alignments make 8 cells. More than 8 lines means at least one cell really
    // wrapped.
    ASSERT_GT(previewLines.size(), 2 * notes.size());

    const QString path = QDir(files.path()).filePath(u"受領報告書.pdf"_s);
    printTo(path);
    click("CmdBtn_Prin");
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    QProcess text;
    // No -f or -l: every page's text, in layout order, one text line per output line.
    text.start(QStandardPaths::findExecutable(u"pdftotext"_s), {u"-layout"_s, path, u"-"_s});
    ASSERT_TRUE(text.waitForFinished(30000));
    QStringList pdfLines;
    for (const QString& line : QString::fromUtf8(text.readAllStandardOutput()).split(u'\n')) {
        // Blank lines are dropped, and spaces are collapsed on both sides, so the indentation
        // -layout adds does not count.
        if (!line.trimmed().isEmpty()) pdfLines << line.simplified();
    }
    for (QString& line : previewLines)
        line = line.simplified();
    // The same lines in the same order: the PDF breaks each cell where the preview does.
    EXPECT_EQ(pdfLines, previewLines);
}

TEST_F(Fom_ReportViewerPrintTest, ThePdfKeepsThePreviewsSheetAfterThePrinterPropertiesAreConfirmed) {
    if (QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty()) KM_SKIP_OR_FAIL("poppler-utils missing");
    ASSERT_EQ(Mdl_Registory::SetExcelFolder(files.path()), 0);
    ASSERT_EQ(open(report(120)), 2);
    const QString path = QDir(files.path()).filePath(u"会計報告書（簡易）.pdf"_s);
    QString propertiesShown;
    whenShown<QPrintDialog>([&](QPrintDialog* dialog) {
        // The properties dialog (hidden without a printer, shown beside one), confirmed as it
        // opens, then 印刷.
        QTimer::singleShot(50, [&, dialog] {
            QWidget* properties = QApplication::activeModalWidget();
            if (!properties || properties == dialog) return;
            propertiesShown = properties->windowTitle();
            properties->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        // The button is clicked even though it is hidden without a printer, so the PDF is made
        // after a confirmed properties dialog.
        dialog->findChild<QAbstractButton*>(u"properties"_s)->click();
        printButton(dialog)->click();
    });
    click("CmdBtn_Prin");
    EXPECT_EQ(propertiesShown.toStdString(), "プリンタのプロパティ");
    // The preview's sheet: A4.
    const QString text = pdfInfo(path);
    // 595 × 842 points is A4, the preview's sheet, whatever the properties dialog left on the
    // printer.
    EXPECT_TRUE(text.contains(QRegularExpression(u"Page size:\\s+595 x 842 pts \\(A4\\)"_s)))
        << text.toStdString();
    EXPECT_EQ(pdfPages(path), viewer->PageCount());
}

TEST_F(Fom_ReportViewerPrintTest, TheFolderOfTheFileChosenLastIsOfferedByEveryOutput) {
    // Three outputs, each saved once into a new folder, then each opened again to see which folder
    // it offers.
    enum class Output { PdfFromThePrintDialog, Csv, Workbook };
    const struct {
        const char* name;
        Output chooser;
        const char16_t* file;
    } cases[] = {
        {"a PDF saved from the print dialog", Output::PdfFromThePrintDialog, u"報告.pdf"},
        {"a CSV file", Output::Csv, u"報告.csv"},
        {"a workbook", Output::Workbook, u"報告.xlsx"},
    };
    ASSERT_EQ(Mdl_Registory::SetExcelFolder(files.path()), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Another folder than the one offered, where the user saves this time.
        const QString other = QDir(files.path()).filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(QDir().mkpath(other));
        const QString chosen = QDir(other).filePath(QString::fromUtf16(c.file));
        Fom_ReportViewer::Services s = Fom_ReportViewer::DefaultServices();
        s.IsPrinterReady = [] { return false; };
        s.CurrentPrinter = [] { return std::make_unique<PrinterObject>(nullptr); };
        QStringList offered;
        // Records each folder offered. It returns the chosen file only when its offer is the first
        // recorded since the last clear; every later one is cancelled.
        s.ChooseFile = [&](QWidget*, const Fom_ReportViewer::FileChoice& choice) {
            offered << choice.Folder;
            return offered.size() == 1 ? std::optional(chosen) : std::optional<QString>();
        };
        Fom_ReportViewer::SetServices(s);
        // A new viewer each case. The folder left from the previous case differs from this case's,
        // so a match below shows this case's choice was taken up.
        ASSERT_EQ(open(report(3), u"受領報告書"_s), 2);
        // The real print dialog: the file named in its box, then 印刷, or closed unused.
        const auto printDialog = [&](bool save) {
            // Records the folder of the path in the dialog's file box. It either rejects the
            // dialog or names the chosen file and presses 印刷.
            whenShown<QPrintDialog>([&, save](QPrintDialog* dialog) {
                auto* file = dialog->findChild<QLineEdit*>(u"filename"_s);
                offered << QFileInfo(file->text()).path();
                if (!save) {
                    dialog->reject();
                    return;
                }
                file->setText(chosen);
                printButton(dialog)->click();
            });
            click("CmdBtn_Prin");
        };
        switch (c.chooser) {
        case Output::PdfFromThePrintDialog:
            printDialog(true);
            break;
        case Output::Csv:
            click("CmdBtn_Csv");
            break;
        case Output::Workbook:
            click("CmdBtn_Excel");
            break;
        }
        // The file exists only if the output was really saved into the other folder.
        ASSERT_TRUE(QFileInfo::exists(chosen)) << "the file was written";
        // Each output is opened once more without saving; all three must now offer the folder just
        // used.
        offered.clear();
        printDialog(false);
        click("CmdBtn_Csv");
        click("CmdBtn_Excel");
        EXPECT_EQ(offered.join(u'\n').toStdString(), QStringList(3, other).join(u'\n').toStdString())
            << "PDF, CSV and workbook";
        // No warning was told during the case; other messages are allowed.
        EXPECT_FALSE(messages.join(u'\n').contains(u"警告"_s)) << messages.join(u'\n').toStdString();
        // The viewer goes at the end of each case, before the next case sets new services.
        viewer.reset();
    }
}

TEST_F(Fom_ReportViewerPrintTest, ALongPdfShowsItsProgressAndACancelledOneLeavesTheOldFile) {
    if (QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty()) KM_SKIP_OR_FAIL("poppler-utils missing");
    const struct {
        const char* name;
        int rows;
        bool cancel;
        bool window;
    } cases[] = {
        {"a few pages: no window", 200, false, false},
        {"more than a few pages, written", 1800, false, true},
        {"more than a few pages, cancelled", 1800, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QDir(files.path()).filePath(u"出納帳.pdf"_s);
        // An old file with content that a newly written PDF would not have, so whether it was
        // replaced or kept can be told.
        const QByteArray old = "%PDF-1.4 the report printed last month";
        writeFile(path, old);
        messages.clear();
        ASSERT_EQ(open(report(c.rows), u"出納帳"_s), 2);
        const int pages = viewer->PageCount();
        // The window's appearance is tied to PrintProgress::ShowsFor, so the cases keep their
        // meaning if that threshold moves.
        ASSERT_EQ(PrintProgress::ShowsFor(pages), c.window) << pages << " pages";
        printTo(path);
        // Made before the click, so it is watching from the moment the print starts; destroyed at
        // the end of each case together with its timers.
        ProgressWatch watch(c.cancel);
        click("CmdBtn_Prin");

        EXPECT_EQ(watch.shown, c.window);
        if (c.window) {
            EXPECT_EQ(watch.title, u"PDF出力"_s);
            EXPECT_TRUE(
                progressLabel(u"「出納帳」のPDFを作成しています。"_s, pages).match(watch.label).hasMatch())
                << watch.label.toStdString();
            EXPECT_EQ(watch.button, u"中止"_s);
        }
        // Once the print returns, no progress window may remain, whether it finished or was
        // cancelled.
        EXPECT_FALSE(progressWindowOpen());
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        if (c.cancel)
            EXPECT_EQ(bytes(path), old) << "a cancelled PDF leaves the old file as it was";
        else
            EXPECT_EQ(pdfPages(path), pages);
        // Only the PDF is left in the folder, whether it was written or kept.
        EXPECT_EQ(QDir(files.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"出納帳.pdf"_s})
            << "no work file is left beside it";
        viewer.reset();
    }
}

TEST_F(Fom_ReportViewerPrintTest, ThePdfTheCsvAndTheWorkbookAreOfferedInOneFolder) {
    enum class Folder { ChosenLast, Desktop, Home };
    const struct {
        const char* name;
        Folder folder;
    } cases[] = {
        {"the folder of the file chosen last", Folder::ChosenLast},
        {"no file chosen yet: the desktop", Folder::Desktop},
        {"no desktop folder: the home folder", Folder::Home},
    };
    // HOME and XDG_CONFIG_HOME are saved here and put back after the loop.
    const QByteArray home = qgetenv("HOME");
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir user;
        ASSERT_TRUE(user.isValid());
        // Each case gets a fresh home, with its config folder inside it, so the desktop is looked
        // up only within that home.
        qputenv("HOME", QFile::encodeName(user.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(user.filePath(u".config"_s)));
        const QString desktop = user.filePath(u"Desktop"_s);
        // The desktop folder is made only in its own case; in the home case there is none, so the
        // home folder itself is expected.
        if (c.folder == Folder::Desktop) {
            ASSERT_TRUE(QDir().mkpath(desktop));
        }
        // An empty folder clears any earlier choice, so the desktop or home fallbacks are reached.
        ASSERT_EQ(Mdl_Registory::SetExcelFolder(c.folder == Folder::ChosenLast ? files.path() : QString()),
                  0);
        const QString expected = c.folder == Folder::ChosenLast ? files.path()
                                 : c.folder == Folder::Desktop  ? desktop
                                                                : user.path();

        QStringList offered;
        Fom_ReportViewer::Services s = Fom_ReportViewer::DefaultServices();
        s.IsPrinterReady = [] { return false; };
        s.CurrentPrinter = [] { return std::make_unique<PrinterObject>(nullptr); };
        // Records the folder offered for CSV and workbook, then cancels, so nothing is written.
        s.ChooseFile = [&](QWidget*, const Fom_ReportViewer::FileChoice& choice) {
            offered << choice.Folder;
            return std::optional<QString>();
        };
        Fom_ReportViewer::SetServices(s);
        ASSERT_EQ(open(report(3), u"受領報告書"_s), 2);
        whenShown<QPrintDialog>([&](QPrintDialog* dialog) {
            // The PDF's folder is the folder part of the path in the print dialog's file box; the
            // dialog is then closed.
            offered << QFileInfo(dialog->findChild<QLineEdit*>(u"filename"_s)->text()).path();
            dialog->reject();
        });
        click("CmdBtn_Prin");
        click("CmdBtn_Csv");
        click("CmdBtn_Excel");
        // The same folder, offered three times, once by each output.
        EXPECT_EQ(offered, QStringList(3, expected)) << "PDF, CSV and workbook";
        viewer.reset();
    }
    qputenv("HOME", home);
    if (config.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", config);
}

TEST_F(Fom_ReportViewerPrintTest, ThePrintDialogsFileChooserShowsJapaneseSizesTypesAndDates) {
    ASSERT_EQ(Mdl_Registory::SetExcelFolder(files.path()), 0);
    const QString sample = QDir(files.path()).filePath(u"先月の報告.pdf"_s);
    // 76 × 1024 bytes, which the chooser is expected to show as "76.0 KB".
    writeFile(sample, QByteArray(76 * 1024, 'x'));
    const QFileInfo info(sample);
    ASSERT_EQ(open(report(3)), 2);
    QStringList row;
    whenShown<QPrintDialog>([&](QPrintDialog* dialog) {
        // Set up before fileBrowser is clicked, so it fires inside the file chooser's modal loop,
        // nested in the print dialog's.
        whenShown<QFileDialog>([&](QFileDialog* chooser) {
            auto* view = chooser->findChild<QTreeView*>(u"treeView"_s);
            ASSERT_NE(view, nullptr);
            QAbstractItemModel* model = view->model();
            // The folder is read in the background.
            QModelIndex file;
            // Up to 200 waits of 10 ms, looking among the root's rows for the sample's name.
            for (int tries = 0; tries < 200 && !file.isValid(); ++tries) {
                QTest::qWait(10);
                for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
                    const QModelIndex name = model->index(r, 0, view->rootIndex());
                    if (name.data().toString() == info.fileName()) file = name;
                }
            }
            ASSERT_TRUE(file.isValid());
            // Columns 1 to 3 of the sample's row: size, type and date, as shown.
            for (int column = 1; column <= 3; ++column)
                row << model->index(file.row(), column, view->rootIndex()).data().toString();
            chooser->reject();
        });
        dialog->findChild<QAbstractButton*>(u"fileBrowser"_s)->click();
        // The print dialog is rejected once the chooser has closed, so nothing is printed.
        dialog->reject();
    });
    click("CmdBtn_Prin");
    // Size and date are compared with the same helpers the chooser is expected to use, and the
    // type with its Japanese name.
    EXPECT_EQ(row, (QStringList{JapaneseFileSize(info.size()), u"PDF ファイル"_s,
                                JapaneseFileDate(info.lastModified())}));
    EXPECT_EQ(row.value(0), u"76.0 KB"_s);
}

TEST_F(Fom_ReportViewerPrintTest, ThroughTheRealDialogAFullDiskKeepsTheOldPdfAndSaysWhy) {
    // A small disk of 256 KiB; KM_SKIP_OR_FAIL handles a machine where it cannot be mounted.
    SmallDisk disk(256 * 1024);
    if (!disk.isMounted()) KM_SKIP_OR_FAIL(disk.why().toStdString());
    ASSERT_EQ(Mdl_Registory::SetExcelFolder(disk.path()), 0);
    const QString path = disk.filePath(u"会計報告書（簡易）.pdf"_s);
    const QByteArray old = "%PDF-1.4 the report printed last month";
    writeFile(path, old);
    // The old PDF is written first, then all free space is filled, so only the new PDF runs out of
    // room.
    disk.fillLeaving(0);
    ASSERT_EQ(open(report(120)), 2);
    QStringList filesWhenTold;
    // This responder also lists the folder at the moment the user is told.
    MsgBox::SetResponder([&](const QString& title, const QString& prompt, int) {
        messages << title + u'|' + prompt;
        filesWhenTold = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        return int(MsgBox::Ok);
    });

    QString overwriteAsked;
    whenShown<QPrintDialog>([&](QPrintDialog* dialog) {
        // Qt's dialog asks before it names an existing file.
        whenShown<QMessageBox>([&](QMessageBox* box) {
            overwriteAsked = box->text();
            box->button(QMessageBox::Yes)->click();
        });
        printButton(dialog)->click();
    });
    click("CmdBtn_Prin");

    EXPECT_TRUE(overwriteAsked.contains(u"上書きしますか"_s)) << overwriteAsked.toStdString();
    // Exactly one message: the reason, with no other warning before or after it.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0],
              u"警告|%1 は\n書き込めませんでした。\nディスクの空き容量が足りません。"_s.arg(path));
    // The old file is kept byte for byte.
    EXPECT_EQ(bytes(path), old);
    // Only the filler and the old PDF remain, both when the test ends and when the user was told.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{u"filler"_s, u"会計報告書（簡易）.pdf"_s}));
    EXPECT_EQ(filesWhenTold, (QStringList{u"filler"_s, u"会計報告書（簡易）.pdf"_s}))
        << "the work file is gone before the user is told";
}

TEST_F(Fom_ReportViewerPrintTest, AnOutputThatCannotBeWrittenSaysWhyAndKeepsTheOldFile) {
    enum class Place { ReadOnlyFolder, FullDisk, HeldFile };
    enum class Output { Pdf, Csv, Workbook };
    const struct {
        const char* name;
        Place place;
        Output output;
        // The expected text comes after "<path> は\n" in the 警告 message.
        const char16_t* told; // after "<path> は\n"
    } cases[] = {
        {"PDF, read-only folder", Place::ReadOnlyFolder, Output::Pdf,
         u"書き込めませんでした。\nこのフォルダーには書き込めません（読み取り専用か、書き込みが許可されていま"
         u"せん）。"},
        {"PDF, full disk", Place::FullDisk, Output::Pdf,
         u"書き込めませんでした。\nディスクの空き容量が足りません。"},
        {"PDF, held by another program", Place::HeldFile, Output::Pdf, u"他のアプリケーションが使用中です"},
        {"CSV, read-only folder", Place::ReadOnlyFolder, Output::Csv,
         u"書き込めませんでした。\nこのフォルダーには書き込めません（読み取り専用か、書き込みが許可されていま"
         u"せん）。"},
        {"CSV, full disk", Place::FullDisk, Output::Csv,
         u"書き込めませんでした。\nディスクの空き容量が足りません。"},
        {"CSV, held by another program", Place::HeldFile, Output::Csv, u"他のアプリケーションが使用中です"},
        {"workbook, read-only folder", Place::ReadOnlyFolder, Output::Workbook,
         u"書き込めませんでした。\nワークブックを保存できませんでした。このフォルダーには書き込めません（読み"
         u"取り専用か、"
         u"書き込みが許可されていません）。"},
        {"workbook, full disk", Place::FullDisk, Output::Workbook,
         u"書き込めませんでした。\nワークブックを保存できませんでした。ディスクの空き容量が足りません。"},
        {"workbook, held by another program", Place::HeldFile, Output::Workbook,
         u"他のアプリケーションが使用中です"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh small disk for each case, so a read-only remount or a fill from one case does
        // not carry into the next.
        SmallDisk disk(256 * 1024);
        if (!disk.isMounted()) KM_SKIP_OR_FAIL(disk.why().toStdString());
        const QString name = c.output == Output::Pdf   ? u"帳票.pdf"_s
                             : c.output == Output::Csv ? u"帳票.csv"_s
                                                       : u"帳票.xlsx"_s;
        const QString path = disk.filePath(name);
        const QByteArray old = "last month's report, to be kept";
        // The old file is written while the folder is still writable.
        writeFile(path, old);
        std::unique_ptr<QLockFile> held;
        switch (c.place) {
        case Place::ReadOnlyFolder:
            // Remounts the small disk's tmpfs read-only in place, so the existing file stays
            // readable but nothing can be written beside it. This needs the rights to remount, and
            // is asserted to succeed.
            ASSERT_EQ(::mount("tmpfs", QFile::encodeName(disk.path()).constData(), "tmpfs",
                              MS_REMOUNT | MS_RDONLY, nullptr),
                      0);
            break;
        case Place::FullDisk:
            // No free bytes at all remain for the output.
            disk.fillLeaving(0);
            break;
        case Place::HeldFile:
            // A lock file named after the output plus .lock is taken without waiting; the expected
            // message for this case is that the file is in use.
            held = std::make_unique<QLockFile>(path + u".lock"_s);
            ASSERT_TRUE(held->tryLock(0));
            break;
        }
        messages.clear();
        // printTo comes before open, so the viewer is made with services that answer the dialogs
        // with this path.
        printTo(path);
        ASSERT_EQ(open(report(120)), 2);
        // The output under test is chosen by its button: 印刷 for the PDF, otherwise the CSV or
        // Excel button.
        click(c.output == Output::Pdf   ? "CmdBtn_Prin"
              : c.output == Output::Csv ? "CmdBtn_Csv"
                                        : "CmdBtn_Excel");

        // For example, a full disk gives "警告|<path> は\n書き込めませんでした。\nディスクの空き容量が足りません。".
        const QString warning = u"警告|"_s + path + u" は\n"_s + QString::fromUtf16(c.told);
        // Only the last message is compared; all of them are printed if it differs.
        EXPECT_EQ(messages.last(), warning) << messages.join(u"\n--\n"_s).toStdString();
        EXPECT_EQ(bytes(path), old);
        QStringList left = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        // The filler and the lock file are test files. With them removed, the output alone must be
        // left.
        left.removeAll(u"filler"_s);
        left.removeAll(name + u".lock"_s);
        EXPECT_EQ(left, QStringList{name}) << "no work file is left beside it";
        // The lock is released and the viewer destroyed before the disk of this case is unmounted
        // at the end of the iteration.
        held.reset();
        viewer.reset();
    }
}

TEST_F(Fom_ReportViewerPrintTest, APdfWhoseCorrectedTextMapsCannotBeWrittenIsNotKept) {
    // 4 MiB leaves room for the temporary PDF, whose whole file must be complete before the disk
    // is filled.
    SmallDisk disk(4 * 1024 * 1024);
    if (!disk.isMounted()) KM_SKIP_OR_FAIL(disk.why().toStdString());
    const QString path = disk.filePath(u"出納帳.pdf"_s);
    const QByteArray old = "%PDF-1.4 the report printed last month";
    writeFile(path, old);
    // "月" shares its glyph with a radical; a thousand more ideographs make the corrected
    // maps larger than any room left in the file's last block.
    QString text = u"月定献金"_s;
    // A thousand consecutive ideographs from U+4E00 follow the text, so the text is 1004
    // characters long.
    for (char16_t c = u'\u4E00'; c < u'\u4E00' + 1000; ++c)
        text += QChar(c);
    {
        // The PDF is drawn into the output's temporary path; Commit then writes the text maps and
        // puts the file in place.
        PdfOutputFile output(path);
        ASSERT_TRUE(output.isOpen());
        {
            // QPainter and QPrinter are scoped so the painter ends and the PDF is finished before
            // it is checked.
            QPrinter printer;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(output.TemporaryPath());
            QPainter painter(&printer);
            painter.setFont(QFont(u"ＭＳ ゴシック"_s, 10));
            // 40 characters a line, 20 pixels apart: 1004 characters make 26 lines, the last
            // holding 4.
            for (int line = 0; line * 40 < text.size(); ++line)
                painter.drawText(20, 20 + 20 * line, text.mid(line * 40, 40));
        }
        ASSERT_TRUE(PdfOutputFile::IsCompletePdf(output.TemporaryPath()));
        // The disk is filled only after the temporary PDF is complete, so only the rewrite of the
        // text maps in Commit runs out of room.
        disk.fillLeaving(0);
        QSet<char32_t> drawn;
        // The set of characters drawn is built from the same text the painter drew.
        PdfTextMap::AddCharacters(text, drawn);
        EXPECT_FALSE(output.Commit(drawn));
        // The reason is compared with the one FileCommit gives for ENOSPC.
        EXPECT_EQ(output.Reason(), FileCommit::ErrnoReason(ENOSPC));
    }
    // After the output object is gone, the old file stands as it was and no temporary file
    // remains.
    EXPECT_EQ(bytes(path), old);
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{u"filler"_s, u"出納帳.pdf"_s}));
}

TEST_F(Fom_ReportViewerPrintTest, APdfIsCompleteOnlyWithItsCrossReferenceAndEndMark) {
    const QString path = QDir(files.path()).filePath(u"whole.pdf"_s);
    printTo(path);
    // printTo comes first, so the viewer created by open writes the whole PDF to this path.
    ASSERT_EQ(open(report(60)), 2);
    click("CmdBtn_Prin");
    const QByteArray whole = bytes(path);
    ASSERT_TRUE(PdfOutputFile::IsCompletePdf(path));
    const QString cut = QDir(files.path()).filePath(u"cut.pdf"_s);
    // Cut anywhere, from the first bytes to the last one.
    for (const qsizetype keep : {qsizetype(0), qsizetype(100), whole.size() / 2, whole.size() - 200,
                                 whole.size() - 7, whole.size() - 3}) {
        SCOPED_TRACE(keep);
        writeFile(cut, whole.left(keep));
        EXPECT_FALSE(PdfOutputFile::IsCompletePdf(cut));
    }
    // An end mark whose offset points elsewhere.
    QByteArray moved = whole;
    // 10 bytes on from the start of "startxref" passes the nine-letter keyword and one byte more.
    // With a single line break there, that is where the offset's digits begin, so inserting 1
    // before them points the offset elsewhere.
    const qsizetype at = moved.lastIndexOf("startxref");
    moved.insert(at + 10, "1");
    writeFile(cut, moved);
    EXPECT_FALSE(PdfOutputFile::IsCompletePdf(cut));
}

} // namespace

namespace {

TEST(PdfSheetTest, ThePdfSheetIsThePapersSizeUprightOrWideWhateverWasChosenBefore) {
    const QSizeF sheets[] = {QSizeF(8.4, 11.88), QSizeF(11.88, 8.4)};
    for (const QSizeF& inches : sheets) {
        SCOPED_TRACE(inches.width());
        // A PDF printer for the sheet in inches: first 8.4 × 11.88 upright, then the same sheet
        // turned.
        const auto pdf = PrinterObject::PdfPrinter(inches);
        QPrinter& printer = *pdf->Printer();
        // As a properties dialog may leave it.
        printer.setPageSize(QPageSize(QPageSize::Letter));
        printer.setPageOrientation(QPageLayout::Landscape);
        printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        PrinterObject::SetPdfSheet(printer, inches);
        const QRectF full = printer.pageLayout().fullRect(QPageLayout::Inch);
        // The full page in inches matches the width and height given, so the orientation follows
        // the size passed, not the landscape set before.
        EXPECT_NEAR(full.width(), inches.width(), 0.01);
        EXPECT_NEAR(full.height(), inches.height(), 0.01);
        EXPECT_EQ(printer.pageLayout().margins(), QMarginsF(0, 0, 0, 0));
    }
}

} // namespace

namespace {

// 印刷 on a real A4 queue of a print system started for these tests (PrivateCups), through
// Qt's own print dialog and the system's printers as the program finds them.
class Fom_ReportViewerCupsTest : public Fom_ReportViewerPrintTest {
protected:
    // The print system is started once for the whole suite, after the widget application and
    // fonts, and stopped when the suite ends.
    static void SetUpTestSuite() {
        Fom_ReportViewerPrintTest::SetUpTestSuite();
        cups = std::make_unique<PrivateCups>();
    }
    static void TearDownTestSuite() { cups.reset(); }
    void SetUp() override {
        // Without a running print system, or without poppler-utils, every test of this suite is
        // skipped or failed.
        if (!cups->isRunning()) KM_SKIP_OR_FAIL(cups->why().toStdString());
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty() ||
            QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty())
            KM_SKIP_OR_FAIL("poppler-utils missing");
        Fom_ReportViewerPrintTest::SetUp();
        // After the base setup, the services go back to the defaults, so real queues are found.
        // Only ChooseFile stays answered by the test.
        Fom_ReportViewer::Services s = Fom_ReportViewer::DefaultServices();
        s.ChooseFile = [this](QWidget*, const Fom_ReportViewer::FileChoice&) {
            return std::optional(chosenFile);
        };
        Fom_ReportViewer::SetServices(s);
        ASSERT_EQ(Mdl_Registory::SetExcelFolder(files.path()), 0);
        // Earlier jobs must be finished before they are counted, so newJobs sees only this test's
        // jobs.
        ASSERT_TRUE(cups->WaitForJobs());
        jobsBefore = cups->Jobs().size();
        a5JobsBefore = cups->Jobs(PrivateCups::A5Queue()).size();
    }
    void TearDown() override {
        if (cups->isRunning()) {
            // Both queues as they began, A4 the default.
            for (const QString& queue : {PrivateCups::Queue(), PrivateCups::A5Queue()}) {
                if (QPrinterInfo::printerInfo(queue).isNull()) {
                    EXPECT_TRUE(cups->Add(queue)) << cups->why().toStdString();
                }
                cups->Accept(queue);
                cups->Start(queue);
            }
            cups->MakeDefault(PrivateCups::Queue());
        }
        Fom_ReportViewerPrintTest::TearDown();
    }
    // The jobs the A4 queue was given since the test began.
    std::vector<PrivateCups::Job> newJobs() const {
        std::vector<PrivateCups::Job> jobs = cups->Jobs();
        // The first jobsBefore jobs are dropped. std::min keeps erase in range if the list has
        // become shorter than it was.
        jobs.erase(jobs.begin(), jobs.begin() + std::min(jobs.size(), jobsBefore));
        return jobs;
    }
    // What the dialog showed when 印刷 was pressed.
    struct Seen {
        QString chosen;          ///< the printer or entry chosen
        bool properties = false; ///< プロパティ offered (visible and enabled)
        bool pageList = true;    ///< Qt's page list offered
        QStringList entries;     ///< the printers and the PDF entry offered
    };
    // Presses 印刷 and answers the dialog: the entry at `entry` (-1: as offered), pages
    // from-to (0: all), then 印刷.
    Seen print(int entry = -1, int from = 0, int to = 0) {
        Seen seen;
        whenShown<QPrintDialog>([&, entry, from, to](QPrintDialog* dialog) {
            auto* printers = dialog->findChild<QComboBox*>(u"printers"_s);
            // With entry -1 the entry the dialog chose itself is kept.
            if (entry >= 0)
                printers->setCurrentIndex(entry < printers->count() ? entry : printers->count() - 1);
            seen.chosen = printers->currentText();
            for (int i = 0; i < printers->count(); ++i)
                if (!printers->itemText(i).isEmpty()) seen.entries << printers->itemText(i);
            auto* properties = dialog->findChild<QAbstractButton*>(u"properties"_s);
            seen.properties = properties->isVisible() && properties->isEnabled();
            // The page list counts as offered if either its radio button or its text box would be
            // visible within the dialog.
            seen.pageList = dialog->findChild<QWidget*>(u"pagesRadioButton"_s)->isVisibleTo(dialog) ||
                            dialog->findChild<QWidget*>(u"pagesLineEdit"_s)->isVisibleTo(dialog);
            if (from > 0) {
                // The range radio button is clicked before from and to are set, so the spin boxes
                // apply to the print.
                dialog->findChild<QAbstractButton*>(u"printRange"_s)->click();
                dialog->findChild<QSpinBox*>(u"from"_s)->setValue(from);
                dialog->findChild<QSpinBox*>(u"to"_s)->setValue(to);
            }
            printButton(dialog)->click();
        });
        click("CmdBtn_Prin");
        return seen;
    }

    // Shared by every test of the suite: one print system for all of them.
    static std::unique_ptr<PrivateCups> cups;
    size_t jobsBefore = 0;
    size_t a5JobsBefore = 0;
};

std::unique_ptr<PrivateCups> Fom_ReportViewerCupsTest::cups;

TEST_F(Fom_ReportViewerCupsTest, TheQueueIsAnA4PrinterWithAnUnprintableBorder) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    ASSERT_EQ(info.printerName(), PrivateCups::Queue());
    QPrinter printer(info, QPrinter::HighResolution);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
    const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Millimeter);
    // 3.53 mm is the queue's 10-point border: 10/72 × 25.4 ≈ 3.53.
    EXPECT_NEAR(margins.left(), 3.53, 0.01);
    EXPECT_NEAR(margins.top(), 3.53, 0.01);
}

TEST_F(Fom_ReportViewerCupsTest, TheChosenPagesArePrintedOnTheQueueAsAJobNamedAfterTheReport) {
    ASSERT_EQ(open(report(120), u"会計報告書（簡易）"_s), 2);
    ASSERT_EQ(viewer->PageCount(), 3);
    // The preview has pages 1 to 3, and pages 2 and 3 are chosen, so the job must hold exactly two
    // pages.
    const Seen seen = print(-1, 2, 3);
    EXPECT_EQ(seen.chosen, PrivateCups::Queue());
    EXPECT_TRUE(seen.properties);
    EXPECT_FALSE(seen.pageList) << "Qt's page list refuses every entry: not offered";
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();

    ASSERT_TRUE(cups->WaitForJobs());
    const std::vector<PrivateCups::Job> jobs = newJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].Title, u"会計報告書（簡易）"_s);
    EXPECT_EQ(cups->DocumentName(jobs[0].Id), u"会計報告書（簡易）"_s) << "as print systems list documents";
    // The job must have finished, not merely be queued.
    EXPECT_EQ(jobs[0].State, int(IPP_JSTATE_COMPLETED));
    // Pages 2 and 3 of the preview, each with exactly the preview's words, on A4.
    ASSERT_EQ(pdfPages(cups->JobFile()), 2);
    // Job page 1 is preview page 1 (counted from 0), the second of the three.
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(jobWords(cups->JobFile(), page), previewWords(*viewer->CellMatrix(), page));
    }
    EXPECT_TRUE(pdfInfo(cups->JobFile()).contains(u"(A4)"_s));
}

TEST_F(Fom_ReportViewerCupsTest, AfterAPdfThePrinterKeepsItsPropertiesAndItsBorder) {
    ASSERT_EQ(open(report(120), u"受領報告書"_s), 2);
    int32_t borderX = -1, borderY = -1;
    // The border in display pixels is read before the PDF, to compare with after it.
    ASSERT_EQ(Mdl_Printer::InqMarginSize(borderX, borderY), 0);
    EXPECT_EQ(borderX, 13) << "10 points at 96 display pixels an inch";
    EXPECT_EQ(borderY, 13);

    // The PDF entry, the last one.
    const Seen toPdf = print(999);
    EXPECT_EQ(toPdf.chosen, u"PDF ファイルに出力"_s);
    const QString pdf = QDir(files.path()).filePath(u"受領報告書.pdf"_s);
    // The PDF holds all three preview pages.
    ASSERT_EQ(pdfPages(pdf), 3);
    EXPECT_EQ(newJobs().size(), 0u) << "a PDF is no job of the queue";

    // The printer as before: chosen, with its properties, its border and its jobs.
    int32_t afterX = -1, afterY = -1;
    ASSERT_EQ(Mdl_Printer::InqMarginSize(afterX, afterY), 0);
    EXPECT_EQ(afterX, borderX);
    EXPECT_EQ(afterY, borderY);
    // Printed again with the dialog's own choice: the A4 queue must be chosen again, not the PDF
    // entry used last.
    const Seen next = print();
    EXPECT_EQ(next.chosen, PrivateCups::Queue());
    EXPECT_TRUE(next.properties) << "プロパティ is offered beside a printer";
    ASSERT_TRUE(cups->WaitForJobs());
    ASSERT_EQ(newJobs().size(), 1u);
    EXPECT_EQ(newJobs()[0].Title, u"受領報告書"_s);
    EXPECT_EQ(pdfPages(cups->JobFile()), 3);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(Fom_ReportViewerCupsTest, TheJobCarriesTheCopiesAndTheSidesChosenInTheDialog) {
    ASSERT_EQ(open(report(120), u"会員名簿"_s), 2);
    ASSERT_EQ(viewer->PageCount(), 3);
    whenShown<QPrintDialog>([&](QPrintDialog* dialog) {
        // Two copies of three pages; the sides are left as the dialog offers them.
        dialog->findChild<QSpinBox*>(u"copies"_s)->setValue(2);
        printButton(dialog)->click();
    });
    click("CmdBtn_Prin");
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    ASSERT_TRUE(cups->WaitForJobs());
    ASSERT_EQ(newJobs().size(), 1u);
    // The scheduler's account of the job: two copies of the three pages, on A4, one-sided.
    const QStringList log = cups->PageLog();
    ASSERT_FALSE(log.isEmpty());
    // The last page-log line for this job id: A4, a total of 6 pages (2 copies × 3 pages), the
    // report's name, and one-sided.
    EXPECT_TRUE(QRegularExpression(
                    u"^A4 \\S+ %1 \\[[^]]*\\] total 6 .* 会員名簿 A4 one-sided$"_s.arg(newJobs()[0].Id))
                    .match(log.last())
                    .hasMatch())
        << log.last().toStdString();
}

TEST_F(Fom_ReportViewerCupsTest, AQueueThatRefusesTheJobIsTold) {
    // Refused with no reason given; the message names the report and the queue but not any printer
    // state.
    ASSERT_TRUE(cups->Refuse()) << cups->why().toStdString();
    ASSERT_EQ(open(report(30), u"収支決算書"_s), 2);
    print();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], u"警告|「収支決算書」の印刷はプリンター「A4」に受け付けられませんでした。\n"
                           u"プリンターが印刷を受け付けない設定になっています。"_s);
    // Nothing reached the queue.
    EXPECT_EQ(newJobs().size(), 0u);

    // With the administrator's reason, the reason is told as well.
    ASSERT_TRUE(cups->Refuse(PrivateCups::Queue(), u"保守中（事務室）"_s));
    messages.clear();
    print();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0],
              u"警告|「収支決算書」の印刷はプリンター「A4」に受け付けられませんでした。\n"
              u"プリンターが印刷を受け付けない設定になっています。\nプリンターの状態：保守中（事務室）"_s);
    EXPECT_EQ(newJobs().size(), 0u);

    // Taken again, the same print goes through without a word.
    ASSERT_TRUE(cups->Accept());
    messages.clear();
    print();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    ASSERT_TRUE(cups->WaitForJobs());
    EXPECT_EQ(newJobs().size(), 1u);
}

TEST_F(Fom_ReportViewerCupsTest, APrintThatCannotGoSaysWhyAndTheNextPrintGoes) {
    enum class Fault { QueueRemoved, NoPrintSystem };
    const struct {
        const char* name;
        Fault fault;
        const char16_t* told;
        const char* nextQueue; // where the next print goes
    } cases[] = {
        {"the queue removed while the dialog is open", Fault::QueueRemoved,
         u"警告|「収支決算書」を印刷できませんでした。\nプリンター「A4」が見つかりません。", "A5"},
        {"the print system gone while the dialog is open", Fault::NoPrintSystem,
         u"警告|「収支決算書」を印刷できませんでした。\n印刷システムに接続できませんでした。", "A4"},
    };
    // The print system's address is saved before the loop, to be put back after each click.
    const QByteArray server = cupsServer();
    // A socket path in the test's folder that nothing listens on.
    const QByteArray nowhere = QFile::encodeName(files.filePath(u"nobody-listens.sock"_s));
    const QStringList workFilesBefore = printWorkFiles();
    QStringList workFilesWhenTold;
    // When the user is told, any km-print- work file not present before the test is recorded.
    MsgBox::SetResponder([&](const QString& title, const QString& prompt, int) {
        messages << title + u'|' + prompt;
        for (const QString& file : printWorkFiles())
            if (!workFilesBefore.contains(file)) workFilesWhenTold << file;
        return int(MsgBox::Ok);
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        const QString nextQueue = QString::fromLatin1(c.nextQueue);
        const size_t nextJobsBefore = cups->Jobs(nextQueue).size();
        ASSERT_EQ(open(report(30), u"収支決算書"_s), 2);
        whenShown<QPrintDialog>([&](QPrintDialog* dialog) {
            // The fault happens while the dialog is open, after it has listed the queue and before
            // 印刷 is pressed.
            if (c.fault == Fault::QueueRemoved)
                EXPECT_TRUE(cups->Remove(PrivateCups::Queue())) << cups->why().toStdString();
            else
                cupsSetServer(nowhere.constData());
            printButton(dialog)->click();
        });
        click("CmdBtn_Prin");
        // The address is put back straight after the failed print, so the next print and the waits
        // reach the print system again.
        cupsSetServer(server.constData());
        EXPECT_EQ(messages.join(u'\n').toStdString(), QString::fromUtf16(c.told).toStdString());
        EXPECT_TRUE(workFilesWhenTold.isEmpty()) << "the job's work file is gone before the user is told";
        ASSERT_TRUE(cups->WaitForJobs());
        // For a removed queue the next print goes to A5, for the unreachable system to A4; in
        // either case that queue had no job from the failed print.
        EXPECT_EQ(cups->Jobs(nextQueue).size(), nextJobsBefore) << "nothing was printed";

        // The next print goes: to the printer there now, or to the same one once the print
        // system answers again.
        messages.clear();
        // The next print takes the dialog's default: A5 once A4 is gone, A4 again once the system
        // answers.
        const Seen next = print();
        EXPECT_EQ(next.chosen, nextQueue);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        ASSERT_TRUE(cups->WaitForJobs());
        EXPECT_EQ(cups->Jobs(nextQueue).size(), nextJobsBefore + 1);
        viewer.reset();
        // A4 is added back and made the default, so the next case starts with both queues.
        if (c.fault == Fault::QueueRemoved) {
            ASSERT_TRUE(cups->Add(PrivateCups::Queue())) << cups->why().toStdString();
            ASSERT_TRUE(cups->MakeDefault(PrivateCups::Queue())) << cups->why().toStdString();
        }
    }
}

TEST_F(Fom_ReportViewerCupsTest, AStoppedPrinterKeepsTheJobWaitingSaysSoAndPrintsItWhenStarted) {
    const QString waits =
        u"情報|「収支決算書」をプリンター「A4」に送りましたが、プリンターが停止しているため、"
        u"まだ印刷されません。プリンターが再開されると印刷されます。"_s;
    const struct {
        const char* name;
        const char16_t* reason; // given to cupsdisable
        QString told;
    } cases[] = {
        {"stopped without a reason", u"", waits},
        {"stopped with a reason", u"用紙補充のため停止中",
         waits + u"\nプリンターの状態：用紙補充のため停止中"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        ASSERT_TRUE(cups->WaitForJobs());
        // Counted again for each case, after the jobs of the previous case have finished.
        jobsBefore = cups->Jobs().size();
        // Stops the queue with the case's reason; an empty reason adds no state line to the
        // message.
        ASSERT_TRUE(cups->Stop(PrivateCups::Queue(), QString::fromUtf16(c.reason)))
            << cups->why().toStdString();
        ASSERT_EQ(open(report(120), u"収支決算書"_s), 2);
        print();
        ASSERT_EQ(messages.join(u'\n').toStdString(), c.told.toStdString());
        ASSERT_EQ(newJobs().size(), 1u);
        // The job waits in the stopped queue instead of being refused.
        EXPECT_EQ(newJobs()[0].State, int(IPP_JSTATE_PENDING));

        // As told: printed once the printer is started again.
        ASSERT_TRUE(cups->Start(PrivateCups::Queue())) << cups->why().toStdString();
        ASSERT_TRUE(cups->WaitForJobs());
        ASSERT_EQ(newJobs().size(), 1u);
        EXPECT_EQ(newJobs()[0].State, int(IPP_JSTATE_COMPLETED));
        // Once started, the queue prints the waiting job with all the preview's pages.
        EXPECT_EQ(pdfPages(cups->JobFile()), viewer->PageCount());
        viewer.reset();
    }
}

TEST_F(Fom_ReportViewerCupsTest, TheJobsTextIsTheCharactersDrawn) {
    const QStringList texts = sharedGlyphTexts();
    ASSERT_EQ(open(oneColumnReport(texts), u"出納帳"_s), 2);
    print();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    ASSERT_TRUE(cups->WaitForJobs());
    ASSERT_EQ(newJobs().size(), 1u);
    EXPECT_EQ(pdfWords(cups->JobFile(), 1), std::multiset<QString>(texts.begin(), texts.end()));
    // Its title too, as the print system read it: 納 is not taken for 紊.
    const QString info = pdfInfo(cups->JobFile());
    // The job's PDF title is the report's name, followed by a line break in pdfinfo's output.
    EXPECT_TRUE(info.contains(QRegularExpression(u"Title:\\s+出納帳\\n"_s))) << info.toStdString();
}

TEST_F(Fom_ReportViewerCupsTest, TheQueuesOwnPaperLaysOutThePreviewAndThePrint) {
    // With A5 the default, the preview is laid out on A5 from the start.
    ASSERT_TRUE(cups->MakeDefault(PrivateCups::A5Queue())) << cups->why().toStdString();
    ASSERT_EQ(QPrinterInfo::defaultPrinter().defaultPageSize().id(), QPageSize::A5);
    // Two columns: as wide as A5 holds.
    ASSERT_EQ(open(framedReport(120, 2), u"受領報告書"_s), 2);
    // A5 at 96 display pixels an inch, with the queue's 10-point border.
    EXPECT_EQ(viewer->PaperSize(), QSize(559, 794));
    int32_t borderX = -1, borderY = -1;
    ASSERT_EQ(Mdl_Printer::InqMarginSize(borderX, borderY), 0);
    EXPECT_EQ(borderX, 13);
    EXPECT_EQ(borderY, 13);
    const int pages = viewer->PageCount();
    // A5 holds fewer rows a page, so the 120 rows that fit three A4 pages need more.
    EXPECT_GT(pages, 3) << "fewer rows on a page than the 3 pages of A4";

    const Seen seen = print();
    EXPECT_EQ(seen.chosen, PrivateCups::A5Queue());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    ASSERT_TRUE(cups->WaitForJobs());
    const std::vector<PrivateCups::Job> jobs = cups->Jobs(PrivateCups::A5Queue());
    ASSERT_EQ(jobs.size(), a5JobsBefore + 1);
    const QString job = cups->JobFile(PrivateCups::A5Queue());
    EXPECT_EQ(pdfPages(job), pages);
    const QString text = pdfInfo(job);
    // 420 × 595 points is A5.
    EXPECT_TRUE(text.contains(QRegularExpression(u"Page size:\\s+420 x 595 pts \\(A5\\)"_s)))
        << text.toStdString();
    // Every page holds the preview's words: nothing shrunk away, nothing cut.
    for (int page = 0; page < pages; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(jobWords(job, page + 1), previewWords(*viewer->CellMatrix(), page));
    }
}

TEST_F(Fom_ReportViewerCupsTest,
       OnAnA5QueueAReportWiderThanThePaperKeepsEveryColumnInThePreviewTheJobAndThePdf) {
    ASSERT_TRUE(cups->MakeDefault(PrivateCups::A5Queue())) << cups->why().toStdString();
    // Four columns of 150 with the default margins of 95: 790 pixels, wider than A5's 559, with
    // a note in the last column of every row.
    auto wide = framedReport(90, 4);
    // Every row gets a note in column 3, so any row losing the last column would be found.
    for (int row = 0; row < wide->RowNum(); ++row) {
        wide->SetActiveRow(row);
        wide->SetCellText(3, u"備考"_s + QString::number(row + 1));
    }
    ASSERT_EQ(open(wide, u"出納帳"_s), 2);
    EXPECT_TRUE(messages.isEmpty()) << "no column left out: " << messages.join(u'\n').toStdString();
    // The page is as wide as the report and its margins, of A5's proportions.
    EXPECT_EQ(viewer->PaperSize(), QSize(790, 1122));
    const int pages = viewer->PageCount();
    ASSERT_EQ(pages, 2) << "pages of A4's length: 1122 less the margins holds 46 rows of 20";
    for (int page = 0; page < pages; ++page) {
        SCOPED_TRACE(page);
        const std::multiset<QString> words = previewWords(*viewer->CellMatrix(), page);
        // The first and last row of each page. Page 0 checks rows 1 and 46; page 1 checks 47 and
        // min(92, 90) = 90, the last of 90 rows.
        for (const int row : {page * 46 + 1, std::min(page * 46 + 46, 90)})
            EXPECT_EQ(words.count(u"備考"_s + QString::number(row)), 1u) << "the last column, row " << row;
    }

    // The job: A5 sheets holding the preview's pages, every column on them.
    print();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    ASSERT_TRUE(cups->WaitForJobs());
    ASSERT_EQ(cups->Jobs(PrivateCups::A5Queue()).size(), a5JobsBefore + 1);
    const QString job = cups->JobFile(PrivateCups::A5Queue());
    EXPECT_TRUE(pdfInfo(job).contains(QRegularExpression(u"Page size:\\s+420 x 595 pts \\(A5\\)"_s)))
        << pdfInfo(job).toStdString();
    // The job has the preview's pages, and each is checked word for word below against both the
    // job and the PDF.
    ASSERT_EQ(pdfPages(job), pages);
    // And the PDF, on the preview's sheet.
    print(999);
    const QString pdf = QDir(files.path()).filePath(u"出納帳.pdf"_s);
    EXPECT_TRUE(pdfInfo(pdf).contains(QRegularExpression(u"Page size:\\s+420 x 595 pts \\(A5\\)"_s)))
        << pdfInfo(pdf).toStdString();
    ASSERT_EQ(pdfPages(pdf), pages);
    for (int page = 0; page < pages; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(jobWords(job, page + 1), previewWords(*viewer->CellMatrix(), page));
        EXPECT_EQ(pdfWords(pdf, page + 1), previewWords(*viewer->CellMatrix(), page));
    }
}

// The special offerings of 受領報告書 as a postcard takes them: the title over four columns of
// 150, the date of printing above the table in the last column, and a framed table whose last
// column, 金額, holds each gift's note, wrapping, before its amount.
std::shared_ptr<Cls_CellMatrix> offeringsWithNotes(int rows, const QString& note) {
    auto m = std::make_shared<Cls_CellMatrix>();
    m->SetColumnNum(4);
    m->Init();
    // Each column gets a name; a column left out is named by it in the notice.
    const char16_t* names[] = {u"日付", u"科目", u"氏名", u"金額"};
    for (int c = 0; c < 4; ++c) {
        m->SetColumnWidth(c, 150);
        m->SetColumnName(c, QString::fromUtf16(names[c]));
    }
    m->AddNewRow();
    // Merged over all four columns on the title row.
    m->SetUnion(Value(0), std::nullopt, Value(3), std::nullopt);
    m->SetCellText(0, u"≪12月分献金受領感謝報告≫"_s);
    m->AddNewRow();
    m->SetActiveColumn(3);
    // The date row has only column 3 set, aligned right.
    m->SetActiveCellTextRightFlag(true);
    m->SetCellValue(3, Value(DateTime::fromDate(QDate(2026, 12, 15))), u"yyyy年m月d日"_s);
    // The box is opened on columns 0 to 3 after the title and date rows.
    const int32_t box = m->OpenGridBox(0, 3);
    m->SetGridBoxFrameWidth(box, 1);
    m->SetGridBoxInnerWidth(box, 1);
    for (int i = 0; i < rows; ++i) {
        m->AddNewRow();
        // The frame starts at the first gift row, so the title and date lie outside it.
        if (i == 0) m->StartGridBox(box);
        m->SetCellValue(0, Value(int32_t(i + 1)), QString());
        m->SetCellText(1, u"特別献金"_s);
        m->SetCellText(2, u"山田太郎"_s);
        m->SetActiveColumn(3);
        // Column 3 wraps: the note and the amount are one text, so a long note grows the row.
        m->SetActiveCellReturnFlag(true);
        m->SetCellText(3, note + u"1,000円"_s);
    }
    m->EndGridBox(box);
    return m;
}

TEST_F(Fom_ReportViewerCupsTest, OnAPostcardQueueTheNotesAreNamedTheDateStaysAndRowsAreAsHighAsWhatIsDrawn) {
    ASSERT_TRUE(cups->Add(PrivateCups::PostcardQueue())) << cups->why().toStdString();
    // The queue goes when the test ends: the other tests count the printers offered.
    const auto removeQueue = qScopeGuard([] { cups->Remove(PrivateCups::PostcardQueue()); });
    ASSERT_TRUE(cups->MakeDefault(PrivateCups::PostcardQueue())) << cups->why().toStdString();
    // Checks the print system really gave the queue postcard paper before the preview is laid out
    // on it.
    ASSERT_EQ(QPrinterInfo::defaultPrinter().defaultPageSize().id(), QPageSize::Postcard);
    const size_t postcardJobsBefore = cups->Jobs(PrivateCups::PostcardQueue()).size();

    // Notes of one line: the pages of rows of one line.
    ASSERT_EQ(open(offeringsWithNotes(60, QString()), u"受領報告書"_s), 2);
    // The page count with one-line notes is the reference for the notes that wrap.
    const int pagesOfLines = viewer->PageCount();
    messages.clear();
    // Notes of several lines, as wide as the postcard leaves out: the same pages.
    const QString note = u"「父の召天十周年を覚えて、家族一同より感謝を込めてお献げいたします。」"_s;
    // openShown, so the notice of columns left out comes as the window shows.
    ASSERT_EQ(openShown(offeringsWithNotes(60, note), u"受領報告書"_s), 2);
    // Half of A4's page width is more than the postcard's: the page is laid out at half size.
    EXPECT_EQ(viewer->PaperSize(), QSize(756, 1118));
    EXPECT_EQ(viewer->PageCount(), pagesOfLines) << "no row as high as a note left out";
    // One notice, ending with the column left out, 金額.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().endsWith(u"含まれます）。\n金額"_s)) << messages.front().toStdString();
    messages.clear();

    const Seen seen = print();
    EXPECT_EQ(seen.chosen, PrivateCups::PostcardQueue());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    ASSERT_TRUE(cups->WaitForJobs());
    ASSERT_EQ(cups->Jobs(PrivateCups::PostcardQueue()).size(), postcardJobsBefore + 1);
    const QString job = cups->JobFile(PrivateCups::PostcardQueue());
    EXPECT_TRUE(pdfInfo(job).contains(QRegularExpression(u"Page size:\\s+283 x 420 pts"_s)))
        << pdfInfo(job).toStdString();
    // The job has as many pages as the preview with one-line notes, so the rows are as high as
    // what is drawn.
    ASSERT_EQ(pdfPages(job), pagesOfLines);
    // And the PDF, on the preview's sheet.
    print(999);
    const QString pdf = QDir(files.path()).filePath(u"受領報告書.pdf"_s);
    ASSERT_EQ(pdfPages(pdf), pagesOfLines);
    for (int page = 0; page < pagesOfLines; ++page) {
        SCOPED_TRACE(page);
        const std::multiset<QString> words = previewWords(*viewer->CellMatrix(), page);
        EXPECT_EQ(jobWords(job, page + 1), words);
        EXPECT_EQ(pdfWords(pdf, page + 1), words);
        // The date row is only on the first page.
        EXPECT_EQ(words.count(u"2026年12月15日"_s), page == 0 ? 1u : 0u) << "the date on the first page";
        for (const QString& word : words)
            EXPECT_FALSE(word.contains(u"召天"_s)) << "no note drawn";
    }
}

// The amounts a PDF's pages show, all pages together.
size_t amountsIn(const QString& pdf) {
    size_t amounts = 0;
    // Counts the amount words on all pages. If pdfinfo fails the loop does not run and the count
    // is 0.
    for (int page = 1; page <= pdfPages(pdf); ++page)
        amounts += jobWords(pdf, page).count(u"1,000円"_s);
    return amounts;
}

TEST_F(Fom_ReportViewerCupsTest, APrintOnAnotherPaperOrOrientationIsLaidOutAsAPreviewOnItWould) {
    ASSERT_TRUE(cups->Add(PrivateCups::PostcardQueue())) << cups->why().toStdString();
    const auto removeQueue = qScopeGuard([] { cups->Remove(PrivateCups::PostcardQueue()); });
    constexpr int Rows = 60;
    const QString leftOut = u"用紙の幅に収まらない列があります。次の列はプレビューと印刷には含まれません"
                            u"（CSV出力とExcel出力には含まれます）。\n金額"_s;
    // The pages of a preview on A4, upright: every column fits.
    ASSERT_EQ(open(offeringsWithNotes(Rows, QString()), u"受領報告書"_s), 2);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    std::vector<std::multiset<QString>> a4Pages;
    for (int page = 0; page < viewer->PageCount(); ++page)
        a4Pages.push_back(previewWords(*viewer->CellMatrix(), page));

    // Printed from a preview on the postcard, which leaves 金額 out.
    const struct {
        const char* name;
        const QString queue;
        bool across;          // 横 chosen in the properties
        int from, to;         // the range chosen (0: all pages)
        const char16_t* told; // what the user is told (nullptr: nothing)
        const char* size;     // the job's sheet, upright or turned as the print system is told
        int pages;            // the job's pages
    } cases[] = {
        {"A4", PrivateCups::Queue(), false, 0, 0, nullptr, "595 x 842 pts \\(A4\\)", int(a4Pages.size())},
        // 790 x 534 pixels, as wide as the report, 17 rows of 20 a page.
        {"the postcard across", PrivateCups::PostcardQueue(), true, 0, 0, nullptr,
         "(283 x 420|420 x 283) pts", 4},
        // A4 itself turned, 30 rows a page.
        {"A4 across", PrivateCups::Queue(), true, 0, 0, nullptr, "(595 x 842|842 x 595) pts \\(A4\\)", 3},
        {"A4, pages 1 to 1 of the preview", PrivateCups::Queue(), false, 1, 1,
         u"警告|"
         u"選んだ用紙と向きでは、ページの分かれ方がプレビューと変わります。印刷するページの範囲はプレビュー"
         u"のページで指定するため、この用紙と向きでは範囲を指定して印刷できません。\n"
         u"すべてのページを印刷するか、プレビューと同じ用紙と向きを選んでください。",
         nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a preview on the postcard, whose one notice is checked and
        // cleared.
        ASSERT_TRUE(cups->MakeDefault(PrivateCups::PostcardQueue())) << cups->why().toStdString();
        ASSERT_EQ(openShown(offeringsWithNotes(Rows, QString()), u"受領報告書"_s), 2);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages.front().section(u'|', 1), leftOut);
        messages.clear();
        const int previewPages = viewer->PageCount();
        ASSERT_TRUE(cups->WaitForJobs());
        // Earlier jobs must be finished before the queue's jobs are counted.
        const size_t jobsOfQueue = cups->Jobs(c.queue).size();
        whenShown<QPrintDialog>([&](QPrintDialog* dialog) {
            auto* printers = dialog->findChild<QComboBox*>(u"printers"_s);
            printers->setCurrentIndex(printers->findText(c.queue));
            if (c.across) {
                // Fires inside the properties dialog's loop: landscape is picked and OK pressed.
                QTimer::singleShot(50, [dialog] {
                    QWidget* properties = QApplication::activeModalWidget();
                    if (!properties || properties == dialog) return;
                    properties->findChild<QAbstractButton*>(u"landscape"_s)->click();
                    properties->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
                });
                dialog->findChild<QAbstractButton*>(u"properties"_s)->click();
            }
            // A range is chosen only in the case that expects the print to be refused.
            if (c.from > 0) {
                dialog->findChild<QAbstractButton*>(u"printRange"_s)->click();
                dialog->findChild<QSpinBox*>(u"from"_s)->setValue(c.from);
                dialog->findChild<QSpinBox*>(u"to"_s)->setValue(c.to);
            }
            printButton(dialog)->click();
        });
        click("CmdBtn_Prin");
        ASSERT_TRUE(cups->WaitForJobs());
        // The preview stays as it was.
        EXPECT_EQ(viewer->PaperSize(), QSize(756, 1118));
        EXPECT_EQ(viewer->PageCount(), previewPages);
        // The told case prints nothing: the message is compared, no job is expected, and the case
        // ends there.
        if (c.told) {
            EXPECT_EQ(messages, QStringList{QString::fromUtf16(c.told)});
            EXPECT_EQ(cups->Jobs(c.queue).size(), jobsOfQueue) << "nothing printed";
            messages.clear();
            continue;
        }
        EXPECT_TRUE(messages.isEmpty()) << "every column fits: " << messages.join(u'\n').toStdString();
        ASSERT_EQ(cups->Jobs(c.queue).size(), jobsOfQueue + 1);
        const QString job = cups->JobFile(c.queue);
        EXPECT_TRUE(
            pdfInfo(job).contains(QRegularExpression(u"Page size:\\s+"_s + QString::fromUtf8(c.size))))
            << pdfInfo(job).toStdString();
        // Every row's amount appears in the job, so no column was left out on this paper.
        EXPECT_EQ(amountsIn(job), size_t(Rows)) << "金額 on every row";
        EXPECT_EQ(pdfPages(job), c.pages);
        // Upright A4 must break the pages exactly as a preview on A4 did.
        if (c.queue == PrivateCups::Queue() && !c.across) {
            // Exactly the pages of a preview on A4.
            ASSERT_EQ(pdfPages(job), int(a4Pages.size()));
            for (int page = 0; page < int(a4Pages.size()); ++page)
                EXPECT_EQ(jobWords(job, page + 1), a4Pages[size_t(page)]) << "page " << page + 1;
        }
        messages.clear();
    }

    // From a preview on A4 to the postcard: 金額 is left out, and the user is told so as the
    // preview tells it.
    ASSERT_TRUE(cups->MakeDefault(PrivateCups::Queue())) << cups->why().toStdString();
    ASSERT_EQ(open(offeringsWithNotes(Rows, QString()), u"受領報告書"_s), 2);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    const size_t postcardJobs = cups->Jobs(PrivateCups::PostcardQueue()).size();
    // Set up before the click, so the postcard is picked in the dialog the click opens.
    printOnQueueWhenAsked(PrivateCups::PostcardQueue());
    messages.clear();
    ASSERT_TRUE(cups->WaitForJobs());
    // All jobs are finished before jobsBefore is reset.
    jobsBefore = cups->Jobs().size();
    click("CmdBtn_Prin");
    ASSERT_EQ(messages.size(), 1);
    // The notice speaks of the chosen paper's print, not of the preview.
    EXPECT_EQ(messages.front().section(u'|', 1),
              u"用紙の幅に収まらない列があります。次の列は、選んだ用紙の印刷には含まれません"
              u"（CSV出力とExcel出力には含まれます）。\n金額"_s)
        << "told of the print, not the preview";
    ASSERT_TRUE(cups->WaitForJobs());
    ASSERT_EQ(cups->Jobs(PrivateCups::PostcardQueue()).size(), postcardJobs + 1);
    const QString job = cups->JobFile(PrivateCups::PostcardQueue());
    EXPECT_TRUE(pdfInfo(job).contains(QRegularExpression(u"Page size:\\s+283 x 420 pts"_s)))
        << pdfInfo(job).toStdString();
    // On the postcard no amount is printed.
    EXPECT_EQ(amountsIn(job), 0u) << "金額 left out";

    // A print the queue refuses leaves nothing out: only why it did not go is told.
    ASSERT_TRUE(cups->Refuse(PrivateCups::PostcardQueue())) << cups->why().toStdString();
    // The queue refuses the job, so the notice of columns left out is not given and only the
    // refusal is told.
    printOnQueueWhenAsked(PrivateCups::PostcardQueue());
    messages.clear();
    click("CmdBtn_Prin");
    ASSERT_EQ(messages.size(), 1) << messages.join(u" / "_s).toStdString();
    EXPECT_EQ(messages.front().indexOf(u"用紙の幅に収まらない列があります。"_s), -1)
        << messages.front().toStdString();
    EXPECT_NE(messages.front().indexOf(u"受け付けられませんでした"_s), -1) << messages.front().toStdString();
    // The job count is still the one after the earlier postcard print.
    EXPECT_EQ(cups->Jobs(PrivateCups::PostcardQueue()).size(), postcardJobs + 1);
    ASSERT_TRUE(cups->Accept(PrivateCups::PostcardQueue())) << cups->why().toStdString();
}

// The row numbers among the words of a page (the first column's texts; a note's wrapped
// lines hold no digits).
std::multiset<QString> rowNumbers(const std::multiset<QString>& words) {
    // Made once, then reused on every call: a word of digits only.
    static const QRegularExpression number(u"^\\d+$"_s);
    std::multiset<QString> numbers;
    for (const QString& word : words)
        if (number.match(word).hasMatch()) numbers.insert(word);
    return numbers;
}

TEST_F(Fom_ReportViewerCupsTest, TheOneReportHeldServesThePreviewAndEachPrintOnOtherPaper) {
    ASSERT_TRUE(cups->Add(PrivateCups::PostcardQueue())) << cups->why().toStdString();
    const auto removeQueue = qScopeGuard([] { cups->Remove(PrivateCups::PostcardQueue()); });
    constexpr int Rows = 40;
    // Notes that wrap in 金額: on A4 their rows grow; the postcard leaves 金額 out and its rows
    // keep their height.
    const QString note = u"召天者記念礼拝にあたり感謝して"_s;
    // The rows of each page of a preview on A4.
    ASSERT_EQ(openShown(offeringsWithNotes(Rows, note), u"受領報告書"_s), 2);
    std::vector<std::multiset<QString>> a4Rows;
    for (int page = 0; page < viewer->PageCount(); ++page)
        a4Rows.push_back(rowNumbers(previewWords(*viewer->CellMatrix(), page)));

    // A preview on the postcard, printed on A4 twice, then on the postcard.
    ASSERT_TRUE(cups->MakeDefault(PrivateCups::PostcardQueue())) << cups->why().toStdString();
    auto handed = offeringsWithNotes(Rows, note);
    // The raw pointer is kept before the report is moved, to check the viewer shows this very
    // object.
    const Cls_CellMatrix* report = handed.get();
    ASSERT_EQ(openShown(std::move(handed), u"受領報告書"_s), 2);
    EXPECT_EQ(viewer->CellMatrix().get(), report) << "the report handed over is the one shown";
    ASSERT_EQ(messages.size(), 1) << "金額 left out of the preview";
    messages.clear();
    const int previewPages = viewer->PageCount();
    std::vector<std::multiset<QString>> postcardPages, postcardRows;
    for (int page = 0; page < previewPages; ++page) {
        postcardPages.push_back(previewWords(*viewer->CellMatrix(), page));
        postcardRows.push_back(rowNumbers(postcardPages.back()));
    }
    // Without this check, equal breaks on both papers could let the comparisons below pass for the
    // wrong reason.
    ASSERT_TRUE(postcardRows != a4Rows) << "the postcard breaks the pages otherwise";
    // The first page as drawn, to compare after paging through.
    const QImage shown = viewer->findChild<PictureBox*>(u"PctBox_Report"_s)->Image();

    std::vector<std::multiset<QString>> firstA4Job;
    // A4 twice, to check a second print is laid out as the first, then the postcard.
    const QString queues[] = {PrivateCups::Queue(), PrivateCups::Queue(), PrivateCups::PostcardQueue()};
    for (const QString& queue : queues) {
        SCOPED_TRACE(queue.toStdString());
        ASSERT_TRUE(cups->WaitForJobs());
        const size_t jobs = cups->Jobs(queue).size();
        printOnQueueWhenAsked(queue);
        // The queue is picked in the dialog the click opens, then 印刷.
        click("CmdBtn_Prin");
        ASSERT_TRUE(cups->WaitForJobs());
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        ASSERT_EQ(cups->Jobs(queue).size(), jobs + 1);
        const QString job = cups->JobFile(queue);
        std::vector<std::multiset<QString>> printed;
        for (int page = 1; page <= pdfPages(job); ++page)
            printed.push_back(jobWords(job, page));
        // A print on A4 breaks rows as a preview on A4 did.
        if (queue == PrivateCups::Queue()) {
            // Laid out as a preview on A4: its rows on each page, the same both times.
            ASSERT_EQ(printed.size(), a4Rows.size());
            for (size_t page = 0; page < printed.size(); ++page)
                EXPECT_TRUE(rowNumbers(printed[page]) == a4Rows[page]) << "page " << page + 1;
            if (firstA4Job.empty())
                firstA4Job = printed;
            else
                EXPECT_TRUE(printed == firstA4Job) << "the second print on A4 as the first";
            size_t amounts = 0;
            for (const auto& words : printed)
                amounts += size_t(std::count_if(words.begin(), words.end(),
                                                [](const QString& w) { return w.endsWith(u"1,000円"_s); }));
            EXPECT_EQ(amounts, size_t(Rows)) << "金額 on every row";
        } else {
            // The preview's own pages.
            ASSERT_EQ(printed.size(), postcardPages.size());
            // On the postcard the job's pages are word for word the preview's pages.
            for (size_t page = 0; page < printed.size(); ++page)
                EXPECT_TRUE(printed[page] == postcardPages[page]) << "page " << page + 1;
        }
        // The preview keeps its own pages.
        EXPECT_EQ(viewer->PageCount(), previewPages);
        for (int page = 0; page < previewPages; ++page)
            EXPECT_TRUE(previewWords(*viewer->CellMatrix(), page) == postcardPages[size_t(page)])
                << "preview page " << page + 1;
    }
    // Turned to its last page and back, the preview draws its first page as before.
    while (viewer->CurrentPage() + 1 < previewPages)
        click("CmdBtn_NextPage");
    while (viewer->CurrentPage() > 0)
        click("CmdBtn_PreviousPage");
    EXPECT_TRUE(viewer->findChild<PictureBox*>(u"PctBox_Report"_s)->Image() == shown);

    // The other way: a preview on A4, whose rows grew for the notes, printed on the postcard
    // twice is laid out as the postcard's preview, from the rows as handed over.
    ASSERT_TRUE(cups->MakeDefault(PrivateCups::Queue())) << cups->why().toStdString();
    ASSERT_EQ(openShown(offeringsWithNotes(Rows, note), u"受領報告書"_s), 2);
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        ASSERT_TRUE(cups->WaitForJobs());
        // A4 preview printed on the postcard twice: each time one notice, and pages broken as the
        // postcard preview broke them.
        printOnQueueWhenAsked(PrivateCups::PostcardQueue());
        messages.clear();
        click("CmdBtn_Prin");
        ASSERT_TRUE(cups->WaitForJobs());
        ASSERT_EQ(messages.size(), 1) << "金額 left out of the print";
        const QString job = cups->JobFile(PrivateCups::PostcardQueue());
        ASSERT_EQ(pdfPages(job), int(postcardRows.size()));
        for (int page = 0; page < int(postcardRows.size()); ++page)
            EXPECT_TRUE(rowNumbers(jobWords(job, page + 1)) == postcardRows[size_t(page)])
                << "page " << page + 1;
        // The A4 preview keeps its own pages, with its rows as they were.
        ASSERT_EQ(viewer->PageCount(), int(a4Rows.size()));
        for (int page = 0; page < int(a4Rows.size()); ++page)
            EXPECT_TRUE(rowNumbers(previewWords(*viewer->CellMatrix(), page)) == a4Rows[size_t(page)])
                << "preview page " << page + 1;
    }
}

TEST_F(Fom_ReportViewerCupsTest, ThePaperChosenInThePropertiesIsKeptForTheNextPrintOfThePreview) {
    ASSERT_EQ(open(report(120), u"会計報告書（簡易）"_s), 2);
    const struct {
        const char* name;
        bool properties;   // プロパティ opened before 印刷
        QString pick;      // a paper picked there
        bool across;       // landscape picked there
        bool confirm;      // OK there, else キャンセル
        const char* shown; // the paper プロパティ showed as it opened
        QString printed;   // the job's paper
        int pages;         // the job's pages, as a preview on its paper breaks them
    } prints[] = {
        {"A5 picked", true, u"A5"_s, false, true, "A4", u"A5"_s, 4},
        {"printed again without プロパティ", false, {}, false, true, "", u"A5"_s, 4},
        {"プロパティ opened again", true, {}, false, true, "A5", u"A5"_s, 4},
        {"landscape picked", true, {}, true, true, "A5", u"A5"_s, 7},
        {"printed again across", false, {}, false, true, "", u"A5"_s, 7},
        {"A4 picked and cancelled", true, u"A4"_s, false, false, "A5", u"A5"_s, 7},
        // A4 across: 30 rows of 20 a page.
        {"A4 picked", true, u"A4"_s, false, true, "A5", u"A4"_s, 4},
        {"printed again on A4", false, {}, false, true, "", u"A4"_s, 4},
    };
    for (const auto& p : prints) {
        SCOPED_TRACE(p.name);
        QString shown;
        whenShown<QPrintDialog>([&](QPrintDialog* dialog) {
            if (p.properties) {
                // Fires inside the properties dialog's loop: it reads the paper shown, then picks,
                // turns and confirms or cancels as the case says.
                QTimer::singleShot(50, [&, dialog] {
                    QWidget* properties = QApplication::activeModalWidget();
                    if (!properties || properties == dialog) return;
                    auto* sizes = properties->findChild<QComboBox*>(u"pageSizeCombo"_s);
                    shown = sizes->currentText();
                    // As a user picks: the list's own signal, not a change made by the program.
                    if (!p.pick.isEmpty()) {
                        // The paper is found by the start of its name, since the list's entries
                        // may carry more text.
                        sizes->setCurrentIndex(sizes->findText(p.pick, Qt::MatchStartsWith));
                        // Emitting activated imitates a user's pick; setCurrentIndex alone does
                        // not emit that signal.
                        emit sizes->activated(sizes->currentIndex());
                    }
                    if (p.across) properties->findChild<QAbstractButton*>(u"landscape"_s)->click();
                    properties->findChild<QDialogButtonBox*>()
                        ->button(p.confirm ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
                        ->click();
                });
                dialog->findChild<QAbstractButton*>(u"properties"_s)->click();
            }
            printButton(dialog)->click();
        });
        click("CmdBtn_Prin");
        if (p.properties) {
            // Only checked in the cases that opened プロパティ; the paper shown must start with the
            // name expected.
            EXPECT_TRUE(shown.startsWith(QString::fromUtf8(p.shown))) << shown.toStdString();
        }
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        ASSERT_TRUE(cups->WaitForJobs());
        const QString job = cups->JobFile();
        // The job's paper is read from the size name pdfinfo prints in brackets.
        EXPECT_TRUE(pdfInfo(job).contains(u'(' + p.printed + u')')) << pdfInfo(job).toStdString();
        EXPECT_EQ(pdfPages(job), p.pages);
        // The preview stays at its three A4 pages whatever the print's paper.
        EXPECT_EQ(viewer->PageCount(), 3) << "the preview's own pages stay";
        // The scheduler's account names the paper too.
        EXPECT_TRUE(cups->PageLog().last().contains(u' ' + p.printed + u' '))
            << cups->PageLog().last().toStdString();
    }
}

TEST_F(Fom_ReportViewerCupsTest, AfterThePreviewsPrinterIsRemovedThePropertiesStandBesideEveryPrinter) {
    ASSERT_EQ(open(framedReport(30, 2), u"収支決算書"_s), 2);
    // A4, the preview's printer, is removed before the dialog opens.
    ASSERT_TRUE(cups->Remove(PrivateCups::Queue())) << cups->why().toStdString();
    QString chosen;
    QStringList shown; // what プロパティ did as each entry was chosen: the printer, the PDF, the printer
    whenShown<QPrintDialog>([&](QPrintDialog* dialog) {
        auto* printers = dialog->findChild<QComboBox*>(u"printers"_s);
        auto* properties = dialog->findChild<QAbstractButton*>(u"properties"_s);
        chosen = printers->currentText();
        const int printer = printers->currentIndex();
        // The printer first shown, then the last entry (the PDF), then the printer again.
        for (const int entry : {printer, printers->count() - 1, printer}) {
            printers->setCurrentIndex(entry);
            shown << printers->currentText() +
                         (properties->isVisible() && properties->isEnabled() ? u": プロパティ"_s : u": -"_s);
        }
        printButton(dialog)->click();
    });
    click("CmdBtn_Prin");
    EXPECT_EQ(chosen, PrivateCups::A5Queue()) << "the printer there is now";
    EXPECT_EQ(shown.join(u" / "_s).toStdString(), "A5: プロパティ / PDF ファイルに出力: - / A5: プロパティ");
    // Printed on that printer's own paper.
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    ASSERT_TRUE(cups->WaitForJobs());
    ASSERT_EQ(cups->Jobs(PrivateCups::A5Queue()).size(), a5JobsBefore + 1);
    const QString text = pdfInfo(cups->JobFile(PrivateCups::A5Queue()));
    EXPECT_TRUE(text.contains(u"(A5)"_s)) << text.toStdString();
}

TEST_F(Fom_ReportViewerCupsTest, ALongPrintShowsItsProgressAndACancelledOneSendsNothing) {
    const struct {
        const char* name;
        bool cancel;
    } cases[] = {{"printed", false}, {"cancelled", true}};
    // Work files present before the test are ignored when comparing at the end.
    const QStringList workFilesBefore = printWorkFiles();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        ASSERT_TRUE(cups->WaitForJobs());
        jobsBefore = cups->Jobs().size();
        // 1800 rows are enough pages for the progress window, as asserted just below.
        ASSERT_EQ(open(report(1800), u"出納帳"_s), 2);
        const int pages = viewer->PageCount();
        ASSERT_TRUE(PrintProgress::ShowsFor(pages));
        std::unique_ptr<ProgressWatch> watch;
        whenShown<QPrintDialog>([&](QPrintDialog* dialog) {
            // The watch is made only when 印刷 is pressed, so it looks for the window of the print
            // itself.
            watch = std::make_unique<ProgressWatch>(c.cancel);
            printButton(dialog)->click();
        });
        click("CmdBtn_Prin");
        // The watch must exist and must have seen the window.
        ASSERT_TRUE(watch && watch->shown);
        EXPECT_EQ(watch->title, u"印刷"_s);
        EXPECT_TRUE(progressLabel(u"「出納帳」を印刷しています。"_s, pages).match(watch->label).hasMatch())
            << watch->label.toStdString();
        EXPECT_FALSE(progressWindowOpen());
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        ASSERT_TRUE(cups->WaitForJobs());
        if (c.cancel) {
            // Cancelled, nothing reaches the queue.
            EXPECT_EQ(newJobs().size(), 0u) << "a cancelled print sends nothing";
        } else {
            ASSERT_EQ(newJobs().size(), 1u);
            EXPECT_EQ(pdfPages(cups->JobFile()), pages);
        }
        viewer.reset();
    }
    // No work file of a job is left in the temporary folder.
    EXPECT_EQ(printWorkFiles(), workFilesBefore);
}

TEST_F(Fom_ReportViewerCupsTest, APrintThatCannotBeMadeSaysSoAndSendsNothing) {
    const struct {
        const char* name;
        // Otherwise TMPDIR names a folder that does not exist.
        bool fullDisk; // else a temporary folder that is not there
        const char16_t* told;
    } cases[] = {
        {"no temporary folder", false,
         u"警告|「収支決算書」の印刷をプリンター「A4」で始められませんでした。"},
        {"a full temporary folder", true,
         u"警告|「収支決算書」の印刷データを作れなかったため、プリンター「A4」に送りませんでした。\n"
         u"ディスクの空き容量が足りません。"},
    };
    // TMPDIR is saved before the loop and put back right after each print.
    const QByteArray tmpdir = qgetenv("TMPDIR");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        ASSERT_EQ(open(report(120), u"収支決算書"_s), 2);
        SmallDisk disk(256 * 1024);
        if (c.fullDisk && !disk.isMounted()) KM_SKIP_OR_FAIL(disk.why().toStdString());
        // Points TMPDIR at the full small disk or at a folder that was never made, so the job's
        // data cannot be written.
        qputenv("TMPDIR",
                c.fullDisk ? QFile::encodeName(disk.path()) : QFile::encodeName(files.filePath(u"gone"_s)));
        // The disk is filled after TMPDIR points to it and before the print.
        if (c.fullDisk) disk.fillLeaving(0);
        print();
        if (tmpdir.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmpdir);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0], QString::fromUtf16(c.told));
        ASSERT_TRUE(cups->WaitForJobs());
        EXPECT_EQ(newJobs().size(), 0u);
        // On the full disk only the filler remains: the failed work file is gone.
        if (c.fullDisk) {
            EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"filler"_s})
                << "no work file is left";
        }
        // The preview draws on as before.
        EXPECT_EQ(viewer->PaperSize(), QSize(794, 1123));
        viewer.reset();
    }
}

} // namespace

namespace {

TEST(PrinterObjectCopyTest, ACopyKeepsThePaperMarginsFileAndNameAndLeavesTheOriginalAlone) {
    EnsureWidgetApp();
    // 8.27 × 11.69 inches is A4.
    const auto original = PrinterObject::PdfPrinter(QSizeF(8.27, 11.69));
    QPrinter& printer = *original->Printer();
    printer.setOutputFileName(u"/tmp/報告.pdf"_s);
    printer.setPageOrientation(QPageLayout::Landscape);
    // 3.53 mm margins, landscape, an output file and a document name are set, so the copy has each
    // to keep.
    printer.setPageMargins(QMarginsF(3.53, 3.53, 3.53, 3.53), QPageLayout::Millimeter);
    printer.setDocName(u"会員名簿"_s);
    const auto copy = original->Copy();
    ASSERT_NE(copy->Printer(), nullptr);
    EXPECT_EQ(copy->Printer()->outputFileName(), u"/tmp/報告.pdf"_s);
    EXPECT_EQ(copy->Printer()->pageLayout(), printer.pageLayout());
    EXPECT_EQ(copy->Printer()->docName(), u"会員名簿"_s);

    // What a dialog then chooses on the copy stays there.
    PrinterObject::SetPdfSheet(*copy->Printer(), QSizeF(8.4, 11.88));
    copy->Printer()->setOutputFileName(u"/tmp/別の名前.pdf"_s);
    EXPECT_EQ(printer.outputFileName(), u"/tmp/報告.pdf"_s);
    EXPECT_NEAR(printer.pageLayout().margins(QPageLayout::Millimeter).left(), 3.53, 0.01);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);

    // A printer object with no printer copies to one with none.
    EXPECT_EQ(PrinterObject(nullptr).Copy()->Printer(), nullptr) << "no printer, no printer";
}

} // namespace
