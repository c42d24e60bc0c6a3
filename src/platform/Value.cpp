#include "platform/Value.h"

#include "platform/ado/Ado.h"

#include <cmath>
#include <limits>

// The message gives both types as their numeric codes; for example, a String read through asLong
// reports 8 where 3 was expected.
void Value::refuseType(VarType i_wanted) const {
    throw ado::Error(QStringLiteral("a value of type %1 was read where type %2 was expected")
                         .arg(int(type()))
                         .arg(int(i_wanted)));
}

VarType Value::type() const {
    // The entries follow the order of the alternatives in m_data, so the variant index picks the
    // code: index 0 (monostate) is Empty and index 7 (QString) is String. Reordering either list
    // breaks the mapping.
    static constexpr VarType types[] = {VarType::Empty, VarType::Null,   VarType::Integer,
                                        VarType::Long,  VarType::Double, VarType::Currency,
                                        VarType::Date,  VarType::String, VarType::Boolean};
    return types[m_data.index()];
}

bool Value::isNumeric() const {
    switch (type()) {
    case VarType::Integer:
    case VarType::Long:
    case VarType::Double:
    case VarType::Currency:
        return true;
    default:
        return false;
    }
}

namespace {
// A number written as text: sign, digits with optional grouping, decimals, exponent.
std::optional<double> parseNumber(const QString& text) {
    // Commas are removed wherever they stand, so "1,234.5" reads as 1234.5. Text that parses to
    // infinity or NaN is refused, like text that does not parse at all.
    QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    t.remove(u',');
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return d;
}

std::optional<int64_t> roundToInteger(double d) {
    if (!std::isfinite(d)) return std::nullopt;
    const double r = std::nearbyint(d); // half to even
    // Results beyond about ±9.2e18 would not fit in int64_t, so they fail instead of converting.
    if (r < -9.2e18 || r > 9.2e18) return std::nullopt;
    return int64_t(r);
}

// Fails on an empty input as well as on a value outside T's limits, such as 40000 for int16_t.
template <typename T> std::optional<T> inRange(std::optional<int64_t> v) {
    if (!v || *v < std::numeric_limits<T>::min() || *v > std::numeric_limits<T>::max()) return std::nullopt;
    return T(*v);
}
} // namespace

std::optional<double> Value::toDouble() const {
    switch (type()) {
    case VarType::Empty:
        return 0.0;
    case VarType::Integer:
        return double(asInteger());
    case VarType::Long:
        return double(asLong());
    case VarType::Double:
        return asDouble();
    case VarType::Currency:
        return asCurrency().toDouble();
    case VarType::Date:
        return asDate().toSerial();
    case VarType::Boolean:
        return asBool() ? -1.0 : 0.0;
    case VarType::String:
        return parseNumber(asString());
    default:
        return std::nullopt;
    }
}

std::optional<int32_t> Value::toLong() const {
    switch (type()) {
    case VarType::Long:
        return asLong();
    case VarType::Integer:
        return asInteger();
    case VarType::Currency:
        return inRange<int32_t>(asCurrency().roundedYen());
    case VarType::Null:
        return std::nullopt;
    default: {
        const auto d = toDouble();
        // Empty, Double, Date, Boolean and String arrive here. The double is rounded half to even,
        // so 2.5 gives 2 and 3.5 gives 4, and the result must then fit in 32 bits.
        return d ? inRange<int32_t>(roundToInteger(*d)) : std::nullopt;
    }
    }
}

std::optional<int16_t> Value::toInteger() const {
    // Goes through toLong, so the rounding is the same as there, and then narrows: 40000 converts
    // to a Long but fails here.
    const auto l = toLong();
    return l ? inRange<int16_t>(int64_t(*l)) : std::nullopt;
}

std::optional<Currency> Value::toCurrency() const {
    switch (type()) {
    case VarType::Currency:
        return asCurrency();
    case VarType::Empty:
        return Currency();
    case VarType::Integer:
        return Currency::fromRaw(int64_t(asInteger()) * Currency::Scale);
    case VarType::Long:
        return Currency::fromRaw(int64_t(asLong()) * Currency::Scale);
    case VarType::Boolean:
        return Currency::fromRaw(asBool() ? -Currency::Scale : 0);
    case VarType::String:
        return Currency::parse(asString());
    case VarType::Double:
        return Currency::fromDouble(asDouble());
    case VarType::Date:
        // A date becomes the amount equal to its serial number.
        return Currency::fromDouble(asDate().toSerial());
    default:
        return std::nullopt;
    }
}

std::optional<DateTime> Value::toDate() const {
    switch (type()) {
    case VarType::Date:
        return asDate();
    case VarType::Empty:
        return DateTime();
    case VarType::String:
        return DateTime::parse(asString());
    case VarType::Null:
        return std::nullopt;
    default: {
        const auto d = toDouble();
        return d ? DateTime::fromSerial(*d) : std::nullopt;
    }
    }
}

std::optional<bool> Value::toBool() const {
    switch (type()) {
    case VarType::Boolean:
        return asBool();
    case VarType::Empty:
        return false;
    case VarType::Null:
        return std::nullopt;
    case VarType::Date:
        // A date never converts to a Boolean, although the numeric types do.
        return std::nullopt;
    case VarType::String: {
        const QString t = asString().trimmed();
        // Only True and False, in any letter case and with surrounding spaces, are read as words.
        // Any other text must be a number, where nonzero means true.
        if (t.compare(u"True", Qt::CaseInsensitive) == 0) return true;
        if (t.compare(u"False", Qt::CaseInsensitive) == 0) return false;
        const auto d = parseNumber(t);
        return d ? std::optional<bool>(*d != 0) : std::nullopt;
    }
    default: {
        const auto d = toDouble();
        return d ? std::optional<bool>(*d != 0) : std::nullopt;
    }
    }
}

QString Value::toString() const {
    switch (type()) {
    case VarType::Empty:
    case VarType::Null:
        return QString();
    case VarType::Integer:
        return QString::number(asInteger());
    case VarType::Long:
        return QString::number(asLong());
    case VarType::Double:
        // Uses at most 15 significant digits, so 0.1 prints as "0.1" rather than as its longer
        // binary expansion.
        return QString::number(asDouble(), 'g', 15);
    case VarType::Currency:
        return asCurrency().toPlainText();
    case VarType::Date:
        return asDate().toText();
    case VarType::String:
        return asString();
    case VarType::Boolean:
        return asBool() ? QStringLiteral("True") : QStringLiteral("False");
    }
    return QString();
}

std::optional<Value> Value::convertedTo(VarType t) const {
    auto wrap = [](auto opt) -> std::optional<Value> {
        if (!opt) return std::nullopt;
        return Value(*opt);
    };
    switch (t) {
    case VarType::Empty:
        return Value();
    case VarType::Null:
        return Value::null();
    case VarType::Integer: {
        // Integer is built with Value::integer because an int16_t passed to a constructor would
        // select the int32_t one and become a Long.
        const auto i = toInteger();
        return i ? std::optional<Value>(Value::integer(*i)) : std::nullopt;
    }
    case VarType::Long:
        return wrap(toLong());
    case VarType::Double:
        return wrap(toDouble());
    case VarType::Currency:
        return wrap(toCurrency());
    case VarType::Date:
        return wrap(toDate());
    case VarType::String:
        // Null refuses conversion to String, while Empty gives an empty text.
        if (isNull()) return std::nullopt;
        return Value(toString());
    case VarType::Boolean:
        return wrap(toBool());
    }
    return std::nullopt;
}
