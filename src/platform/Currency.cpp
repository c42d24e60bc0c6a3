/*
 * Implements the fixed-point money type: building it from yen, text and doubles, rounding to whole
 * yen, formatting, and checked arithmetic. Every operation works on the raw count of
 * ten-thousandths. parse() gathers digits in a 128-bit integer, so range checks happen before the
 * value is narrowed. Each sum, difference, negation or yen conversion that would leave int64_t
 * throws std::overflow_error instead of wrapping.
 */
#include "platform/Currency.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {
int64_t checkedAdd(int64_t a, int64_t b) {
    int64_t r;
    // The builtin stores the wrapped sum in r and returns true on overflow, so r is used only when
    // it is exact.
    if (__builtin_add_overflow(a, b, &r)) throw std::overflow_error("Currency overflow");
    return r;
}
} // namespace

Currency Currency::fromYen(int64_t yen) {
    int64_t r;
    if (__builtin_mul_overflow(yen, Scale, &r)) throw std::overflow_error("Currency overflow");
    return fromRaw(r);
}

std::optional<Currency> Currency::parse(const QString& text) {
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negative = t[i] == u'-';
        ++i;
    }
    __int128 whole = 0;
    int digits = 0;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= u'0' && c <= u'9') {
            whole = whole * 10 + (c.unicode() - u'0');
            ++digits;
            // Capping the whole part at the int64_t maximum after every digit keeps whole * Scale
            // well inside __int128 later.
            if (whole > (__int128)std::numeric_limits<int64_t>::max()) return std::nullopt;
        } else if (c == u',' && digits > 0) {
            continue;
        } else {
            break;
        }
    }
    __int128 frac = 0;
    int fracDigits = 0;
    // The fifth decimal is the rounding digit; any non-zero digit after it sets the sticky flag,
    // which turns an exact half into more than half.
    int roundDigit = -1;
    bool stickyAfterRound = false;
    if (i < t.size() && t[i] == u'.') {
        ++i;
        for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i) {
            const int d = t[i].unicode() - u'0';
            // Fraction digits count too, so ".5" is accepted as 0.5.
            ++digits;
            if (fracDigits < 4) {
                frac = frac * 10 + d;
                ++fracDigits;
            } else if (roundDigit < 0) {
                roundDigit = d;
            } else if (d != 0) {
                stickyAfterRound = true;
            }
        }
    }
    // Anything left unread, such as "12x", or no digit at all rejects the text.
    if (i != t.size() || digits == 0) return std::nullopt;
    while (fracDigits < 4) {
        frac *= 10;
        ++fracDigits;
    }
    __int128 raw = whole * Scale + frac;
    // Rounding works on the magnitude before the sign, so it is symmetric: "0.00005" gives raw 0
    // (tie, 0 even), "0.00015" gives raw 2 (tie, 1 odd), "0.000051" gives raw 1 (sticky).
    if (roundDigit > 5 || (roundDigit == 5 && (stickyAfterRound || (raw & 1)))) ++raw;
    if (negative) raw = -raw;
    if (raw > std::numeric_limits<int64_t>::max() || raw < std::numeric_limits<int64_t>::min())
        return std::nullopt;
    return fromRaw(int64_t(raw));
}

std::optional<Currency> Currency::fromDouble(double v) {
    if (std::isnan(v)) return std::nullopt;
    const double scaled = std::nearbyint(v * Scale); // default rounding mode: half to even
    // Written as a negated range test so that infinities, or anything outside ±2^63, give nullopt
    // before the cast.
    if (!(scaled >= -9.2233720368547758e18 && scaled < 9.2233720368547758e18)) return std::nullopt;
    return fromRaw(int64_t(scaled));
}

int64_t Currency::roundedYen() const {
    // Division truncates toward zero and r keeps m_raw's sign. Raw 25000 gives q 2, r 5000, and
    // stays 2; raw 35000 rounds to 4; raw -35000 goes to -4; raw 25001 goes to 3.
    int64_t q = m_raw / Scale;
    const int64_t r = m_raw % Scale;
    const int64_t half = Scale / 2;
    if (r > half || (r == half && (q & 1))) ++q;
    if (r < -half || (r == -half && (q & 1))) --q;
    return q;
}

QString Currency::toPlainText() const {
    const bool negative = m_raw < 0;
    // The magnitude is taken in __int128 so that negating the int64_t minimum cannot overflow.
    const unsigned __int128 mag = negative ? -(__int128)m_raw : m_raw;
    QString s = QString::number((qulonglong)(mag / Scale));
    unsigned frac = unsigned(mag % Scale);
    if (frac != 0) {
        // The fraction is padded to four digits, then trailing zeros go: raw 10050 gives frac 50,
        // then "0050", then "005", so the text is "1.005".
        QString f = QString::number(frac).rightJustified(4, u'0');
        while (f.endsWith(u'0'))
            f.chop(1);
        s += u'.' + f;
    }
    return negative ? u'-' + s : s;
}

QString Currency::toGroupedText() const {
    const int64_t yen = roundedYen();
    const bool negative = yen < 0;
    // Negating in unsigned arithmetic avoids signed overflow.
    QString digits = QString::number(negative ? -(qulonglong)yen : (qulonglong)yen);
    // Commas go in from the right: "1234567" gets one at position 4, then at 1, giving
    // "1,234,567".
    for (int pos = digits.size() - 3; pos > 0; pos -= 3)
        digits.insert(pos, u',');
    return negative ? u'-' + digits : digits;
}

Currency Currency::operator-() const {
    // The int64_t minimum has no positive counterpart.
    if (m_raw == std::numeric_limits<int64_t>::min()) throw std::overflow_error("Currency overflow");
    return fromRaw(-m_raw);
}

Currency Currency::operator+(Currency other) const {
    return fromRaw(checkedAdd(m_raw, other.m_raw));
}

Currency Currency::operator-(Currency other) const {
    int64_t r;
    if (__builtin_sub_overflow(m_raw, other.m_raw, &r)) throw std::overflow_error("Currency overflow");
    return fromRaw(r);
}
