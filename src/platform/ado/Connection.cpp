/*
 * Opens one existing SQLite file and runs commands on it. Opening sets the busy timeout and
 * journal settings, checks that the file is a database and registers the JAPANESE collation.
 * execute keeps up to MaxKeptStatements single-statement commands prepared, ordered from least to
 * most recently used, and binds values in order across multi-statement text. Transaction turns
 * each nested scope into a savepoint named after the depth counter it shares with the connection.
 * ScopedBusyTimeout puts back the previous busy timeout.
 */
#include "platform/ado/Connection.h"

#include "platform/ado/Statement.h"
#include "platform/ado/Storage.h"

#include <algorithm>
#include <optional>
#include <QCollator>
#include <QFileInfo>
#include <QLocale>
#include <sqlite3.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>

namespace ado {

namespace {
// Built once, on first use, for Japanese in Japan with case-sensitive comparison.
QCollator& japaneseCollator() {
    static QCollator collator = [] {
        QCollator c{QLocale(QLocale::Japanese, QLocale::Japan)};
        c.setCaseSensitivity(Qt::CaseSensitive);
        return c;
    }();
    return collator;
}

// The collation is registered as UTF-16, so SQLite passes byte lengths: 6 bytes are 3 characters.
// fromRawData wraps the bytes without copying them.
int collateJapanese(void*, int lengthA, const void* a, int lengthB, const void* b) {
    const QString sa = QString::fromRawData(static_cast<const QChar*>(a), lengthA / 2);
    const QString sb = QString::fromRawData(static_cast<const QChar*>(b), lengthB / 2);
    return compareJapanese(sa, sb);
}

constexpr size_t MaxKeptStatements = 16;

bool onlyBlanks(const void* from, const void* end) {
    for (auto p = static_cast<const char16_t*>(from); p < static_cast<const char16_t*>(end); ++p)
        if (!QChar(*p).isSpace()) return false;
    return true;
}
} // namespace

ErrorCause Error::causeOfSqliteCode(int code) {
    // Masks an extended code down to its primary code, so every SQLITE_IOERR_* variant maps to Io.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return ErrorCause::Busy;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        return ErrorCause::ReadOnly;
    case SQLITE_FULL:
        return ErrorCause::DiskFull;
    case SQLITE_IOERR:
        return ErrorCause::Io;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return ErrorCause::Corrupt;
    default:
        return ErrorCause::Other;
    }
}

Error sqliteError(sqlite3* db) {
    return Error(QString::fromUtf8(sqlite3_errmsg(db)),
                 Error::causeOfSqliteCode(sqlite3_extended_errcode(db)));
}

int compareJapanese(const QString& a, const QString& b) {
    const int c = japaneseCollator().compare(a, b);
    if (c != 0) return c;
    // Breaking ties with a code-unit comparison keeps distinct texts from comparing equal, so
    // sorting with this collation has one fixed order.
    return a.compare(b); // texts the collator sees as equal still have one order
}

void registerJapaneseCollation(sqlite3* db) {
    sqlite3_create_collation_v2(db, "JAPANESE", SQLITE_UTF16_ALIGNED, nullptr, &collateJapanese, nullptr);
}

Connection::Connection() = default;

Connection::~Connection() {
    close();
}

// Finds the key regardless of letter case and takes the text up to the next ';', trimmed.
// "Provider=x;Data Source= a.db ;Mode=1" gives "a.db".
QString Connection::dataSource() const {
    const QString key = QStringLiteral("Data Source=");
    const int at = m_connectionString.indexOf(key, 0, Qt::CaseInsensitive);
    if (at < 0) return QString();
    QString path = m_connectionString.mid(at + key.size());
    const int end = path.indexOf(u';');
    if (end >= 0) path.truncate(end);
    return path.trimmed();
}

