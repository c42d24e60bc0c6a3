#include "reportoutput/ui/Fom_ReportViewer.h"

#include "platform/forms/Forms.h"
#include "platform/forms/HourglassCursor.h"
#include "platform/forms/JapaneseFonts.h"
#include "platform/forms/JapaneseQtTexts.h"
#include "platform/forms/Mdl_Ado_Placement.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/PictureBox.h"
#include "platform/gdi/ColorRef.h"
#include "platform/Mdl_Misc_Files.h"
#include "platform/Mdl_Registory.h"
#include "reportoutput/Cls_CellMatrix.h"
#include "reportoutput/Mdl_CSV.h"
#include "reportoutput/ui/Mdl_Excel.h"
#include "reportoutput/ui/Mdl_Printer.h"
#include "reportoutput/ui/PdfOutputFile.h"
#include "reportoutput/ui/PrinterObject.h"
#include "reportoutput/ui/PrintJobFile.h"
#include "reportoutput/ui/PrintJobRefusal.h"
#include "reportoutput/ui/PrintProgress.h"
#include "reportoutput/ui/ReportPrintDialog.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const QString ButtonFontName = JapaneseFonts::PGothic;
constexpr double ButtonFontSize = 11.25;

// The window as designed, and the least inner size it may be given (twips).
constexpr int32_t DesignWidth = 10695;
constexpr int32_t DesignHeight = 8055;
constexpr int32_t MinimumWidth = 10470;
constexpr int32_t MinimumHeight = 1560;
// Where and how large the first opening in a run shows the window (twips, frame included).
constexpr int32_t InitialWidth = 12315;
constexpr int32_t InitialHeight = 8460;

constexpr int32_t ViewBackColor = gdi::ColorRef::Rgb(0x60, 0x60, 0x60);
// The page picture is paper: white whatever the desktop's colours, as the black text and
// lines drawn on it need.
constexpr int32_t PaperColor = gdi::ColorRef::Rgb(0xFF, 0xFF, 0xFF);
constexpr int32_t Black = gdi::ColorRef::Rgb(0, 0, 0);

const QString FileDialogTitle = QStringLiteral("ファイルを指定してください");

// Keys of what the window keeps for the run in its dialog store.
const QString WidthKey = QStringLiteral("Width");
const QString HeightKey = QStringLiteral("Height");
const QString FrameWidthKey = QStringLiteral("FrameWidth");
const QString FrameHeightKey = QStringLiteral("FrameHeight");
const QString WholePageKey = QStringLiteral("WholePage");

std::shared_ptr<Cls_CellMatrix>& runMatrix() {
    static std::shared_ptr<Cls_CellMatrix> matrix;
    return matrix;
}

const QString DefaultReportName = QStringLiteral("帳票");

QString& runReportName() {
    static QString name = DefaultReportName;
    return name;
}

Fom_ReportViewer::Services& services() {
    static Fom_ReportViewer::Services s = Fom_ReportViewer::DefaultServices();
    return s;
}

int32_t nearest(double value) {
    return int32_t(std::nearbyint(value));
}

// A number as the page label writes it: a blank where a minus sign would stand.
QString signedNumber(int32_t value) {
    return value < 0 ? QString::number(value) : QLatin1Char(' ') + QString::number(value);
}

// A shrunk copy of part of the page in which every pixel is the darkest of the pixels it
// stands for, channel by channel, so that one-pixel lines and thin strokes stay visible in
// the whole-page view however far the page is shrunk.
QImage shrinkKeepingInk(const QImage& i_rSource, const QRect& i_rSourceRect, const QSize& i_rSize) {
    const QImage source = i_rSource.convertToFormat(QImage::Format_RGB32);
    QImage shrunk(i_rSize, QImage::Format_RGB32);
    shrunk.fill(Qt::white);
    const int width = i_rSize.width();
    const int height = i_rSize.height();
    if (width <= 0 || height <= 0 || i_rSourceRect.isEmpty()) return shrunk;
    const double scaleX = double(i_rSourceRect.width()) / width;
    const double scaleY = double(i_rSourceRect.height()) / height;
    std::vector<int> columnStart(size_t(width) + 1);
    for (int x = 0; x <= width; ++x) {
        columnStart[size_t(x)] =
            i_rSourceRect.left() + std::min(i_rSourceRect.width(), int(std::floor(x * scaleX)));
    }
    for (int y = 0; y < height; ++y) {
        const int top = i_rSourceRect.top() + int(std::floor(y * scaleY));
        const int bottom =
            std::max(top + 1, i_rSourceRect.top() +
                                  std::min(i_rSourceRect.height(), int(std::floor((y + 1) * scaleY))));
        auto* out = reinterpret_cast<QRgb*>(shrunk.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int left = columnStart[size_t(x)];
            const int right = std::max(left + 1, columnStart[size_t(x) + 1]);
            int red = 255, green = 255, blue = 255;
            for (int sy = top; sy < bottom; ++sy) {
                const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(sy));
                for (int sx = left; sx < right; ++sx) {
                    const QRgb p = in[sx];
                    red = std::min(red, qRed(p));
                    green = std::min(green, qGreen(p));
                    blue = std::min(blue, qBlue(p));
                }
            }
            out[x] = qRgb(red, green, blue);
        }
    }
    return shrunk;
}

