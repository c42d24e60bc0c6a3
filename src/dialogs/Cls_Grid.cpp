/*
 * Draws a paged table of recordset rows on a picture box and maps pixel positions back to rows,
 * columns and bookmarks. Set-up comes first, while isReady does not yet hold:
 * SetReferenceRecordSet records the fields that may be shown, and SetCanvas sets the drawing
 * surface. Init opens the grid to AppendField, SetFieldWidth and the focus and position queries.
 * MoveBookMark and LoadPage copy up to m_loViewRowNum records into the cell cache and the row
 * geometry, which every later query and redraw reads. The recordset cursor is always put back on
 * the page's first record.
 */
#include "dialogs/Cls_Grid.h"

#include "data/Mdl_Ado.h"
#include "data/Mdl_Misc_Values.h"
#include "dialogs/Mdl_Text.h"
#include "platform/Format.h"
#include "platform/forms/JapaneseFonts.h"
#include "platform/forms/PictureBox.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int32_t MenuColor = int32_t(0x80000004u);
constexpr int32_t GrayTextColor = int32_t(0x80000011u);
constexpr int32_t FocusFrameColor = 0x000000;
const QString GridFontName = JapaneseFonts::Gothic;
const QString ToggleFormat = QStringLiteral("TOGGLE");
const QString BoldPrefix = QStringLiteral("<B>");
const QString ToggleMark = QStringLiteral("○");

// VB's conversion of a size to a whole number: halves to even.
int32_t roundedSize(float size) {
    return int32_t(std::nearbyint(size));
}
bool isFontSize(float size) {
    return size >= 1 && size <= 96;
}
} // namespace

Cls_Grid::Cls_Grid()
    : m_vrFocusBookMark(Value::integer(0)), m_aRows(MaxPageRows), m_stTitleFontName(GridFontName),
      m_stFontName(GridFontName), m_loTitleBackColor(MenuColor), m_loOddLineColor(GrayTextColor),
      m_loEvenLineColor(GrayTextColor) {
}

// --- set-up ---

int Cls_Grid::SetReferenceRecordSet(const ado::RecordsetPtr& i_rRcs) {
    // Refused once Init has run, so the column table cannot be swapped out under a grid that is in
    // use.
    if (isReady()) return 2;
    if (!Mdl_Ado::IsRecordSetOpen(i_rRcs)) return 2;
    const int32_t fieldCount = i_rRcs->fieldCount();
    if (fieldCount <= 0) return 2;
    // m_loBoundFieldLimit becomes the smaller count and stays there. A recordset of 5 fields caps
    // a later one of 8 fields at 5.
    const int32_t bound = std::min(fieldCount, m_loBoundFieldLimit);
    m_aBoundFields.assign(size_t(bound), BoundField());
    for (int32_t i = 0; i < bound; ++i) {
        const ado::FieldInfo& field = i_rRcs->field(i);
        Value substitute;
        m_aBoundFields[size_t(i)].name = field.name;
        m_aBoundFields[size_t(i)].varType = Mdl_Ado::InqFieldVarType(field.type, substitute);
    }
    m_loBoundFieldLimit = bound;
    // A new column table: columns bound to an earlier recordset are gone.
    m_aColumns.clear();
    m_aColumns.reserve(size_t(bound));
    m_avrCells.clear();
    m_loTotalWidth = 0;
    m_loRowCount = 0;
    return 0;
}

int Cls_Grid::SetCanvas(PictureBox* i_robDsp) {
    if (isReady() || !i_robDsp) return 2;
    m_obCanvas = i_robDsp;
    m_obCanvas->SetBackColor(0xFFFFFF);
    return 0;
}

// Init only marks the grid ready; the recordset and canvas set beforehand are not checked here.
int Cls_Grid::Init() {
    if (isReady()) return 2;
    m_loState = 2;
    return 0;
}

