#pragma once
// One connection to one database file. The connection string names the file
// after "Data Source="; anything before it is accepted and ignored.
// All member functions are to be called from the main thread only.

#include "platform/ado/Ado.h"

#include <memory>

struct sqlite3;
namespace SQLite {
class Database;
}

namespace ado {

class Connection {
public:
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

    /// Runs one SQL command with its bound values; returns the number of rows it changed.
    int execute(const Query& command);

    sqlite3* handle() const;
    SQLite::Database& database();

    /// A unit of work: nested scopes become savepoints. Commits in commit(), rolls back
    /// in the destructor otherwise; the destructor never throws.
    class Transaction {
    public:
        explicit Transaction(Connection& connection);
        ~Transaction();
        void commit();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        Connection& m_connection;
        QString m_name;
        bool m_done = false;
    };

private:
    QString m_connectionString;
    std::unique_ptr<SQLite::Database> m_db;
    int m_savepointDepth = 0;
};

using ConnectionPtr = std::shared_ptr<Connection>;

/// Registers the "JAPANESE" collation (Japanese reading order) on a raw SQLite handle.
void registerJapaneseCollation(sqlite3* db);
/// Compares two texts in Japanese order (the collation of readings).
int compareJapanese(const QString& a, const QString& b);

}  // namespace ado
