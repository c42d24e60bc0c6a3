/*
 * Writes a report's cell matrix as an xlsx sheet through libxlsxwriter and a UTF-8 text as a CP932
 * file, to give baseline timings. PrepareXlsx turns the matrix into plain cells and a deduplicated
 * list of styles, each cell pointing at its style by index; WriteXlsx makes one library format per
 * style in the same order, so that index picks the format, then sets the column widths and writes
 * every cell. WriteCp932 converts the whole text in one iconv call and writes it to a temporary
 * file that is synced and renamed over the path.
 */
#include "RawWriters.h"

#include "reportoutput/ui/Mdl_Excel.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <QFile>
#include <stdexcept>
#include <unistd.h>
#include <xlsxwriter.h>

namespace RawWriters {

namespace {

// Widths of 2 or more map to a medium border, 1 to thin, 0 or less to none.
uint8_t border(int32_t width) {
    return width >= 2 ? LXW_BORDER_MEDIUM : width >= 1 ? LXW_BORDER_THIN : LXW_BORDER_NONE;
}

// Both flags set give distributed alignment and neither gives centre; vertical below follows the
// same rule.
uint8_t horizontal(bool left, bool right) {
    return left && right ? LXW_ALIGN_DISTRIBUTED
           : left        ? LXW_ALIGN_LEFT
           : right       ? LXW_ALIGN_RIGHT
                         : LXW_ALIGN_CENTER;
}

uint8_t vertical(bool top, bool bottom) {
    return top && bottom ? LXW_ALIGN_VERTICAL_DISTRIBUTED
           : top         ? LXW_ALIGN_VERTICAL_TOP
           : bottom      ? LXW_ALIGN_VERTICAL_BOTTOM
                         : LXW_ALIGN_VERTICAL_CENTER;
}

// Returns the index of an equal style already stored, else appends it, so cells with the same
// font, alignment, borders and number format share one entry.
int styleIndex(std::vector<XlsxStyle>& styles, XlsxStyle&& style) {
    const auto found = std::find(styles.begin(), styles.end(), style);
    if (found != styles.end()) return int(found - styles.begin());
    styles.push_back(std::move(style));
    return int(styles.size()) - 1;
}

void fail(const char* what) {
    throw std::runtime_error(std::string("raw writer: ") + what + ": " + std::strerror(errno));
}

} // namespace

XlsxSheet PrepareXlsx(const CellMatrixCellArray& i_raCells, int32_t i_loRows,
                      const std::vector<int32_t>& i_raColumnWidths) {
    XlsxSheet sheet;
    const size_t columns = i_raColumnWidths.size();
    for (int32_t w : i_raColumnWidths)
        sheet.columnWidths.push_back(Mdl_Excel::ExcelColumnWidth(w));
    for (size_t r = 0; r < size_t(i_loRows); ++r) {
        for (size_t c = 0; c < columns; ++c) {
            // The cells are stored row by row: with 3 columns, row 2 column 1 is index 7.
            const CellMatrixCell& m = i_raCells[r * columns + c];
            // Only the first cell of a merge is written; the cells it covers are skipped.
            if (m.UnionLeftFlag || m.UnionTopFlag) continue;
            XlsxCell x;
            x.row = uint32_t(r);
            x.column = uint16_t(c);
            XlsxStyle s;
            s.fontName = m.FontName.toStdString();
            s.fontSize = m.FontSize;
            s.horizontal = horizontal(m.TextLeftFlag, m.TextRightFlag);
            s.vertical = vertical(m.TextTopFlag, m.TextBottomFlag);
            s.wrap = m.ReturnFlag;
            s.rotated = m.VerticalFlag;
            s.top = border(m.TopLineWidth);
            s.bottom = border(m.BottomLineWidth);
            s.left = border(m.LeftLineWidth);
            s.right = border(m.RightLineWidth);
            const Value& v = m.Value;
            switch (v.type()) {
            case VarType::String:
                // Carriage returns are dropped, and an empty text becomes a blank cell that still
                // carries its style.
                x.text = QString(v.asString()).remove(u'\r').toStdString();
                x.kind = x.text.empty() ? XlsxCell::Blank : XlsxCell::Text;
                break;
            case VarType::Date:
                x.kind = XlsxCell::Number;
                // Dates are written as serial numbers with a date number format, yyyy/mm/dd when
                // the cell has none.
                x.number = v.asDate().toSerial();
                s.numberFormat = Mdl_Excel::ExcelNumberFormat(
                                     m.Format.isEmpty() ? QStringLiteral("yyyy/mm/dd") : m.Format, true)
                                     .toStdString();
                break;
            case VarType::Empty:
            case VarType::Null:
                break;
            default:
                x.kind = XlsxCell::Number;
                // Any other type is written as a number, 0 when it cannot be converted.
                x.number = v.toDouble().value_or(0);
                if (!m.Format.isEmpty())
                    s.numberFormat = Mdl_Excel::ExcelNumberFormat(m.Format, false).toStdString();
                break;
            }
            if (m.UnionColumnNum > 0 || m.UnionRowNum > 0) {
                x.merged = true;
                // A merge reaches from this cell by its union counts: at row 4, column 2 with 1
                // extra row and 3 extra columns it covers rows 4 to 5 and columns 2 to 5.
                x.lastRow = uint32_t(r) + uint32_t(m.UnionRowNum);
                x.lastColumn = uint16_t(c + size_t(m.UnionColumnNum));
            }
            x.style = styleIndex(sheet.styles, std::move(s));
            sheet.cells.push_back(std::move(x));
        }
    }
    return sheet;
}

void WriteXlsx(const QString& i_rstPath, const XlsxSheet& i_rSheet) {
    lxw_workbook* book = workbook_new(QFile::encodeName(i_rstPath).constData());
    if (!book) fail("workbook_new");
    lxw_worksheet* ws = workbook_add_worksheet(book, nullptr);
    std::vector<lxw_format*> formats;
    formats.reserve(i_rSheet.styles.size());
    for (const XlsxStyle& s : i_rSheet.styles) {
        lxw_format* f = workbook_add_format(book);
        if (!s.fontName.empty()) format_set_font_name(f, s.fontName.c_str());
        if (s.fontSize > 0) format_set_font_size(f, s.fontSize);
        // format_set_align is called once with the horizontal and once with the vertical value;
        // each sets its own axis.
        format_set_align(f, s.horizontal);
        format_set_align(f, s.vertical);
        if (s.wrap) format_set_text_wrap(f);
        // 270 is the library's rotation for text stacked vertically.
        if (s.rotated) format_set_rotation(f, 270);
        if (s.top) format_set_top(f, s.top);
        if (s.bottom) format_set_bottom(f, s.bottom);
        if (s.left) format_set_left(f, s.left);
        if (s.right) format_set_right(f, s.right);
        if (!s.numberFormat.empty()) format_set_num_format(f, s.numberFormat.c_str());
        formats.push_back(f);
    }
    for (size_t c = 0; c < i_rSheet.columnWidths.size(); ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), i_rSheet.columnWidths[c], nullptr);
    for (const XlsxCell& x : i_rSheet.cells) {
        lxw_format* f = formats[size_t(x.style)];
        // The merged range is written empty; the value written below into its top-left cell then
        // fills it.
        if (x.merged) worksheet_merge_range(ws, x.row, x.column, x.lastRow, x.lastColumn, "", f);
        switch (x.kind) {
        case XlsxCell::Text:
            worksheet_write_string(ws, x.row, x.column, x.text.c_str(), f);
            break;
        case XlsxCell::Number:
            worksheet_write_number(ws, x.row, x.column, x.number, f);
            break;
        case XlsxCell::Blank:
            worksheet_write_blank(ws, x.row, x.column, f);
            break;
        }
    }
    // The workbook is assembled and written to disk when closed, so failures in writing the file
    // show up here.
    if (workbook_close(book) != LXW_NO_ERROR) throw std::runtime_error("raw writer: workbook_close failed");
}