int Cls_Grid::Term() {
    if (!isReady()) return 2;
    m_loState = 0;
    return 0;
}

// The index of the last loaded row: 3 for a page of 4 rows, and -1 for an empty page.
int32_t Cls_Grid::RowNum() const {
    return m_loRowCount - 1;
}

// --- colours and fonts ---

int Cls_Grid::SetTitleBackColor(int32_t i_loColor) {
    m_loTitleBackColor = i_loColor;
    return 0;
}
int32_t Cls_Grid::TitleFontSize() const {
    return roundedSize(m_snTitleFontSize);
}
int Cls_Grid::SetTitleFontSize(float i_snSize) {
    if (!isFontSize(i_snSize)) return 2;
    m_snTitleFontSize = i_snSize;
    return 0;
}
int Cls_Grid::SetTitleFontColor(int32_t i_loColor) {
    m_loTitleFontColor = i_loColor;
    return 0;
}
int Cls_Grid::SetTitleLineColor(int32_t i_loColor) {
    m_loTitleLineColor = i_loColor;
    return 0;
}
int Cls_Grid::SetOddBackColor(int32_t i_loColor) {
    m_loOddBackColor = i_loColor;
    return 0;
}
int Cls_Grid::SetOddFontColor(int32_t i_loColor) {
    m_loOddFontColor = i_loColor;
    return 0;
}
int Cls_Grid::SetOddDisableBackColor(int32_t i_loColor) {
    m_loOddDisableBackColor = i_loColor;
    return 0;
}
int Cls_Grid::SetOddDisableFontColor(int32_t i_loColor) {
    m_loOddDisableFontColor = i_loColor;
    return 0;
}
int Cls_Grid::SetLineColor(int32_t i_loColor) {
    m_loOddLineColor = i_loColor;
    m_loEvenLineColor = i_loColor;
    return 0;
}
int Cls_Grid::SetEvenBackColor(int32_t i_loColor) {
    m_loEvenBackColor = i_loColor;
    return 0;
}
int Cls_Grid::SetEvenFontColor(int32_t i_loColor) {
    m_loEvenFontColor = i_loColor;
    return 0;
}
int32_t Cls_Grid::FontSize() const {
    return roundedSize(m_snFontSize);
}
int Cls_Grid::SetFontSize(float i_snSize) {
    if (!isFontSize(i_snSize)) return 2;
    m_snFontSize = i_snSize;
    return 0;
}
int Cls_Grid::SetEvenDisableBackColor(int32_t i_loColor) {
    m_loEvenDisableBackColor = i_loColor;
    return 0;
}
int Cls_Grid::SetEvenDisableFontColor(int32_t i_loColor) {
    m_loEvenDisableFontColor = i_loColor;
    return 0;
}

// --- pages and rows ---

int Cls_Grid::MoveBookMark(const ado::RecordsetPtr& rRcs, int32_t i_loViewRowNum,
                           const Value& i_rvrBookMark) {
    if (!Mdl_Ado::IsRecordSetOpen(rRcs)) return 2;
    // The page is capped at MaxPageRows because m_aRows was sized to that count at construction.
    m_loViewRowNum = std::min(i_loViewRowNum, MaxPageRows);
    LoadPage(rRcs, i_rvrBookMark);
    // The page is already loaded when a missing canvas refuses the call, so the row and bookmark
    // queries still see it.
    if (!m_obCanvas) return 2;
    m_obCanvas->Cls();
    if (DrawTitle() != 0) return 2;
    for (int32_t i = 0; i < m_loRowCount; ++i)
        if (DrawRow(i) != 0) return 2;
    return 0;
}

