// 印刷 without a printer, through Qt's own print dialog: the PDF entry is there and chosen,
// with the report's name in the output folder; the file written holds the preview's pages
// (the same rows on the same pages, read back with pdftotext). And what the user sees when
// a PDF, CSV or workbook cannot be written: the reason, and the old file kept byte for byte.

#include "reportoutput/ui/Fom_ReportViewer.h"

#include "FramedReport.h"
#include "platform/forms/JapaneseFonts.h"
#include "platform/forms/MsgBox.h"
#include "platform/Mdl_Registory.h"
#include "reportoutput/Cls_CellMatrix.h"
#include "reportoutput/ui/Mdl_Printer.h"
#include "reportoutput/ui/PdfOutputFile.h"
#include "reportoutput/ui/PrinterObject.h"
#include "support/SmallDisk.h"
#include "support/WidgetTestApp.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLockFile>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <set>
#include <sys/mount.h>

using namespace Qt::StringLiterals;

namespace {

// A framed table of `rows` rows: a row number, "献金" and an amount of 1,000 yen times the
// number, each a single word, so that a page's words are exactly its cells' texts.
std::shared_ptr<Cls_CellMatrix> report(int rows) {
    return framedReport(rows, 3);
}

QByteArray bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(content), content.size());
}

// The words of one page of the PDF, as pdftotext reads them. The file's font maps some
// ideographs to their compatibility forms (金 as ⾦), which NFKC puts back.
std::multiset<QString> pdfWords(const QString& pdf, int page) {
    QProcess text;
    text.start(QStandardPaths::findExecutable(u"pdftotext"_s),
               {u"-f"_s, QString::number(page), u"-l"_s, QString::number(page), u"-layout"_s, pdf, u"-"_s});
    if (!text.waitForFinished(30000)) return {};
    const QString words =
        QString::fromUtf8(text.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    std::multiset<QString> found;
    for (const QString& word : words.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts))
        found.insert(word);
    return found;
}

// The pages of a PDF as pdfinfo counts them.
int pdfPages(const QString& pdf) {
    QProcess info;
    info.start(QStandardPaths::findExecutable(u"pdfinfo"_s), {pdf});
    if (!info.waitForFinished(30000)) return -1;
    const QRegularExpressionMatch pages =
        QRegularExpression(u"Pages:\\s+(\\d+)"_s).match(QString::fromUtf8(info.readAllStandardOutput()));
    return pages.hasMatch() ? pages.captured(1).toInt() : -1;
}

// The words the preview draws on a page: the texts of its cells.
std::multiset<QString> previewWords(const Cls_CellMatrix& matrix, int page) {
    CellMatrixCellArray cells;
    std::multiset<QString> words;
    if (matrix.InqPageCellArray(cells, page) != 0) return words;
    for (const CellMatrixCell& cell : cells) {
        const QString text = Mdl_Printer::CellText(cell.Value, cell.Format);
        if (!text.isEmpty()) words.insert(text);
    }
    return words;
}

