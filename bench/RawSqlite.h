#pragma once
// The physical limits KM's paths are measured against: SQLite driven directly through its
// C interface, with one prepared statement and nothing built per value beyond what
// SQLite itself hands out (texts read as UTF-8 in place, numbers as 64-bit integers).

#include <cstdint>
#include <QList>
#include <QString>
#include <string>
#include <vector>

#include "platform/Value.h"

struct sqlite3;

namespace RawSqlite {

/// One connection opened as KM opens its own (rollback journal, synchronous=FULL, the
/// Japanese collation registered), closed when the object ends.
class Database {
public:
    explicit Database(const QString& i_rstPath, bool i_blReadOnly);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    sqlite3* handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

/// One column value as SQLite holds it.
struct Cell {
    int type = 5; ///< SQLITE_INTEGER 1, SQLITE_TEXT 3, SQLITE_NULL 5
    int64_t integer = 0;
    std::string text;
};
using Row = std::vector<Cell>;

/// Steps the query to its end reading every column of every row (texts in place, without
/// a copy); returns the number of rows. The values are bound as KM binds them.
int64_t ReadAll(sqlite3* i_db, const QString& i_rstSql, const QList<Value>& i_rParams);
/// The same, keeping the rows.
std::vector<Row> Fetch(sqlite3* i_db, const QString& i_rstSql, const QList<Value>& i_rParams);
/// Inserts the rows into the table's columns in one transaction with one prepared statement.
void InsertAll(sqlite3* i_db, const QString& i_rstTable, const QStringList& i_rColumns,
               const std::vector<Row>& i_rRows);

/// Every row of one table with its column names.
struct Table {
    QString name;
    QStringList columns;
    std::vector<Row> rows;
};
/// SELECT * of the table.
Table FetchTable(sqlite3* i_db, const QString& i_rstTable);
/// Inserts the rows of every table in one transaction, one prepared statement per table.
void InsertTables(sqlite3* i_db, const std::vector<Table>& i_rTables);
/// The six tables of KM's database.
QStringList TableNames();

} // namespace RawSqlite
