#include "platform/TextCodec.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <optional>
#include <QSysInfo>
#include <stdexcept>
#include <vector>

namespace TextCodec {

namespace {

constexpr const char* Cp932 = "CP932";
constexpr const char* Utf16 = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";

// One conversion descriptor, closed when it goes.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {
        if (m_cd == iconv_t(-1))
            throw std::runtime_error(std::string("the C library cannot convert from ") + from + " to " + to);
    }
    ~Converter() { iconv_close(m_cd); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts all of the input into out, a QByteArray or a QString used as a byte buffer
    // (made `expected` bytes large, grown as needed, truncated to what was written). On failure returns errno
    // and leaves `consumed` at the offset of the input where the conversion stopped.
    template <typename Buffer>
    int convert(const char* input, size_t length, size_t expected, Buffer& out, size_t& consumed) {
        constexpr size_t Unit = sizeof(typename Buffer::value_type);
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(input);
        size_t inLeft = length;
        size_t written = 0;
        const auto bytes = [&] { return size_t(out.size()) * Unit; };
        const auto data = [&] { return reinterpret_cast<char*>(out.data()); };
        if (bytes() < expected + 16) out.resize(qsizetype((expected + 16 + Unit - 1) / Unit));
        int error = 0;
        for (;;) {
            char* to = data() + written;
            size_t outLeft = bytes() - written;
            const size_t rc = iconv(m_cd, &in, &inLeft, &to, &outLeft);
            written = size_t(to - data());
            if (rc != size_t(-1)) break;
            if (errno != E2BIG) {
                error = errno;
                break;
            }
            out.resize(out.size() * 2);
        }
        if (error == 0) {
            // Flush any shift state (CP932 has none; the call is cheap and correct).
            char* to = data() + written;
            size_t outLeft = bytes() - written;
            iconv(m_cd, nullptr, nullptr, &to, &outLeft);
            written = size_t(to - data());
        }
        out.truncate(qsizetype(written / Unit));
        consumed = length - inLeft;
        return error;
    }

private:
    iconv_t m_cd;
};

enum UnitClass : uint8_t { ExactUnit = 0, SameJisUnit = 1, NoForm = 2 };

// The characters that CP932 writes under their JIS code and reads back in the Windows form.
constexpr std::array<std::pair<char16_t, char16_t>, 7> SameJisPairs{{
    {u'\u301C', u'\uFF5E'}, // wave dash
    {u'\u2212', u'\uFF0D'}, // minus sign
    {u'\u2016', u'\u2225'}, // double vertical line
    {u'\u00A2', u'\uFFE0'}, // cent sign
    {u'\u00A3', u'\uFFE1'}, // pound sign
    {u'\u00AC', u'\uFFE2'}, // not sign
    {u'\u2014', u'\u2015'}, // em dash
}};

// How every UTF-16 unit fares in CP932 and the bytes the C library writes for it, found once
// by converting each alone and back. CP932 keeps no state between characters, so a text's
// bytes are its units' bytes one after the other: a lookup per unit writes what iconv would.
struct UnitTable {
    std::array<uint8_t, 65536> classes{};
    /// One byte as itself (below 0x100), two as lead byte times 256 plus trail byte.
    std::array<uint16_t, 65536> codes{};
};

const UnitTable& unitTable() {
    static const UnitTable table = [] {
        UnitTable t;
        Converter encoder(Cp932, Utf16);
        Converter decoder(Utf16, Cp932);
        QByteArray bytes, back;
        for (uint32_t u = 0; u < 0x80; ++u)
            t.codes[u] = uint16_t(u);
        for (uint32_t u = 0x80; u <= 0xFFFF; ++u) {
            t.classes[u] = NoForm;
            if (u >= 0xD800 && u <= 0xDFFF) continue;
            const char16_t unit = char16_t(u);
            size_t consumed = 0;
            if (encoder.convert(reinterpret_cast<const char*>(&unit), 2, 2, bytes, consumed) != 0 ||
                bytes.isEmpty() || bytes.size() > 2 ||
                decoder.convert(bytes.constData(), size_t(bytes.size()), 2, back, consumed) != 0 ||
                back.size() != 2)
                continue;
            t.codes[u] =
                bytes.size() == 1 ? uint8_t(bytes[0]) : uint16_t(uint8_t(bytes[0]) << 8 | uint8_t(bytes[1]));
            char16_t read;
            memcpy(&read, back.constData(), 2);
            if (read == unit) {
                t.classes[u] = ExactUnit;
                continue;
            }
            for (const auto& [written, windowsForm] : SameJisPairs)
                if (written == unit && read == windowsForm) t.classes[u] = SameJisUnit;
        }
        return t;
    }();
    return table;
}

// How every CP932 byte sequence reads, found once by converting each alone: a byte below
// 0x80 is itself; one above is a character of its own, the lead byte of a pair, or no
// character. Decoding keeps no state between characters, so a lookup per character reads
// what iconv reads.
struct ByteTable {
    enum Kind : uint8_t { Single, Lead, Invalid };
    std::array<uint8_t, 256> kinds{};
    std::array<char16_t, 256> singles{};
    /// The character of a lead and a trail byte (lead times 256 plus trail); -1 for none.
    std::vector<int32_t> pairs = std::vector<int32_t>(65536, -1);
};

const ByteTable& byteTable() {
    static const ByteTable table = [] {
        ByteTable t;
        Converter decoder(Utf16, Cp932);
        QString read;
        size_t consumed = 0;
        for (int b = 0; b < 256; ++b) {
            const char one = char(b);
            const int error = decoder.convert(&one, 1, 2, read, consumed);
            if (error == 0 && read.size() == 1) {
                t.kinds[size_t(b)] = ByteTable::Single;
                t.singles[size_t(b)] = read[0].unicode();
            } else if (error == EINVAL) {
                t.kinds[size_t(b)] = ByteTable::Lead;
                for (int trail = 0; trail < 256; ++trail) {
                    const char two[2] = {char(b), char(trail)};
                    if (decoder.convert(two, 2, 2, read, consumed) == 0 && read.size() == 1)
                        t.pairs[size_t(b << 8 | trail)] = read[0].unicode();
                }
            } else {
                t.kinds[size_t(b)] = ByteTable::Invalid;
            }
        }
        return t;
    }();
    return table;
}

char32_t codePointAt(QStringView text, qsizetype i) {
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[i + 1]);
    return c.unicode();
}

} // namespace

