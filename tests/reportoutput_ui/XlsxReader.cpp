/*
 * Reads an .xlsx workbook back into maps that tests can inspect. Open loads the whole file, and
 * readZip walks the zip central directory and stores each entry's bytes by name, either as stored
 * or inflated. readStyles then builds the shared string list and the style tables, and readSheet
 * reads the first worksheet's cells, merged ranges and column widths. The order matters: readSheet
 * turns shared string indices into text, so readStyles must run before it. Style later resolves a
 * cell's style index against the table built from cellXfs.
 */
#include "XlsxReader.h"

#include <QFile>
#include <QXmlStreamReader>

#include <cstring>
#include <zlib.h>

namespace {

// Little-endian reads, the byte order of all zip header fields; le32 joins two 16-bit halves, low
// half first.
uint32_t le16(const QByteArray& d, qsizetype at) {
    return uint32_t(uint8_t(d[at])) | uint32_t(uint8_t(d[at + 1])) << 8;
}
uint32_t le32(const QByteArray& d, qsizetype at) {
    return le16(d, at) | le16(d, at + 2) << 16;
}

// Raw deflate data (no zlib header) of a known size.
QByteArray inflateRaw(const QByteArray& compressed, uint32_t size) {
    // The output is sized to the uncompressed size from the central directory, so a single
    // Z_FINISH call has to finish the whole stream into it.
    QByteArray out(qsizetype(size), '\0');
    z_stream stream{};
    // A negative window size makes zlib read raw deflate with no header or trailer, which is how
    // zip stores its entries.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return {};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int rc = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    // Anything but Z_STREAM_END, such as corrupt data or a size too small for the output, yields
    // an empty array rather than partial output.
    if (rc != Z_STREAM_END) return {};
    return out;
}

// The built-in number formats a writer may refer to by number alone.
QString builtinFormat(int id) {
    // Ids with no text here come back as "builtin:<id>"; for example, 10 gives "builtin:10", so a
    // test can still tell such formats apart.
    switch (id) {
    case 0:
        return QStringLiteral("General");
    case 1:
        return QStringLiteral("0");
    case 2:
        return QStringLiteral("0.00");
    case 3:
        return QStringLiteral("#,##0");
    case 4:
        return QStringLiteral("#,##0.00");
    case 14:
        return QStringLiteral("m/d/yy");
    default:
        return QStringLiteral("builtin:%1").arg(id);
    }
}

// Gives an empty string for a missing attribute, so a missing numeric attribute such as fontId or
// s reads as 0 through toInt.
QString attribute(const QXmlStreamReader& xml, const char* name) {
    return xml.attributes().value(QLatin1String(name)).toString();
}

} // namespace

// Returns false if the file cannot be read, holds no readable zip, or has no first worksheet. A
// missing styles or shared strings entry is no error and simply leaves those tables empty.
bool XlsxReader::Open(const QString& i_rstPath) {
    QFile file(i_rstPath);
    if (!file.open(QIODevice::ReadOnly)) return false;
    if (!readZip(file.readAll())) return false;
    if (!m_entries.contains(QStringLiteral("xl/worksheets/sheet1.xml"))) return false;
    readStyles();
    readSheet();
    return true;
}

