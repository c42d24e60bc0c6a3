// What can stand at a journal's name and setting it aside, and the database held under
// SQLite's own lock: taking the hold plays a hot journal back and checks that it was played,
// a running save is waited out or refused, and while held no other connection can begin a
// save, also after the held file was copied.
#include "platform/RollbackJournal.h"

#include "support/HotJournal.h"
#include "support/SqliteFile.h"
#include "support/UnprivilegedChild.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace journal_hold_test {

QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

/// A second connection of another program: the result of the SQL it runs (busy timeout 0).
class OtherProgram {
public:
    explicit OtherProgram(const QString& path) {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~OtherProgram() { sqlite3_close_v2(m_db); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;
    int Run(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) & 0xff; }

private:
    sqlite3* m_db = nullptr;
};

class JournalHoldTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        database = dir.filePath(u"KM.mdb"_s);
        ASSERT_TRUE(
            MakeSqliteFile(database, "CREATE TABLE \"T\" (\"n\" INTEGER); INSERT INTO \"T\" VALUES (1)"));
        journal = RollbackJournal::Of(database);
    }
    /// The one ".stale-" name in the folder, or "".
    QString Aside() const {
        const QStringList names =
            QDir(dir.path())
                .entryList({u"KM.mdb-journal.stale-*"_s}, QDir::AllEntries | QDir::System | QDir::Hidden);
        return names.size() == 1 ? dir.filePath(names.first()) : QString();
    }

    QTemporaryDir dir;
    QString database;
    QString journal;
};

