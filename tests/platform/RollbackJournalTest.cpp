// The rollback journal beside a database file: which journals SQLite would play back, which
// wait for a name (also through a link), and setting one aside under a name that says so,
// byte for byte and never over another file.
#include "platform/RollbackJournal.h"

#include "support/FileBytes.h"
#include "support/HotJournal.h"
#include "support/SaveUnderWay.h"
#include "support/SqliteFile.h"
#include "support/UnprivilegedChild.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QTime>

#include <cerrno>
#include <optional>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class RollbackJournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        database = dir.filePath(u"KM.mdb"_s);
        ASSERT_TRUE(MakeSqliteFile(database, "CREATE TABLE \"T\" (\"n\" INTEGER)"));
    }
    QTemporaryDir dir;
    QString database;
};

TEST_F(RollbackJournalTest, HotIsWhatSQLitePlaysBack) {
    const struct {
        const char* name;
        std::function<bool(const QString&)> leave; // leaves the journal beside the database
        bool hot;
    } cases[] = {
        {"a save cut short after it wrote into the file", LeaveHotJournal, true},
        {"a save killed while it wrote its journal", LeaveUnplayedJournal, false},
        {"an empty journal",
         [](const QString& path) {
             Write(path + u"-journal"_s, QByteArray());
             return true;
         },
         false},
        {"512 zero bytes",
         [](const QString& path) {
             Write(path + u"-journal"_s, QByteArray(512, '\0'));
             return true;
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name).replace(u' ', u'_') + u".mdb"_s);
        ASSERT_TRUE(QFile::copy(database, path));
        ASSERT_TRUE(c.leave(path));
        const QString journal = RollbackJournal::Of(path);
        EXPECT_EQ(journal, path + u"-journal"_s);
        EXPECT_EQ(RollbackJournal::IsHot(journal), c.hot);
        // What SQLite does with it: a hot journal is played and goes, any other stays.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        sqlite3_exec(db, "SELECT COUNT(*) FROM \"sqlite_master\"", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db);
        EXPECT_EQ(QFileInfo::exists(journal), !c.hot);
        EXPECT_EQ(IntegrityCheck(path), u"ok"_s);
    }
    EXPECT_FALSE(RollbackJournal::IsHot(dir.filePath(u"none-journal"_s)));
}

TEST_F(RollbackJournalTest, TheJournalsWaitingForANameIncludeTheOneWhereALinkLeads) {
    EXPECT_EQ(RollbackJournal::Waiting(database), QStringList());
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"real"_s));
    const QString real = dir.filePath(u"real/KM.mdb"_s);
    ASSERT_TRUE(QFile::rename(database, real));
    ASSERT_TRUE(QFile::link(u"real/KM.mdb"_s, database));
    Write(real + u"-journal"_s, "x");
    EXPECT_EQ(RollbackJournal::Waiting(database), QStringList{real + u"-journal"_s});
    Write(database + u"-journal"_s, "y");
    EXPECT_EQ(RollbackJournal::Waiting(database),
              QStringList({database + u"-journal"_s, real + u"-journal"_s}));
    // A folder of that name waits as well: the database does not open while it stands there.
    QFile::remove(real + u"-journal"_s);
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"real/KM.mdb-journal"_s));
    EXPECT_EQ(RollbackJournal::Waiting(database),
              QStringList({database + u"-journal"_s, real + u"-journal"_s}));
}

TEST_F(RollbackJournalTest, SetAsideKeepsTheBytesUnderANewNameAndNeverReplaces) {
    const QString journal = RollbackJournal::Of(database);
    // Three within one second: started at the beginning of one.
    while (QTime::currentTime().msec() > 50)
        QThread::msleep(5);
    const QDateTime before = QDateTime::currentDateTime();
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        Write(journal, QByteArray::number(i));
        const std::optional<QString> aside = RollbackJournal::SetAside(journal);
        ASSERT_TRUE(aside.has_value());
        EXPECT_FALSE(QFileInfo::exists(journal));
        EXPECT_EQ(FileBytes(*aside), QByteArray::number(i));
        names << QFileInfo(*aside).fileName();
    }
    // Within one second the names take numbers; none was written over. Should a busy machine
    // have let the second turn, the names are still three.
    const QString stamp = before.toString(u"yyyyMMddHHmmss"_s);
    if (QDateTime::currentDateTime().toString(u"yyyyMMddHHmmss"_s) == stamp) {
        EXPECT_EQ(names, QStringList({u"KM.mdb-journal.stale-"_s + stamp,
                                      u"KM.mdb-journal.stale-"_s + stamp + u"-2"_s,
                                      u"KM.mdb-journal.stale-"_s + stamp + u"-3"_s}));
    } else {
        EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 3) << names.join(u' ').toStdString();
    }
    EXPECT_EQ(RollbackJournal::SetAside(journal), std::nullopt); // nothing there
}