void WriteCp932(const QString& i_rstPath, const std::string& i_rstUtf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == iconv_t(-1)) fail("iconv_open");
    std::string out(i_rstUtf8.size() + 16, '\0'); // CP932 never takes more bytes than UTF-8
    char* in = const_cast<char*>(i_rstUtf8.data());
    size_t inLeft = i_rstUtf8.size();
    char* to = out.data();
    size_t outLeft = out.size();
    // One call converts the whole text; it fails on an invalid UTF-8 sequence or a character CP932
    // cannot hold, with errno set.
    const size_t rc = iconv(cd, &in, &inLeft, &to, &outLeft);
    iconv_close(cd);
    if (rc == size_t(-1)) fail("iconv");
    // outLeft is the unused space, so the string is cut to the converted bytes.
    out.resize(out.size() - outLeft);

    const QByteArray path = QFile::encodeName(i_rstPath);
    const QByteArray temporary = path + ".raw-tmp";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) fail("open");
    size_t done = 0;
    // write may take fewer bytes than asked, so the loop goes on from where it stopped.
    while (done < out.size()) {
        const ssize_t n = ::write(fd, out.data() + done, out.size() - done);
        if (n < 0) {
            ::close(fd);
            fail("write");
        }
        done += size_t(n);
    }
    // Syncing before the rename means the path never names a partly written file.
    if (::fdatasync(fd) != 0 || ::close(fd) != 0) fail("fdatasync");
    if (std::rename(temporary.constData(), path.constData()) != 0) fail("rename");
}

} // namespace RawWriters