// The steps every file output takes around its writer: a file another program holds is not
// touched; otherwise the writer runs and its failure (the reason, empty when it wrote the
// file or had nothing to write) is told with the path, so that nobody takes an old file or
// its absence for the report.
void writeUserFile(QWidget* i_obOwner, const QString& i_rstPath, const std::function<QString()>& i_rWrite) {
    if (Mdl_Misc::IsFileExist(i_rstPath) && Mdl_Misc::IsFileLocked(i_rstPath)) {
        MsgBox::Warning(i_obOwner, i_rstPath + QStringLiteral(" は\n他のアプリケーションが使用中です"));
        return;
    }
    const QString failure = i_rWrite();
    if (!failure.isEmpty())
        MsgBox::Warning(i_obOwner, i_rstPath + QStringLiteral(" は\n書き込めませんでした。\n") + failure);
}

std::optional<QString> standardFileChooser(QWidget* i_obOwner,
                                           const Fom_ReportViewer::FileChoice& i_rChoice) {
    QFileDialog dialog(i_obOwner, i_rChoice.Title, i_rChoice.Folder);
    ShowJapaneseFileDetails(&dialog);
    // A name of a file that does not exist yet is taken; an existing one is asked about.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(i_rChoice.Filter);
    dialog.setDefaultSuffix(i_rChoice.DefaultSuffix);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    return files.first();
}

} // namespace

Fom_ReportViewer::Services Fom_ReportViewer::DefaultServices() {
    Services s;
    s.IsPrinterReady = [] { return Mdl_Printer::IsPrinterReady(); };
    s.CurrentPrinter = [] { return std::make_unique<PrinterObject>(); };
    s.ChoosePrint = ReportPrintDialog::Choose;
    s.ChooseFile = standardFileChooser;
    return s;
}

void Fom_ReportViewer::SetServices(const Services& i_rServices) {
    services() = i_rServices;
}

