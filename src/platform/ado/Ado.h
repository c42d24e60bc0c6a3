#pragma once
// Common names of the database access layer: data types, attributes, states,
// the error it throws and the query object that carries bound values.

#include "platform/Value.h"

#include <QHash>
#include <QList>
#include <QString>
#include <stdexcept>

namespace ado {

/// Column data types as the program numbers them.
enum DataType : int {
    adEmpty = 0,
    adInteger = 3, // 32-bit
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBSTR = 8,
    adBoolean = 11,
    adBigInt = 20,
    adGUID = 72,
    adVarWChar = 202,
    adLongVarWChar = 203,
};

/// Field attribute bits.
enum FieldAttribute : int {
    adFldUpdatable = 0x4,
    adFldFixed = 0x10,
    adFldIsNullable = 0x20,
    adFldMayBeNull = 0x40,
};

enum ObjectState : int { adStateClosed = 0, adStateOpen = 1 };
enum CursorLocation : int { adUseServer = 2, adUseClient = 3 };
enum CursorType : int { adOpenForwardOnly = 0, adOpenKeyset = 1, adOpenDynamic = 2, adOpenStatic = 3 };
enum LockType : int {
    adLockReadOnly = 1,
    adLockPessimistic = 2,
    adLockOptimistic = 3,
    adLockBatchOptimistic = 4
};
enum EditMode : int { adEditNone = 0, adEditInProgress = 1, adEditAdd = 2 };
enum SearchDirection : int { adSearchBackward = -1, adSearchForward = 1 };

/// The zero key: "none", and the parent of a tree's root.
inline const QString ZeroGuid = QStringLiteral("{00000000-0000-0000-0000-000000000000}");

/// Why the database refused: the windows tell the user in their own words.
enum class ErrorCause : int {
    Other = 0, // a refused SQL text or value, an operation on a closed object
    Busy,      // another program holds a lock on the file past the busy timeout
    ReadOnly,  // the file or its folder cannot be written
    DiskFull,  // no room left on the disk
    Changed,   // the row was changed or deleted by someone else since it was read
    Io,        // the operating system refused a read or write
    Corrupt,   // the file is not a database or is damaged
};

/// What the access layer throws: a refused SQL text, a value a column refuses,
/// a row that cannot be located, an operation on a closed object.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message, ErrorCause cause = ErrorCause::Other)
        : std::runtime_error(message.toStdString()), m_cause(cause) {}
    ErrorCause cause() const { return m_cause; }

    /// The cause an SQLite result code stands for (primary or extended code).
    static ErrorCause causeOfSqliteCode(int code);

private:
    ErrorCause m_cause;
};

/// A value another program stored in a form its column does not hold (a fraction or a text
/// in an amount, a text in a date): the row cannot be read as it stands. Says where: the
/// table (empty when the column is an expression), the column and the value as stored.
class StoredValueError : public Error {
public:
    StoredValueError(const QString& table, const QString& column, const QString& value)
        : Error(QStringLiteral("the value \"%1\" in column \"%2\" of table \"%3\" does not have the "
                               "column's type")
                    .arg(value, column, table)),
          m_table(table), m_column(column), m_value(value) {}
    const QString& table() const { return m_table; }
    const QString& column() const { return m_column; }
    const QString& value() const { return m_value; }

private:
    QString m_table;
    QString m_column;
    QString m_value;
};

/// An SQL text for SQLite with "?" placeholders and the values bound to them, in order.
/// Identifiers are quoted in the text ("Index" is a keyword). A bare table name is
/// read as every column of that table.
struct Query {
    QString sql;
    QList<Value> params;
    /// Types of result columns that are expressions rather than table columns
    /// (SUM of an amount, MAX of a date), by result column name; an expression
    /// column without one is read by the kind of value SQLite returns.
    QHash<QString, DataType> columnTypes;

    Query() = default;
    Query(const QString& text) : sql(text) {}
    Query(const char16_t* text) : sql(QString::fromUtf16(text)) {}
    Query(QString text, QList<Value> values) : sql(std::move(text)), params(std::move(values)) {}
    Query& type(const QString& column, DataType t) {
        columnTypes.insert(column, t);
        return *this;
    }
};

} // namespace ado
