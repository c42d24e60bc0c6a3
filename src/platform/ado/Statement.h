#pragma once
// One SQL statement prepared once on a connection and run many times with new values: the
// bulk writers and readers of whole tables (a restore, a backup) and small pragmas. Values are
// bound as the columns store them (Storage.h); every failure throws Error with its cause, as
// the connection's own commands do. The statement must not outlive its connection's opening.
// All member functions are to be called from the main thread only.

#include "platform/ado/Ado.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace ado {

class Connection;

class Statement {
public:
    /// Prepares one statement on the open connection; throws Error for a closed connection or
    /// a text SQLite refuses.
    Statement(Connection& connection, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    /// Binds the values (in order of the "?" placeholders) and runs the statement to its end;
    /// the number of rows it changed. Ready to run again afterwards.
    int execute(const QList<Value>& values = {});

    /// Binds the values for a query whose rows are then read with next(); resets a query
    /// that was being read.
    void bind(const QList<Value>& values);
    /// Moves to the next result row: true while there is one, false at the end.
    bool next();

    int columnCount() const;
    QString columnName(int column) const;
    /// The declared type of a result column taken straight from a table column; "" for an
    /// expression.
    QString declaredType(int column) const;
    /// The current row's column read as a value of the type (Null for SQL NULL).
    Value value(int column, DataType type) const;
    /// The current row's column as a 64-bit integer (0 for SQL NULL).
    int64_t integer(int column) const;
    /// The current row's column as the UTF-8 bytes SQLite holds (empty for SQL NULL), valid
    /// until the statement moves on: for comparing keys without building a string.
    QByteArrayView text(int column) const;
    /// How SQLite holds the current row's column: Null, Integer, Text or Other (a real or
    /// a blob). With text(), for writers that copy stored values out without converting.
    enum class Storage { Null, Integer, Text, Other };
    Storage storage(int column) const;

private:
    [[noreturn]] void fail() const;

    sqlite3* m_db;
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> m_statement;
};

} // namespace ado