Fom_ReportViewer::Fom_ReportViewer(QWidget* i_obOwner) : DialogForm(i_obOwner) {
    setObjectName(QStringLiteral("Fom_ReportViewer"));
    setWindowTitle(QStringLiteral("プレビュー"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    resize(Forms::TwipsToPixelsX(DesignWidth), Forms::TwipsToPixelsY(DesignHeight));
    // Smaller than this the buttons would cover each other and the view would vanish.
    setMinimumSize(Forms::TwipsToPixelsX(MinimumWidth), Forms::TwipsToPixelsY(MinimumHeight));
    setSizeGripEnabled(true);

    const QFont buttonFont = Forms::MakeFont(ButtonFontName, ButtonFontSize, true);
    m_lblPage = new QLabel(QStringLiteral("XX ／XX ページ"), this);
    m_lblPage->setObjectName(QStringLiteral("Lbl_Page"));
    m_lblPage->setFont(buttonFont);
    Forms::PlaceTwips(m_lblPage, 120, 175, 1860, 270);

    m_cmdCsv = addButton("CmdBtn_Csv", QStringLiteral("CSV出力"), 2040, 60, 1110, 465);
    m_cmdExcel = addButton("CmdBtn_Excel", QStringLiteral("Excel出力"), 3165, 58, 1260, 465);
    m_cmdPrin = addButton("CmdBtn_Prin", QStringLiteral("印刷"), 4440, 58, 915, 464);
    m_cmdPreviousPage = addButton("CmdBtn_PreviousPage", QStringLiteral("前ページ"), 5520, 58, 1065, 465);
    m_cmdNextPage = addButton("CmdBtn_NextPage", QStringLiteral("次ページ"), 6600, 58, 1080, 465);
    m_cmdRateChanger = addButton("CmdBtn_RateChanger", QStringLiteral("拡大／全体"), 7830, 58, 1380, 464);
    m_cmdCancel = addButton("CmdBtn_Cancel", QStringLiteral("閉じる"), 9360, 58, 1080, 464);

    m_pctView = new PictureBox(this);
    m_pctView->setObjectName(QStringLiteral("PctBox_View"));
    m_pctView->SetBorderStyle(1);
    m_pctView->SetBackColor(ViewBackColor);
    Forms::PlaceTwips(m_pctView, 0, 600, 10455, 7215);

    m_pctReport = new PictureBox(this);
    m_pctReport->setObjectName(QStringLiteral("PctBox_Report"));
    m_pctReport->SetBorderStyle(0);
    m_pctReport->hide();
    m_pctReport->SetBackColor(PaperColor);
    m_pctReport->SetForeColor(Black);

    // The wheel over the page scrolls it.
    m_pctView->installEventFilter(this);
    m_vscView = new QScrollBar(Qt::Vertical, this);
    m_vscView->setObjectName(QStringLiteral("VScr_View"));
    Forms::PlaceTwips(m_vscView, 10440, 600, 255, 7215);
    m_hscView = new QScrollBar(Qt::Horizontal, this);
    m_hscView->setObjectName(QStringLiteral("HScr_View"));
    Forms::PlaceTwips(m_hscView, 0, 7800, 10455, 255);
    for (QScrollBar* bar : {m_vscView, m_hscView}) {
        bar->setRange(0, 0);
        // The view follows when the thumb is released, not while it is dragged.
        bar->setTracking(false);
        connect(bar, &QScrollBar::valueChanged, this, &Fom_ReportViewer::ScrollBar_Change);
    }

    connect(m_cmdCsv, &QPushButton::clicked, this, &Fom_ReportViewer::CmdBtn_Csv_Click);
    connect(m_cmdExcel, &QPushButton::clicked, this, &Fom_ReportViewer::CmdBtn_Excel_Click);
    connect(m_cmdPrin, &QPushButton::clicked, this, &Fom_ReportViewer::CmdBtn_Prin_Click);
    connect(m_cmdPreviousPage, &QPushButton::clicked, this, &Fom_ReportViewer::CmdBtn_PreviousPage_Click);
    connect(m_cmdNextPage, &QPushButton::clicked, this, &Fom_ReportViewer::CmdBtn_NextPage_Click);
    connect(m_cmdRateChanger, &QPushButton::clicked, this, &Fom_ReportViewer::CmdBtn_RateChanger_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &DialogForm::Unload);
    SetState(2);
}

Fom_ReportViewer::~Fom_ReportViewer() {
    // The painter draws on this window's picture and printer: it goes before they do.
    ReleasePainter();
}

QPushButton* Fom_ReportViewer::addButton(const char* i_stName, const QString& i_rstCaption, int32_t i_loLeft,
                                         int32_t i_loTop, int32_t i_loWidth, int32_t i_loHeight) {
    auto* button = new QPushButton(i_rstCaption, this);
    button->setObjectName(QString::fromLatin1(i_stName));
    button->setFont(Forms::MakeFont(ButtonFontName, ButtonFontSize, true));
    Forms::PlaceTwips(button, i_loLeft, i_loTop, i_loWidth, i_loHeight);
    return button;
}

int Fom_ReportViewer::SetCellMatrix(std::shared_ptr<Cls_CellMatrix> o_rCellMatrix) {
    runMatrix() = std::move(o_rCellMatrix);
    runReportName() = DefaultReportName;
    return 0;
}

void Fom_ReportViewer::SetReportName(const QString& i_rstName) {
    // A name is a file name here: no folder separators, no leading dot that would hide it.
    QString name = i_rstName;
    name.replace(QLatin1Char('/'), QChar(0xFF0F)).remove(QChar(0));
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    name = name.trimmed();
    runReportName() = name.isEmpty() ? DefaultReportName : name;
}

QString Fom_ReportViewer::ReportName() {
    return runReportName();
}

bool Fom_ReportViewer::IsWholePage() const {
    return Store().Values.value(WholePageKey, false).toBool();
}

void Fom_ReportViewer::BindPainter(PrinterObject* i_obPrinter) {
    Mdl_Printer::InitPrinter(i_obPrinter, m_pctReport);
    m_painter = Mdl_Printer::Painter();
}

void Fom_ReportViewer::ReleasePainter() {
    if (m_painter && Mdl_Printer::Painter() == m_painter) Mdl_Printer::TermPrinter();
    m_painter = nullptr;
}

// --- loading ---

bool Fom_ReportViewer::Load() {
    m_blLoaded = false;
    setTabOrder(m_cmdCsv, m_cmdExcel);
    setTabOrder(m_cmdExcel, m_cmdPrin);
    setTabOrder(m_cmdPrin, m_cmdPreviousPage);
    setTabOrder(m_cmdPreviousPage, m_cmdNextPage);
    setTabOrder(m_cmdNextPage, m_cmdRateChanger);
    setTabOrder(m_cmdRateChanger, m_cmdCancel);
    setTabOrder(m_cmdCancel, m_pctView);
    setTabOrder(m_pctView, m_vscView);
    setTabOrder(m_vscView, m_hscView);
    m_cmdPrin->setEnabled(false);
    m_cmdExcel->setEnabled(false);
    m_cmdPreviousPage->setEnabled(false);
    m_cmdNextPage->setEnabled(false);

    m_matrix = runMatrix();
    if (!m_matrix) return false;

    // Without a printer the print dialog writes a PDF file.
    m_cmdPrin->setEnabled(true);
    if (Mdl_Excel::IsExcelReady()) m_cmdExcel->setEnabled(true);

    // A painter of an earlier loading must not outlive the printer it draws on.
    ReleasePainter();
    m_printer = services().CurrentPrinter ? services().CurrentPrinter() : nullptr;
    BindPainter(m_printer.get());
    if (Mdl_Printer::SetPreviewMode() != 0 || InitPaper() != 0 || LayoutView(false) != 0) {
        ReleasePainter();
        return false;
    }

    m_loLeftMargin = m_matrix->LeftMargin();
    m_loTopMargin = m_matrix->TopMargin();
    m_loCanvasWidth = m_loPaperWidth - 2 * m_loLeftMargin;
    m_loCanvasHeight = m_loPaperHeight - 2 * m_loTopMargin;
    m_matrix->SetCanvasSize(m_loCanvasWidth, m_loCanvasHeight);

    m_pctReport->SetFontSize(m_matrix->FontSize());
    m_pctReport->SetFontName(m_matrix->FontName());

    // A print on another paper or orientation is laid out afresh from the rows' heights as
    // they stand before they are fitted to this page.
    m_unfitted = m_matrix->CurrentLayout();
    // Rows whose wrapped text needs more room grow before the pages are counted.
    Mdl_Printer::FitRowHeight(*m_matrix);

    m_loPageNum = m_matrix->PageNum();
    m_loCurrentPage = 0;
    RefreshPageButtons();
    m_blPageDrawn = false;
    m_blLoaded = true;
    ShowPage();
    // Told once the window stands where it is shown (showEvent).
    m_columnsToTell = m_matrix->ColumnsPastCanvas();
    return true;
}

void Fom_ReportViewer::TellColumnsPastPaper(const QStringList& i_rColumns, bool i_blPrintOnly) {
    // A page shows no more than the paper's width: the user learns which columns the
    // preview and the print leave out (a print on another paper: that print), and that the
    // files keep them.
    if (i_rColumns.isEmpty()) return;
    MsgBox::Notice(this, QStringLiteral("用紙の幅に収まらない列があります。次の列は%1には含まれません"
                                        "（CSV出力とExcel出力には含まれます）。\n")
                                 .arg(i_blPrintOnly ? QStringLiteral("、選んだ用紙の印刷")
                                                    : QStringLiteral("プレビューと印刷")) +
                             i_rColumns.join(QStringLiteral("、")));
}

void Fom_ReportViewer::PlaceOnLoad() {
    RunStore& store = Store();
    int32_t width = store.Values.value(WidthKey, InitialWidth).toInt();
    const int32_t height = store.Values.value(HeightKey, InitialHeight).toInt();
    const int32_t screenWidth = Forms::ScreenWidth();
    if (screenWidth > 0 && screenWidth < width) {
        width = screenWidth;
        store.Values.insert(WidthKey, width);
    }
    Extent place{store.Left, store.Top, width, height};
    if (store.Top < 0) {
        if (store.OwnerExtent.Left >= 0)
            Mdl_Ado::CenterOnOwner(place, store.OwnerExtent);
        else
            Mdl_Ado::CenterOnScreen(place);
    }
    // The extent is the window's frame; the frame's own size is known once the window has
    // been shown, so the size measured at the last closing stands in before that.
    const Extent frame = WindowExtent(this);
    const int32_t frameWidth = std::max(frame.Width - Forms::PixelsToTwipsX(this->width()),
                                        store.Values.value(FrameWidthKey, 0).toInt());
    const int32_t frameHeight = std::max(frame.Height - Forms::PixelsToTwipsY(this->height()),
                                         store.Values.value(FrameHeightKey, 0).toInt());
    resize(Forms::TwipsToPixelsX(place.Width - frameWidth),
           Forms::TwipsToPixelsY(place.Height - frameHeight));
    MoveTwips(place.Left, place.Top);
    Form_Resize();
}

int Fom_ReportViewer::InitPaper() {
    int32_t canvasWidth = 0, canvasHeight = 0, marginX = 0, marginY = 0, paperWidth = 0, paperHeight = 0;
    if (Mdl_Printer::InqCanvasSize(canvasWidth, canvasHeight) != 0) return 2;
    if (Mdl_Printer::InqMarginSize(marginX, marginY) != 0) return 2;
    if (Mdl_Printer::InqPaperSize(paperWidth, paperHeight) != 0) return 2;
    if (paperWidth <= 0 || paperHeight <= 0) return 2;
    if (Mdl_Printer::InqPaperInches(m_paperInches) != 0) return 2;
    m_loCanvasWidth = canvasWidth;
    m_loCanvasHeight = canvasHeight;
    m_loLeftMargin = marginX;
    m_loTopMargin = marginY;
    // A report wider than the paper's canvas is laid out on a page of the paper's proportions
    // that holds its columns, and printed shrunk onto the paper.
    const QSize page = PageOnSheet::PageForReport(QSize(paperWidth, paperHeight),
                                                  QPoint(m_matrix->LeftMargin(), m_matrix->TopMargin()),
                                                  m_matrix->ColumnsWidth());
    m_loPaperWidth = page.width();
    m_loPaperHeight = page.height();
    // The picture's inside is exactly the page.
    const int borderWidth = m_pctReport->width() - m_pctReport->ScaleWidth();
    const int borderHeight = m_pctReport->height() - m_pctReport->ScaleHeight();
    m_pctReport->resize(page.width() + borderWidth, page.height() + borderHeight);
    InqFitRate(m_snFitRate);
    return 0;
}

int Fom_ReportViewer::InqFitRate(float& o_rsnRate) const {
    if (m_loPaperWidth <= 0 || m_loPaperHeight <= 0) return 2;
    o_rsnRate = std::min(float(m_pctView->ScaleWidth()) / float(m_loPaperWidth),
                         float(m_pctView->ScaleHeight()) / float(m_loPaperHeight));
    return 0;
}

int Fom_ReportViewer::LayoutView(bool i_blWholePage) {
    const float rate = i_blWholePage ? m_snFitRate : 1.0f;
    const float viewWidth = float(m_pctView->ScaleWidth());
    const float viewHeight = float(m_pctView->ScaleHeight());
    const float width = rate * float(m_loPaperWidth);
    const float height = rate * float(m_loPaperHeight);
    const float x = viewWidth - width >= 0 ? (viewWidth - width) / 2 : 0;
    const float y = viewHeight - height >= 0 ? (viewHeight - height) / 2 : 0;
    m_viewRect = QRectF(x, y, width, height);

    // Scroll values are page pixels: the left and top edge of the part shown. A value
    // beyond a lowered maximum is clamped, which repaints the view.
    const int horizontalMax = width > viewWidth ? nearest(m_loPaperWidth - viewWidth / rate) : 0;
    const int verticalMax = height > viewHeight ? nearest(m_loPaperHeight - viewHeight / rate) : 0;
    m_hscView->setSingleStep(std::max(1, nearest(viewWidth / 4)));
    m_hscView->setPageStep(std::max(1, nearest(viewWidth)));
    m_vscView->setSingleStep(std::max(1, nearest(viewHeight / 4)));
    m_vscView->setPageStep(std::max(1, nearest(viewHeight)));
    m_hscView->setRange(0, std::max(0, horizontalMax));
    m_vscView->setRange(0, std::max(0, verticalMax));
    return 0;
}

// --- drawing ---

void Fom_ReportViewer::RefreshPageButtons() {
    m_cmdNextPage->setEnabled(m_loCurrentPage < m_loPageNum - 1);
    m_cmdPreviousPage->setEnabled(m_loCurrentPage > 0);
}

void Fom_ReportViewer::ShowPage() {
    if (!m_blLoaded) return;
    if (!m_blPageDrawn) {
        m_pctReport->Cls();
        m_lblPage->setText(signedNumber(m_loCurrentPage + 1) + QStringLiteral(" / ") +
                           signedNumber(m_loPageNum) + QStringLiteral(" ページ"));
        if (m_matrix->InqPageCellArray(m_cells, m_loCurrentPage) == 0)
            Mdl_Printer::PaintCellArray(m_cells, m_loLeftMargin, m_loTopMargin);
        m_blPageDrawn = true;
    }
    PaintView(float(m_hscView->value()), float(m_vscView->value()));
}

void Fom_ReportViewer::PaintView(float i_snX, float i_snY) {
    if (!m_blLoaded) return;
    m_pctView->Cls();
    const QImage page = m_pctReport->Image();
    const double sourceRatio = page.devicePixelRatio();
    const QRect destination(nearest(m_viewRect.x()), nearest(m_viewRect.y()), nearest(m_viewRect.width()),
                            nearest(m_viewRect.height()));
    // The part of the page from the scroll position on, as far as the page reaches; the
    // destination shrinks with it so that the scale stays.
    QRectF source(i_snX * sourceRatio, i_snY * sourceRatio, m_loPaperWidth * sourceRatio,
                  m_loPaperHeight * sourceRatio);
    QRectF target(destination);
    const QRectF clipped = source.intersected(QRectF(page.rect()));
    if (!clipped.isEmpty()) {
        const double scaleX = target.width() / source.width();
        const double scaleY = target.height() / source.height();
        target = QRectF(target.x() + (clipped.x() - source.x()) * scaleX,
                        target.y() + (clipped.y() - source.y()) * scaleY, clipped.width() * scaleX,
                        clipped.height() * scaleY);
        QPainter* painter = m_pctView->hDC()->Painter();
        const double targetRatio = painter->device()->devicePixelRatioF();
        const QSize deviceSize(int(std::lround(target.width() * targetRatio)),
                               int(std::lround(target.height() * targetRatio)));
        if (deviceSize.width() < clipped.width() || deviceSize.height() < clipped.height()) {
            QImage shrunk = shrinkKeepingInk(page, clipped.toAlignedRect(), deviceSize);
            shrunk.setDevicePixelRatio(targetRatio);
            painter->drawImage(target.topLeft(), shrunk);
        } else {
            painter->drawImage(target, page, clipped);
        }
    }
    m_pctView->Line(destination.x() - 1, destination.y() - 1, destination.x() + destination.width(),
                    destination.y() + destination.height(), Black, PictureBox::LineShape::Box);
}

// --- controls ---

void Fom_ReportViewer::CmdBtn_NextPage_Click() {
    if (m_loCurrentPage >= m_loPageNum - 1) return;
    ++m_loCurrentPage;
    RefreshPageButtons();
    m_blPageDrawn = false;
    ShowPage();
    m_hscView->setValue(0);
    m_vscView->setValue(0);
}

void Fom_ReportViewer::CmdBtn_PreviousPage_Click() {
    if (m_loCurrentPage <= 0) return;
    --m_loCurrentPage;
    RefreshPageButtons();
    m_blPageDrawn = false;
    ShowPage();
    m_hscView->setValue(0);
    m_vscView->setValue(0);
}

void Fom_ReportViewer::ScrollBar_Change() {
    PaintView(float(m_hscView->value()), float(m_vscView->value()));
}

void Fom_ReportViewer::CmdBtn_RateChanger_Click() {
    const bool wholePage = !IsWholePage();
    Store().Values.insert(WholePageKey, wholePage);
    LayoutView(wholePage);
    PaintView(float(m_hscView->value()), float(m_vscView->value()));
}

void Fom_ReportViewer::resizeEvent(QResizeEvent* i_obEvent) {
    DialogForm::resizeEvent(i_obEvent);
    Form_Resize();
}

void Fom_ReportViewer::Form_Resize() {
    if (isMinimized()) return;
    const int32_t w = Forms::PixelsToTwipsX(width());
    const int32_t h = Forms::PixelsToTwipsY(height());
    Forms::PlaceTwips(m_vscView, w - 240, 600, 240, h - 840);
    Forms::PlaceTwips(m_hscView, 0, h - 240, w - 240, 240);
    // The view reaches down to the horizontal bar, as in the window's design.
    Forms::PlaceTwips(m_pctView, 0, 600, w - 240, h - 840);
    const std::pair<QPushButton*, int32_t> buttons[] = {
        {m_cmdCsv, 8625},      {m_cmdExcel, 7515},       {m_cmdPrin, 6240},   {m_cmdPreviousPage, 5160},
        {m_cmdNextPage, 4080}, {m_cmdRateChanger, 2850}, {m_cmdCancel, 1320},
    };
    for (const auto& [button, fromRight] : buttons) {
        button->move(Forms::TwipsToPixelsX(w - fromRight), button->y());
    }
    if (!m_blLoaded) return;
    InqFitRate(m_snFitRate);
    LayoutView(IsWholePage());
    ShowPage();
}

void Fom_ReportViewer::wheelEvent(QWheelEvent* i_obEvent) {
    // One notch moves the lines the desktop asks for, a line being a report row; a touchpad
    // moves the page with the fingers. The scroll values are page pixels.
    constexpr int LinePixels = 23;
    QPoint pixels = i_obEvent->pixelDelta();
    if (pixels.isNull())
        pixels = i_obEvent->angleDelta() * QApplication::wheelScrollLines() * LinePixels / 120;
    if (i_obEvent->modifiers() & Qt::ShiftModifier) pixels = QPoint(pixels.y(), pixels.x());
    const bool moved = pixels.x() != 0 || pixels.y() != 0;
    m_hscView->setValue(m_hscView->value() - pixels.x());
    m_vscView->setValue(m_vscView->value() - pixels.y());
    i_obEvent->setAccepted(moved);
}

bool Fom_ReportViewer::eventFilter(QObject* i_obWatched, QEvent* i_obEvent) {
    if (i_obWatched == m_pctView && i_obEvent->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent*>(i_obEvent));
        return true;
    }
    return DialogForm::eventFilter(i_obWatched, i_obEvent);
}

bool Fom_ReportViewer::event(QEvent* i_obEvent) {
    const bool handled = DialogForm::event(i_obEvent);
    if (i_obEvent->type() == QEvent::WindowActivate) m_cmdCancel->setFocus();
    return handled;
}

void Fom_ReportViewer::showEvent(QShowEvent* i_obEvent) {
    DialogForm::showEvent(i_obEvent);
    // Without a window manager the window is never activated: the first showing counts.
    m_cmdCancel->setFocus();
    // The notice of the columns left out stands over the preview: it comes once the window is
    // shown in its place, not while it is loaded and placed.
    if (!m_columnsToTell.isEmpty()) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!isVisible()) return;
                TellColumnsPastPaper(std::exchange(m_columnsToTell, {}), false);
            },
            Qt::QueuedConnection);
    }
}

