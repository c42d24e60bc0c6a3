#pragma once
// The data layer's variant: Empty, Null and the value types the program stores.
// Conversions follow the rules the program's value tests rely on: Null never
// converts, Empty converts to 0, False, "" or the zero date, and a number outside
// the target's range fails.

#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

/// Type codes as the program numbers them (the variant type codes).
enum class VarType : int {
    Empty = 0,
    Null = 1,
    Integer = 2, // 16-bit
    Long = 3,    // 32-bit
    Double = 5,
    Currency = 6,
    Date = 7,
    String = 8,
    Boolean = 11,
};

class Value {
public:
    struct NullTag {
        friend bool operator==(NullTag, NullTag) { return true; }
    };

    Value() = default; // Empty
    static Value null() {
        Value v;
        v.m_data = NullTag{};
        return v;
    }
    static Value integer(int16_t i) {
        Value v;
        v.m_data = i;
        return v;
    }
    Value(int32_t l) : m_data(l) {}
    Value(double d) : m_data(d) {}
    Value(Currency c) : m_data(c) {}
    Value(DateTime d) : m_data(d) {}
    Value(const QString& s) : m_data(s) {}
    Value(QString&& s) : m_data(std::move(s)) {}
    Value(const char16_t* s) : m_data(QString::fromUtf16(s)) {}
    Value(bool b) : m_data(b) {}
    Value(const char*) = delete; // say QStringLiteral or u"" so encodings stay explicit

    VarType type() const;
    bool isEmpty() const { return m_data.index() == 0; }
    bool isNull() const { return m_data.index() == 1; }
    bool isString() const { return std::holds_alternative<QString>(m_data); }
    bool isNumeric() const; // Integer, Long, Double or Currency

    /// Direct access to the held type; another type throws ado::Error (a value of a type its
    /// reader did not expect is a refused read, like any other).
    int32_t asLong() const { return held<int32_t>(VarType::Long); }
    int16_t asInteger() const { return held<int16_t>(VarType::Integer); }
    double asDouble() const { return held<double>(VarType::Double); }
    Currency asCurrency() const { return held<Currency>(VarType::Currency); }
    DateTime asDate() const { return held<DateTime>(VarType::Date); }
    const QString& asString() const { return held<QString>(VarType::String); }
    bool asBool() const { return held<bool>(VarType::Boolean); }

    /// Conversions; nullopt where the value does not convert.
    std::optional<int32_t> toLong() const;
    std::optional<int16_t> toInteger() const;
    std::optional<double> toDouble() const;
    std::optional<Currency> toCurrency() const;
    std::optional<DateTime> toDate() const;
    std::optional<bool> toBool() const;
    /// Text of the value: "" for Empty and Null, "True"/"False", "yyyy/MM/dd[ HH:mm:ss]",
    /// plain decimals for numbers.
    QString toString() const;
    std::optional<Value> convertedTo(VarType t) const;

    friend bool operator==(const Value& a, const Value& b) { return a.m_data == b.m_data; }

private:
    template <class T> const T& held(VarType i_wanted) const {
        if (const T* p = std::get_if<T>(&m_data)) return *p;
        refuseType(i_wanted);
    }
    [[noreturn]] void refuseType(VarType i_wanted) const;

    std::variant<std::monostate, NullTag, int16_t, int32_t, double, Currency, DateTime, QString, bool> m_data;
};
