#pragma once
// Draws report pages on one of two surfaces: the preview's page picture box, or the
// printer. Every coordinate and length it takes or gives is a display pixel, the unit
// of the report page model; it converts them to the device pixels of the surface in
// use by one scale factor, 1 on the picture box and the printer's resolution over the
// display's on the printer. It reports the paper, the printer's unprintable border
// and the printable canvas, runs the print job's document and page calls, sets the
// font through the surface's own font properties, measures and draws text, and draws
// lines and filled rectangles.
//
// The page renderer (Mdl_Printer) holds the program's one painter and makes a new one
// for every binding. The painter does not own its surfaces: both must outlive it.
// Everything but the binding refuses (2, or a neutral result) while nothing is bound.
// All member functions are to be called from the main thread only.

#include <QHash>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringView>

#include <cstdint>

class PictureBox;
class PrinterObject;
namespace gdi {
class DeviceContext;
}

class Cls_Painter {
public:
    Cls_Painter();
    ~Cls_Painter();
    Cls_Painter(const Cls_Painter&) = delete;
    Cls_Painter& operator=(const Cls_Painter&) = delete;

    /// Binds the painter to the printer and the picture box, in preview mode's scale. A
    /// printer without a device context is accepted (the sheet values of an A4 page
    /// stand in); 2 when either object is missing or a resolution cannot be read.
    int Init_DeviceContext(PrinterObject* i_rPrinter, PictureBox* i_rDisplay);
    /// Whole sheet, display pixels rounded half to even; always 0, outputs untouched unbound.
    int InqPaperSize(int32_t& i_rloX, int32_t& i_rloY) const;
    /// The whole sheet in inches as its paper size defines it, unrounded: the sheet a PDF of
    /// the pages is given. 2 unbound.
    int InqPaperInches(QSizeF& o_rSize) const;
    /// The printer's offset of the printable area from the sheet's left and top edges.
    int InqMarginSize(int32_t& i_rloX, int32_t& i_rloY) const;
    /// The paper less twice the margin on each axis.
    int InqCanvasSize(int32_t& i_rloX, int32_t& i_rloY) const;
    /// The size of the area the printer prints, which may lie nearer one edge of the sheet
    /// than the other; the canvas without a printer.
    int InqPrintableSize(int32_t& i_rloX, int32_t& i_rloY) const;
    /// The scale of every page started on the printer from now on, about the printable
    /// area's top-left corner: 1 draws the pages as they are, less shrinks them; 2 for a
    /// scale outside (0, 1].
    int SetPageScale(double i_snScale);
    /// Draws on the picture box at scale 1.
    int SetPreviewMode();
    /// Draws on the printer at the printer's scale; 2 without a printer.
    int ResetPreviewMode();
    /// Print job calls on the printer; 2 unless in print mode or when the platform fails.
    int StartDoc();
    int StartPage();
    int EndPage();
    int EndDoc();
    /// Extra space after every character of later text, display pixels.
    int TextCharacterExtra(int32_t i_loWidth);
    /// Width and line height of the text in the current font, display pixels; 2 with both
    /// outputs 0 for an empty text. The widths of long texts are kept for the painter's
    /// life: a wrapped note is measured whole each time its page is drawn.
    int InqStringSize(const QString& i_rstStr, int32_t& i_rloWidth, int32_t& i_rloHeight);
    /// The number of whole characters from the start that fit into the width (display pixels).
    /// Only about as much of the text as fits is measured, however long the text, and the
    /// search begins at the last fit: the lines of one text are split quickly.
    int32_t GetTextExtentExPoint(QStringView i_rstStr, int32_t i_loWidth);
    /// 2 for an empty name.
    int SetFontName(const QString& i_rstFont);
    /// Points; 2 unless above 1.
    int SetFontSize(float i_rsnPoint);
    /// The text with its top-left corner at (x, y), clipped to the rectangle.
    int DrawTextExtent(const QString& i_rstStr, int32_t i_loX, int32_t i_loY, int32_t i_loExLeft,
                       int32_t i_loExTop, int32_t i_loExWidth, int32_t i_loExHeight);
    /// Pen width in display pixels; 2 for a negative width.
    int SetLineWidth(int32_t i_loWidth);
    /// Pen colour &H00BBGGRR.
    int SetLineColor(int32_t i_loColor);
    /// From the start point towards the end point, the end pixel not drawn.
    int Line(int32_t i_loStartX, int32_t i_loStartY, int32_t i_loEndX, int32_t i_loEndY);
    /// Fills the rectangle whose corner pixels are both included.
    int Fill(int32_t i_loStartX, int32_t i_loStartY, int32_t i_loEndX, int32_t i_loEndY, int32_t i_loColor);

private:
    enum class Target { None, Display, Printer };
    /// A long text measured in one font on one surface.
    struct MeasuredText {
        QString Text;
        QString FontName;
        double FontSize = 0;
        Target On = Target::None;
        friend bool operator==(const MeasuredText&, const MeasuredText&) = default;
        friend size_t qHash(const MeasuredText& i_rKey, size_t i_seed) {
            return qHashMulti(i_seed, i_rKey.Text, i_rKey.FontName, i_rKey.FontSize, int(i_rKey.On));
        }
    };

    /// The key of a text measured on the surface in use, in its font.
    MeasuredText measuredText(const QString& i_rstStr) const;
    bool CreateLinePen();
    static bool HasDeviceContext(const PrinterObject* i_rPrinter);
    gdi::DeviceContext* targetDc() const;
    /// The context that measures text on the surface in use: on the picture box its own
    /// context as it stands, without bringing the picture up to the box's size and asking
    /// for a repaint, which drawing needs and measuring does not (wrapping a long report
    /// measures hundreds of thousands of texts).
    gdi::DeviceContext* measuringDc() const;
    /// A display coordinate on the device: the next lower whole device pixel.
    int toDevice(double i_value) const;

    Target m_target = Target::None;
    PrinterObject* m_printer = nullptr; // kept only when it has a device context
    PictureBox* m_display = nullptr;
    gdi::DeviceContext* m_displayDc = nullptr; // the picture box's context, which it keeps for its life
    bool m_blPrinterPresent = false;
    double m_snDisplayResolution = 0;
    double m_snCurrentScale = 1;
    double m_snPrinterScale = 1;
    double m_snPaperWidth = 0;
    double m_snPaperHeight = 0;
    QSizeF m_paperInches;
    double m_snCanvasWidth = 0;
    double m_snCanvasHeight = 0;
    double m_snMarginX = 0;
    double m_snMarginY = 0;
    double m_snPrintableWidth = 0;
    double m_snPrintableHeight = 0;
    double m_snPageScale = 1;
    int32_t m_loPenWidth = 0;
    int32_t m_loPenColor = 0; // black
    bool m_blDocStarted = false;
    QHash<MeasuredText, int> m_longTextWidths; // device pixels, without character extra
    int m_displayExtra = 0;                    // the character extra of each surface
    int m_printerExtra = 0;
    int32_t m_loPagesStarted = 0;
    qsizetype m_lastFit = 16;   // the characters that fitted the last time a fit was asked for
    MeasuredText m_lastFitText; // those characters, and their size (device pixels; invalid: none)
    QSize m_lastFitSize;
};