void Fom_ReportViewer::done(int i_inResult) {
    if (isVisible()) {
        const Extent frame = WindowExtent(this);
        RunStore& store = Store();
        store.Values.insert(WidthKey, frame.Width);
        store.Values.insert(HeightKey, frame.Height);
        store.Values.insert(FrameWidthKey, frame.Width - Forms::PixelsToTwipsX(width()));
        store.Values.insert(FrameHeightKey, frame.Height - Forms::PixelsToTwipsY(height()));
    }
    ReleasePainter();
    m_cells.clear();
    m_cells.shrink_to_fit();
    DialogForm::done(i_inResult);
}

// --- printing ---

void Fom_ReportViewer::CmdBtn_Prin_Click() {
    if (!m_blLoaded || m_loPageNum == 0) return;
    // The dialog chooses on a printer object of its own, so that this window's printer
    // keeps its paper, margins and properties whatever is chosen there: a print on a
    // printer makes the chosen printer this window's printer, a PDF file is written through
    // the chosen object alone. Without an installed printer the dialog offers the PDF file
    // on a sheet of the preview's paper, so that it holds the pages as the preview shows them.
    const bool printerReady = services().IsPrinterReady && services().IsPrinterReady();
    const QSizeF paperInches = m_paperInches;
    std::unique_ptr<PrinterObject> choice = printerReady && m_printer && m_printer->Printer()
                                                ? m_printer->Copy()
                                                : PrinterObject::PdfPrinter(paperInches);
    // A printer gone since the preview opened: the dialog still lists the installed ones.
    if (!choice->Printer()) choice = PrinterObject::PdfPrinter(paperInches);
    QPrinter& printer = *choice->Printer();
    printer.setCopyCount(1);
    printer.setPrintRange(QPrinter::AllPages);
    printer.setPageRanges(QPageRanges());
    // The job and the PDF file's title are the report's name.
    printer.setDocName(runReportName());
    if (!services().ChoosePrint || !services().ChoosePrint(this, printer, m_loPageNum, OfferedPdfPath()))
        return;

    if (printer.outputFormat() == QPrinter::PdfFormat) {
        // The file holds the preview's pages: its sheet is the preview's paper, whatever
        // paper the printer's properties show (they offer Letter for a sheet of no name).
        PrinterObject::SetPdfSheet(printer, paperInches);
        RememberFolderOf(printer.outputFileName());
        PrintPdf(*choice, PreviewLayout(), ChosenPages(printer, m_loPageNum));
        return;
    }
    // The paper and orientation chosen lay the print out as a preview on them would be.
    PrintLayout layout = LayoutFor(*choice);
    const bool rangeChosen = printer.printRange() == QPrinter::PageRange && !printer.pageRanges().isEmpty();
    if (!layout.AsPreviewed() && rangeChosen) {
        // The range names pages of the preview, which this paper breaks otherwise.
        MsgBox::Warning(this,
                        QStringLiteral("選んだ用紙と向きでは、ページの分かれ方がプレビューと変わります。"
                                       "印刷するページの範囲はプレビューのページで指定するため、"
                                       "この用紙と向きでは範囲を指定して印刷できません。\n"
                                       "すべてのページを印刷するか、プレビューと同じ用紙と向きを"
                                       "選んでください。"));
        return;
    }
    // What this paper leaves out is said of a print that went, after it went.
    const QStringList leftOut = layout.AsPreviewed() ? QStringList() : m_matrix->ColumnsPastCanvas();
    const std::vector<int32_t> pages = ChosenPages(printer, m_matrix->PageNum());
    PrintOnQueue(std::move(choice), std::move(layout), pages, leftOut);
}

