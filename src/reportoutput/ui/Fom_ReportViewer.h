#pragma once
// The report preview "プレビュー": shows a finished report page by page at actual size or
// as a whole page, prints it, and writes it to a workbook or a CSV file. Every report
// takes the same road: the report menu has a builder fill a Cls_CellMatrix, hands it over
// with SetCellMatrix, and runs the preview by the dialog protocol (SetOwnerExtent,
// DialogForm::Run). The preview returns nothing to its opener.
//
// Loading binds the page renderer to the current printer (an A4 sheet stands in when no
// printer is installed) and to a hidden picture the size of the page, fits the matrix's
// canvas to the page less twice its margins, grows the wrapping rows and counts the pages;
// page breaks therefore follow the printer that is current when the preview opens, and a
// print on another paper or orientation is laid out afresh as a preview on it would be: the
// one report held is laid out on that page for the print alone and then given the preview's
// layout back (Cls_CellMatrix::SwapLayout), so that no second copy of it is kept. The page
// is the paper, or for a report wider than the paper's canvas a larger page of the paper's
// proportions that holds every column, printed shrunk onto the paper (PageOnSheet). A page is
// drawn into the hidden picture once per page change; zooming, scrolling and resizing only
// copy it into the view.
//
// What outlives a closing for the rest of the run: the matrix (until the next
// SetCellMatrix), the window's place and size, the zoom chosen and the owner's extent.
// Window places are twips; the pictures and page measures are display pixels.
// All member functions are to be called from the main thread only.

#include "dialogs/DialogForm.h"
#include "reportoutput/CellMatrixCell.h"
#include "reportoutput/Cls_CellMatrix.h"
#include "reportoutput/PageOnSheet.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Cls_Painter;
class PictureBox;
class PrinterObject;
class QLabel;
class QPrinter;
class QPushButton;
class QScrollBar;

class Fom_ReportViewer : public DialogForm {
    Q_OBJECT
public:
    /// What the file dialog is asked for.
    struct FileChoice {
        QString Title;
        QString Folder;        ///< where the dialog starts
        QString Filter;        ///< "description(pattern)"
        QString DefaultSuffix; ///< added to a name typed without one
    };
    /// The system services the preview uses, replaceable as a whole (tests stand in for the
    /// printer and the dialogs); DefaultServices() gives the system's own.
    struct Services {
        std::function<bool()> IsPrinterReady;
        /// The printer object of the system's current printer.
        std::function<std::unique_ptr<PrinterObject>()> CurrentPrinter;
        /// The print dialog on the printer (page range 1 to i_loPageCount, copies, printer,
        /// orientation, duplex chosen into it); true when the user chose to print. Beside the
        /// installed printers it offers output to a PDF file, named i_rstPdfPath unless the
        /// printer already names one; a PDF printer comes with that entry chosen.
        std::function<bool(QWidget* i_obOwner, QPrinter& io_rPrinter, int32_t i_loPageCount,
                           const QString& i_rstPdfPath)>
            ChoosePrint;
        /// The name of the file to write, asking before an existing file is replaced; nullopt
        /// when cancelled.
        std::function<std::optional<QString>(QWidget* i_obOwner, const FileChoice& i_rChoice)> ChooseFile;
    };
    static Services DefaultServices();
    static void SetServices(const Services& i_rServices);

    explicit Fom_ReportViewer(QWidget* i_obOwner = nullptr);
    ~Fom_ReportViewer() override;

    /// Keeps the filled report for the next loading, and after the window closes until the
    /// next call. The preview changes it only by its canvas and the heights of wrapping rows.
    /// Always 0.
    int SetCellMatrix(std::shared_ptr<Cls_CellMatrix> o_rCellMatrix);
    /// The report's name: the print job's name and the name of the PDF file the print
    /// dialog offers; kept like the matrix. "帳票" until an opener names it.
    void SetReportName(const QString& i_rstName);