// Runs the action on the modal dialog of type T once it shows, while the caller's own
// modal loop runs; the dialog is rejected if the action leaves it open.
template <class T> void whenShown(std::function<void(T*)> i_action, int i_tries = 200) {
    QTimer::singleShot(10, [i_action, i_tries] {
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

QPushButton* printButton(QPrintDialog* dialog) {
    auto* box = dialog->findChild<QDialogButtonBox*>();
    return box ? box->button(QDialogButtonBox::Ok) : nullptr;
}

class Fom_ReportViewerPrintTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        EnsureWidgetApp();
        InstallJapaneseFontSubstitutes();
    }
    void SetUp() override {
        ASSERT_TRUE(files.isValid() && settings.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
        const QString ini = Mdl_Registory::SettingsFilePath();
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
        MsgBox::SetResponder([this](const QString& title, const QString& prompt, int) {
            messages << title + u'|' + prompt;
            return int(MsgBox::Ok);
        });
    }
    void TearDown() override {
        viewer.reset();
        Fom_ReportViewer::SetServices(Fom_ReportViewer::DefaultServices());
        Fom_ReportViewer().SetCellMatrix(nullptr);
        MsgBox::SetResponder({});
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString());
    }

    int open(std::shared_ptr<Cls_CellMatrix> m, const QString& name = u"会計報告書（簡易）"_s) {
        viewer = std::make_unique<Fom_ReportViewer>();
        viewer->SetCellMatrix(std::move(m));
        viewer->SetReportName(name);
        return viewer->LoadForm();
    }
    void click(const char* name) { viewer->findChild<QPushButton*>(QString::fromLatin1(name))->click(); }
    // The print dialog stands in: it names the file, as a user would in Qt's dialog.
    void printTo(const QString& path) {
        Fom_ReportViewer::Services s = Fom_ReportViewer::DefaultServices();
        s.IsPrinterReady = [] { return false; };
        s.CurrentPrinter = [] { return std::make_unique<PrinterObject>(nullptr); };
        s.ChoosePrint = [path](QWidget*, QPrinter& printer, int32_t, const QString&) {
            printer.setOutputFileName(path);
            return true;
        };
        s.ChooseFile = [path](QWidget*, const Fom_ReportViewer::FileChoice&) { return std::optional(path); };
        Fom_ReportViewer::SetServices(s);
    }

    QTemporaryDir files, settings;
    std::unique_ptr<Fom_ReportViewer> viewer;
    QString chosenFile;
    QStringList messages;
};

TEST_F(Fom_ReportViewerPrintTest, TheRealPrintDialogOffersAPdfFileAndThePdfHoldsThePreviewsPages) {
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty() ||
        QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty())
        GTEST_SKIP() << "poppler-utils missing";
    ASSERT_EQ(Mdl_Registory::SetExcelFolder(files.path()), 0);
    ASSERT_EQ(open(report(120)), 2);
    ASSERT_EQ(viewer->PageCount(), 3);
    const QString expected = QDir(files.path()).filePath(u"会計報告書（簡易）.pdf"_s);

    QString entries, chosen, fileName, printCaption;
    bool fileBoxEnabled = false, propertiesShown = true;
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

    EXPECT_TRUE(entries.endsWith(u"PDF ファイルに出力"_s)) << entries.toStdString();
    EXPECT_EQ(chosen, u"PDF ファイルに出力"_s);
    EXPECT_EQ(fileName, expected);
    EXPECT_TRUE(fileBoxEnabled);
    EXPECT_EQ(printCaption.toStdString(), "印刷(&P)");
    EXPECT_FALSE(propertiesShown) << "a printer's paper and margins do not apply to the PDF";
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();

    // Same pages, and on each page exactly the preview's words: the same rows, broken alike.
    ASSERT_EQ(pdfPages(expected), viewer->PageCount());
    for (int page = 0; page < viewer->PageCount(); ++page) {
        SCOPED_TRACE(page);
        const std::multiset<QString> preview = previewWords(*viewer->CellMatrix(), page);
        ASSERT_FALSE(preview.empty());
        EXPECT_EQ(pdfWords(expected, page + 1), preview);
    }
    // No work file is left beside it.
    EXPECT_EQ(QDir(files.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{u"会計報告書（簡易）.pdf"_s});
}

TEST_F(Fom_ReportViewerPrintTest, ThePdfKeepsThePreviewsSheetAfterThePrinterPropertiesAreConfirmed) {
    if (QStandardPaths::findExecutable(u"pdfinfo"_s).isEmpty()) GTEST_SKIP() << "poppler-utils missing";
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
        dialog->findChild<QAbstractButton*>(u"properties"_s)->click();
        printButton(dialog)->click();
    });
    click("CmdBtn_Prin");
    EXPECT_EQ(propertiesShown.toStdString(), "プリンタのプロパティ");
    // The preview's sheet: A4.
    QProcess info;
    info.start(QStandardPaths::findExecutable(u"pdfinfo"_s), {path});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QRegularExpression(u"Page size:\\s+595 x 842 pts \\(A4\\)"_s)))
        << text.toStdString();
    EXPECT_EQ(pdfPages(path), viewer->PageCount());
}