std::vector<int32_t> Fom_ReportViewer::ChosenPages(const QPrinter& i_rPrinter, int32_t i_loPageNum) {
    std::vector<int32_t> pages;
    const QPageRanges ranges = i_rPrinter.pageRanges();
    for (int32_t p = 0; p < i_loPageNum; ++p) {
        if (i_rPrinter.printRange() != QPrinter::PageRange || ranges.isEmpty() || ranges.contains(p + 1))
            pages.push_back(p);
    }
    return pages;
}

class Fom_ReportViewer::OtherPageLayout {
public:
    /// Gives io_rMatrix the layout i_unfitted, to be laid out on the other page.
    OtherPageLayout(Cls_CellMatrix& io_rMatrix, Cls_CellMatrix::Layout i_unfitted)
        : m_matrix(io_rMatrix), m_previewed(std::move(i_unfitted)) {
        m_swapped = m_matrix.SwapLayout(m_previewed) == 0;
    }
    ~OtherPageLayout() {
        if (m_swapped) m_matrix.SwapLayout(m_previewed);
    }
    /// False when the report has rows it had not as it was handed over: it keeps its layout.
    bool Swapped() const { return m_swapped; }
    OtherPageLayout(const OtherPageLayout&) = delete;
    OtherPageLayout& operator=(const OtherPageLayout&) = delete;

private:
    Cls_CellMatrix& m_matrix;
    Cls_CellMatrix::Layout m_previewed; ///< the preview's layout while the report is laid out anew
    bool m_swapped = false;
};

