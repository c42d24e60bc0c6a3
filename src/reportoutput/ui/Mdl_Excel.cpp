/*
 * Writes a report's cells to a workbook file through libxlsxwriter. OutputCellMatrix takes every
 * cell and column width from a Cls_CellMatrix and passes them to OutputCellArray. OutputCellArray
 * checks the grid, writes the workbook to a hidden work file beside the target, checks that the
 * file ends as a complete zip archive, and only then lets it take the target's place. Each output
 * goes through a Writer, which makes one workbook format for each distinct Style and translates
 * each report pattern into a spreadsheet format code only once. Every failure returns 2, and when
 * it has a reason it leaves that reason for LastError.
 */
#include "reportoutput/ui/Mdl_Excel.h"

#include "platform/FileCommit.h"
#include "platform/FormatPattern.h"
#include "reportoutput/Cls_CellMatrix.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <xlsxwriter.h>

namespace Mdl_Excel {

namespace {

constexpr int32_t WorkbookVersion = 1200;
// Converts pixels to the column width ExcelColumnWidth gives.
constexpr double PixelsToCharacters = 0.1188;
// The widest column ExcelColumnWidth returns; wider results are clamped to this.
constexpr int32_t MaxColumnWidth = 255;
// The longest text a worksheet cell holds.
constexpr qsizetype MaxCellText = 32767;

// One reason shared by every output for the rest of the run. Each output clears it at its start,
// fail sets it, and LastError reads it.
QString& lastError() {
    static QString text;
    return text;
}

// --- number formats ---

// Builds a format code: literal characters gather into one quoted run.
class FormatCode {
public:
    // Literal text is only gathered here. It is quoted when a code part follows or when finish is
    // called, so literals that are next to each other become one quoted run.
    void literal(const QString& text) { m_literal += text; }
    void literal(QChar c) { m_literal += c; }
    void code(const QString& text) {
        flush();
        m_code += text;
    }
    QString finish() {
        flush();
        return m_code;
    }

private:
    // Characters a spreadsheet program shows as themselves without quotes.
    static bool isPlain(QChar c) {
        return c == u' ' || c == u'-' || c == u'+' || c == u'(' || c == u')' || c == u'/' || c == u':' ||
               c == u'$';
    }
    // Writes the gathered literal into the code. Plain characters stay bare, and each run of other
    // characters is quoted. For example, "円 (税)" becomes "円" ("税").
    void flush() {
        if (m_literal.isEmpty()) return;
        QString quoted;
        for (const QChar c : std::as_const(m_literal)) {
            if (isPlain(c)) {
                if (!quoted.isEmpty()) {
                    m_code += u'"' + quoted + u'"';
                    quoted.clear();
                }
                m_code += c;
            } else if (c == u'"') {
                if (!quoted.isEmpty()) {
                    m_code += u'"' + quoted + u'"';
                    quoted.clear();
                }
                // A double quote cannot stand inside a quoted run, so it is written escaped with a
                // backslash, between runs.
                m_code += QStringLiteral("\\\"");
            } else {
                quoted += c;
            }
        }
        if (!quoted.isEmpty()) m_code += u'"' + quoted + u'"';
        m_literal.clear();
    }