TEST_F(RollbackJournalTest, AFileThatTakesTheNameBetweenTheLookAndTheRenameIsPutBack) {
    // A folder stood at the journal's name; in the instant between the look and the rename,
    // another program removed it and a save wrote its journal there. That journal is the save's
    // own: it goes back under its name, and the setting aside is given up with that said.
    const QString journal = RollbackJournal::Of(database);
    const struct {
        const char* name;
        bool lookedBefore; // the caller looked and hands over what it saw
    } cases[] = {{"looked at by the caller", true}, {"looked at by the setting aside", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir().mkpath(journal));
        const std::optional<RollbackJournal::Standing> looked = RollbackJournal::LookAt(journal);
        ASSERT_TRUE(looked.has_value());
        EXPECT_FALSE(looked->IsFile());
        RollbackJournal::SetSetAsideHook([&](const QString& i_path) {
            ASSERT_TRUE(QDir().rmdir(i_path));
            Write(i_path, "a running save's journal");
        });
        QString why;
        const std::optional<QString> aside =
            RollbackJournal::SetAside(journal, &why, c.lookedBefore ? &*looked : nullptr);
        RollbackJournal::SetSetAsideHook({});

        EXPECT_EQ(aside, std::nullopt);
        EXPECT_TRUE(QFileInfo(journal).isFile());
        EXPECT_EQ(FileBytes(journal), QByteArray("a running save's journal"));
        EXPECT_EQ(QDir(QFileInfo(journal).absolutePath())
                      .entryList({u"*.stale-*"_s}, QDir::AllEntries | QDir::Hidden),
                  QStringList());
        EXPECT_EQ(why.toStdString(),
                  u"「KM.mdb-journal」は、調べた後に別のファイル（保存の記録）に置き換わったため、"
                  u"別の名前にせず元の名前に戻しました。"_s.toStdString());
        QFile::remove(journal);
    }
    // Nothing taking its place, the folder is set aside as before.
    ASSERT_TRUE(QDir().mkpath(journal));
    const std::optional<RollbackJournal::Standing> looked = RollbackJournal::LookAt(journal);
    const std::optional<QString> aside = RollbackJournal::SetAside(journal, nullptr, &*looked);
    ASSERT_TRUE(aside.has_value());
    EXPECT_TRUE(QFileInfo(*aside).isDir());
    EXPECT_FALSE(QFileInfo::exists(journal));
}

TEST_F(RollbackJournalTest, PlaybackErrorIsWhatStopsSQLiteOnTheJournalItself) {
    // As SQLite opens a hot journal to play it back: for reading and writing; one it cannot read
    // it takes for hot, unless a save holds the books (then the journal is that save's, and
    // SQLite leaves it alone). Run as a user without root's rights, who owns the folder and
    // the books.
    const QString journal = RollbackJournal::Of(database);
    enum class Left { Hot, Unplayed, SaveCached, SaveSpilled };
    const struct {
        const char* name;
        Left left;
        mode_t mode;
        int error;
    } cases[] = {
        {"a hot journal that can be read and written", Left::Hot, 0644, 0},
        {"a read-only hot journal", Left::Hot, 0444, EACCES},
        {"a hot journal that cannot be read", Left::Hot, 0200, EACCES},
        {"a read-only journal SQLite would not play", Left::Unplayed, 0444, 0},
        {"a journal that cannot be read, taken for hot", Left::Unplayed, 0000, EACCES},
        {"another program's save under way, its journal not to be read", Left::SaveCached, 0000, 0},
        {"another program's save under way, spilled into the file, its journal read-only", Left::SaveSpilled,
         0444, 0},
    };
    const QString pristine = dir.filePath(u"pristine.mdb"_s);
    ASSERT_TRUE(QFile::copy(database, pristine));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(database);
        QFile::remove(journal);
        ASSERT_TRUE(QFile::copy(pristine, database));
        std::optional<SaveUnderWay> saving;
        if (c.left == Left::SaveCached || c.left == Left::SaveSpilled) {
            saving.emplace(database, c.left == Left::SaveSpilled ? SaveUnderWay::Pages::Spilled
                                                                 : SaveUnderWay::Pages::Cached);
            ASSERT_TRUE(saving->IsRunning());
            ASSERT_EQ(RollbackJournal::IsHot(journal), c.left == Left::SaveSpilled);
        } else {
            ASSERT_TRUE(c.left == Left::Hot ? LeaveHotJournal(database) : LeaveUnplayedJournal(database));
        }
        ASSERT_EQ(::chmod(QFile::encodeName(journal).constData(), c.mode), 0);
        ASSERT_TRUE(UnprivilegedChild::GiveFolder(dir.path()));
        const QByteArray before = FileBytes(journal);
        EXPECT_EQ(UnprivilegedChild::Run([&] { return RollbackJournal::PlaybackError(journal); }), c.error);
        EXPECT_EQ(FileBytes(journal), before);
        EXPECT_EQ(RollbackJournal::SaveUnderWay(database), saving.has_value());
    }
    EXPECT_EQ(RollbackJournal::PlaybackError(dir.filePath(u"none-journal"_s)), 0);
}

} // namespace