void Connection::open() {
    if (m_db) throw Error(QStringLiteral("the connection is already open"));
    const QString path = dataSource();
    // Opening uses read-write without create, and this check reports a missing file with its path
    // before SQLite is asked.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        throw Error(QStringLiteral("database file not found: %1").arg(path));
    try {
        auto db = std::make_unique<SQLite::Database>(QFile::encodeName(path).toStdString(),
                                                     SQLite::OPEN_READWRITE | SQLite::OPEN_NOMUTEX);
        db->setBusyTimeout(kDefaultBusyTimeout);
        db->exec("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;");
        // A file that is no database fails here, not at the first query.
        db->exec("SELECT count(*) FROM sqlite_master");
        registerJapaneseCollation(db->getHandle());
        // m_db is assigned only after every step has succeeded, so a failed open leaves the
        // connection closed.
        m_db = std::move(db);
    } catch (const SQLite::Exception& e) {
        throw Error(QStringLiteral("cannot open %1: %2").arg(path, QString::fromUtf8(e.what())),
                    Error::causeOfSqliteCode(e.getExtendedErrorCode()));
    }
    // A new file handle starts with no savepoints and the default timeout, whatever the previous
    // connection had set.
    m_savepointDepth = 0;
    m_busyTimeout = kDefaultBusyTimeout;
}

bool Connection::isReadOnly() const {
    return sqlite3_db_readonly(sqliteHandle(), "main") == 1;
}

void Connection::setBusyTimeout(int milliseconds) {
    if (!m_db) throw Error(QStringLiteral("the connection is closed"));
    m_db->setBusyTimeout(milliseconds);
    m_busyTimeout = milliseconds;
}

void Connection::close() {
    // Kept statements belong to the handle, so they are finalized before the handle is released.
    finalizeStatements();
    m_db.reset();
}

void Connection::finalizeStatements() {
    for (auto& entry : m_statements)
        sqlite3_finalize(entry.second);
    m_statements.clear();
}

sqlite3* Connection::sqliteHandle() const {
    if (!m_db) throw Error(QStringLiteral("the connection is closed"));
    return m_db->getHandle();
}

int64_t Connection::totalChanges() const {
    return sqlite3_total_changes64(sqliteHandle());
}

int64_t Connection::dataVersion() {
    Statement pragma(*this, QStringLiteral("PRAGMA data_version"));
    if (!pragma.next()) throw Error(QStringLiteral("the file's data version cannot be read"));
    return pragma.integer(0);
}

// The number of values must equal the number of placeholders exactly. Result rows are stepped
// through and discarded.
int Connection::runPrepared(sqlite3_stmt* statement, const QList<Value>& params) {
    sqlite3* db = sqliteHandle();
    if (sqlite3_bind_parameter_count(statement) != params.size()) {
        throw Error(sqlite3_bind_parameter_count(statement) > params.size()
                        ? QStringLiteral("too few values for the command")
                        : QStringLiteral("too many values for the command"));
    }
    for (int i = 0; i < params.size(); ++i)
        bindValue(statement, i + 1, params[i]);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    // Reset at once: a kept statement holds no lock and no bound copy between runs.
    const std::optional<Error> failure = rc == SQLITE_DONE ? std::nullopt : std::optional(sqliteError(db));
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (failure) throw *failure;
    return sqlite3_changes(db);
}

