// File and folder services: existence tests, nearest folder, no-replace rename, in-use test.

#include "platform/Mdl_Misc_Files.h"

#include "support/HotJournal.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// It writes bytes, one "x" by default, to path; ASSERT inside a void helper fails the test but
// returns only from the helper.
void writeFile(const QString& path, const QByteArray& bytes = "x") {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// It returns the whole content, or empty when the file cannot be opened, so a missing file reads
// the same as an empty one.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test gets a fresh temporary tree: a/b, a hidden folder, a Japanese-named folder, and three
// files, one of them dot-named at the root.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        root = m_dir.path();
        QDir d(root);
        ASSERT_TRUE(d.mkpath(QStringLiteral("a/b")));
        ASSERT_TRUE(d.mkpath(QStringLiteral(".hdir")));
        ASSERT_TRUE(d.mkpath(QStringLiteral("日本語フォルダ")));
        writeFile(root + QStringLiteral("/a/file.txt"));
        writeFile(root + QStringLiteral("/.hidden"));
        writeFile(root + QStringLiteral("/日本語フォルダ/データ.txt"));
    }
    // It appends a UTF-8 relative part to the root; callers pass it with a leading slash.
    QString p(const char* rel) const { return root + QString::fromUtf8(rel); }

    QTemporaryDir m_dir;
    QString root;
};

// The cases expect the deepest folder that exists: /a/x/y/z.mdb gives /a because x is missing, and
// /a/file.txt/inner gives /a because file.txt is a file. Relative and empty paths give empty, and
// a trailing slash is dropped.
TEST_F(FilesTest, NearestFolder) {
    struct Case {
        QString path;
        QString expected;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("relative/path"), QString()},
        {QStringLiteral("KM.mdb"), QString()},
        {QStringLiteral("/"), QStringLiteral("/")},
        {QStringLiteral("/no-such-top-folder-km/x"), QStringLiteral("/")},
        {p("/a/b"), p("/a/b")},
        {p("/a/b/"), p("/a/b")},
        {p("/a/file.txt"), p("/a")},
        {p("/a/missing.txt"), p("/a")},
        {p("/a/x/y/z.mdb"), p("/a")},
        {p("/a/file.txt/inner"), p("/a")},
        {p("/日本語フォルダ/データ.txt"), p("/日本語フォルダ")},
        {p("/日本語フォルダ/無い/KM.mdb"), p("/日本語フォルダ")},
        {p("/.hdir/KM.mdb"), p("/.hdir")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mdl_Misc::NearestFolder(c.path), c.expected) << c.path.toStdString();
}

// Only absolute paths count; a dot-named file is not reported as a file although a dot-named
// folder is a folder, and "*" is taken as a plain character.
TEST_F(FilesTest, FileAndFolderExistence) {
    struct Case {
        QString path;
        bool file;
        bool folder;
    } cases[] = {
        {QString(), false, false},
        {QStringLiteral("a/file.txt"), false, false}, // relative
        {QStringLiteral("/"), false, true},
        {p("/a"), false, true},
        {p("/a/"), false, true},
        {p("/a/file.txt"), true, false},
        {p("/a/missing.txt"), false, false},
        {p("/a/*.txt"), false, false}, // no wildcards
        {p("/.hidden"), false, false},
        {p("/.hdir"), false, true},
        {p("/日本語フォルダ"), false, true},
        {p("/日本語フォルダ/データ.txt"), true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mdl_Misc::IsFileExist(c.path), c.file) << c.path.toStdString();
        EXPECT_EQ(Mdl_Misc::IsFolderExist(c.path), c.folder) << c.path.toStdString();
    }
}

// RenameFile returns 0 after renaming and 2 when it does not rename; an existing target is left as
// it was and the source stays.
TEST_F(FilesTest, RenameNeverReplaces) {
    const QString from = p("/a/KM.mdb");
    const QString to = p("/a/KM20240401093000.mdb");
    writeFile(from, "old");
    EXPECT_EQ(Mdl_Misc::RenameFile(from, to), 0);
    EXPECT_FALSE(QFile::exists(from));
    EXPECT_EQ(readFile(to), "old");

    writeFile(from, "new");
    // The target already holds "old", so the rename is refused and both files keep their bytes.
    EXPECT_EQ(Mdl_Misc::RenameFile(from, to), 2);
    EXPECT_EQ(readFile(from), "new");
    EXPECT_EQ(readFile(to), "old");

    // A missing source, or an empty name on either side, also gives 2.
    EXPECT_EQ(Mdl_Misc::RenameFile(p("/a/none.mdb"), p("/a/other.mdb")), 2);
    EXPECT_EQ(Mdl_Misc::RenameFile(QString(), to), 2);
    EXPECT_EQ(Mdl_Misc::RenameFile(from, QString()), 2);
    // A move into another folder with a non-ASCII name works like a rename in place.
    EXPECT_EQ(Mdl_Misc::RenameFile(from, p("/日本語フォルダ/移動.mdb")), 0);
    EXPECT_EQ(readFile(p("/日本語フォルダ/移動.mdb")), "new");
}