Fom_ReportViewer::PrintLayout Fom_ReportViewer::PreviewLayout() const {
    return PrintLayout{QSize(m_loPaperWidth, m_loPaperHeight), nullptr};
}

Fom_ReportViewer::PrintLayout Fom_ReportViewer::LayoutFor(PrinterObject& i_rPrinter) {
    // The page is measured as the preview measures its own: bound to the printer, in preview
    // mode; the preview draws for this window's printer again afterwards.
    BindPainter(&i_rPrinter);
    Mdl_Printer::SetPreviewMode();
    PrintLayout layout = PreviewLayout();
    int32_t paperWidth = 0, paperHeight = 0;
    if (Mdl_Printer::InqPaperSize(paperWidth, paperHeight) == 0 && paperWidth > 0 && paperHeight > 0) {
        const QSize page = PageOnSheet::PageForReport(
            QSize(paperWidth, paperHeight), QPoint(m_loLeftMargin, m_loTopMargin), m_matrix->ColumnsWidth());
        if (page != layout.Page) {
            // The rows' heights as handed over, copied: the next print may need them again.
            auto other = std::make_unique<OtherPageLayout>(*m_matrix, m_unfitted);
            if (other->Swapped()) {
                layout.OtherPage = std::move(other);
                layout.Page = page;
                m_matrix->SetCanvasSize(page.width() - 2 * m_loLeftMargin, page.height() - 2 * m_loTopMargin);
                Mdl_Printer::FitRowHeight(*m_matrix);
            }
        }
    }
    BindPainter(m_printer.get());
    Mdl_Printer::SetPreviewMode();
    return layout;
}