    QString m_code;
    QString m_literal;
};

// Quoted text and escaped characters of the report's patterns; true when one was read at i.
bool readLiteral(const QString& pattern, qsizetype& i, FormatCode& out) {
    // i must be inside the pattern. On return, i stands after what was read, and it may step past
    // the end.
    const QChar c = pattern[i];
    if (c == u'"') {
        const qsizetype end = pattern.indexOf(u'"', i + 1);
        // A quote with no closing quote takes the rest of the pattern as text.
        const qsizetype stop = end < 0 ? pattern.size() : end;
        out.literal(pattern.mid(i + 1, stop - i - 1));
        i = stop + 1;
        return true;
    }
    if (c == u'\\') {
        // A backslash at the end of the pattern escapes nothing and is dropped.
        if (i + 1 < pattern.size()) out.literal(pattern[i + 1]);
        i += 2;
        return true;
    }
    return false;
}

// True when the point at index i of a number pattern has no digit placeholder after it in
// its section ("#0.収入合計"): the report shows the point itself after the whole number, and
// so must every spreadsheet, though some drop a decimal point without decimals.
bool isBarePoint(const QString& pattern, qsizetype i) {
    // Only the point's own section counts: a ';' ends the search, as does the end of the pattern.
    // For "#,##0.00" this is false; for "#0.収入合計" it is true.
    for (qsizetype j = i + 1; j < pattern.size();) {
        const QChar c = pattern[j];
        if (c == u';') return true;
        if (c == u'0' || c == u'#' || c == u'?') return false;
        // Quoted and escaped text holds no placeholder.
        if (c == u'"') {
            const qsizetype end = pattern.indexOf(u'"', j + 1);
            j = end < 0 ? pattern.size() : end + 1;
        } else {
            j += c == u'\\' ? 2 : 1;
        }
    }
    return true;
}

// Placeholders, separators, percent and section marks pass through as code, and everything else
// becomes literal text. For example, "#0.収入合計" becomes #0".収入合計", with the bare point kept inside
// the quotes.
QString numberFormatCode(const QString& pattern) {
    FormatCode out;
    for (qsizetype i = 0; i < pattern.size();) {
        if (readLiteral(pattern, i, out)) continue;
        const QChar c = pattern[i];
        // A point is not a plain character, so a bare one ends up quoted and is shown as text.
        if (c == u'.' && isBarePoint(pattern, i))
            out.literal(c);
        else if (c == u'0' || c == u'#' || c == u'.' || c == u',' || c == u'%' || c == u';')
            out.code(QString(c));
        else
            out.literal(c);
        ++i;
    }
    return out.finish();
}

// True when the m-run at index i of the date pattern means minutes: right after an hour
// part or right before a seconds part (literals between them do not count).
bool isMinutes(const QString& pattern, qsizetype i, qsizetype run) {
    // Looks back to the nearest letter that FormatPattern::IsDateLetter counts. Only an 'h' there
    // makes this minutes; any other date letter stops the search.
    for (qsizetype j = i - 1; j >= 0; --j) {
        const QChar p = pattern[j].toLower();
        if (FormatPattern::IsDateLetter(p)) {
            if (p == u'h') return true;
            break;
        }
    }
    // Looks ahead to the next date letter: "mm:ss" means minutes, while "yyyy/mm/dd" (where 'd'
    // comes next) means the month.
    for (qsizetype j = i + run; j < pattern.size(); ++j) {
        const QChar n = pattern[j].toLower();
        if (FormatPattern::IsDateLetter(n)) return n == u's';
    }
    return false;
}

// Each run of one letter becomes the spreadsheet's closest code, and other characters become
// literals. A run longer than its code uses is read in parts: "hhh" gives "hh" and then "h".
QString dateFormatCode(const QString& pattern) {
    FormatCode out;
    for (qsizetype i = 0; i < pattern.size();) {
        if (readLiteral(pattern, i, out)) continue;
        const QChar c = pattern[i];
        const QChar lower = c.toLower();
        const qsizetype run = FormatPattern::RunLength(pattern, i);
        // Section separators pass through, so each section of the pattern stays its own section.
        if (lower == u';') {
            out.code(QStringLiteral(";"));
            ++i;
            continue;
        }
        if (lower == u'd' && run >= 5) {
            // The report's long forms of the whole date.
            if (run >= 6) {
                out.code(QStringLiteral("yyyy"));
                out.literal(QStringLiteral("年"));
                out.code(QStringLiteral("m"));
                out.literal(QStringLiteral("月"));
                out.code(QStringLiteral("d"));
                out.literal(QStringLiteral("日"));
            } else {
                out.code(QStringLiteral("yyyy/mm/dd"));
            }
            // Only six letters are consumed, so a run of eight 'd's gives the long date followed
            // by "dd".
            i += std::min<qsizetype>(run, 6);
            continue;
        }
        if (lower == u't' && run == 5) {
            out.code(QStringLiteral("h:mm:ss"));
            i += run;
            continue;
        }
        if (lower == u'a' && (run == 3 || run == 4)) {
            out.code(QString(run, u'a'));
            i += run;
            continue;
        }
        // Years give "yy" or "yyyy". Days keep up to four letters (up to day names), and hours and
        // seconds keep up to two. Letters past those limits are read again as a new run, so
        // "yyyyy" gives "yyyy" and its last 'y' is dropped as a lone one.
        if (lower == u'y' || lower == u'd' || lower == u'h' || lower == u's') {
            // A lone "y" is the day of the year, which no number format shows.
            if (lower == u'y' && run == 1) {
                ++i;
                continue;
            }
            const qsizetype used =
                lower == u'y' ? (run >= 4 ? 4 : 2) : std::min<qsizetype>(run, lower == u'd' ? 4 : 2);
            out.code(QString(used, lower));
            i += used;
            continue;
        }
        if (lower == u'm') {
            // Up to four 'm's name the month. Where isMinutes finds minutes, at most two are kept,
            // because "mmm" next to an hour would be read as a month name.
            const qsizetype used = std::min<qsizetype>(run, 4);
            // Minutes stay minutes only where the spreadsheet reads them so.
            out.code(QString(isMinutes(pattern, i, used) ? std::min<qsizetype>(used, 2) : used, u'm'));
            i += used;
            continue;
        }
        // 'n' is the report's letter for minutes. The spreadsheet writes minutes as 'm', which it
        // reads as minutes because of the neighbouring hour or seconds.
        if (lower == u'n') {
            out.code(QString(std::min<qsizetype>(run, 2), u'm'));
            i += std::min<qsizetype>(run, 2);
            continue;
        }
        if (lower == u'w' || lower == u'q') {
            // Weekday numbers, weeks and quarters have no number format.
            i += run;
            continue;
        }
        out.literal(c);
        ++i;
    }
    return out.finish();
}

// --- styles ---

struct Style {
    // The key of one workbook format: cells whose Style values are equal share one format. The
    // defaults are centred text with no borders.
    QString FontName;
    double FontSize = 0;
    uint8_t HorizontalAlign = LXW_ALIGN_CENTER;
    uint8_t VerticalAlign = LXW_ALIGN_VERTICAL_CENTER;
    bool Wrap = false;
    bool Vertical = false;
    uint8_t Top = LXW_BORDER_NONE;
    uint8_t Bottom = LXW_BORDER_NONE;
    uint8_t Left = LXW_BORDER_NONE;
    uint8_t Right = LXW_BORDER_NONE;
    uint8_t DiagonalType = 0;
    uint8_t Diagonal = LXW_BORDER_NONE;
    QString NumberFormat;

