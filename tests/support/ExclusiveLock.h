#pragma once
// Another program holding a database file for itself: a second SQLite connection inside
// "BEGIN EXCLUSIVE", so that every other connection waits out its busy timeout and is
// refused, reading or writing, until release() or the end of the object.

#include <QFile>
#include <QString>

#include <sqlite3.h>

class ExclusiveLock {
public:
    explicit ExclusiveLock(const QString& i_rstPath) {
        if (sqlite3_open_v2(QFile::encodeName(i_rstPath).constData(), &m_db, SQLITE_OPEN_READWRITE,
                            nullptr) == SQLITE_OK)
            m_holds = sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~ExclusiveLock() { release(); }
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;

    bool holds() const { return m_holds; }
    void release() {
        if (m_holds) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (m_db) sqlite3_close_v2(m_db);
        m_db = nullptr;
        m_holds = false;
    }

private:
    sqlite3* m_db = nullptr;
    bool m_holds = false;
};