bool XlsxReader::readZip(const QByteArray& d) {
    // The end of central directory record: its signature, searched from the end.
    qsizetype end = -1;
    // The record is at least 22 bytes and may be followed by a comment, so the search starts at
    // the last place it could begin and walks back to the first match.
    for (qsizetype at = d.size() - 22; at >= 0; --at) {
        if (le32(d, at) == 0x06054b50) {
            end = at;
            break;
        }
    }
    if (end < 0) return false;
    // Offset 10 holds the total number of entries, and offset 16 holds where the central directory
    // starts.
    const uint32_t entries = le16(d, end + 10);
    qsizetype at = qsizetype(le32(d, end + 16));
    for (uint32_t i = 0; i < entries; ++i) {
        // Each central directory header is 46 fixed bytes followed by the name, extra field and
        // comment. A bad signature or an overrun stops the whole read.
        if (at + 46 > d.size() || le32(d, at) != 0x02014b50) return false;
        // Fixed offsets in the central header: method at 10, compressed size at 20, uncompressed
        // size at 24, the three variable lengths at 28 to 32, and the local header's position at
        // 42.
        const uint32_t method = le16(d, at + 10);
        const uint32_t compressedSize = le32(d, at + 20);
        const uint32_t size = le32(d, at + 24);
        const uint32_t nameLength = le16(d, at + 28);
        const uint32_t extraLength = le16(d, at + 30);
        const uint32_t commentLength = le16(d, at + 32);
        const qsizetype local = qsizetype(le32(d, at + 42));
        const QString name = QString::fromUtf8(d.mid(at + 46, nameLength));
        at += 46 + nameLength + extraLength + commentLength;

        // The data starts after the local header's own name and extra lengths, at 26 and 28. These
        // can differ from the central header's lengths, so they are read again here.
        if (local + 30 > d.size() || le32(d, local) != 0x04034b50) return false;
        const qsizetype data = local + 30 + le16(d, local + 26) + le16(d, local + 28);
        const QByteArray raw = d.mid(data, compressedSize);
        // Method 0 is kept as it is and method 8 is inflated; any other method fails the read. A
        // repeated name replaces the earlier entry.
        if (method == 0)
            m_entries.insert(name, raw);
        else if (method == 8)
            m_entries.insert(name, inflateRaw(raw, size));
        else
            return false;
    }
    return true;
}

void XlsxReader::readStyles() {
    {
        // A shared string's text is every <t> inside its <si> joined together, so rich-text runs
        // come out as one string. Entries are indexed by their order, which is the index cells
        // refer to.
        QXmlStreamReader xml(m_entries.value(QStringLiteral("xl/sharedStrings.xml")));
        QString current;
        bool inItem = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"si") {
                inItem = true;
                current.clear();
            } else if (xml.isStartElement() && xml.name() == u"t" && inItem) {
                current += xml.readElementText();
            } else if (xml.isEndElement() && xml.name() == u"si") {
                m_sharedStrings << current;
                inItem = false;
            }
        }
    }

    QXmlStreamReader xml(m_entries.value(QStringLiteral("xl/styles.xml")));
    // Font, border and xf elements are taken only inside the section that owns them. cellStyleXfs
    // also holds xf elements, and switching to None there keeps them out of the cell styles.
    enum class Section { None, Fonts, Borders, CellXfs } section = Section::None;
    XlsxStyle border;
    QString borderSide;
    while (!xml.atEnd()) {
        xml.readNext();
        const auto name = xml.name();
        if (xml.isStartElement()) {
            // Custom number formats are collected wherever they appear, but cellXfs looks them up
            // as it is read, so they must come before it in the file.
            if (name == u"numFmt") {
                m_numberFormats.insert(attribute(xml, "numFmtId").toInt(), attribute(xml, "formatCode"));
            } else if (name == u"fonts") {
                section = Section::Fonts;
            } else if (name == u"borders") {
                section = Section::Borders;
            } else if (name == u"cellXfs") {
                section = Section::CellXfs;
            } else if (name == u"cellStyleXfs" || name == u"fills" || name == u"cellStyles") {
                section = Section::None;
            } else if (section == Section::Fonts && name == u"font") {
                // A font starts with an empty name and size 0, and its sz and name children fill
                // in the last one, so fontId n is the n-th font counted from 0.
                m_fonts.append({QString(), 0});
            } else if (section == Section::Fonts && name == u"sz") {
                m_fonts.last().second = attribute(xml, "val").toDouble();
            } else if (section == Section::Fonts && name == u"name") {
                m_fonts.last().first = attribute(xml, "val");
            } else if (section == Section::Borders && name == u"border") {
                // A border is reset on its start tag, filled in side by side, and appended on its
                // end tag, so borderId counts borders in order from 0.
                border = XlsxStyle();
                border.DiagonalUp = attribute(xml, "diagonalUp") == u"1";
                border.DiagonalDown = attribute(xml, "diagonalDown") == u"1";
            } else if (section == Section::Borders &&
                       (name == u"left" || name == u"right" || name == u"top" || name == u"bottom" ||
                        name == u"diagonal")) {
                // A side with no style attribute records "", meaning no line.
                const QString style = attribute(xml, "style");
                if (name == u"left") border.Left = style;
                if (name == u"right") border.Right = style;
                if (name == u"top") border.Top = style;
                if (name == u"bottom") border.Bottom = style;
                if (name == u"diagonal") border.Diagonal = style;
            } else if (section == Section::CellXfs && name == u"xf") {
                XlsxStyle style;
                const int numberFormat = attribute(xml, "numFmtId").toInt();
                // A custom format with the same id wins over the built-in text.
                style.NumberFormat = m_numberFormats.value(numberFormat, builtinFormat(numberFormat));
                const int font = attribute(xml, "fontId").toInt();
                // An id past the end of the fonts or borders read so far leaves the style's
                // defaults in place.
                if (font < m_fonts.size()) {
                    style.FontName = m_fonts[font].first;
                    style.FontSize = m_fonts[font].second;
                }
                const int borderId = attribute(xml, "borderId").toInt();
                if (borderId < m_borders.size()) {
                    const XlsxStyle& b = m_borders[borderId];
                    style.Left = b.Left;
                    style.Right = b.Right;
                    style.Top = b.Top;
                    style.Bottom = b.Bottom;
                    style.Diagonal = b.Diagonal;
                    style.DiagonalUp = b.DiagonalUp;
                    style.DiagonalDown = b.DiagonalDown;
                }
                m_cellStyles.append(style);
            } else if (section == Section::CellXfs && name == u"alignment") {
                // alignment is a child of xf, so it belongs to the style appended just before it.
                XlsxStyle& style = m_cellStyles.last();
                style.Horizontal = attribute(xml, "horizontal");
                style.Vertical = attribute(xml, "vertical");
                style.Wrap = attribute(xml, "wrapText") == u"1";
                style.Rotation = attribute(xml, "textRotation").toInt();
            }
        } else if (xml.isEndElement() && section == Section::Borders && name == u"border") {
            m_borders.append(border);
        }
    }
}

