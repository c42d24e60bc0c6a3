#pragma once
// A rollback journal left by a save cut short, and SQLite's own check of a file.
// LeaveHotJournal: later work is saved in the file (a table of 1,000 rows with an index), then
// a child process rewrites some of those rows inside one transaction, with a page cache too
// small to hold the changes, so that SQLite writes changed pages into the file and keeps
// their old contents in "<path>-journal"; the child dies before it commits. The journal is
// then hot: the next connection to a file of that name plays it back.
// LeaveUnplayedJournal: the same rewrite with a large cache, so that the child dies while it
// still writes the journal: the file is untouched and SQLite never plays the journal, which
// stays beside the file until the next save. LeaveSameSizeHotJournal: a hot journal of a
// rewrite that keeps every record's size, of a column no index holds: the file is whole
// alone too, and holds part of that save (FillerRewritten). All made by SQLite itself, as a
// crash leaves them.
// IntegrityCheck: "ok", or what PRAGMA integrity_check finds, read without changing the file.

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace HotJournalDetail {

// Later work saved in the file, then a rewrite of it cut short in a child process: with a cache
// of two pages, SQLite syncs its journal and writes changed pages into the file before the
// end; with a large one, the child dies while it still writes the journal, whose header SQLite
// keeps zeroed until it syncs it.
// A same-size rewrite turns the text (upper-case hex digits) to lower case, in place.
inline bool CutShortASave(const QString& i_path, bool i_spill, bool i_sameSize = false) {
    const QByteArray name = QFile::encodeName(i_path);
    // Rows enough that a rewrite of them spills out of a cache of a few pages.
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return false;
    const int filled =
        sqlite3_exec(db,
                     i_sameSize ? "CREATE TABLE \"Filler\" (\"n\" INTEGER, \"text\" TEXT);"
                                : "CREATE TABLE \"Filler\" (\"n\" INTEGER, \"text\" TEXT);"
                                  "CREATE INDEX \"FillerText\" ON \"Filler\" (\"text\");",
                     nullptr, nullptr, nullptr) == SQLITE_OK
            ? sqlite3_exec(db,
                           "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 1000) "
                           "INSERT INTO \"Filler\" SELECT i, hex(randomblob(40)) FROM k;",
                           nullptr, nullptr, nullptr)
            : SQLITE_ERROR;
    sqlite3_close_v2(db);
    if (filled != SQLITE_OK) return false;
    const pid_t child = ::fork();
    if (child == 0) {
        sqlite3* cut = nullptr;
        if (sqlite3_open_v2(name.constData(), &cut, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) ::_exit(2);
        sqlite3_exec(cut, i_spill ? "PRAGMA cache_size = 2" : "PRAGMA cache_size = 100000", nullptr, nullptr,
                     nullptr);
        sqlite3_exec(cut,
                     i_sameSize ? "BEGIN;"
                                  "UPDATE \"Filler\" SET \"text\" = lower(\"text\") WHERE \"n\" <= 400;"
                                : "BEGIN;"
                                  "UPDATE \"Filler\" SET \"text\" = hex(randomblob(40)) WHERE \"n\" <= 400;",
                     nullptr, nullptr, nullptr);
        ::_exit(0); // no commit, no rollback: as a crash
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return false;
    return QFileInfo(i_path + QStringLiteral("-journal")).size() > 0;
}

} // namespace HotJournalDetail

/// True when a hot journal of the file is left beside it (the file is then half changed).
inline bool LeaveHotJournal(const QString& i_path) {
    return HotJournalDetail::CutShortASave(i_path, true);
}

/// True when a journal SQLite never plays is left beside the file, as a save killed while it
/// still wrote its journal leaves it: the file is as it was, the journal's header all zeros.
inline bool LeaveUnplayedJournal(const QString& i_path) {
    if (!HotJournalDetail::CutShortASave(i_path, false)) return false;
    QFile journal(i_path + QStringLiteral("-journal"));
    return journal.open(QIODevice::ReadOnly) && journal.read(1) == QByteArray(1, '\0');
}

/// True when a hot journal of a save cut short is left beside the file whose every changed
/// record kept its size: the file is whole alone as well as with the journal played.
inline bool LeaveSameSizeHotJournal(const QString& i_path) {
    return HotJournalDetail::CutShortASave(i_path, true, true);
}

/// The rows of that save's rewrite found in the file (one without a hot journal beside it:
/// SQLite opens none for reading only): 0 in a file as it was before the save, -1 when it
/// does not open.
inline int FillerRewritten(const QString& i_path) {
    sqlite3* db = nullptr;
    int rewritten = -1;
    if (sqlite3_open_v2(QFile::encodeName(i_path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM \"Filler\" WHERE \"text\" <> upper(\"text\")", -1,
                               &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            rewritten = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(db);
    return rewritten;
}

inline QString IntegrityCheck(const QString& i_path) {
    sqlite3* db = nullptr;
    QString result = QStringLiteral("does not open");
    if (sqlite3_open_v2(QFile::encodeName(i_path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK) {
            QStringList lines;
            while (sqlite3_step(statement) == SQLITE_ROW)
                lines << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
            result = lines.isEmpty() ? sqlite3_errmsg(db) : lines.join(QLatin1Char('\n'));
        } else {
            result = QString::fromUtf8(sqlite3_errmsg(db));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(db);
    return result;
}
