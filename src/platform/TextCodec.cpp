#include "platform/TextCodec.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <optional>
#include <QSysInfo>
#include <stdexcept>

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

    /// One iconv call on the descriptor as it stands.
    size_t raw(char** io_input, size_t* io_inLeft, char** io_output, size_t* io_outLeft) {
        return iconv(m_cd, io_input, io_inLeft, io_output, io_outLeft);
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

// How every UTF-16 unit fares in CP932, found once by converting each alone and back.
const std::array<uint8_t, 65536>& unitClasses() {
    static const std::array<uint8_t, 65536> table = [] {
        std::array<uint8_t, 65536> t{};
        Converter encoder(Cp932, Utf16);
        Converter decoder(Utf16, Cp932);
        QByteArray bytes, back;
        for (uint32_t u = 0x80; u <= 0xFFFF; ++u) {
            if (u >= 0xD800 && u <= 0xDFFF) {
                t[u] = NoForm;
                continue;
            }
            const char16_t unit = char16_t(u);
            size_t consumed = 0;
            if (encoder.convert(reinterpret_cast<const char*>(&unit), 2, 2, bytes, consumed) != 0 ||
                bytes.isEmpty() ||
                decoder.convert(bytes.constData(), size_t(bytes.size()), 2, back, consumed) != 0 ||
                back.size() != 2) {
                t[u] = NoForm;
                continue;
            }
            char16_t read;
            memcpy(&read, back.constData(), 2);
            if (read == unit) {
                t[u] = ExactUnit;
                continue;
            }
            t[u] = NoForm;
            for (const auto& [written, windowsForm] : SameJisPairs)
                if (written == unit && read == windowsForm) t[u] = SameJisUnit;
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
    const std::array<uint8_t, 65536>* classes = nullptr;
    const uint8_t worstAllowed = fidelity == Fidelity::Exact ? ExactUnit : SameJisUnit;
    for (qsizetype i = 0; i < n; ++i) {
        if (units[i] < 0x80) continue;
        if (!classes) classes = &unitClasses();
        if ((*classes)[units[i]] > worstAllowed) return i;
    }
    return -1;
}

std::optional<QByteArray> encodeCp932(QStringView text, Fidelity fidelity, Fault* fault) {
    const qsizetype bad = firstUnencodable(text, fidelity);
    if (bad >= 0) {
        if (fault) *fault = Fault{false, bad, codePointAt(text, bad)};
        return std::nullopt;
    }
    // ASCII is the same byte in CP932 and is copied; the runs of other characters go
    // through iconv. At most two bytes a UTF-16 unit: the buffer never grows.
    const char16_t* units = text.utf16();
    const qsizetype n = text.size();
    QByteArray out(n * 2, Qt::Uninitialized);
    char* to = out.data();
    std::optional<Converter> encoder;
    qsizetype i = 0;
    while (i < n) {
        while (i < n && units[i] < 0x80)
            *to++ = char(units[i++]);
        qsizetype end = i;
        while (end < n && units[end] >= 0x80)
            ++end;
        if (end == i) break;
        if (!encoder) encoder.emplace(Cp932, Utf16);
        char* in = reinterpret_cast<char*>(const_cast<char16_t*>(units + i));
        size_t inLeft = size_t(end - i) * 2;
        size_t outLeft = size_t(out.data() + out.size() - to);
        if (encoder->raw(&in, &inLeft, &to, &outLeft) == size_t(-1)) {
            // Every unit passed the table; reaching here means the C library disagrees with itself.
            const qsizetype at = end - qsizetype(inLeft / 2);
            if (fault) *fault = Fault{false, at, at < n ? codePointAt(text, at) : 0};
            return std::nullopt;
        }
        i = end;
    }
    out.truncate(qsizetype(to - out.data()));
    return out;
}

std::optional<QString> decodeCp932(QByteArrayView bytes, Fault* fault) {
    // Every CP932 character, of one byte or two, reads as one UTF-16 unit: decoded in place.
    QString out;
    size_t consumed = 0;
    Converter decoder(Utf16, Cp932);
    if (decoder.convert(bytes.data(), size_t(bytes.size()), size_t(bytes.size()) * 2, out, consumed) != 0) {
        if (fault) {
            const qsizetype at = qsizetype(consumed);
            *fault = Fault{true, at, at < bytes.size() ? char32_t(uint8_t(bytes[at])) : 0};
        }
        return std::nullopt;
    }
    return out;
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