// Loads a page and returns its row count, which is 0 for a closed or empty recordset or a grid
// with no columns. An empty bookmark starts the page at the current record.
int32_t Cls_Grid::LoadPage(const ado::RecordsetPtr& rRcs, const Value& i_rvrBookMark) {
    m_loRowCount = 0;
    m_loRowsBottom = TitleHeight;
    if (!Mdl_Ado::IsRecordSetOpen(rRcs) || m_aColumns.empty() || rRcs->recordCount() <= 0) return 0;
    if (!i_rvrBookMark.isEmpty()) rRcs->setBookmark(i_rvrBookMark);

    std::vector<int> fields;
    fields.reserve(m_aColumns.size());
    // Field positions are resolved once per page rather than once per cell. A column whose source
    // is missing throws instead of showing an empty column.
    for (const Column& column : m_aColumns) {
        const int index = rRcs->fieldIndex(column.sourceName);
        if (index < 0) throw ado::Error(QStringLiteral("no field \"%1\"").arg(column.sourceName));
        fields.push_back(index);
    }

    m_vrPageStartBookMark = rRcs->bookmark();
    // Rows are laid out without gaps below the title. With 4 records left and 10 rows wanted, the
    // loop stops at EOF with m_loRowCount 4 and m_loRowsBottom at TitleHeight + 4 * RowHeight.
    for (int32_t i = 0; i < m_loViewRowNum; ++i) {
        Row& row = m_aRows[size_t(i)];
        row.top = m_loRowsBottom;
        row.height = RowHeight;
        row.bookmark = rRcs->bookmark();
        m_loRowsBottom += RowHeight;
        for (size_t c = 0; c < fields.size(); ++c)
            Cell(i, int32_t(c)) = rRcs->value(fields[c]);
        ++m_loRowCount;
        rRcs->moveNext();
        if (rRcs->eof()) break;
    }
    // Puts the cursor back on the page's first record, where LineUpdate also leaves it.
    rRcs->setBookmark(m_vrPageStartBookMark);
    return m_loRowCount;
}

int Cls_Grid::LineUpdate(const ado::RecordsetPtr& rRcs, int32_t i_loRow) {
    if (!Mdl_Ado::IsRecordSetOpen(rRcs)) return 2;
    if (i_loRow < 0 || i_loRow >= m_loRowCount) return 2;
    // Re-reads one row through its saved bookmark after that record changed. The other rows keep
    // their cached values.
    rRcs->setBookmark(m_aRows[size_t(i_loRow)].bookmark);
    for (size_t c = 0; c < m_aColumns.size(); ++c)
        Cell(i_loRow, int32_t(c)) = rRcs->value(m_aColumns[c].sourceName);
    rRcs->setBookmark(m_vrPageStartBookMark);
    if (!m_obCanvas) return 2;
    ClearRow(i_loRow);
    return DrawRow(i_loRow);
}

int32_t Cls_Grid::RowAt(int32_t i_loY) const {
    for (int32_t i = 0; i < m_loRowCount; ++i) {
        const Row& row = m_aRows[size_t(i)];
        // Each row starts where the previous one ends, so the first row whose bottom lies below y
        // holds y. Callers first reject y above TitleHeight.
        if (i_loY < row.top + row.height) return i;
    }
    return -1;
}

int32_t Cls_Grid::SetRecordForcusY(int32_t i_loY) {
    if (!isReady() || i_loY < TitleHeight || i_loY > m_loRowsBottom - 1) return -1;
    const int32_t row = RowAt(i_loY);
    if (row < 0) return -1;
    SetRecordForcus(row);
    return row;
}

// Moves the focus frame and returns the row that held it before, or m_loRowCount (not -1) when the
// old focus is not on this page.
int32_t Cls_Grid::SetRecordForcus(int32_t i_loRow) {
    if (!isReady() || i_loRow < 0 || i_loRow >= m_loRowCount) return -1;
    const Value previous = m_vrFocusBookMark;
    // The new bookmark is stored before any redraw, because DrawRow decides on the frame by
    // comparing against m_vrFocusBookMark.
    m_vrFocusBookMark = m_aRows[size_t(i_loRow)].bookmark;
    int32_t found = 0;
    while (found < m_loRowCount && !(m_aRows[size_t(found)].bookmark == previous))
        ++found;
    if (found < m_loRowCount) {
        // Redrawing the old row without the frame erases it. When old and new are the same row,
        // that row is simply drawn twice.
        ClearRow(found);
        DrawRow(found);
    }
    ClearRow(i_loRow);
    DrawRow(i_loRow);
    return found;
}