// DesktopFolder may be empty; otherwise it names an existing folder and has no trailing slash,
// unless it is "/" itself.
TEST_F(FilesTest, DesktopFolderExistsOrIsEmpty) {
    const QString desktop = Mdl_Misc::DesktopFolder();
    EXPECT_TRUE(desktop.isEmpty() || Mdl_Misc::IsFolderExist(desktop)) << desktop.toStdString();
    EXPECT_FALSE(desktop.size() > 1 && desktop.endsWith(QLatin1Char('/')));
}

// ---- in-use test ----

sqlite3* openDb(const QString& path) {
    // It opens or creates the database read-write; a failure is only a non-fatal expectation, and
    // db is returned all the same.
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              SQLITE_OK);
    return db;
}

// It returns the result code of the whole SQL string, with no callback for rows.
int exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

/// Asks a separate process whether any record lock is on the file (a probe that must not
/// have dropped this process's locks).
bool otherProcessSeesLock(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    // F_GETLK never reports a process's own locks, so the query runs in a forked child: exit 1
    // means a conflicting lock, 0 none, 2 the probe itself failed.
    const pid_t child = fork();
    if (child == 0) {
        const int fd = ::open(name.constData(), O_RDONLY);
        struct flock probe {};
        // With l_start and l_len left at zero the question covers the whole file, and asking about
        // a write lock finds a conflicting lock of either kind.
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        if (fd < 0 || ::fcntl(fd, F_GETLK, &probe) != 0) _exit(2);
        _exit(probe.l_type != F_UNLCK ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // An abnormal end or exit code 2 counts as no lock seen.
    return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

// The file counts as in use while a connection in this process holds a write or a read
// transaction, and stops counting when it commits.
TEST_F(FilesTest, LockedWhileAnotherConnectionWrites) {
    const QString db = p("/KM.mdb");
    sqlite3* holder = openDb(db);
    ASSERT_EQ(exec(holder, "CREATE TABLE t(x)"), SQLITE_OK);
    EXPECT_FALSE(Mdl_Misc::IsFileLocked(db)) << "an idle open connection holds no lock";

    ASSERT_EQ(exec(holder, "BEGIN IMMEDIATE"), SQLITE_OK);
    ASSERT_EQ(exec(holder, "INSERT INTO t VALUES(1)"), SQLITE_OK);
    EXPECT_TRUE(Mdl_Misc::IsFileLocked(db));
    // Closing any descriptor of a file drops all of this process's POSIX record locks on it, so a
    // probe that opened and closed the database could free the writer's lock; the child checks
    // that the lock is still held.
    EXPECT_TRUE(otherProcessSeesLock(db)) << "the probe dropped the writer's lock";
    ASSERT_EQ(exec(holder, "COMMIT"), SQLITE_OK);
    EXPECT_FALSE(Mdl_Misc::IsFileLocked(db));

    // A reader in a transaction keeps the file in use as well.
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(exec(holder, "BEGIN"), SQLITE_OK);
    ASSERT_EQ(sqlite3_prepare_v2(holder, "SELECT x FROM t", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // The statement has stepped to a row inside BEGIN, so the reader holds its shared lock at this
    // point.
    EXPECT_TRUE(Mdl_Misc::IsFileLocked(db));
    EXPECT_TRUE(otherProcessSeesLock(db));
    sqlite3_finalize(st);
    ASSERT_EQ(exec(holder, "COMMIT"), SQLITE_OK);

    sqlite3_close_v2(holder);
    EXPECT_FALSE(Mdl_Misc::IsFileLocked(db));
    // In the default journal mode the journal is removed at each commit, so none is left once the
    // connection closes.
    EXPECT_FALSE(QFile::exists(db + QStringLiteral("-journal")));
}

// A one-byte record lock held by another process, on a file that is not a database, counts as use;
// two pipes keep the child's lock alive until the check is done.
TEST_F(FilesTest, LockedWhileAnotherProcessHoldsARecordLock) {
    const QString file = p("/a/Temp.mdb");
    writeFile(file, "not a database");
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    if (child == 0) {
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDWR);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = 100;
        lock.l_len = 1;
        // The child reports through the ready pipe whether its lock took, then blocks on the
        // release pipe with the lock still held.
        const char ok = (fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0) ? 1 : 0;
        (void)!write(ready[1], &ok, 1);
        char c;
        (void)!read(release[0], &c, 1);
        _exit(0);
    }
    char ok = 0;
    // Waiting for the child's byte ensures the lock exists before the check.
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 1);
    EXPECT_TRUE(Mdl_Misc::IsFileLocked(file));
    (void)!write(release[1], "x", 1);
    int status = 0;
    // Reaping the child ensures it has exited and its lock is gone before the second check.
    waitpid(child, &status, 0);
    EXPECT_FALSE(Mdl_Misc::IsFileLocked(file));
    EXPECT_EQ(readFile(file), "not a database") << "the probe must not change a file";
}

// A held QLockFile at the file's name plus ".lock" marks the file in use; the lock ends when the
// QLockFile is destroyed at the end of the scope.
TEST_F(FilesTest, LockFileOfARunningProgram) {
    const QString file = p("/a/file.txt");
    {
        QLockFile lock(file + QStringLiteral(".lock"));
        ASSERT_TRUE(lock.tryLock(0));
        EXPECT_TRUE(Mdl_Misc::IsFileLocked(file));
    }
    EXPECT_FALSE(Mdl_Misc::IsFileLocked(file));

    // A lock file left by a program that has ended does not count.
    writeFile(file + QStringLiteral(".lock"),
              "999999999\nkm\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    // The lock file is written in QLockFile's layout of process id, program name and host name,
    // naming this machine.
    EXPECT_FALSE(Mdl_Misc::IsFileLocked(file));
}

TEST_F(FilesTest, AHiddenFileIsLockedLikeAnyOther) {
    // A link's target may have a hidden name: its holder counts all the same.
    ASSERT_TRUE(QFile::link(p("/.hdir/.KM.mdb"), p("/KM-link.mdb")));
    const struct {
        const char* name;
        QString file;  // the database another program holds
        QString asked; // the path the test asks about
    } cases[] = {
        {"a plain name", p("/a/KM.mdb"), p("/a/KM.mdb")},
        {"a hidden name", p("/.KM.mdb"), p("/.KM.mdb")},
        {"in a hidden folder", p("/.hdir/KM.mdb"), p("/.hdir/KM.mdb")},
        {"a link to a hidden name", p("/.hdir/.KM.mdb"), p("/KM-link.mdb")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sqlite3* db = openDb(c.file);
        ASSERT_EQ(exec(db, "CREATE TABLE t(x)"), SQLITE_OK);
        // BEGIN EXCLUSIVE takes the exclusive lock at once, before any write.
        ASSERT_EQ(exec(db, "BEGIN EXCLUSIVE"), SQLITE_OK);
        EXPECT_TRUE(Mdl_Misc::IsFileLocked(c.asked));
        ASSERT_EQ(exec(db, "COMMIT"), SQLITE_OK);
        EXPECT_FALSE(Mdl_Misc::IsFileLocked(c.asked));
        sqlite3_close_v2(db);
    }
    // IsFileExist still reports no file for a dot-named file, while IsFileLocked checks it like
    // any other.
    EXPECT_FALSE(Mdl_Misc::IsFileExist(p("/.KM.mdb"))) << "a hidden file stays no file to the listings";
}

TEST_F(FilesTest, TheProbeNeverPlaysAJournalBesideTheFile) {
    // Asked about a file that a save cut short left half changed, the probe must neither play
    // the journal into it (it may not be that file's) nor take it for held.
    const struct {
        const char* name;
        bool (*leave)(const QString&);
    } cases[] = {
        {"a hot journal", LeaveHotJournal},
        {"a journal SQLite never plays", LeaveUnplayedJournal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString db = p("/") + QString::fromLatin1(c.name).replace(u' ', u'_') + QStringLiteral(".mdb");
        sqlite3* made = openDb(db);
        ASSERT_EQ(exec(made, "CREATE TABLE t(x)"), SQLITE_OK);
        sqlite3_close_v2(made);
        ASSERT_TRUE(c.leave(db));
        const QByteArray file = readFile(db);
        const QByteArray journal = readFile(db + QStringLiteral("-journal"));

        // A leftover journal, with no process holding the file, does not count as use.
        EXPECT_FALSE(Mdl_Misc::IsFileLocked(db));
        {
            const int fd = ::open(QFile::encodeName(db).constData(), O_RDONLY);
            // A flock lock, a different kind from fcntl record locks, must also make the file
            // count as in use.
            ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
            EXPECT_TRUE(Mdl_Misc::IsFileLocked(db));
            ::close(fd);
        }
        // The probe must leave both the database and its journal byte for byte as they were.
        EXPECT_EQ(readFile(db), file);
        EXPECT_EQ(readFile(db + QStringLiteral("-journal")), journal);
    }
}

// A missing file, a plain unlocked file, a folder and an empty path must all answer false.
TEST_F(FilesTest, NotLockedWhenMissingOrFree) {
    EXPECT_FALSE(Mdl_Misc::IsFileLocked(p("/a/missing.mdb")));
    EXPECT_FALSE(Mdl_Misc::IsFileLocked(p("/a/file.txt")));
    EXPECT_FALSE(Mdl_Misc::IsFileLocked(p("/a")));
    EXPECT_FALSE(Mdl_Misc::IsFileLocked(QString()));
}

} // namespace