void XlsxReader::readSheet() {
    QXmlStreamReader xml(m_entries.value(QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref;
    XlsxCell cell;
    while (!xml.atEnd()) {
        xml.readNext();
        const auto name = xml.name();
        if (xml.isStartElement()) {
            // A col element covers columns min to max, counted from 1, and each gets the same
            // width; for example, min 2 and max 4 set columns 2, 3 and 4.
            if (name == u"col") {
                const int first = attribute(xml, "min").toInt();
                const int last = attribute(xml, "max").toInt();
                for (int c = first; c <= last; ++c)
                    m_columnWidths.insert(c, attribute(xml, "width").toDouble());
            } else if (name == u"c") {
                // Each c element starts a fresh cell, so no value or type carries over from the
                // previous one; a cell without s gets style 0.
                ref = attribute(xml, "r");
                cell = XlsxCell();
                cell.Type = attribute(xml, "t");
                cell.Style = attribute(xml, "s").toInt();
            } else if (name == u"v") {
                cell.Value = xml.readElementText();
                // For shared strings the value is an index into the list read by readStyles; an
                // index outside that list gives an empty string.
                if (cell.Type == u"s") cell.Value = m_sharedStrings.value(cell.Value.toInt());
            } else if (name == u"mergeCell") {
                m_merges << attribute(xml, "ref");
            }
        } else if (xml.isEndElement() && name == u"c") {
            // Cells are stored at their end tag, so a cell with no v element is still kept, with
            // an empty value.
            m_cells.insert(ref, cell);
        }
    }
}

XlsxStyle XlsxReader::Style(const QString& i_rstRef) const {
    // An unknown reference gives a default cell, whose style index 0 picks the first cell style if
    // there is one; an index past the table gives a default style.
    const int index = m_cells.value(i_rstRef).Style;
    return index < m_cellStyles.size() ? m_cellStyles[index] : XlsxStyle();
}