int32_t Cls_Grid::InqRecordBookMark(int32_t i_loY, Value& o_rvrBmk) const {
    if (!isReady() || i_loY < TitleHeight || i_loY > m_loRowsBottom - 1) return -1;
    const int32_t row = RowAt(i_loY);
    if (row < 0) return -1;
    o_rvrBmk = m_aRows[size_t(row)].bookmark;
    return row;
}

// --- columns ---

int32_t Cls_Grid::AppendField(const QString& i_rstSorceName, const QString& i_rstTitle,
                              const QString& i_rstFormat, const QString& i_rstTag) {
    // No more columns than the fields recorded by SetReferenceRecordSet; a name that is not among
    // them gives -1.
    if (!isReady() || int32_t(m_aColumns.size()) >= m_loBoundFieldLimit) return -1;
    const auto bound = std::find_if(m_aBoundFields.begin(), m_aBoundFields.end(),
                                    [&](const BoundField& f) { return f.name == i_rstSorceName; });
    if (bound == m_aBoundFields.end()) return -1;

    Column column;
    column.sourceName = bound->name;
    column.varType = bound->varType;
    column.title = i_rstTitle;
    column.format = i_rstFormat;
    column.tag = i_rstTag;
    switch (VarType(column.varType)) {
    case VarType::String:
        column.left = true;
        break;
    case VarType::Long:
    case VarType::Currency:
        column.right = true;
        break;
    default:
        break; // dates, flags and the rest are centred
    }
    m_aColumns.push_back(column);
    // The cell cache is reallocated for the new column count, which discards every loaded value. A
    // page must be loaded again after columns are appended.
    m_avrCells.assign(size_t(MaxPageRows) * m_aColumns.size(), Value());
    return int32_t(m_aColumns.size()) - 1;
}

int Cls_Grid::SetFieldWidth(int32_t i_loId, int32_t i_loWidth) {
    if (!isReady() || i_loId < 0 || i_loId >= int32_t(m_aColumns.size()) || i_loWidth < 0) return 2;
    m_aColumns[size_t(i_loId)].width = i_loWidth;
    // Every column's x is recomputed from the widths in order. Widths 100, 60 and 80 give x 0, 100
    // and 160 and a total of 240.
    int32_t x = 0;
    for (Column& column : m_aColumns) {
        column.x = x;
        x += column.width;
    }
    m_loTotalWidth = x;
    return 0;
}

int Cls_Grid::SetFieldAlign(int32_t i_loId, bool i_blLeft, bool i_blRight) {
    if (!isReady() || i_loId < 0 || i_loId >= int32_t(m_aColumns.size())) return 2;
    m_aColumns[size_t(i_loId)].left = i_blLeft;
    m_aColumns[size_t(i_loId)].right = i_blRight;
    return 0;
}

int32_t Cls_Grid::InqFieldName(int32_t i_loX, QString& o_rstName) const {
    if (!isReady() || i_loX < 0 || i_loX > m_loTotalWidth - 1) return -1;
    for (size_t i = 0; i < m_aColumns.size(); ++i) {
        // The first column whose right edge lies beyond x; a column of width 0 is never found.
        if (i_loX < m_aColumns[i].x + m_aColumns[i].width) {
            o_rstName = m_aColumns[i].sourceName;
            return int32_t(i);
        }
    }
    return -1;
}

