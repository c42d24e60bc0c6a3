/*
 * Maps each DataType to the SQL type name a column is declared with and back, and moves values
 * between Value and SQLite in the forms those columns keep. bindValue() writes a Value as the
 * column stores it, and readValue() reads it back, checking the storage class against the field's
 * type. A stored value of the wrong form makes readValue() throw StoredValueError naming the
 * table, column and start of the text. coerce() is the conversion a field applies before a value
 * is written, and quoted() makes any name usable as an SQL identifier.
 */
#include "platform/ado/Storage.h"

#include <sqlite3.h>

namespace ado {

// Types not listed are declared "TEXT" like adBSTR, so they read back as adBSTR; for example
// adVarWChar of 255 gives "VARCHAR(255)".
QString declaredType(DataType type, int definedSize) {
    switch (type) {
    case adGUID:
        return QStringLiteral("GUIDTEXT");
    case adVarWChar:
        return QStringLiteral("VARCHAR(%1)").arg(definedSize);
    case adLongVarWChar:
        return QStringLiteral("MEMOTEXT");
    case adBSTR:
        return QStringLiteral("TEXT");
    case adDate:
        return QStringLiteral("DATETEXT");
    case adBoolean:
        return QStringLiteral("BOOLINT");
    case adInteger:
        return QStringLiteral("LONGINT");
    case adBigInt:
        return QStringLiteral("BIGINT");
    case adCurrency:
        return QStringLiteral("CURRENCYINT");
    case adDouble:
        return QStringLiteral("DOUBLE");
    default:
        return QStringLiteral("TEXT");
    }
}

bool typeFromDeclared(const QString& declared, DataType& type, int& definedSize) {
    // Trimmed and uppercased first, so " varchar(50) " is read like "VARCHAR(50)".
    const QString d = declared.trimmed().toUpper();
    definedSize = 0;
    if (d == u"GUIDTEXT")
        type = adGUID, definedSize = 16;
    else if (d.startsWith(u"VARCHAR(") && d.endsWith(u')')) {
        type = adVarWChar;
        // Strips the 8 characters of "VARCHAR(" and the closing bracket: "VARCHAR(50)" (11
        // characters) gives mid(8, 2) = "50"; a size that is not a number gives 0.
        definedSize = d.mid(8, d.size() - 9).toInt();
    } else if (d == u"MEMOTEXT")
        type = adLongVarWChar, definedSize = 536870910;
    else if (d == u"TEXT")
        type = adBSTR, definedSize = 0;
    else if (d == u"DATETEXT")
        type = adDate, definedSize = 8;
    else if (d == u"BOOLINT")
        type = adBoolean, definedSize = 2;
    else if (d == u"LONGINT" || d == u"INTEGER" || d == u"INT")
        type = adInteger, definedSize = 4;
    else if (d == u"BIGINT")
        type = adBigInt, definedSize = 8;
    else if (d == u"CURRENCYINT")
        type = adCurrency, definedSize = 8;
    else if (d == u"DOUBLE" || d == u"REAL")
        type = adDouble, definedSize = 8;
    else
        return false;
    return true;
}

// adGUID and adDate count as fixed length although the file stores them as text.
bool isFixedLength(DataType type) {
    switch (type) {
    case adInteger:
    case adBigInt:
    case adDouble:
    case adCurrency:
    case adDate:
    case adBoolean:
    case adGUID:
        return true;
    default:
        return false;
    }
}

namespace {
// "yyyy-MM-dd HH:mm:ss" of a date in the years 1 to 9999 written straight from its fields
// (each value written costs no locale formatting); false for other years.
bool storageText(const DateTime& d, char (&o_text)[20]) {
    const QDate day = d.date();
    const int y = day.year();
    // Other years make the caller fall back to DateTime's own storage text.
    if (y < 1 || y > 9999) return false;
    const int secs = d.secondsOfDay();
    const auto put = [&](int at, int value, int digits) {
        // Writes digits from the right, padding with zeros: year 987 with four digits gives
        // "0987".
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            o_text[at + i] = char('0' + value % 10);
    };
    put(0, y, 4);
    o_text[4] = '-';
    put(5, day.month(), 2);
    o_text[7] = '-';
    put(8, day.day(), 2);
    o_text[10] = ' ';
    // 45296 seconds of the day gives 45296 / 3600 = 12, 45296 / 60 % 60 = 34 and 45296 % 60 = 56,
    // so "12:34:56".
    put(11, secs / 3600, 2);
    o_text[13] = ':';
    put(14, secs / 60 % 60, 2);
    o_text[16] = ':';
    put(17, secs % 60, 2);
    o_text[19] = '\0';
    return true;
}
} // namespace

void bindValue(sqlite3_stmt* s, int p, const Value& v) {
    switch (v.type()) {
    // Empty and Null are both stored as SQL NULL.
    case VarType::Empty:
    case VarType::Null:
        sqlite3_bind_null(s, p);
        break;
    case VarType::Integer:
        sqlite3_bind_int(s, p, v.asInteger());
        break;
    case VarType::Long:
        sqlite3_bind_int(s, p, v.asLong());
        break;
    case VarType::Double:
        sqlite3_bind_double(s, p, v.asDouble());
        break;
    case VarType::Currency:
        sqlite3_bind_int64(s, p, v.asCurrency().raw());
        break;
    case VarType::Boolean:
        sqlite3_bind_int(s, p, v.asBool() ? 1 : 0);
        break;
    case VarType::Date: {
        char text[20];
        if (storageText(v.asDate(), text)) {
            // 19 bytes without the terminator; SQLITE_TRANSIENT makes SQLite copy the text before
            // the stack buffer goes.
            sqlite3_bind_text(s, p, text, 19, SQLITE_TRANSIENT);
        } else {
            const QString t = v.asDate().toStorageText();
            sqlite3_bind_text16(s, p, t.utf16(), int(t.size() * 2), SQLITE_TRANSIENT);
        }
        break;
    }
    case VarType::String: {
        // The file keeps UTF-8: converted here, in one pass, rather than by SQLite.
        const QByteArray t = v.asString().toUtf8();
        // A null string is bound as "", so an empty or null string is stored as empty text, never
        // as NULL.
        sqlite3_bind_text(s, p, t.isNull() ? "" : t.constData(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

namespace {
QString columnText(sqlite3_stmt* s, int c) {
    // The file keeps texts as UTF-8: converted here once, not by SQLite into a buffer of its own.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
    // SQL NULL gives a null QString.
    if (!p) return QString();
    const int bytes = sqlite3_column_bytes(s, c);
    // Stored empty text gives an empty but non-null QString, which keeps "" apart from Null.
    if (bytes == 0) return QString(reinterpret_cast<const QChar*>(u""), 0);
    return QString::fromUtf8(p, bytes);
}
} // namespace

namespace {
// A value another program wrote in a form its column does not hold (a fraction in an
// amount, a text in a date): the file cannot be read as it stands, and the windows say so
// rather than meet a value of the wrong type.
[[noreturn]] void refuseStoredValue(sqlite3_stmt* s, int c) {
    // The column's own name in its table, not the alias the query gave it.
    const char* column = sqlite3_column_origin_name(s, c);
    // An expression column has no origin name, so the name the query gave it is used.
    if (!column) column = sqlite3_column_name(s, c);
    const char* table = sqlite3_column_table_name(s, c);
    // Only the first 40 characters of the stored value go into the error.
    throw StoredValueError(QString::fromUtf8(table ? table : ""), QString::fromUtf8(column ? column : ""),
                           columnText(s, c).left(40));
}
} // namespace

Value readValue(sqlite3_stmt* s, int c, DataType type) {
    const int storage = sqlite3_column_type(s, c);
    // Checked before the type, so a column of any type may hold Null.
    if (storage == SQLITE_NULL) return Value::null();
    switch (type) {
    case adInteger:
        if (storage == SQLITE_INTEGER) {
            const sqlite3_int64 i = sqlite3_column_int64(s, c);
            // A value beyond 32 bits, such as 3000000000, is refused rather than cut short.
            if (i >= INT32_MIN && i <= INT32_MAX) return Value(int32_t(i));
        }
        // Each refuseStoredValue() call throws, so no case runs on into the next.
        refuseStoredValue(s, c);
    case adBigInt:
    case adDouble:
        // adBigInt is read as a double, from an integer or a real alike.
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) return Value(sqlite3_column_double(s, c));
        refuseStoredValue(s, c);
    case adCurrency:
        if (storage == SQLITE_INTEGER) return Value(Currency::fromRaw(sqlite3_column_int64(s, c)));
        refuseStoredValue(s, c);
    case adBoolean:
        // Any non-zero integer reads as true.
        if (storage == SQLITE_INTEGER) return Value(sqlite3_column_int64(s, c) != 0);
        refuseStoredValue(s, c);
    case adDate:
        if (storage == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
            // Text that DateTime cannot parse falls through to the refusal.
            const auto d = DateTime::fromStorageText(text, sqlite3_column_bytes(s, c));
            if (d) return Value(*d);
        }
        refuseStoredValue(s, c);
    case adGUID:
    case adVarWChar:
    case adLongVarWChar:
    case adBSTR:
        // The text types take whatever is stored as text: a number in a GUID column comes back as
        // its digits.
        return Value(columnText(s, c));
    default:
        break;
    }
    // An expression column of no declared type: handed over as SQLite holds it.
    switch (storage) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 i = sqlite3_column_int64(s, c);
        // Beyond 32 bits the integer becomes a double: 5000000000 gives 5e9.
        if (i >= INT32_MIN && i <= INT32_MAX) return Value(int32_t(i));
        return Value(double(i));
    }
    case SQLITE_FLOAT:
        return Value(sqlite3_column_double(s, c));
    default:
        // Text, blobs and any other storage class are read as text.
        return Value(columnText(s, c));
    }
}

std::optional<Value> coerce(const Value& value, DataType type) {
    // Null and Empty both give Null whatever the type, so nullability is not checked here.
    if (value.isNull() || value.isEmpty()) return Value::null();
    switch (type) {
    case adInteger:
        return value.convertedTo(VarType::Long);
    case adBigInt:
    case adDouble:
        return value.convertedTo(VarType::Double);
    case adCurrency:
        return value.convertedTo(VarType::Currency);
    case adDate:
        return value.convertedTo(VarType::Date);
    case adBoolean:
        return value.convertedTo(VarType::Boolean);
    // adGUID and the text types hold strings.
    default:
        return value.convertedTo(VarType::String);
    }
}

QString quoted(const QString& identifier) {
    QString q = identifier;
    // A quote inside is doubled: a"b becomes "a""b", and Index becomes "Index".
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

void StatementDeleter::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

} // namespace ado
