#pragma once
// Another program inside a save of a database file: a process of its own that began the save
// with "BEGIN IMMEDIATE" (SQLite's RESERVED lock) and wrote rows, its journal beside the file.
// Either the changes still fit its page cache: the journal's header is not yet marked (SQLite
// marks it when it syncs), the file is as it was and other connections may read it. Or they
// spilled: SQLite synced and marked the journal, took the file for itself (its EXCLUSIVE lock)
// and wrote changed pages into it; no other connection reads it then. The save is rolled back
// when the object ends.
// A process, not a connection of the test's: SQLite keeps the locks of a process's connections
// in its memory, which a test's forked child would inherit and take for its own knowledge.

#include <QFile>
#include <QString>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

class SaveUnderWay {
public:
    enum class Pages { Cached, Spilled };

    /// Rows enough to spill out of a cache of two pages, into a table "T" with a column "n".
    static constexpr const char* kRowsIntoT =
        "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 2000) "
        "INSERT INTO \"T\" SELECT i FROM k";

    /// Begins the save in the file and writes in it (i_write: SQL for the file's tables).
    SaveUnderWay(const QString& i_path, Pages i_enPages, const char* i_write = kRowsIntoT) {
        int ready[2];
        int end[2];
        if (::pipe(ready) != 0) return;
        if (::pipe(end) != 0) {
            ::close(ready[0]);
            ::close(ready[1]);
            return;
        }
        const QByteArray name = QFile::encodeName(i_path);
        m_child = ::fork();
        if (m_child == 0) {
            ::close(ready[0]);
            ::close(end[1]);
            sqlite3* db = nullptr;
            const bool begun =
                sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                sqlite3_exec(
                    db, i_enPages == Pages::Spilled ? "PRAGMA cache_size = 2" : "PRAGMA cache_size = 10000",
                    nullptr, nullptr, nullptr) == SQLITE_OK &&
                sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
                sqlite3_exec(db, i_write, nullptr, nullptr, nullptr) == SQLITE_OK;
            const char told = begun ? '1' : '0';
            if (::write(ready[1], &told, 1) != 1) ::_exit(2);
            char none = 0;
            while (::read(end[0], &none, 1) > 0) {
            } // until the test lets go
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close_v2(db);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(end[0]);
        m_end = end[1];
        char told = 0;
        m_running = m_child > 0 && ::read(ready[0], &told, 1) == 1 && told == '1' &&
                    QFile::exists(i_path + QStringLiteral("-journal"));
        ::close(ready[0]);
    }
    ~SaveUnderWay() {
        if (m_end >= 0) ::close(m_end);
        if (m_child > 0) ::waitpid(m_child, nullptr, 0);
    }
    SaveUnderWay(const SaveUnderWay&) = delete;
    SaveUnderWay& operator=(const SaveUnderWay&) = delete;

    /// True while the save runs with its journal beside the file.
    bool IsRunning() const { return m_running; }

private:
    pid_t m_child = -1;
    int m_end = -1;
    bool m_running = false;
};