// The pixel rectangle of the cell under a point, built from the same column and row searches as
// the two queries above.
int Cls_Grid::InqRegion(int32_t i_loX, int32_t i_loY, int32_t& o_rloXs, int32_t& o_rloYs, int32_t& o_rloXw,
                        int32_t& o_rloYw) const {
    if (!isReady() || i_loX < 0 || i_loX > m_loTotalWidth - 1 || i_loY < TitleHeight ||
        i_loY > m_loRowsBottom - 1)
        return 2;
    QString name;
    Value bookmark;
    const int32_t column = InqFieldName(i_loX, name);
    const int32_t row = InqRecordBookMark(i_loY, bookmark);
    if (column < 0 || row < 0) return 2;
    o_rloXs = m_aColumns[size_t(column)].x;
    o_rloXw = m_aColumns[size_t(column)].width;
    o_rloYs = m_aRows[size_t(row)].top;
    o_rloYw = m_aRows[size_t(row)].height;
    return 0;
}

// --- drawing ---

int Cls_Grid::DrawTitle() {
    PictureBox* canvas = m_obCanvas.data();
    if (!canvas) return 2;
    canvas->Line(0, 0, m_loTotalWidth, TitleHeight, m_loTitleBackColor, PictureBox::LineShape::FilledBox);
    canvas->SetFontName(m_stTitleFontName);
    canvas->SetFontSize(m_snTitleFontSize);
    for (const Column& column : m_aColumns) {
        const int32_t right = column.x + column.width;
        canvas->Line(right, 0, right, TitleHeight, m_loTitleLineColor);
        canvas->SetForeColor(m_loTitleFontColor);
        // Read back after the title size was set, so it holds the title size as the canvas reports
        // it; it is restored after each title.
        const double size = canvas->FontSize();
        // Titles are 2 points smaller than the title font; a tiny title font stays readable at 1 point.
        canvas->SetFontSize(std::max(size - 2, 1.0));
        Mdl_Text::DrawCellText(canvas->hDC(), column.title, column.x, 0, column.width, TitleHeight, true,
                               true);
        canvas->SetFontSize(size);
    }
    // Closes the title band with a line at TitleHeight, which is also the top edge of the first
    // row.
    canvas->Line(0, TitleHeight, m_loTotalWidth, TitleHeight, m_loTitleLineColor);
    return 0;
}

void Cls_Grid::ClearRow(int32_t i_loRow) {
    if (!m_obCanvas) return;
    const Row& row = m_aRows[size_t(i_loRow)];
    // Starts one pixel below the row's top, so the line shared with the row above survives the
    // clear.
    m_obCanvas->Line(0, row.top + 1, m_loTotalWidth, row.top + row.height, m_obCanvas->BackColor(),
                     PictureBox::LineShape::FilledBox);
}