QString Fault::toString() const {
    if (decoding)
        return QStringLiteral("byte 0x%1 at offset %2")
            .arg(QString::number(uint(character), 16).toUpper().rightJustified(2, u'0'))
            .arg(position);
    QString shown;
    const bool surrogate = character >= 0xD800 && character <= 0xDFFF;
    if (!surrogate && character != 0) shown = QStringLiteral(" \"") + QString::fromUcs4(&character, 1) + u'"';
    return QStringLiteral("U+%1%2 at character %3")
        .arg(QString::number(uint(character), 16).toUpper().rightJustified(4, u'0'), shown)
        .arg(position);
}

qsizetype firstUnencodable(QStringView text, Fidelity fidelity) {
    const char16_t* units = text.utf16();
    const qsizetype n = text.size();
    const UnitTable* table = nullptr;
    const uint8_t worstAllowed = fidelity == Fidelity::Exact ? ExactUnit : SameJisUnit;
    for (qsizetype i = 0; i < n; ++i) {
        if (units[i] < 0x80) continue;
        if (!table) table = &unitTable();
        if (table->classes[units[i]] > worstAllowed) return i;
    }
    return -1;
}

std::optional<Fault> firstUnencodableCharacter(QStringView text, Fidelity fidelity) {
    const qsizetype i = firstUnencodable(text, fidelity);
    if (i < 0) return std::nullopt;
    return Fault{false, i, codePointAt(text, i)};
}

