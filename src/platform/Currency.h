#pragma once
// A money amount: fixed point with four decimal places over a 64-bit integer of
// ten-thousandths, exact in sums. Arithmetic that would leave the range throws.

#include <QString>

#include <compare>
#include <cstdint>
#include <optional>

class Currency {
public:
    static constexpr int64_t Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(int64_t tenThousandths) {
        Currency c;
        c.m_raw = tenThousandths;
        return c;
    }
    /// Whole yen; throws std::overflow_error outside the range.
    static Currency fromYen(int64_t yen);
    /// Parses an optional sign, digits (with optional "," grouping) and up to four decimals,
    /// rounding further decimals half to even. Leading and trailing blanks are allowed.
    static std::optional<Currency> parse(const QString& text);
    /// Nearest value to a double (half to even); nullopt outside the range or for NaN.
    static std::optional<Currency> fromDouble(double v);

    constexpr int64_t raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / Scale; }
    /// Rounded to a whole number, half to even.
    int64_t roundedYen() const;
    bool isWhole() const { return m_raw % Scale == 0; }

    /// Plain decimal text: "-200", "1234.5"; no grouping, significant decimals only.
    QString toPlainText() const;
    /// Whole-yen text with thousands separators ("#,##0"): "1,234", "-200", "0".
    QString toGroupedText() const;

    Currency operator-() const;
    Currency operator+(Currency other) const;
    Currency operator-(Currency other) const;
    Currency& operator+=(Currency other) { return *this = *this + other; }
    Currency& operator-=(Currency other) { return *this = *this - other; }
    friend constexpr auto operator<=>(Currency, Currency) = default;

private:
    int64_t m_raw = 0;
};