    friend bool operator==(const Style&, const Style&) = default;
};

struct StyleHash {
    // Packs the small fields into one 64-bit word. Each alignment and border value takes 8 bits,
    // and the two flags take one bit each. The two strings and the size are hashed separately and
    // mixed in.
    size_t operator()(const Style& s) const {
        size_t h = qHash(s.FontName);
        h = h * 31 + qHash(s.NumberFormat);
        h = h * 31 + std::hash<double>()(s.FontSize);
        const uint64_t bits = uint64_t(s.HorizontalAlign) | uint64_t(s.VerticalAlign) << 8 |
                              uint64_t(s.Wrap) << 16 | uint64_t(s.Vertical) << 17 | uint64_t(s.Top) << 20 |
                              uint64_t(s.Bottom) << 28 | uint64_t(s.Left) << 36 | uint64_t(s.Right) << 44 |
                              uint64_t(s.DiagonalType) << 52 | uint64_t(s.Diagonal) << 56;
        return h * 31 + std::hash<uint64_t>()(bits);
    }
};

uint8_t horizontalAlign(bool left, bool right) {
    // Both flags set spreads the text across the cell.
    if (left && right) return LXW_ALIGN_DISTRIBUTED;
    if (left) return LXW_ALIGN_LEFT;
    if (right) return LXW_ALIGN_RIGHT;
    return LXW_ALIGN_CENTER;
}

uint8_t verticalAlign(bool top, bool bottom) {
    if (top && bottom) return LXW_ALIGN_VERTICAL_DISTRIBUTED;
    if (top) return LXW_ALIGN_VERTICAL_TOP;
    if (bottom) return LXW_ALIGN_VERTICAL_BOTTOM;
    return LXW_ALIGN_VERTICAL_CENTER;
}

// A drawn line: continuous in the default weight, medium from a width of 2.
uint8_t borderOf(int32_t width) {
    // Zero or a negative width draws no line, 1 draws a thin line, and 2 or more draws a medium
    // line.
    if (width >= 2) return LXW_BORDER_MEDIUM;
    if (width >= 1) return LXW_BORDER_THIN;
    return LXW_BORDER_NONE;
}

// One workbook being written; the workbook is freed unless it was closed.
class Writer {
public:
    // Takes ownership of the workbook. A null workbook is allowed and is checked by the caller
    // through Workbook().
    explicit Writer(lxw_workbook* workbook) : m_workbook(workbook) {}
    ~Writer() {
        if (m_workbook) lxw_workbook_free(m_workbook);
    }
    // Copying is deleted, because two owners would each free the same workbook.
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    lxw_workbook* Workbook() const { return m_workbook; }
    /// Writes the file; the workbook is gone afterwards either way.
    lxw_error Close() {
        // The member is nulled first, so the destructor does not free a workbook that
        // workbook_close has already taken.
        lxw_workbook* workbook = std::exchange(m_workbook, nullptr);
        return workbook_close(workbook);
    }