TEST_F(Fom_ReportViewerPrintTest, WithoutAnOutputFolderThePdfIsOfferedInTheHomeFolderOrTheDesktop) {
    ASSERT_EQ(open(report(3), u"受領報告書"_s), 2);
    QString fileName;
    whenShown<QPrintDialog>([&](QPrintDialog* dialog) {
        fileName = dialog->findChild<QLineEdit*>(u"filename"_s)->text();
        dialog->reject();
    });
    click("CmdBtn_Prin");
    EXPECT_EQ(QFileInfo(fileName).fileName(), u"受領報告書.pdf"_s);
    const QString folder = QFileInfo(fileName).path();
    EXPECT_TRUE(folder == QDir::homePath() ||
                folder == QStandardPaths::writableLocation(QStandardPaths::DesktopLocation))
        << fileName.toStdString();
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Fom_ReportViewerPrintTest, ThroughTheRealDialogAFullDiskKeepsTheOldPdfAndSaysWhy) {
    SmallDisk disk(256 * 1024);
    if (!disk.isMounted()) GTEST_SKIP() << disk.why().toStdString();
    ASSERT_EQ(Mdl_Registory::SetExcelFolder(disk.path()), 0);
    const QString path = disk.filePath(u"会計報告書（簡易）.pdf"_s);
    const QByteArray old = "%PDF-1.4 the report printed last month";
    writeFile(path, old);
    disk.fillLeaving(0);
    ASSERT_EQ(open(report(120)), 2);
    QStringList filesWhenTold;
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
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0],
              u"警告|%1 は\n書き込めませんでした。\nディスクの空き容量が足りません。"_s.arg(path));
    EXPECT_EQ(bytes(path), old);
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
        SmallDisk disk(256 * 1024);
        if (!disk.isMounted()) GTEST_SKIP() << disk.why().toStdString();
        const QString name = c.output == Output::Pdf   ? u"帳票.pdf"_s
                             : c.output == Output::Csv ? u"帳票.csv"_s
                                                       : u"帳票.xlsx"_s;
        const QString path = disk.filePath(name);
        const QByteArray old = "last month's report, to be kept";
        writeFile(path, old);
        std::unique_ptr<QLockFile> held;
        switch (c.place) {
        case Place::ReadOnlyFolder:
            ASSERT_EQ(::mount("tmpfs", QFile::encodeName(disk.path()).constData(), "tmpfs",
                              MS_REMOUNT | MS_RDONLY, nullptr),
                      0);
            break;
        case Place::FullDisk:
            disk.fillLeaving(0);
            break;
        case Place::HeldFile:
            held = std::make_unique<QLockFile>(path + u".lock"_s);
            ASSERT_TRUE(held->tryLock(0));
            break;
        }
        messages.clear();
        printTo(path);
        ASSERT_EQ(open(report(120)), 2);
        click(c.output == Output::Pdf   ? "CmdBtn_Prin"
              : c.output == Output::Csv ? "CmdBtn_Csv"
                                        : "CmdBtn_Excel");

        const QString warning = u"警告|"_s + path + u" は\n"_s + QString::fromUtf16(c.told);
        EXPECT_EQ(messages.last(), warning) << messages.join(u"\n--\n"_s).toStdString();
        EXPECT_EQ(bytes(path), old);
        QStringList left = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        left.removeAll(u"filler"_s);
        left.removeAll(name + u".lock"_s);
        EXPECT_EQ(left, QStringList{name}) << "no work file is left beside it";
        held.reset();
        viewer.reset();
    }
}

TEST_F(Fom_ReportViewerPrintTest, APdfIsCompleteOnlyWithItsCrossReferenceAndEndMark) {
    const QString path = QDir(files.path()).filePath(u"whole.pdf"_s);
    printTo(path);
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
        const auto pdf = PrinterObject::PdfPrinter(inches);
        QPrinter& printer = *pdf->Printer();
        // As a properties dialog may leave it.
        printer.setPageSize(QPageSize(QPageSize::Letter));
        printer.setPageOrientation(QPageLayout::Landscape);
        printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        PrinterObject::SetPdfSheet(printer, inches);
        const QRectF full = printer.pageLayout().fullRect(QPageLayout::Inch);
        EXPECT_NEAR(full.width(), inches.width(), 0.01);
        EXPECT_NEAR(full.height(), inches.height(), 0.01);
        EXPECT_EQ(printer.pageLayout().margins(), QMarginsF(0, 0, 0, 0));
    }
}

} // namespace
