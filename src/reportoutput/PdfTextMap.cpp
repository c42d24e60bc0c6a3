#include "reportoutput/PdfTextMap.h"

#include <QFile>
#include <QHash>
#include <QList>

#include <algorithm>
#include <cctype>
#include <optional>
#include <utility>

namespace PdfTextMap {

namespace {

// A CMap block holds at most this many entries.
constexpr qsizetype EntriesPerBlock = 100;
// The end of a PDF holds its trailer, the cross-reference offset and the end mark.
constexpr qsizetype TailBytes = 1024;

struct Entry {
    quint32 Code = 0;
    QString Text;
};

bool isSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

void skipSpaces(QByteArrayView text, qsizetype& pos) {
    while (pos < text.size() && isSpace(text[pos]))
        ++pos;
}

bool startsWithAt(QByteArrayView text, qsizetype pos, QByteArrayView word) {
    return pos >= 0 && pos + word.size() <= text.size() && text.sliced(pos, word.size()) == word;
}

std::optional<qint64> readNumber(QByteArrayView text, qsizetype& pos) {
    skipSpaces(text, pos);
    const qsizetype start = pos;
    while (pos < text.size() && isDigit(text[pos]))
        ++pos;
    if (pos == start || pos - start > 18) return std::nullopt;
    return text.sliced(start, pos - start).toLongLong();
}

// The bytes of a hex string "<...>" at pos, as hex digits.
std::optional<QByteArrayView> readHex(QByteArrayView text, qsizetype& pos) {
    skipSpaces(text, pos);
    if (pos >= text.size() || text[pos] != '<') return std::nullopt;
    const qsizetype end = text.indexOf('>', pos + 1);
    if (end < 0) return std::nullopt;
    const QByteArrayView hex = text.sliced(pos + 1, end - pos - 1);
    pos = end + 1;
    if (hex.isEmpty() || hex.size() % 2 != 0) return std::nullopt;
    for (const char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    return hex;
}

std::optional<quint32> codeOf(QByteArrayView hex) {
    if (hex.size() > 8) return std::nullopt;
    return hex.toUInt(nullptr, 16);
}

// A destination: UTF-16 code units, four hex digits each.
std::optional<QString> textOf(QByteArrayView hex) {
    if (hex.size() % 4 != 0) return std::nullopt;
    QString text;
    for (qsizetype i = 0; i < hex.size(); i += 4)
        text.append(QChar(char16_t(hex.sliced(i, 4).toUShort(nullptr, 16))));
    return text;
}

QByteArray hexOf(const QString& text) {
    QByteArray hex;
    for (const QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex;
}

QByteArray hexOf(quint32 code, qsizetype digits) {
    return QByteArray::number(code, 16).rightJustified(digits, '0').toUpper();
}

// The entries of the bfrange and bfchar blocks from pos on, and where the last block ends.
bool readBlocks(QByteArrayView cmap, qsizetype pos, QList<Entry>& entries, qsizetype& codeDigits,
                qsizetype& end) {
    for (;;) {
        qsizetype next = pos;
        const std::optional<qint64> count = readNumber(cmap, next);
        skipSpaces(cmap, next);
        const bool range = startsWithAt(cmap, next, "beginbfrange");
        if (!count || (!range && !startsWithAt(cmap, next, "beginbfchar"))) {
            end = pos;
            return !entries.isEmpty();
        }
        next += range ? 12 : 11;
        for (qint64 i = 0; i < *count; ++i) {
            const std::optional<QByteArrayView> first = readHex(cmap, next);
            if (!first) return false;
            codeDigits = std::max(codeDigits, first->size());
            const std::optional<quint32> low = codeOf(*first);
            if (!low) return false;
            if (!range) {
                const auto to = readHex(cmap, next);
                const std::optional<QString> text = to ? textOf(*to) : std::nullopt;
                if (!text) return false;
                entries.append({*low, *text});
                continue;
            }
            const auto last = readHex(cmap, next);
            const std::optional<quint32> high = last ? codeOf(*last) : std::nullopt;
            if (!high || *high < *low || *high - *low > 0xFFFF) return false;
            skipSpaces(cmap, next);
            if (next < cmap.size() && cmap[next] == '[') {
                ++next;
                for (quint32 code = *low; code <= *high; ++code) {
                    const auto to = readHex(cmap, next);
                    const std::optional<QString> text = to ? textOf(*to) : std::nullopt;
                    if (!text) return false;
                    entries.append({code, *text});
                }
                skipSpaces(cmap, next);
                if (next >= cmap.size() || cmap[next] != ']') return false;
                ++next;
            } else {
                const auto to = readHex(cmap, next);
                std::optional<QString> text = to ? textOf(*to) : std::nullopt;
                if (!text || text->isEmpty()) return false;
                // A range counts up in the last code unit of its destination.
                for (quint32 code = *low; code <= *high; ++code) {
                    entries.append({code, *text});
                    text->back() = QChar(char16_t(text->back().unicode() + 1));
                }
            }
        }
        skipSpaces(cmap, next);
        const QByteArrayView close = range ? "endbfrange" : "endbfchar";
        if (!startsWithAt(cmap, next, close)) return false;
        pos = next + close.size();
    }
}

// A character's compatibility form (NFKC), when it is one other character.
std::optional<char32_t> compatibilityForm(char32_t c) {
    const QList<uint> folded = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KC).toUcs4();
    if (folded.size() != 1 || folded.front() == c) return std::nullopt;
    return char32_t(folded.front());
}

bool isRadical(char32_t c) {
    return (c >= 0x2E80 && c <= 0x2EFF) || (c >= 0x2F00 && c <= 0x2FDF);
}

// The character an entry names instead of the one Qt wrote. When that one was not drawn: the
// drawn character sharing its glyph, or its compatibility form when that was drawn. When it
// was drawn, the common character drawn with the same glyph, since a map names one
// character a glyph and a rare radical in one note must not turn every ideograph of the
// file into itself: the one the fonts tell shares the glyph, or the ideograph of a radical,
// which the Japanese fonts draw with the ideograph's glyph. (A full-width form has a glyph of
// its own and keeps its entry.)
std::optional<char32_t> drawnInstead(const QString& named, const QSet<char32_t>& drawn,
                                     const SameGlyph& sameGlyph) {
    const QList<uint> named32 = named.toUcs4();
    if (named32.size() != 1) return std::nullopt;
    const char32_t c = named32.front();
    const bool wasDrawn = drawn.contains(c);
    if (sameGlyph) {
        const std::optional<char32_t> glyphOf = sameGlyph(c);
        if (glyphOf && *glyphOf != c && drawn.contains(*glyphOf) && (!wasDrawn || IsRarerForm(c, *glyphOf)))
            return glyphOf;
    }
    const std::optional<char32_t> form = compatibilityForm(c);
    if (form && drawn.contains(*form) && (!wasDrawn || isRadical(c))) return form;
    return std::nullopt;
}

struct PdfObject {
    qsizetype DataStart = 0;
    qsizetype DataSize = 0;
};

// The offsets of the objects in the cross-reference table at pos, and the trailer after it.
bool readCrossReference(QByteArrayView file, qsizetype pos, QHash<qint64, qint64>& offsets,
                        QByteArrayView& trailer) {
    if (!startsWithAt(file, pos, "xref")) return false;
    pos += 4;
    for (;;) {
        skipSpaces(file, pos);
        if (startsWithAt(file, pos, "trailer")) break;
        const std::optional<qint64> first = readNumber(file, pos);
        const std::optional<qint64> count = readNumber(file, pos);
        if (!first || !count) return false;
        for (qint64 i = 0; i < *count; ++i) {
            const std::optional<qint64> offset = readNumber(file, pos);
            const std::optional<qint64> generation = readNumber(file, pos);
            skipSpaces(file, pos);
            if (!offset || !generation || pos >= file.size()) return false;
            if (file[pos] == 'n' && *generation == 0) offsets.insert(*first + i, *offset);
            ++pos;
        }
    }
    const qsizetype open = file.indexOf("<<", pos);
    const qsizetype close = open < 0 ? -1 : file.indexOf(">>", open);
    if (close < 0) return false;
    trailer = file.sliced(open + 2, close - open - 2);
    return true;
}

// The uncompressed stream of object number at its offset.
std::optional<PdfObject> readStream(QByteArrayView file, qint64 number, qint64 offset) {
    if (offset < 0 || offset >= file.size()) return std::nullopt;
    qsizetype pos = offset;
    const std::optional<qint64> n = readNumber(file, pos);
    const std::optional<qint64> generation = readNumber(file, pos);
    skipSpaces(file, pos);
    if (n != number || generation != 0 || !startsWithAt(file, pos, "obj")) return std::nullopt;
    const qsizetype open = file.indexOf("<<", pos);
    const qsizetype close = open < 0 ? -1 : file.indexOf(">>", open);
    if (close < 0) return std::nullopt;
    const QByteArrayView dictionary = file.sliced(open, close - open);
    if (dictionary.contains("/Filter") || dictionary.indexOf("<<", 2) >= 0) return std::nullopt;
    const qsizetype lengthKey = dictionary.indexOf("/Length");
    if (lengthKey < 0) return std::nullopt;
    qsizetype at = lengthKey + 7;
    const std::optional<qint64> length = readNumber(dictionary, at);
    skipSpaces(dictionary, at);
    if (!length || at != dictionary.size()) return std::nullopt; // a direct length, the last key
    pos = close + 2;
    skipSpaces(file, pos);
    if (!startsWithAt(file, pos, "stream")) return std::nullopt;
    pos += 6;
    if (startsWithAt(file, pos, "\r\n"))
        pos += 2;
    else if (startsWithAt(file, pos, "\n"))
        pos += 1;
    else
        return std::nullopt;
    if (*length > file.size() - pos) return std::nullopt;
    qsizetype after = pos + *length;
    skipSpaces(file, after);
    if (!startsWithAt(file, after, "endstream")) return std::nullopt;
    return PdfObject{pos, qsizetype(*length)};
}

// Where a trailer key stands, followed by a delimiter so that "/ID" is not "/IDTree"; -1 if not.
qsizetype trailerKey(QByteArrayView trailer, QByteArrayView key) {
    for (qsizetype pos = trailer.indexOf(key); pos >= 0; pos = trailer.indexOf(key, pos + 1)) {
        const qsizetype after = pos + key.size();
        if (after >= trailer.size() || isSpace(trailer[after]) ||
            QByteArrayView("[]<>()/").contains(trailer[after]))
            return pos;
    }
    return -1;
}

// The value of a trailer key as written ("18", "1 0 R", "[<...> <...>]"), or empty.
QByteArray trailerValue(QByteArrayView trailer, QByteArrayView key) {
    qsizetype pos = trailerKey(trailer, key);
    if (pos < 0) return {};
    pos += key.size();
    qsizetype end = pos;
    while (end < trailer.size() && trailer[end] != '/')
        ++end;
    return trailer.sliced(pos, end - pos).trimmed().toByteArray();
}

// The document's information dictionary (object number at its offset) written again with every
// bare carriage return in its literal strings escaped; empty when none holds one or the object
// is not a dictionary. Qt writes the information (the title is the report's name) as literal
// strings of UTF-16 bytes and escapes only parentheses and backslashes there, so that the low
// byte of 納 (U+7D0D) or 名 (U+540D) stands as a bare carriage return, which a reader takes
// for a line feed (納 reads as 紊).
QByteArray escapedInformation(QByteArrayView file, qint64 number, qint64 offset) {
    if (offset < 0 || offset >= file.size()) return {};
    qsizetype pos = offset;
    const std::optional<qint64> n = readNumber(file, pos);
    const std::optional<qint64> generation = readNumber(file, pos);
    skipSpaces(file, pos);
    if (n != number || generation != 0 || !startsWithAt(file, pos, "obj")) return {};
    pos += 3;
    skipSpaces(file, pos);
    if (!startsWithAt(file, pos, "<<")) return {};
    QByteArray dictionary;
    int dictionaries = 0; // open dictionaries
    int parentheses = 0;  // open parentheses of a literal string
    bool escaped = false;
    for (; pos < file.size(); ++pos) {
        const char c = file[pos];
        if (parentheses > 0) {
            if (c == '\\' && pos + 1 < file.size()) {
                dictionary += file.sliced(pos, 2);
                ++pos;
            } else if (c == '\r') {
                dictionary += "\\r";
                escaped = true;
            } else {
                if (c == '(') ++parentheses;
                if (c == ')') --parentheses;
                dictionary += c;
            }
        } else if (startsWithAt(file, pos, "<<") || startsWithAt(file, pos, ">>")) {
            dictionaries += c == '<' ? 1 : -1;
            dictionary += file.sliced(pos, 2);
            ++pos;
            if (dictionaries == 0) return escaped ? dictionary : QByteArray();
        } else {
            if (c == '(') parentheses = 1;
            dictionary += c;
        }
    }
    return {};
}

// The numbers of the objects that font dictionaries name as their ToUnicode maps.
QList<qint64> toUnicodeObjects(QByteArrayView file) {
    QList<qint64> numbers;
    for (qsizetype pos = file.indexOf("/ToUnicode"); pos >= 0; pos = file.indexOf("/ToUnicode", pos)) {
        pos += 10;
        qsizetype at = pos;
        const std::optional<qint64> number = readNumber(file, at);
        const std::optional<qint64> generation = readNumber(file, at);
        skipSpaces(file, at);
        if (number && generation == 0 && startsWithAt(file, at, "R") && !numbers.contains(*number))
            numbers.append(*number);
    }
    return numbers;
}

} // namespace

bool IsRarerForm(char32_t i_c, char32_t i_other) {
    const auto rank = [](char32_t c) {
        // Kangxi radicals and the radicals' supplement, then other compatibility forms.
        if (isRadical(c)) return 2;
        return compatibilityForm(c) ? 1 : 0;
    };
    return rank(i_c) > rank(i_other);
}

void AddCharacters(QStringView i_text, QSet<char32_t>& io_rDrawn) {
    for (qsizetype i = 0; i < i_text.size(); ++i) {
        const QChar c = i_text[i];
        if (c.isHighSurrogate() && i + 1 < i_text.size() && i_text[i + 1].isLowSurrogate()) {
            io_rDrawn.insert(QChar::surrogateToUcs4(c, i_text[i + 1]));
            ++i;
        } else {
            io_rDrawn.insert(c.unicode());
        }
    }
}

QByteArray CorrectedCMap(QByteArrayView i_cmap, const QSet<char32_t>& i_rDrawn,
                         const SameGlyph& i_sameGlyph) {
    const qsizetype ranges = i_cmap.indexOf("beginbfrange");
    const qsizetype chars = i_cmap.indexOf("beginbfchar");
    qsizetype first = ranges < 0 ? chars : (chars < 0 ? ranges : std::min(ranges, chars));
    if (first < 0) return {};
    // The blocks begin with their entry count.
    while (first > 0 && isSpace(i_cmap[first - 1]))
        --first;
    while (first > 0 && isDigit(i_cmap[first - 1]))
        --first;

    QList<Entry> entries;
    qsizetype codeDigits = 0, end = 0;
    if (!readBlocks(i_cmap, first, entries, codeDigits, end)) return {};
    bool changed = false;
    for (Entry& entry : entries) {
        if (const std::optional<char32_t> drawn = drawnInstead(entry.Text, i_rDrawn, i_sameGlyph)) {
            entry.Text = QString::fromUcs4(&*drawn, 1);
            changed = true;
        }
    }
    if (!changed) return {};

    QByteArray corrected = i_cmap.first(first).toByteArray();
    for (qsizetype i = 0; i < entries.size(); i += EntriesPerBlock) {
        const qsizetype count = std::min(EntriesPerBlock, entries.size() - i);
        if (i > 0) corrected += '\n';
        corrected += QByteArray::number(count) + " beginbfchar\n";
        for (qsizetype j = i; j < i + count; ++j)
            corrected += '<' + hexOf(entries[j].Code, codeDigits) + "> <" + hexOf(entries[j].Text) + ">\n";
        corrected += "endbfchar";
    }
    corrected += i_cmap.sliced(end);
    return corrected;
}

bool CorrectFile(const QString& i_rstPath, const QSet<char32_t>& i_rDrawn, const SameGlyph& i_sameGlyph) {
    QFile file(i_rstPath);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    file.close();

    // The cross-reference table the file ends with, and its trailer.
    const qsizetype tail = bytes.lastIndexOf("startxref", bytes.size() - 1);
    if (tail < 0 || tail < bytes.size() - TailBytes) return true;
    qsizetype at = tail + 9;
    const std::optional<qint64> previous = readNumber(bytes, at);
    QHash<qint64, qint64> offsets;
    QByteArrayView trailer;
    if (!previous || !readCrossReference(bytes, *previous, offsets, trailer)) return true;
    const QByteArray size = trailerValue(trailer, "/Size");
    const QByteArray root = trailerValue(trailer, "/Root");
    // An encrypted file's maps are not read, and an update of it would have to be encrypted.
    if (size.isEmpty() || root.isEmpty() || trailerKey(trailer, "/Prev") >= 0 ||
        trailerKey(trailer, "/Encrypt") >= 0)
        return true;

    QByteArray update = "\n";
    QByteArray crossReference = "xref\n";
    for (const qint64 number : toUnicodeObjects(bytes)) {
        const std::optional<PdfObject> stream = readStream(bytes, number, offsets.value(number, -1));
        if (!stream) continue;
        const QByteArray cmap = CorrectedCMap(
            QByteArrayView(bytes).sliced(stream->DataStart, stream->DataSize), i_rDrawn, i_sameGlyph);
        if (cmap.isEmpty()) continue;
        const qint64 offset = bytes.size() + update.size();
        crossReference += QByteArray::number(number) + " 1\n" +
                          QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
        update += QByteArray::number(number) + " 0 obj\n<< /Length " + QByteArray::number(cmap.size()) +
                  " >>\nstream\n" + cmap + "\nendstream\nendobj\n";
    }
    const QByteArray info = trailerValue(trailer, "/Info");
    qsizetype infoAt = 0;
    const std::optional<qint64> infoNumber = readNumber(info, infoAt);
    const QByteArray information =
        infoNumber ? escapedInformation(bytes, *infoNumber, offsets.value(*infoNumber, -1)) : QByteArray();
    if (!information.isEmpty()) {
        const qint64 offset = bytes.size() + update.size();
        crossReference += QByteArray::number(*infoNumber) + " 1\n" +
                          QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
        update += QByteArray::number(*infoNumber) + " 0 obj\n" + information + "\nendobj\n";
    }
    if (update.size() == 1) return true;

    const qint64 crossReferenceOffset = bytes.size() + update.size();
    update += crossReference + "trailer\n<<\n/Size " + size + "\n/Root " + root + '\n';
    // The document's information and its identifier (PDF/A requires it) stay the file's.
    for (const QByteArrayView key : {QByteArrayView("/Info"), QByteArrayView("/ID")}) {
        const QByteArray value = trailerValue(trailer, key);
        if (!value.isEmpty()) update += key.toByteArray() + ' ' + value + '\n';
    }
    update += "/Prev " + QByteArray::number(*previous) + "\n>>\nstartxref\n" +
              QByteArray::number(crossReferenceOffset) + "\n%%EOF\n";

    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    const bool written = file.write(update) == update.size() && file.flush();
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

} // namespace PdfTextMap