    // A format is made once for each distinct Style and lives as long as the workbook. Later cells
    // with the same style reuse that pointer.
    lxw_format* Format(const Style& style) {
        auto found = m_formats.find(style);
        if (found != m_formats.end()) return found->second;
        lxw_format* format = workbook_add_format(m_workbook);
        if (!style.FontName.isEmpty()) format_set_font_name(format, style.FontName.toUtf8().constData());
        if (style.FontSize > 0) format_set_font_size(format, style.FontSize);
        // Horizontal and vertical alignment both go through format_set_align, which takes either
        // kind.
        format_set_align(format, style.HorizontalAlign);
        format_set_align(format, style.VerticalAlign);
        if (style.Wrap) format_set_text_wrap(format);
        if (style.Vertical) format_set_rotation(format, 270); // letters stacked top to bottom
        if (style.Top != LXW_BORDER_NONE) format_set_top(format, style.Top);
        if (style.Bottom != LXW_BORDER_NONE) format_set_bottom(format, style.Bottom);
        if (style.Left != LXW_BORDER_NONE) format_set_left(format, style.Left);
        if (style.Right != LXW_BORDER_NONE) format_set_right(format, style.Right);
        if (style.DiagonalType != 0) {
            format_set_diag_type(format, style.DiagonalType);
            format_set_diag_border(format, style.Diagonal);
        }
        if (!style.NumberFormat.isEmpty())
            format_set_num_format(format, style.NumberFormat.toUtf8().constData());
        m_formats.emplace(style, format);
        return format;
    }