int Connection::execute(const Query& command) {
    sqlite3* db = sqliteHandle();
    const QString& sql = command.sql;
    for (auto it = m_statements.begin(); it != m_statements.end(); ++it) {
        if (it->first == sql) {
            sqlite3_stmt* kept = it->second;
            // A hit moves to the back as the most recent entry: with A, B, C kept, running A
            // leaves B, C, A.
            std::rotate(it, it + 1, m_statements.end());
            return runPrepared(kept, command.params);
        }
    }
    const void* tail = sql.utf16();
    const void* end = sql.utf16() + sql.size();
    int bound = 0;
    int changed = 0;
    // A command text may hold several statements; the values are bound in order across them.
    while (tail < end) {
        sqlite3_stmt* raw = nullptr;
        // The remaining length is given in bytes, two per UTF-16 unit. prepare16_v2 moves tail
        // past the statement it prepared.
        const int bytes = int((static_cast<const char16_t*>(end) - static_cast<const char16_t*>(tail)) * 2);
        const void* start = tail;
        if (sqlite3_prepare16_v2(db, tail, bytes, &raw, &tail) != SQLITE_OK) throw sqliteError(db);
        if (!raw) break; // only blanks or a comment were left
        // Only text that holds exactly one statement is kept: it was prepared from the start and
        // nothing but whitespace follows it. A trailing comment sends the text down the
        // multi-statement path.
        if (start == sql.utf16() && onlyBlanks(tail, end)) {
            // One statement: kept for the next run of the same text.
            if (m_statements.size() >= MaxKeptStatements) {
                // When the cache is full, the front entry, the least recently used, is finalized
                // and dropped.
                sqlite3_finalize(m_statements.front().second);
                m_statements.erase(m_statements.begin());
            }
            m_statements.emplace_back(sql, raw);
            return runPrepared(raw, command.params);
        }
        StatementHandle statement(raw);
        const int count = sqlite3_bind_parameter_count(raw);
        // Values are consumed across statements: "UPDATE a SET x=?; UPDATE b SET y=?" with two
        // values binds the first to a and the second to b.
        for (int i = 1; i <= count; ++i) {
            if (bound >= command.params.size()) throw Error(QStringLiteral("too few values for the command"));
            bindValue(raw, i, command.params[bound++]);
        }
        int rc;
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) throw sqliteError(db);
        // Only the last statement's change count is returned.
        changed = sqlite3_changes(db);
    }
    if (bound != command.params.size()) throw Error(QStringLiteral("too many values for the command"));
    return changed;
}

Connection::Transaction::Transaction(Connection& connection) : m_connection(connection) {
    // Names follow the depth, km_1 then km_2 for a nested unit. The same text at the same depth
    // can therefore reuse a kept statement.
    m_name = QStringLiteral("km_%1").arg(++m_connection.m_savepointDepth);
    try {
        m_connection.execute(Query(QStringLiteral("SAVEPOINT ") + m_name));
    } catch (...) {
        // A failed SAVEPOINT leaves the depth as it was before.
        --m_connection.m_savepointDepth;
        throw;
    }
}

Connection::Transaction::~Transaction() {
    // An unfinished unit is rolled back to its savepoint and then released. Errors are swallowed
    // so that the destructor never throws, and the depth drops in every case.
    if (m_done) return;
    try {
        m_connection.execute(Query(QStringLiteral("ROLLBACK TO ") + m_name));
        m_connection.execute(Query(QStringLiteral("RELEASE ") + m_name));
    } catch (...) {
        // The connection is gone or broken; SQLite rolls back what was not committed.
    }
    --m_connection.m_savepointDepth;
}

void Connection::Transaction::rollback() {
    // ROLLBACK TO keeps the savepoint on the stack, so the unit can still be committed or
    // destroyed afterwards.
    m_connection.execute(Query(QStringLiteral("ROLLBACK TO ") + m_name));
}

void Connection::Transaction::commit() {
    // If RELEASE throws, m_done stays false and the depth is unchanged, so the destructor later
    // rolls the unit back.
    m_connection.execute(Query(QStringLiteral("RELEASE ") + m_name));
    m_done = true;
    --m_connection.m_savepointDepth;
}

ScopedBusyTimeout::ScopedBusyTimeout(Connection& connection, int milliseconds)
    : m_connection(connection), m_previous(connection.busyTimeout()) {
    // The previous timeout is read before the new one is set, and that read value is the one
    // restored.
    m_connection.setBusyTimeout(milliseconds);
}

ScopedBusyTimeout::~ScopedBusyTimeout() {
    // Restored only while the connection is open, because setBusyTimeout throws on a closed
    // connection and a destructor must not throw.
    if (m_connection.state() == adStateOpen) m_connection.setBusyTimeout(m_previous);
}

} // namespace ado
