/*
 * Wraps one SQLite statement, prepared from its UTF-16 text on the connection's handle and
 * finalised by the unique_ptr when the object goes. A run is bind() (which resets first), then
 * next() until it returns false, while the column readers look at the row next() stopped on;
 * execute() does all of that and resets at the end. Column values are read through readValue()
 * from Storage.h. Every SQLite failure goes through fail(), which resets the statement before
 * throwing so it can be bound and run again.
 */
#include "platform/ado/Statement.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Storage.h"

#include <sqlite3.h>

namespace ado {

Statement::Statement(Connection& connection, const QString& sql)
    : m_db(connection.sqliteHandle()), m_statement(nullptr, sqlite3_finalize) {
    sqlite3_stmt* raw = nullptr;
    // The length is in bytes, two per UTF-16 unit; any text after the first statement is not
    // prepared.
    const int rc = sqlite3_prepare16_v2(m_db, sql.utf16(), int(sql.size() * 2), &raw, nullptr);
    // Handed to the unique_ptr before any throw, so a prepared statement is finalised on every
    // path.
    m_statement.reset(raw);
    if (rc != SQLITE_OK) fail();
    // SQLite succeeds with no statement for a text that is empty or only a comment.
    if (!raw) throw Error(QStringLiteral("no statement in \"%1\"").arg(sql));
}

Statement::~Statement() = default;

void Statement::fail() const {
    // The error is taken before sqlite3_reset(), which could replace the connection's last error.
    const Error error = sqliteError(m_db);
    sqlite3_reset(m_statement.get());
    throw error;
}

void Statement::bind(const QList<Value>& values) {
    sqlite3_stmt* s = m_statement.get();
    sqlite3_reset(s);
    // Checked before binding: for "VALUES (?, ?)" three values throw "too many values", and one
    // value throws "too few values".
    if (sqlite3_bind_parameter_count(s) != values.size())
        throw Error(sqlite3_bind_parameter_count(s) > values.size()
                        ? QStringLiteral("too few values for the command")
                        : QStringLiteral("too many values for the command"));
    // SQLite numbers parameters from 1.
    for (int i = 0; i < values.size(); ++i)
        bindValue(s, i + 1, values[i]);
}

bool Statement::next() {
    const int rc = sqlite3_step(m_statement.get());
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // fail() never returns, so the function needs no return after it.
    fail();
}

int Statement::execute(const QList<Value>& values) {
    bind(values);
    while (next()) {
    }
    // Reset at once: a kept statement holds no lock between runs.
    sqlite3_reset(m_statement.get());
    return sqlite3_changes(m_db);
}

int Statement::columnCount() const {
    return sqlite3_column_count(m_statement.get());
}

QString Statement::columnName(int column) const {
    return QString::fromUtf8(sqlite3_column_name(m_statement.get(), column));
}

QString Statement::declaredType(int column) const {
    return QString::fromUtf8(sqlite3_column_decltype(m_statement.get(), column));
}

Value Statement::value(int column, DataType type) const {
    return readValue(m_statement.get(), column, type);
}

int64_t Statement::integer(int column) const {
    return sqlite3_column_int64(m_statement.get(), column);
}

QByteArrayView Statement::text(int column) const {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement.get(), column));
    // The byte count is asked after sqlite3_column_text(), so it counts the UTF-8 form; SQL NULL
    // gives an empty view.
    return QByteArrayView(bytes, bytes ? sqlite3_column_bytes(m_statement.get(), column) : 0);
}

Statement::Storage Statement::storage(int column) const {
    switch (sqlite3_column_type(m_statement.get(), column)) {
    case SQLITE_NULL:
        return Storage::Null;
    case SQLITE_INTEGER:
        return Storage::Integer;
    case SQLITE_TEXT:
        return Storage::Text;
    // SQLITE_FLOAT and SQLITE_BLOB both land here as Other.
    default:
        return Storage::Other;
    }
}

} // namespace ado