    // --- what the window shows, for its opener's tests ---
    /// Pages of the report as counted on loading.
    int32_t PageCount() const { return m_loPageNum; }
    /// The report shown (kept until the next SetCellMatrix).
    std::shared_ptr<const Cls_CellMatrix> CellMatrix() const { return m_matrix; }
    /// The report's name as its opener gave it (after SetReportName's cleaning).
    static QString ReportName();
    /// The page shown, from 0.
    int32_t CurrentPage() const { return m_loCurrentPage; }
    /// True while the whole page is shown, false at actual size.
    bool IsWholePage() const;
    /// The zoom rate of the whole-page view.
    float FitRate() const { return m_snFitRate; }
    /// Where the page stands in the view (pixels of the view's canvas).
    QRectF ViewRect() const { return m_viewRect; }
    /// The page in display pixels: the paper, or the larger page of its proportions that a
    /// report wider than the paper's canvas is laid out on.
    QSize PaperSize() const { return QSize(m_loPaperWidth, m_loPaperHeight); }
    /// The paper in inches as its size defines it (A4: 210 x 297 mm), unrounded: the sheet
    /// of a PDF of the pages.
    QSizeF PaperInches() const { return m_paperInches; }

protected:
    bool Load() override;
    void PlaceOnLoad() override;
    void done(int i_inResult) override;
    bool event(QEvent* i_obEvent) override;
    void showEvent(QShowEvent* i_obEvent) override;
    void resizeEvent(QResizeEvent* i_obEvent) override;
    /// The wheel scrolls the page shown at actual size, up and down (with Shift, or a
    /// sideways wheel, left and right).
    void wheelEvent(QWheelEvent* i_obEvent) override;
    bool eventFilter(QObject* i_obWatched, QEvent* i_obEvent) override;

private:
    void CmdBtn_Csv_Click();
    void CmdBtn_Excel_Click();
    void CmdBtn_Prin_Click();
    void CmdBtn_PreviousPage_Click();
    void CmdBtn_NextPage_Click();
    void CmdBtn_RateChanger_Click();
    void ScrollBar_Change();
    void Form_Resize();

