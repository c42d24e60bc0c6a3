#pragma once
// A plain SQLite file made for a test: created at the path, the SQL run in it, closed again.

#include <QFile>
#include <QString>

#include <sqlite3.h>

/// Creates the file (or opens the one there) and runs the SQL; true when both succeeded.
inline bool MakeSqliteFile(const QString& i_path, const char* i_sql) {
    sqlite3* db = nullptr;
    const bool opened = sqlite3_open_v2(QFile::encodeName(i_path).constData(), &db,
                                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    const bool done = opened && sqlite3_exec(db, i_sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close_v2(db);
    return done;
}