void Fom_ReportViewer::PrintOnQueue(std::unique_ptr<PrinterObject> i_obPrinter, PrintLayout i_layout,
                                    const std::vector<int32_t>& i_raPages, const QStringList& i_rLeftOut) {
    // The painter lets go of the printer it drew on before that printer goes.
    ReleasePainter();
    m_printer = std::move(i_obPrinter);
    QPrinter& printer = *m_printer->Printer();
    const QString report = runReportName();
    const QString queue = printer.printerName();
    // What the user is told once the job's work file is gone: why nothing was printed, or a
    // notice that the job the queue took waits on a stopped printer.
    QString told;
    bool taken = false;
    {
        // The job reaches the queue only whole: a cancelled print sends nothing.
        PrintJobFile job(printer);
        PrintEnd end = PrintEnd::NotStarted;
        if (job.isOpen()) {
            end = PrintPages(*m_printer, i_layout, i_raPages, false);
        } else {
            BindPainter(m_printer.get());
            Mdl_Printer::SetPreviewMode();
        }
        if (end == PrintEnd::NotStarted) {
            told =
                QStringLiteral("「%1」の印刷をプリンター「%2」で始められませんでした。").arg(report, queue);
        } else if (end == PrintEnd::Printed) {
            // The job's text, like a PDF file's, names the characters the pages drew.
            if (!job.Complete(Mdl_Printer::PrintedCharacters(), Mdl_Printer::PrintedGlyphs())) {
                told = PrintJobRefusal::UnmadeText(report, queue, job.Reason());
            } else {
                HourglassCursor hourglass;
                const PrintQueue::Answer answer = job.Send();
                told = PrintJobRefusal::AnswerText(answer, report, queue);
                taken = answer.Taken();
            }
        }
    }
    // The pages are drawn: the preview's report has its own layout again.
    i_layout.OtherPage.reset();
    if (taken) TellColumnsPastPaper(i_rLeftOut, true);
    if (told.isEmpty()) return;
    if (taken)
        MsgBox::Notice(this, told);
    else
        MsgBox::Warning(this, told);
}

PageOnSheet::Placement Fom_ReportViewer::PlacePagesOnSheet(const QSize& i_rPage) const {
    int32_t paperWidth = 0, paperHeight = 0, offsetX = 0, offsetY = 0, printableWidth = 0,
            printableHeight = 0;
    Mdl_Printer::InqPaperSize(paperWidth, paperHeight);
    Mdl_Printer::InqMarginSize(offsetX, offsetY);
    Mdl_Printer::InqPrintableSize(printableWidth, printableHeight);
    const PageOnSheet::PreviewPage page{i_rPage, QPoint(m_loLeftMargin, m_loTopMargin)};
    const PageOnSheet::Sheet sheet{QSize(paperWidth, paperHeight), QPoint(offsetX, offsetY),
                                   QSize(printableWidth, printableHeight)};
    return PageOnSheet::Place(page, sheet);
}