    // Separate caches, because one pattern can translate differently when the value type decides
    // whether it is a date. Callers copy the result at once, because a later insert may move the
    // cached strings.
    const QString& NumberFormat(const QString& pattern, bool dateValue) {
        QHash<QString, QString>& cache = dateValue ? m_dateFormats : m_numberFormats;
        auto found = cache.find(pattern);
        if (found == cache.end()) found = cache.insert(pattern, ExcelNumberFormat(pattern, dateValue));
        return *found;
    }

private:
    lxw_workbook* m_workbook;
    std::unordered_map<Style, lxw_format*, StyleHash> m_formats;
    QHash<QString, QString> m_numberFormats;
    QHash<QString, QString> m_dateFormats;
};

Style styleOf(const CellMatrixCell& cell) {
    Style s;
    s.FontName = cell.FontName;
    s.FontSize = cell.FontSize;
    s.HorizontalAlign = horizontalAlign(cell.TextLeftFlag, cell.TextRightFlag);
    s.VerticalAlign = verticalAlign(cell.TextTopFlag, cell.TextBottomFlag);
    s.Wrap = cell.ReturnFlag;
    s.Vertical = cell.VerticalFlag;
    s.Top = borderOf(cell.TopLineWidth);
    s.Bottom = borderOf(cell.BottomLineWidth);
    s.Left = borderOf(cell.LeftLineWidth);
    s.Right = borderOf(cell.RightLineWidth);
    // A cell has one diagonal line style for both directions: the heavier line sets it.
    const bool down = cell.LeftUpDiagonalWidth >= 1;
    const bool up = cell.RightUpDiagonalWidth >= 1;
    if (down || up) {
        s.DiagonalType = down && up ? LXW_DIAGONAL_BORDER_UP_DOWN
                         : down     ? LXW_DIAGONAL_BORDER_DOWN
                                    : LXW_DIAGONAL_BORDER_UP;
        s.Diagonal =
            borderOf(std::max(down ? cell.LeftUpDiagonalWidth : 0, up ? cell.RightUpDiagonalWidth : 0));
    }
    return s;
}

// The date display a cell without a pattern gets: the short date, with the time when set.
QString defaultDateFormat(const DateTime& date) {
    return date.hasTime() ? QStringLiteral("yyyy/mm/dd h:mm:ss") : QStringLiteral("yyyy/mm/dd");
}

// style comes from styleOf and gains the number format the value needs, so the format the cell
// uses matches what was written. Returns the library's error for the write.
lxw_error writeValue(Writer& writer, lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col,
                     const CellMatrixCell& cell, Style& style) {
    const Value& value = cell.Value;
    switch (value.type()) {
    case VarType::String: {
        QString text = value.asString();
        // Carriage returns are removed, so a CR LF pair becomes a single line break in the cell.
        text.remove(QLatin1Char('\r'));
        if (text.size() > MaxCellText) text.truncate(MaxCellText);
        lxw_format* format = writer.Format(style);
        // An empty string is written as a blank that keeps the cell's borders and alignment.
        if (text.isEmpty()) return worksheet_write_blank(sheet, row, col, format);
        return worksheet_write_string(sheet, row, col, text.toUtf8().constData(), format);
    }
    case VarType::Integer:
    case VarType::Long:
    case VarType::Double:
    case VarType::Currency: {
        // A number with no pattern keeps the workbook's general display.
        if (!cell.Format.isEmpty()) style.NumberFormat = writer.NumberFormat(cell.Format, false);
        return worksheet_write_number(sheet, row, col, *value.toDouble(), writer.Format(style));
    }
    case VarType::Date: {
        const DateTime date = value.asDate();
        style.NumberFormat =
            cell.Format.isEmpty() ? defaultDateFormat(date) : writer.NumberFormat(cell.Format, true);
        // A date is stored as a serial number, and only its format makes it show as a date.
        return worksheet_write_number(sheet, row, col, date.toSerial(), writer.Format(style));
    }
    case VarType::Boolean:
        if (!cell.Format.isEmpty()) style.NumberFormat = writer.NumberFormat(cell.Format, false);
        return worksheet_write_boolean(sheet, row, col, value.asBool() ? 1 : 0, writer.Format(style));
    case VarType::Empty:
    case VarType::Null:
        break;
    }
    // Empty and null values still write a formatted blank, so their borders and alignment appear.
    return worksheet_write_blank(sheet, row, col, writer.Format(style));
}

// A name in the target's folder that no file has, hidden from file lists.
QString temporaryPathBeside(const QString& i_rstPath) {
    // The work file lies in the target's folder, so the finished file can take the target's place
    // there. The leading dot hides it from file lists.
    const QDir folder = QFileInfo(i_rstPath).absoluteDir();
    for (;;) {
        const QString name = QStringLiteral(".km-%1-%2.xlsx")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const QString path = folder.filePath(name);
        // A new random name is tried until none exists.
        if (!QFileInfo::exists(path)) return path;
    }
}

// Removes the work file unless it has been renamed to the target.
struct TemporaryFile {
    // Declared in OutputCellArray before the Writer, so it is destroyed after the Writer. Any
    // workbook the Writer still holds is therefore freed before its file is removed.
    QString Path;
    ~TemporaryFile() { QFile::remove(Path); }
};

// The argument checks in the two outputs return 2 without calling this, so their failures leave
// LastError empty.
int fail(const QString& i_rstReason) {
    lastError() = i_rstReason;
    return 2;
}

// Why the workbook file could not be written, from the system's error of the last write.
QString writeFailure(int i_inErrno) {
    // When errno is 0, only the general sentence is given.
    return QStringLiteral("ワークブックを保存できませんでした。") +
           (i_inErrno != 0 ? FileCommit::ErrnoReason(i_inErrno) : QString());
}

uint32_t littleEndian32(const char* p) {
    // Each byte is read as unsigned, so bytes of 0x80 and above do not sign-extend into the higher
    // bits.
    return uint32_t(uint8_t(p[0])) | uint32_t(uint8_t(p[1])) << 8 | uint32_t(uint8_t(p[2])) << 16 |
           uint32_t(uint8_t(p[3])) << 24;
}

// A zip archive written to its end: its last 22 bytes are the end record, whose directory
// lies directly before it and begins with a directory entry.
bool isCompleteZip(const QString& i_rstPath) {
    QFile file(i_rstPath);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const qint64 size = file.size();
    constexpr qint64 EndRecordSize = 22;
    // The end record must be exactly the last 22 bytes, so an archive with a trailing comment does
    // not count as complete.
    if (size < EndRecordSize || !file.seek(size - EndRecordSize)) return false;
    const QByteArray end = file.read(EndRecordSize);
    // The first four bytes must be the zip end-record signature. Bytes 12 and 16 hold the
    // directory's size and offset.
    if (end.size() != EndRecordSize || littleEndian32(end.constData()) != 0x06054b50u) return false;
    const qint64 directorySize = littleEndian32(end.constData() + 12);
    const qint64 directoryOffset = littleEndian32(end.constData() + 16);
    // The directory must fill the file exactly up to the end record, and it must begin with a
    // directory entry's signature.
    if (directoryOffset + directorySize != size - EndRecordSize || !file.seek(directoryOffset)) return false;
    const QByteArray entry = file.read(4);
    return entry.size() == 4 && littleEndian32(entry.constData()) == 0x02014b50u;
}

QString errorText(lxw_error error) {
    return QStringLiteral("ワークブックに書き込めませんでした。（%1）")
        .arg(QString::fromUtf8(lxw_strerror(error)));
}

} // namespace

bool IsExcelReady() {
    // Always true, because the workbook is written by a library and needs no other program.
    return true;
}

int32_t ExcelVersion() {
    return WorkbookVersion;
}

// The reason for the last failed output. It is empty after a success, and after a failure that was
// only a rejected argument.
QString LastError() {
    return lastError();
}

int32_t ExcelColumnWidth(int32_t i_loPixels) {
    // Two pixels are added before scaling, and the result is rounded and clamped to the range 0 to
    // 255. For example, 100 pixels gives nearbyint(102 × 0.1188) = nearbyint(12.12) = 12, and -10
    // pixels gives -1, which is clamped to 0.
    const double width = std::nearbyint((double(i_loPixels) + 2) * PixelsToCharacters);
    return int32_t(std::clamp(width, 0.0, double(MaxColumnWidth)));
}

QString ExcelNumberFormat(const QString& i_rstFormat, bool i_blDateValue) {
    // The pattern's own letters decide whether it is a date pattern. Only when FormatPattern
    // cannot tell does i_blDateValue decide.
    const bool date = FormatPattern::IsDatePattern(i_rstFormat).value_or(i_blDateValue);
    return date ? dateFormatCode(i_rstFormat) : numberFormatCode(i_rstFormat);
}

int OutputCellMatrix(const QString& i_rstPath, const Cls_CellMatrix* i_rCellMatrix, int32_t i_loColumnOffset,
                     int32_t i_loRowOffset) {
    lastError().clear();
    if (!i_rCellMatrix || i_rstPath.isEmpty()) return 2;
    CellMatrixCellArray cells;
    // Takes the cells that InqPageCellArray gives for -1. OutputCellArray then needs exactly
    // RowNum × ColumnNum of them, and returns 2 otherwise.
    if (i_rCellMatrix->InqPageCellArray(cells, -1) != 0) return 2;
    // A negative column count gives no widths, which OutputCellArray then rejects.
    std::vector<int32_t> widths(size_t(std::max(0, i_rCellMatrix->ColumnNum())));
    for (size_t c = 0; c < widths.size(); ++c)
        widths[c] = i_rCellMatrix->ColumnWidth(int32_t(c));
    return OutputCellArray(i_rstPath, cells, i_rCellMatrix->RowNum(), widths, i_loColumnOffset,
                           i_loRowOffset);
}

// The cells are row-major, rows × columns, and are placed with their top-left cell at the two
// offsets on one worksheet. Returns 0 when the target holds the complete workbook. Otherwise it
// returns 2 and leaves the target as the commit left it.
int OutputCellArray(const QString& i_rstPath, const CellMatrixCellArray& i_raCells, int32_t i_loRowNum,
                    const std::vector<int32_t>& i_raColumnWidths, int32_t i_loColumnOffset,
                    int32_t i_loRowOffset) {
    lastError().clear();
    const int32_t columns = int32_t(i_raColumnWidths.size());
    const int32_t rows = i_loRowNum;
    if (i_rstPath.isEmpty() || rows <= 0 || columns <= 0 || i_loColumnOffset < 0 || i_loRowOffset < 0 ||
        i_raCells.size() != size_t(rows) * size_t(columns))
        return 2;
    // Computed in 64 bits so that a large offset cannot wrap. For example, 10 rows starting 5 rows
    // before LXW_ROW_MAX are refused.
    if (int64_t(i_loRowOffset) + rows > LXW_ROW_MAX || int64_t(i_loColumnOffset) + columns > LXW_COL_MAX)
        return fail(QStringLiteral("ワークシートに収まりません。"));

    // The workbook goes to a file beside the target and takes its name when complete.
    const QString temporaryPath = temporaryPathBeside(i_rstPath);
    const TemporaryFile temporary{temporaryPath};
    // Zeroed options give the library's default behaviour.
    lxw_workbook_options options{};
    Writer writer(workbook_new_opt(QFile::encodeName(temporaryPath).constData(), &options));
    if (!writer.Workbook()) return fail(QStringLiteral("ワークブックを作成できません。"));
    // A null name gives the worksheet the library's default name.
    lxw_worksheet* sheet = workbook_add_worksheet(writer.Workbook(), nullptr);
    if (!sheet) return fail(QStringLiteral("ワークシートを作成できません。"));

    for (int32_t c = 0; c < columns; ++c) {
        const lxw_col_t col = lxw_col_t(i_loColumnOffset + c);
        const lxw_error error =
            worksheet_set_column(sheet, col, col, ExcelColumnWidth(i_raColumnWidths[size_t(c)]), nullptr);
        if (error != LXW_NO_ERROR) return fail(errorText(error));
    }

    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            const CellMatrixCell& cell = i_raCells[size_t(r) * size_t(columns) + size_t(c)];
            // Cells inside a merged rectangle: its top-left cell carries the rectangle.
            if (cell.UnionLeftFlag || cell.UnionTopFlag) continue;
            const lxw_row_t y = lxw_row_t(i_loRowOffset + r);
            const lxw_col_t x = lxw_col_t(i_loColumnOffset + c);
            Style style = styleOf(cell);
            lxw_error error = LXW_NO_ERROR;
            // The counts are extra rows and columns beyond the top-left cell. For example,
            // UnionColumnNum 2 and UnionRowNum 1 at (y, x) merge rows y to y+1 and columns x to
            // x+2, which is 2 × 3 cells.
            if (cell.UnionColumnNum > 0 || cell.UnionRowNum > 0) {
                // The merge lays the rectangle's look on every cell of it; the value follows.
                error = worksheet_merge_range(sheet, y, x, lxw_row_t(y + cell.UnionRowNum),
                                              lxw_col_t(x + cell.UnionColumnNum), "", writer.Format(style));
            }
            // Runs after the merge, so the value and its number format replace the empty text the
            // merge gave the top-left cell.
            if (error == LXW_NO_ERROR) error = writeValue(writer, sheet, y, x, cell, style);
            if (error != LXW_NO_ERROR) return fail(errorText(error));
        }
    }

    // errno is cleared first, so a leftover error from earlier calls is not reported as the reason
    // the close failed.
    errno = 0;
    const lxw_error closed = writer.Close();
    if (closed != LXW_NO_ERROR) return fail(writeFailure(errno));
    // The library's own writes are not all checked: the file must end as a complete zip
    // archive before it may take the target's place.
    if (!isCompleteZip(temporaryPath)) return fail(writeFailure(ENOSPC));
    QString reason;
    // If the commit fails, its own reason is appended to the general sentence.
    if (!FileCommit::CommitFile(temporaryPath, i_rstPath, &reason))
        return fail(QStringLiteral("ワークブックを保存できませんでした。") + reason);
    return 0;
}

} // namespace Mdl_Excel