    void RefreshPageButtons();
    /// Names the columns of the laid-out report that lie past its page's canvas
    /// (Cls_CellMatrix::ColumnsPastCanvas): those that even a page shrunk onto the paper as far
    /// as it is read cannot hold; nothing when there are none. Once per loading for the preview,
    /// as soon as it is shown so that the notice stands over it, and for a print laid out on
    /// another paper or orientation.
    void TellColumnsPastPaper(const QStringList& i_rColumns, bool i_blPrintOnly);
    void ShowPage();
    void PaintView(float i_snX, float i_snY);
    int InitPaper();
    int InqFitRate(float& o_rsnRate) const;
    int LayoutView(bool i_blWholePage);
    /// The file outputs' shared steps around the writer; i_blExcel picks the workbook.
    void OutputFile(bool i_blExcel);
    /// The folder the CSV, workbook and PDF outputs start in: the folder of the file chosen
    /// last, else the desktop, else the home folder.
    static QString OfferedFolder();
    /// Remembers the folder of a file the user chose to write (a PDF, CSV or workbook), so
    /// that every output next offers it.
    static void RememberFolderOf(const QString& i_rstPath);
    /// The PDF file the print dialog offers: the report's name in the offered folder.
    static QString OfferedPdfPath();
    /// The report laid out on another page for as long as it lives; the preview's layout
    /// comes back when it goes.
    class OtherPageLayout;
    /// The report as laid out for a print: the page its pages are laid out on, and for a page
    /// other than the preview's, the report laid out on it until OtherPage goes.
    struct PrintLayout {
        QSize Page;
        std::unique_ptr<OtherPageLayout> OtherPage; ///< none for the preview's own pages
        bool AsPreviewed() const { return !OtherPage; }
    };
    /// The preview's layout.
    PrintLayout PreviewLayout() const;
    /// The layout a preview on the printer's paper and orientation would show: the preview's
    /// own where its page would be the same; else the report laid out afresh on that paper's
    /// page (PageOnSheet::PageForReport), its rows fitted and its pages counted as on loading.
    PrintLayout LayoutFor(PrinterObject& i_rPrinter);
    /// The pages (from 0) of i_loPageNum that the printer's range chooses.
    static std::vector<int32_t> ChosenPages(const QPrinter& i_rPrinter, int32_t i_loPageNum);
    /// Where pages laid out on i_rPage stand on the sheet of the printer the painter is bound
    /// to: as laid out, or shrunk to fit a smaller sheet (PageOnSheet).
    PageOnSheet::Placement PlacePagesOnSheet(const QSize& i_rPage) const;
    /// How drawing the pages on a printer ended.
    enum class PrintEnd {
        Printed,    ///< every page drawn
        Cancelled,  ///< the user stopped it at the progress window
        NotStarted, ///< the printer refused to begin (no page drawn)
    };
    /// Draws the pages of the layout on the printer, then binds the page renderer to this
    /// window's printer again. More than a few pages show their progress and can be
    /// cancelled (PrintProgress); i_blPdf names the output there.
    PrintEnd PrintPages(PrinterObject& i_rPrinter, const PrintLayout& i_rLayout,
                        const std::vector<int32_t>& i_raPages, bool i_blPdf);
    /// Prints the pages on the printer's queue, which becomes this window's printer: drawn
    /// into a job file that goes to the queue only whole (PrintJobFile), with the print
    /// system's answer told when the job did not go or waits on a stopped printer.
    /// The preview's own layout is back before anything is told. The columns the print leaves
    /// out (i_rLeftOut, a print on another paper) are told once the queue took the job.
    void PrintOnQueue(std::unique_ptr<PrinterObject> i_obPrinter, PrintLayout i_layout,
                      const std::vector<int32_t>& i_raPages, const QStringList& i_rLeftOut = {});
    /// Writes the pages to the PDF file the PDF printer names, through a work file that
    /// takes the file's place only when complete; a failure is told, and a cancelled output
    /// leaves the file of that name as it was.
    void PrintPdf(PrinterObject& i_rPdf, const PrintLayout& i_rLayout, const std::vector<int32_t>& i_raPages);
    /// Binds the page renderer to the printer and this window's page picture.
    void BindPainter(PrinterObject* i_obPrinter);
    /// Drops the page renderer's painter when it is still the one this window made.
    void ReleasePainter();

    QPushButton* addButton(const char* i_stName, const QString& i_rstCaption, int32_t i_loLeft,
                           int32_t i_loTop, int32_t i_loWidth, int32_t i_loHeight);

    QLabel* m_lblPage;
    QPushButton* m_cmdCsv;
    QPushButton* m_cmdExcel;
    QPushButton* m_cmdPrin;
    QPushButton* m_cmdPreviousPage;
    QPushButton* m_cmdNextPage;
    QPushButton* m_cmdRateChanger;
    QPushButton* m_cmdCancel;
    PictureBox* m_pctView;
    PictureBox* m_pctReport;
    QScrollBar* m_vscView;
    QScrollBar* m_hscView;

    std::shared_ptr<Cls_CellMatrix> m_matrix;
    /// The report's layout as handed over, its rows not yet fitted: what a print on another
    /// paper or orientation is laid out from (the rows' heights only, not the cells).
    Cls_CellMatrix::Layout m_unfitted;
    std::unique_ptr<PrinterObject> m_printer;
    Cls_Painter* m_painter = nullptr; ///< the page renderer's painter this window made
    bool m_blLoaded = false;
    /// The columns the loaded preview leaves out, until the user is told of them.
    QStringList m_columnsToTell;

    float m_snFitRate = 1;
    int32_t m_loPageNum = 0;
    int32_t m_loCurrentPage = 0;
    bool m_blPageDrawn = false;
    int32_t m_loCanvasWidth = 0;
    int32_t m_loCanvasHeight = 0;
    int32_t m_loLeftMargin = 0;
    int32_t m_loTopMargin = 0;
    int32_t m_loPaperWidth = 0;
    int32_t m_loPaperHeight = 0;
    QSizeF m_paperInches;
    QRectF m_viewRect;
    CellMatrixCellArray m_cells;
};
