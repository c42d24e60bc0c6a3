#pragma once
// One connection to one database file. The connection string names the file
// after "Data Source="; anything before it is accepted and ignored.
// All member functions are to be called from the main thread only.

#include "platform/ado/Ado.h"

#include <memory>
#include <utility>
#include <vector>

#include <cstdint>

struct sqlite3;
struct sqlite3_stmt;
namespace SQLite {
class Database;
}

namespace ado {

class Recordset;
class Statement;

class Connection {
public:
    /// How long a command waits for another program's lock, from open() on.
    static constexpr int kDefaultBusyTimeout = 2000;

    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void setConnectionString(const QString& text) { m_connectionString = text; }
    QString connectionString() const { return m_connectionString; }
    /// The file named by the connection string.
    QString dataSource() const;

    /// Opens an existing database file; throws Error when it is missing, locked or not a database.
    void open();
    void close();
    int state() const { return m_db ? adStateOpen : adStateClosed; }
    /// True when SQLite opened the file for reading only (a write-protected file); throws
    /// Error when the connection is closed.
    bool isReadOnly() const;
    /// How long a command waits for another program's lock before it is refused as Busy
    /// (kDefaultBusyTimeout from open()); tests shorten it.
    void setBusyTimeout(int milliseconds);
    int busyTimeout() const { return m_busyTimeout; }

    /// Runs one SQL command with its bound values; returns the number of rows it changed.
    /// A one-statement command keeps its prepared statement for the next run of the same
    /// text (a row written again, a savepoint), the most recent few of them.
    int execute(const Query& command);

    /// Rows changed by every command since the connection opened (SQLite's total count):
    /// with the file's data version it tells whether a reread can be spared.
    int64_t totalChanges() const;
    /// The file's data version: changes when another connection has written to the file.
    int64_t dataVersion();

    /// A unit of work: nested scopes become savepoints. Commits in commit(), rolls back
    /// in the destructor otherwise; the destructor never throws.
    class Transaction {
    public:
        explicit Transaction(Connection& connection);
        ~Transaction();
        void commit();
        /// Puts the file back as it was when the unit began and keeps the unit open (its
        /// locks held), so that memory can be read again from the file before it ends.
        void rollback();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        Connection& m_connection;
        QString m_name;
        bool m_done = false;
    };

private:
    friend class Recordset;
    friend class Statement;
    /// The open SQLite handle; throws Error when the connection is closed.
    sqlite3* sqliteHandle() const;
    int runPrepared(sqlite3_stmt* statement, const QList<Value>& params);
    void finalizeStatements();

    QString m_connectionString;
    std::unique_ptr<SQLite::Database> m_db;
    int m_savepointDepth = 0;
    int m_busyTimeout = kDefaultBusyTimeout;
    std::vector<std::pair<QString, sqlite3_stmt*>> m_statements; // least recently used first
};

using ConnectionPtr = std::shared_ptr<Connection>;

/// Registers the "JAPANESE" collation (Japanese reading order) on a raw SQLite handle.
void registerJapaneseCollation(sqlite3* db);

/// The error SQLite reports for the last failed call on db, with its cause.
Error sqliteError(sqlite3* db);
/// Compares two texts in Japanese order (the collation of readings).
int compareJapanese(const QString& a, const QString& b);

/// Sets a connection's busy timeout for one scope and puts the previous one back when the
/// scope ends, on every way out.
class ScopedBusyTimeout {
public:
    ScopedBusyTimeout(Connection& connection, int milliseconds);
    ~ScopedBusyTimeout();
    ScopedBusyTimeout(const ScopedBusyTimeout&) = delete;
    ScopedBusyTimeout& operator=(const ScopedBusyTimeout&) = delete;

private:
    Connection& m_connection;
    int m_previous;
};

} // namespace ado