char* encodeCp932Into(char* to, QStringView text, Fidelity fidelity, Fault* fault) {
    // ASCII is the same byte in CP932; every other unit is looked up.
    const char16_t* units = text.utf16();
    const qsizetype n = text.size();
    const UnitTable* table = nullptr;
    const uint8_t worstAllowed = fidelity == Fidelity::Exact ? ExactUnit : SameJisUnit;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t unit = units[i];
        if (unit < 0x80) {
            *to++ = char(unit);
            continue;
        }
        if (!table) table = &unitTable();
        if (table->classes[unit] > worstAllowed) {
            if (fault) *fault = Fault{false, i, codePointAt(text, i)};
            return nullptr;
        }
        const uint16_t code = table->codes[unit];
        if (code > 0xFF) *to++ = char(code >> 8);
        *to++ = char(code);
    }
    return to;
}

std::optional<QByteArray> encodeCp932(QStringView text, Fidelity fidelity, Fault* fault) {
    // At most two bytes a UTF-16 unit: the buffer never grows.
    QByteArray out(text.size() * 2, Qt::Uninitialized);
    const char* end = encodeCp932Into(out.data(), text, fidelity, fault);
    if (!end) return std::nullopt;
    out.truncate(qsizetype(end - out.constData()));
    return out;
}

std::optional<QString> decodeCp932(QByteArrayView bytes, Fault* fault) {
    // Every CP932 character, of one byte or two, reads as one UTF-16 unit.
    const auto* from = reinterpret_cast<const uint8_t*>(bytes.data());
    const qsizetype n = bytes.size();
    QString out(n, Qt::Uninitialized);
    char16_t* to = reinterpret_cast<char16_t*>(out.data());
    const ByteTable* table = nullptr;
    qsizetype i = 0;
    while (i < n) {
        // Eight ASCII bytes at a time: most of a file's text.
        uint64_t eight;
        if (n - i >= 8 && (std::memcpy(&eight, from + i, 8), (eight & 0x8080808080808080u) == 0)) {
            for (int k = 0; k < 8; ++k)
                to[k] = from[i + k];
            to += 8;
            i += 8;
            continue;
        }
        const uint8_t b = from[i];
        if (b < 0x80) {
            *to++ = b;
            ++i;
            continue;
        }
        if (!table) table = &byteTable();
        const uint8_t kind = table->kinds[b];
        if (kind == ByteTable::Single) {
            *to++ = table->singles[b];
            ++i;
            continue;
        }
        const int32_t pair =
            kind == ByteTable::Lead && i + 1 < n ? table->pairs[size_t(b << 8 | from[i + 1])] : -1;
        if (pair < 0) {
            if (fault) *fault = Fault{true, i, char32_t(b)};
            return std::nullopt;
        }
        *to++ = char16_t(pair);
        i += 2;
    }
    out.truncate(qsizetype(to - reinterpret_cast<char16_t*>(out.data())));
    return out;
}

namespace {
// "（U+20BB7）": the code point in hexadecimal, at least four digits.
QString codeText(char32_t character) {
    return QStringLiteral("（U+%1）")
        .arg(QString::number(uint(character), 16).toUpper().rightJustified(4, u'0'));
}
} // namespace

QString characterText(char32_t character) {
    if (character >= 0xD800 && character <= 0xDFFF) return codeText(character);
    return QStringLiteral("「%1」").arg(QString::fromUcs4(&character, 1)) + codeText(character);
}

bool isBrokenCharacter(char32_t character) {
    return (character >= 0xD800 && character <= 0xDFFF) || character == 0xFFFD;
}

QString unwritableCharacterText(char32_t character) {
    if (isBrokenCharacter(character)) return QStringLiteral("壊れた文字") + codeText(character);
    return QStringLiteral("ファイルの文字コード（Shift_JIS）で書けない文字") + characterText(character);
}

QString crLfLines(const QStringList& lines) {
    QString text;
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() + 2;
    text.reserve(size);
    for (const QString& line : lines) {
        text += line;
        text += CrLf;
    }
    return text;
}

} // namespace TextCodec