Fom_ReportViewer::PrintEnd Fom_ReportViewer::PrintPages(PrinterObject& i_rPrinter,
                                                        const PrintLayout& i_rLayout,
                                                        const std::vector<int32_t>& i_raPages, bool i_blPdf) {
    const Cls_CellMatrix& matrix = *m_matrix;
    const int32_t count = int32_t(i_raPages.size());
    // A long print tells its progress and can be cancelled; a short one runs under the hourglass.
    std::optional<HourglassCursor> hourglass;
    if (!PrintProgress::ShowsFor(count)) hourglass.emplace();
    // A painter bound to the printer as now chosen: its offsets place the pages.
    BindPainter(&i_rPrinter);
    const PageOnSheet::Placement place = PlacePagesOnSheet(i_rLayout.Page);
    Mdl_Printer::SetPageScale(place.Scale);
    Mdl_Printer::ResetPreviewMode();
    PrintEnd end = PrintEnd::NotStarted;
    if (Mdl_Printer::StartDoc() == 0) {
        end = PrintEnd::Printed;
        std::unique_ptr<PrintProgress> progress;
        if (PrintProgress::ShowsFor(count))
            progress = std::make_unique<PrintProgress>(this, runReportName(), count,
                                                       i_blPdf ? PrintProgress::Output::Pdf
                                                               : PrintProgress::Output::Printer);
        CellMatrixCellArray cells;
        for (int32_t i = 0; i < count; ++i) {
            if (progress && !progress->Advance(i + 1)) {
                end = PrintEnd::Cancelled;
                break;
            }
            if (matrix.InqPageCellArray(cells, i_raPages[size_t(i)]) != 0) cells.clear();
            Mdl_Printer::StartPage();
            i_rPrinter.SetFontSize(matrix.FontSize());
            i_rPrinter.SetFontName(matrix.FontName());
            Mdl_Printer::PaintCellArray(cells, place.Offset.x(), place.Offset.y());
            Mdl_Printer::EndPage();
        }
        Mdl_Printer::EndDoc();
    }
    // The preview draws for this window's printer again.
    if (&i_rPrinter != m_printer.get()) BindPainter(m_printer.get());
    Mdl_Printer::SetPreviewMode();
    return end;
}

void Fom_ReportViewer::PrintPdf(PrinterObject& i_rPdf, const PrintLayout& i_rLayout,
                                const std::vector<int32_t>& i_raPages) {
    QPrinter& printer = *i_rPdf.Printer();
    const QString path = printer.outputFileName();
    if (path.isEmpty()) return;
    writeUserFile(this, path, [&] {
        // The work file is gone once the output ends, before anything is said; a cancelled
        // output leaves the file of that name as it was.
        PdfOutputFile output(path);
        if (output.isOpen()) {
            printer.setOutputFileName(output.TemporaryPath());
            const PrintEnd end = PrintPages(i_rPdf, i_rLayout, i_raPages, true);
            printer.setOutputFileName(path);
            if (end == PrintEnd::Cancelled) return QString();
            output.Commit(Mdl_Printer::PrintedCharacters(), Mdl_Printer::PrintedGlyphs());
        }
        return output.Reason();
    });
}

// --- file output ---

void Fom_ReportViewer::CmdBtn_Csv_Click() {
    OutputFile(false);
}

void Fom_ReportViewer::CmdBtn_Excel_Click() {
    OutputFile(true);
}

QString Fom_ReportViewer::OfferedFolder() {
    QString folder;
    Mdl_Registory::InqExcelFolder(folder);
    if (folder.size() < 3) folder = Mdl_Misc::DesktopFolder();
    // Without a desktop folder the user's home folder, not wherever a dialog would start.
    if (folder.isEmpty()) folder = QDir::homePath();
    return folder;
}

void Fom_ReportViewer::RememberFolderOf(const QString& i_rstPath) {
    // Stored as soon as the file is chosen, before it is written: the next output offers this
    // folder also when the file could not be written there. Settings that cannot be stored
    // are passed over, and the folder offered before stays.
    if (!i_rstPath.isEmpty()) Mdl_Registory::SetExcelFolder(Mdl_Misc::NearestFolder(i_rstPath));
}

QString Fom_ReportViewer::OfferedPdfPath() {
    return QDir(OfferedFolder()).filePath(runReportName() + QStringLiteral(".pdf"));
}

void Fom_ReportViewer::OutputFile(bool i_blExcel) {
    const QString currentFolder = QDir::currentPath();
    const QString folder = OfferedFolder();

    FileChoice choice;
    choice.Title = FileDialogTitle;
    choice.Folder = folder;
    if (i_blExcel) {
        const QString extension =
            Mdl_Excel::ExcelVersion() >= 1200 ? QStringLiteral("xlsx") : QStringLiteral("xls");
        choice.Filter = QStringLiteral("ｴｸｾﾙ(*.") + extension + QLatin1Char(')');
        choice.DefaultSuffix = extension;
    } else {
        if (MsgBox::Show(this, QStringLiteral("CSV形式はレイアウト情報が保存できません。"),
                         MsgBox::OkCancel | MsgBox::Exclamation, QStringLiteral("CSV出力")) != MsgBox::Ok)
            return;
        choice.Filter = QStringLiteral("CSV(*.csv)");
        choice.DefaultSuffix = QStringLiteral("csv");
    }

    const std::optional<QString> chosen =
        services().ChooseFile ? services().ChooseFile(this, choice) : std::nullopt;
    if (!chosen) return;
    const QString path = *chosen;
    RememberFolderOf(path);
    QDir::setCurrent(currentFolder);
    if (path.isEmpty()) return;

    // An existing file is replaced only by a complete new one: the writers put their work
    // file in its place when it is whole, and a failed output leaves it as it was. A report
    // without rows writes nothing, leaves a file of the name as it was and says nothing.
    writeUserFile(this, path, [&] {
        HourglassCursor hourglass;
        const Cls_CellMatrix* matrix = m_matrix.get();
        if (i_blExcel)
            return Mdl_Excel::OutputCellMatrix(path, matrix, 1, 1) != 0 ? Mdl_Excel::LastError() : QString();
        return Mdl_CSV::OutputCellMatrix(path, matrix) != 0 ? Mdl_CSV::LastError() : QString();
    });
}