int Cls_Grid::DrawRow(int32_t i_loRow) {
    PictureBox* canvas = m_obCanvas.data();
    if (!canvas) return 2;
    const Row& row = m_aRows[size_t(i_loRow)];
    const int32_t y = row.top;
    const int32_t h = row.height;

    // Stripes follow the bookmark's number, not the row's place on the page, so a record keeps its
    // colour as the page scrolls. Bookmark 7 is odd; a bookmark that is no number takes the even
    // colours.
    bool odd = false;
    if (Mdl_Misc::IsLongValue(row.bookmark)) {
        const auto number = row.bookmark.toLong();
        odd = number && (*number & 1) == 1;
    }
    const int32_t backColor = odd ? m_loOddBackColor : m_loEvenBackColor;
    const int32_t fontColor = odd ? m_loOddFontColor : m_loEvenFontColor;
    const int32_t lineColor = odd ? m_loOddLineColor : m_loEvenLineColor;
    const int32_t disableBackColor = odd ? m_loOddDisableBackColor : m_loEvenDisableBackColor;
    const int32_t disableFontColor = odd ? m_loOddDisableFontColor : m_loEvenDisableFontColor;
    const bool focused = row.bookmark == m_vrFocusBookMark;

    canvas->SetFontName(m_stFontName);
    canvas->SetFontSize(m_snFontSize);
    for (size_t c = 0; c < m_aColumns.size(); ++c) {
        const Column& column = m_aColumns[c];
        Value value = Cell(i_loRow, int32_t(c));
        if (value.isString()) {
            // Only the text before the first CRLF is shown, because a row holds a single line.
            const qsizetype lineEnd = value.asString().indexOf(QStringLiteral("\r\n"));
            if (lineEnd >= 0) value = Value(value.asString().left(lineEnd));
        }
        bool enabled = true;
        bool bold = false;
        QString text;
        if (column.format == ToggleFormat) {
            // Bit 0: the mark; bit 1: the cell is disabled. A value that is no number shows nothing.
            const auto flags = value.isNull() ? std::nullopt : value.toLong();
            if (flags) {
                if (*flags & 1) text = ToggleMark;
                if (*flags & 2) enabled = false;
            }
            // A flags value of 1 shows a bold mark. A value of 3 shows the mark plain, in the
            // disabled colours.
            bold = !text.isEmpty() && enabled;
        } else {
            // A leading "<B>" is markup, not text: it is stripped and the cell is drawn bold.
            if (value.isString() && value.asString().startsWith(BoldPrefix)) {
                value = Value(value.asString().mid(BoldPrefix.size()));
                bold = true;
            }
            if (!value.isNull())
                text = column.format.isEmpty() ? value.toString() : Format(value, column.format);
        }

        const int32_t x = column.x;
        const int32_t w = column.width;
        // The fill leaves the row's top line and the column's left separator in place. The right
        // separator is drawn on x + w.
        canvas->Line(x + 1, y + 1, x + w, y + h, enabled ? backColor : disableBackColor,
                     PictureBox::LineShape::FilledBox);
        canvas->Line(x + w, y + 1, x + w, y + h, lineColor);
        canvas->SetForeColor(enabled ? fontColor : disableFontColor);
        gdi::DeviceContext* dc = canvas->hDC();
        // A number too wide for its column is drawn smaller rather than cut: a cut amount
        // loses its leading digits and its sign.
        const bool number =
            column.varType == int32_t(VarType::Long) || column.varType == int32_t(VarType::Currency);
        const double fitted = number ? Mdl_Text::FitFontSize(dc, text, w) : 0;
        // The fitted size is used only when it is positive and smaller than the current one. The
        // device context is read again because the earlier handle was taken before the size
        // changed.
        if (fitted > 0 && fitted < canvas->FontSize()) {
            canvas->SetFontSize(fitted);
            dc = canvas->hDC();
        }
        Mdl_Text::DrawCellText(dc, text, x, y + 1, w, h, column.left, column.right);
        if (bold) {
            // Bold is drawn as three more copies of the text, each one pixel right, down, or both.
            Mdl_Text::DrawCellText(dc, text, x + 1, y + 1, w, h, column.left, column.right);
            Mdl_Text::DrawCellText(dc, text, x, y + 2, w, h, column.left, column.right);
            Mdl_Text::DrawCellText(dc, text, x + 1, y + 2, w, h, column.left, column.right);
        }
        // Restores the row font after a number was shrunk, so the next cell starts at the grid's
        // size.
        if (canvas->FontSize() != m_snFontSize) canvas->SetFontSize(m_snFontSize);
    }
    canvas->Line(0, y + h, m_loTotalWidth, y + h, lineColor);
    if (focused) {
        // The focus frame is two nested boxes, one pixel apart, drawn over the row's own lines.
        canvas->Line(0, y + 1, m_loTotalWidth, y + h, FocusFrameColor, PictureBox::LineShape::Box);
        canvas->Line(1, y + 2, m_loTotalWidth - 1, y + h - 1, FocusFrameColor, PictureBox::LineShape::Box);
    }
    return 0;
}
