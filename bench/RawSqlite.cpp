/*
 * Runs SQL through the SQLite C interface with as little work per value as possible, to give
 * baseline timings. Database opens one connection with the journal, sync and collation settings,
 * and the free functions take its handle. prepare wraps each statement so it is finalized on every
 * exit, including throws; ReadAll and Fetch step a query and throw unless it ends in SQLITE_DONE,
 * and the insert functions reuse one prepared statement per table inside a transaction that is
 * rolled back if anything throws.
 */
#include "RawSqlite.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Storage.h"

#include <memory>
#include <QFile>
#include <QStringList>
#include <sqlite3.h>
#include <stdexcept>

namespace RawSqlite {

namespace {

// Reads the message of the connection's latest error, so it must be called before any other call
// on db.
[[noreturn]] void fail(sqlite3* db, const char* what) {
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

struct Finalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

// Parameters are bound by 1-based position: params[0] fills the first placeholder.
Statement prepare(sqlite3* db, const QString& sql, const QList<Value>& params) {
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &raw, nullptr) != SQLITE_OK)
        fail(db, "prepare");
    Statement s(raw);
    for (int i = 0; i < params.size(); ++i)
        ado::bindValue(raw, i + 1, params[i]);
    return s;
}

// Where the reads end up, so that no compiler can leave them out.
volatile uint64_t g_sink = 0;

void exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(db, sql);
}

} // namespace

Database::Database(const QString& i_rstPath, bool i_blReadOnly) {
    const int flags = (i_blReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    // A failed open can still leave a handle in m_db; its message is copied out before the handle
    // is closed.
    if (sqlite3_open_v2(QFile::encodeName(i_rstPath).constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        const std::string message = sqlite3_errmsg(m_db);
        sqlite3_close(m_db);
        throw std::runtime_error("cannot open " + i_rstPath.toStdString() + ": " + message);
    }
    exec(m_db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;");
    ado::registerJapaneseCollation(m_db);
}

Database::~Database() {
    sqlite3_close(m_db);
}

int64_t ReadAll(sqlite3* i_db, const QString& i_rstSql, const QList<Value>& i_rParams) {
    Statement s = prepare(i_db, i_rstSql, i_rParams);
    sqlite3_stmt* st = s.get();
    const int columns = sqlite3_column_count(st);
    int64_t rows = 0;
    uint64_t touch = 0;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
                touch += uint64_t(sqlite3_column_int64(st, c));
                break;
            case SQLITE_FLOAT:
                touch += uint64_t(sqlite3_column_double(st, c));
                break;
            case SQLITE_TEXT:
                // Both the text's pointer and its byte count are folded in, so the text is fetched
                // without being copied.
                touch += reinterpret_cast<uintptr_t>(sqlite3_column_text(st, c)) & 1;
                touch += uint64_t(sqlite3_column_bytes(st, c));
                break;
            default:
                break;
            }
        }
        ++rows;
    }
    if (rc != SQLITE_DONE) fail(i_db, "step");
    // Storing the sum in the volatile sink keeps the column reads from being dropped.
    g_sink = touch;
    return rows;
}

std::vector<Row> Fetch(sqlite3* i_db, const QString& i_rstSql, const QList<Value>& i_rParams) {
    Statement s = prepare(i_db, i_rstSql, i_rParams);
    sqlite3_stmt* st = s.get();
    const int columns = sqlite3_column_count(st);
    std::vector<Row> rows;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        Row row(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            Cell& cell = row[size_t(c)];
            cell.type = sqlite3_column_type(st, c);
            // Only integers and texts are kept; floats and blobs are stored as null.
            if (cell.type == SQLITE_INTEGER)
                cell.integer = sqlite3_column_int64(st, c);
            else if (cell.type == SQLITE_TEXT)
                cell.text.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                 size_t(sqlite3_column_bytes(st, c)));
            else
                cell.type = SQLITE_NULL;
        }
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) fail(i_db, "step");
    return rows;
}

namespace {

void insertRows(sqlite3* i_db, const QString& i_rstTable, const QStringList& i_rColumns,
                const std::vector<Row>& i_rRows) {
    QStringList names, marks;
    for (const QString& c : i_rColumns) {
        names << ado::quoted(c);
        marks << QStringLiteral("?");
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(ado::quoted(i_rstTable), names.join(u", "), marks.join(u", "));
    Statement s = prepare(i_db, sql, {});
    sqlite3_stmt* st = s.get();
    for (const Row& row : i_rRows) {
        for (size_t c = 0; c < row.size(); ++c) {
            const Cell& cell = row[c];
            const int p = int(c) + 1;
            if (cell.type == SQLITE_INTEGER)
                sqlite3_bind_int64(st, p, cell.integer);
            else if (cell.type == SQLITE_TEXT)
                sqlite3_bind_text(st, p, cell.text.data(), int(cell.text.size()), SQLITE_STATIC);
            else
                sqlite3_bind_null(st, p);
        }
        if (sqlite3_step(st) != SQLITE_DONE) fail(i_db, "insert");
        // Resetting lets the same statement take the next row; each row binds its own cells again.
        sqlite3_reset(st);
    }
}

// Runs the body in one transaction, rolled back when it throws.
template <typename Body> void inTransaction(sqlite3* i_db, Body body) {
    exec(i_db, "BEGIN");
    try {
        body();
        exec(i_db, "COMMIT");
    } catch (...) {
        // The rollback's own result is ignored so that the original exception is the one rethrown.
        sqlite3_exec(i_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

} // namespace

void InsertAll(sqlite3* i_db, const QString& i_rstTable, const QStringList& i_rColumns,
               const std::vector<Row>& i_rRows) {
    inTransaction(i_db, [&] { insertRows(i_db, i_rstTable, i_rColumns, i_rRows); });
}

Table FetchTable(sqlite3* i_db, const QString& i_rstTable) {
    Table t;
    t.name = i_rstTable;
    const QString sql = QStringLiteral("SELECT * FROM ") + ado::quoted(i_rstTable);
    {
        Statement s = prepare(i_db, sql, {});
        for (int c = 0; c < sqlite3_column_count(s.get()); ++c)
            t.columns << QString::fromUtf8(sqlite3_column_name(s.get(), c));
    }
    t.rows = Fetch(i_db, sql, {});
    return t;
}

void InsertTables(sqlite3* i_db, const std::vector<Table>& i_rTables) {
    inTransaction(i_db, [&] {
        for (const Table& t : i_rTables)
            insertRows(i_db, t.name, t.columns, t.rows);
    });
}

QStringList TableNames() {
    return {QStringLiteral("PersonTable"), QStringLiteral("NaturalPersonTable"),
            QStringLiteral("ItemTable"),   QStringLiteral("AccountTable"),
            QStringLiteral("BudgetTable"), QStringLiteral("LineItemTable")};
}

} // namespace RawSqlite