TEST_F(JournalHoldTest, WhateverStandsAtAJournalsNameWaitsAndIsSetAsideAsItIs) {
    const QString elsewhere = dir.filePath(u"elsewhere"_s);
    const struct {
        const char* name;
        std::function<void()> put; // puts it at the journal's name
        bool waits;
        bool noJournal; // anything but a plain file
    } cases[] = {
        {"nothing", [] {}, false, false},
        {"an empty file", [&] { Put(journal, QByteArray()); }, true, false},
        {"a journal SQLite would not play", [&] { Put(journal, QByteArray(512, '\0')); }, true, false},
        {"a folder with a file in it",
         [&] {
             ASSERT_TRUE(QDir().mkpath(journal));
             Put(journal + u"/inside"_s, "kept");
         },
         true, true},
        {"a link to a file",
         [&] {
             Put(elsewhere, QByteArray(512, '\0'));
             ASSERT_TRUE(QFile::link(elsewhere, journal));
         },
         true, true},
        {"a link that leads nowhere", [&] { ASSERT_TRUE(QFile::link(dir.filePath(u"gone/x"_s), journal)); },
         true, true},
        {"a link to a folder",
         [&] {
             ASSERT_TRUE(QDir().mkpath(elsewhere + u"-folder"_s));
             ASSERT_TRUE(QFile::link(elsewhere + u"-folder"_s, journal));
         },
         true, true},
        {"a link to itself", [&] { ASSERT_TRUE(QFile::link(journal, journal)); }, true, true},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(journal).constData(), 0600), 0); }, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.put();
        struct stat before {};
        const bool there = ::lstat(QFile::encodeName(journal).constData(), &before) == 0;
        const QString target = QFileInfo(journal).symLinkTarget();
        EXPECT_EQ(RollbackJournal::Waiting(database, database),
                  c.waits ? QStringList{journal} : QStringList());
        EXPECT_EQ(RollbackJournal::CannotBeAJournal(journal), c.noJournal);
        EXPECT_FALSE(RollbackJournal::IsHot(journal));
        if (!there) continue;

        QString why;
        const std::optional<QString> aside = RollbackJournal::SetAside(journal, &why);
        ASSERT_TRUE(aside.has_value()) << why.toStdString();
        EXPECT_EQ(*aside, Aside());
        EXPECT_EQ(RollbackJournal::Waiting(database, database), QStringList());
        // Renamed as it stood: the same kind of thing, a link leading where it led, a folder
        // with what it held.
        struct stat after {};
        ASSERT_EQ(::lstat(QFile::encodeName(*aside).constData(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(QFileInfo(*aside).symLinkTarget(), target);
        if (QFileInfo(*aside).isDir() && !QFileInfo(*aside).isSymLink()) {
            EXPECT_EQ(Contents(*aside + u"/inside"_s), QByteArray("kept"));
        }
        QDir(*aside).removeRecursively();
        QFile::remove(*aside);
        QFile::remove(elsewhere);
        QDir(elsewhere + u"-folder"_s).removeRecursively();
    }
}

TEST_F(JournalHoldTest, TheHoldPlaysAHotJournalAndKeepsEveryOtherConnectionOut) {
    const struct {
        const char* name;
        std::function<bool(const QString&)> leave; // leaves the journal beside the file
        bool journalStays;                         // SQLite leaves it: no hot journal
    } cases[] = {
        {"no journal", [](const QString&) { return true; }, false},
        {"a hot journal", LeaveHotJournal, false},
        {"a journal SQLite would not play", LeaveUnplayedJournal, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString books = dir.filePath(QString::fromLatin1(c.name).replace(u' ', u'_') + u".mdb"_s);
        ASSERT_TRUE(QFile::copy(database, books));
        ASSERT_TRUE(c.leave(books));
        const QString left = RollbackJournal::Of(books);
        const QByteArray leftBytes = Contents(left);
        RollbackJournal::Hold hold;
        ASSERT_EQ(hold.Take(books, 100), RollbackJournal::Hold::Result::Held) << hold.SqliteCode();
        EXPECT_TRUE(hold.Holds());
        EXPECT_EQ(QFileInfo::exists(left), c.journalStays);
        if (c.journalStays) {
            EXPECT_EQ(Contents(left), leftBytes);
        }
        // While held no other connection reads or begins a save; a copy made through the hold
        // keeps it held.
        const QString copy = books + u".copy"_s;
        QString why;
        ASSERT_TRUE(hold.CopyUnderNewName(copy, &why)) << why.toStdString();
        EXPECT_EQ(Contents(copy), Contents(books));
        {
            OtherProgram other(books);
            EXPECT_EQ(other.Run("BEGIN IMMEDIATE"), SQLITE_BUSY);
            EXPECT_EQ(other.Run("SELECT COUNT(*) FROM \"T\""), SQLITE_BUSY);
        }
        hold.Release();
        EXPECT_FALSE(hold.Holds());
        {
            OtherProgram other(books);
            EXPECT_EQ(other.Run("BEGIN IMMEDIATE; INSERT INTO \"T\" VALUES (2); COMMIT"), SQLITE_OK);
        }
        EXPECT_EQ(IntegrityCheck(books), u"ok"_s);
        EXPECT_EQ(IntegrityCheck(copy), u"ok"_s);
    }
}

TEST_F(JournalHoldTest, ARunningSaveKeepsItsJournalAndTheHoldIsRefused) {
    // Another program inside a save: its journal is on disk, its lock on the file.
    OtherProgram other(database);
    ASSERT_EQ(other.Run("PRAGMA cache_size = 2; BEGIN IMMEDIATE; "
                        "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 2000) "
                        "INSERT INTO \"T\" SELECT i FROM k"),
              SQLITE_OK);
    ASSERT_TRUE(QFileInfo::exists(journal));
    const QByteArray running = Contents(journal);

    RollbackJournal::Hold hold;
    EXPECT_EQ(hold.Take(database, 100), RollbackJournal::Hold::Result::InUse);
    EXPECT_FALSE(hold.Holds());
    EXPECT_EQ(Contents(journal), running);
    EXPECT_EQ(Aside(), QString());

    // The save ends whole, and then the file is held.
    ASSERT_EQ(other.Run("COMMIT"), SQLITE_OK);
    EXPECT_EQ(hold.Take(database, 100), RollbackJournal::Hold::Result::Held);
    hold.Release();
    EXPECT_EQ(IntegrityCheck(database), u"ok"_s);
}

TEST_F(JournalHoldTest, AHotJournalThatCannotBePlayedIsSaidSoAndStays) {
    ASSERT_TRUE(LeaveHotJournal(database));
    ASSERT_TRUE(RollbackJournal::IsHot(journal));
    const QByteArray books = Contents(database);
    const QByteArray left = Contents(journal);
    ASSERT_TRUE(UnprivilegedChild::GiveFolder(dir.path()));
    // The books write-protected for a user who is not root.
    const int result = UnprivilegedChild::Run([&] {
        if (::chmod(QFile::encodeName(database).constData(), 0444) != 0) return 10;
        RollbackJournal::Hold hold;
        if (hold.Take(database, 100) != RollbackJournal::Hold::Result::NotPlayed) return 11;
        if ((hold.SqliteCode() & 0xff) != SQLITE_READONLY) return 12;
        return hold.Holds() ? 13 : 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Contents(database), books);
    EXPECT_EQ(Contents(journal), left);
    EXPECT_TRUE(RollbackJournal::IsHot(journal));
}

} // namespace journal_hold_test
