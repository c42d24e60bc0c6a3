#include "LaunchFixture.h"
#include "RecoveryChoiceAnswer.h"

#include "app/launch/Fom_Title.h"
#include "data/Mdl_FailureText.h"
#include "data/Mdl_TableInfoCache.h"
#include "platform/forms/HelpFile.h"
#include "platform/Mdl_Timer.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

#include <SQLiteCpp/SQLiteCpp.h>

#include <map>
#include <set>

namespace {

using namespace Qt::StringLiterals;

QString text(const char16_t* s) {
    return QString::fromUtf16(s);
}

bool splashVisible() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<Fom_Title*>(w) && w->isVisible()) return true;
    return false;
}

// The keys of every table's rows, read from the file as it stands.
std::map<QString, std::set<std::string>> storedKeys(const QString& path) {
    SQLite::Database db(QFile::encodeName(path).toStdString(), SQLite::OPEN_READONLY);
    std::map<QString, std::set<std::string>> keys;
    for (const char* table :
         {"PersonTable", "NaturalPersonTable", "ItemTable", "AccountTable", "BudgetTable", "LineItemTable"}) {
        SQLite::Statement rows(db, std::string("SELECT \"Guid\" FROM \"") + table + "\"");
        auto& set = keys[QString::fromLatin1(table)];
        while (rows.executeStep())
            set.insert(rows.getColumn(0).getString());
    }
    return keys;
}

int64_t scalar(const QString& path, const char* sql) {
    SQLite::Database db(QFile::encodeName(path).toStdString(), SQLite::OPEN_READONLY);
    return db.execAndGet(sql).getInt64();
}

} // namespace

// --- paths ------------------------------------------------------------------------------

TEST(StartupPaths, DatabaseAndHelpFileLieInTheNearestExistingFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString d = dir.path();
    ASSERT_TRUE(QDir(d).mkpath(u"a/b"_s));
    const struct {
        const char* name;
        QString folder;
        QString expected; // the folder that holds both files
    } cases[] = {
        {"existing folder", d + u"/a/b"_s, d + u"/a/b"_s},
        {"trailing slash", d + u"/a/b/"_s, d + u"/a/b"_s},
        {"last folder gone", d + u"/a/b/c"_s, d + u"/a/b"_s},
        {"several folders gone", d + u"/a/x/y/z"_s, d + u"/a"_s},
        {"root", u"/"_s, QString()},
        {"gone right below the root", u"/km-no-such-folder/deeper"_s, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Mdl_Main::DatabasePathOf(c.folder), c.expected + u"/KM.mdb"_s);
        EXPECT_EQ(Mdl_Main::HelpFilePathOf(c.folder), c.expected + u"/manual/index.html"_s);
    }
}

// --- start-up that succeeds -------------------------------------------------------------

TEST_F(LaunchFixture, EmptyFolderGetsANewDatabaseAndTheMainWindowAfterTheSplash) {
    bool splashDuringStartUp = false;
    QTimer::singleShot(0, [&] { splashDuringStartUp = splashVisible(); });
    QElapsedTimer clock;
    clock.start();

    ASSERT_EQ(Start(), 0);

    EXPECT_TRUE(splashDuringStartUp);
    EXPECT_GT(Mdl_Timer::TickCount(), Mdl_Main::SplashTicks); // the splash stayed its count
    EXPECT_GE(clock.elapsed(), (Mdl_Main::SplashTicks + 1) * Mdl_Timer::kTickInterval - 20);
    EXPECT_EQ(Mdl_Timer::TimerId(), 0);
    EXPECT_TRUE(m_shown.empty());

    Fom_AccountBook* window = Mdl_Main::MainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->State(), 2);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(splashVisible());
    EXPECT_EQ(VisibleWindows(), std::vector<QWidget*>{window});

    EXPECT_EQ(Mdl_Main::DatabasePath(), DbPath());
    EXPECT_EQ(Entries(), QStringList{u"KM.mdb"_s});
    const auto keys = storedKeys(DbPath());
    EXPECT_EQ(keys.at(u"PersonTable"_s).size(), 1u);
    EXPECT_EQ(keys.at(u"ItemTable"_s).size(), 57u);
    EXPECT_EQ(keys.at(u"AccountTable"_s).size(), 1u);
    EXPECT_EQ(keys.at(u"LineItemTable"_s).size(), 0u);
    // The tree columns were stored when the tables opened.
    EXPECT_EQ(scalar(DbPath(), "SELECT count(*) FROM ItemTable WHERE \"Index\" IS NULL OR \"Level\" IS NULL"),
              0);
    EXPECT_EQ(window->AccountBook().ActiveGuid(),
              QString::fromStdString(*keys.at(u"AccountTable"_s).begin()));

    // Closing the main window ends the program's database access.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Mdl_Main::MainWindow(), nullptr);
    ExpectAllClosed();
}

TEST_F(LaunchFixture, SecondStartFindsTheDatabaseAndCreatesNothing) {
    ASSERT_EQ(Start(), 0);
    Mdl_Main::MainWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto before = storedKeys(DbPath());
    const QByteArray bytes = Bytes(DbPath());

    ASSERT_EQ(Start(), 0);

    EXPECT_TRUE(m_shown.empty());
    ASSERT_NE(Mdl_Main::MainWindow(), nullptr);
    EXPECT_TRUE(Mdl_Main::MainWindow()->isVisible());
    EXPECT_EQ(Entries(), QStringList{u"KM.mdb"_s});
    EXPECT_EQ(storedKeys(DbPath()), before);
    EXPECT_EQ(Bytes(DbPath()), bytes);
}

TEST_F(LaunchFixture, ProgramFolderThatIsGoneUsesItsLongestExistingAncestor) {
    ASSERT_TRUE(QDir(Folder()).mkdir(u"bin"_s));
    const QString programFolder = Folder() + u"/bin/km/1.0"_s;

    ASSERT_EQ(Start(programFolder), 0);

    EXPECT_EQ(Mdl_Main::DatabasePath(), Folder() + u"/bin/KM.mdb"_s);
    EXPECT_TRUE(QFile::exists(Folder() + u"/bin/KM.mdb"_s));
    EXPECT_FALSE(QFile::exists(DbPath()));
    EXPECT_TRUE(Mdl_Main::MainWindow()->isVisible());
}

TEST_F(LaunchFixture, HelpFileIsSetOnlyWhenTheManualIsThere) {
    PutDatabase();
    Forms::SetHelpFile(u"/left/over.chm"_s);
    ASSERT_EQ(Start(), 0);
    EXPECT_EQ(Forms::HelpFile(), QString());
    Mdl_Main::MainWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_TRUE(QDir(Folder()).mkdir(u"manual"_s));
    QFile manual(Folder() + u"/manual/index.html"_s);
    ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
    manual.close();
    ASSERT_EQ(Start(), 0);
    EXPECT_EQ(Forms::HelpFile(), Folder() + u"/manual/index.html"_s);
}

// The manual the build puts beside the program: every page and picture its pages name is
// there, and the help menu hands its index page to the desktop's opener.
TEST_F(LaunchFixture, TheShippedManualLiesBesideTheProgramAndOpens) {
    const QString shipped = Mdl_Main::HelpFilePathOf(QStringLiteral(KM_PROGRAM_DIR));
    ASSERT_TRUE(QFileInfo(shipped).isFile()) << shipped.toStdString();
    const QDir manualDir = QFileInfo(shipped).dir();
    static const QRegularExpression link(QStringLiteral("(?:href|src)=\"([^\"#:]+)\""));
    int pages = 0;
    for (const QString& name : manualDir.entryList({u"*.html"_s}, QDir::Files)) {
        ++pages;
        QFile page(manualDir.filePath(name));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());
        EXPECT_TRUE(html.contains(u"lang=\"ja\""_s)) << name.toStdString();
        for (auto m = link.globalMatch(html); m.hasNext();) {
            const QString target = m.next().captured(1);
            EXPECT_TRUE(QFileInfo::exists(manualDir.filePath(target)))
                << name.toStdString() << " names " << target.toStdString();
        }
    }
    EXPECT_GE(pages, 8);

    // Start-up in a folder that holds the manual as the build lays it out.
    PutDatabase();
    ASSERT_TRUE(QDir(Folder()).mkdir(u"manual"_s));
    ASSERT_TRUE(QFile::copy(shipped, Folder() + u"/manual/index.html"_s));
    ASSERT_EQ(Start(), 0);
    EXPECT_EQ(Forms::HelpFile(), Folder() + u"/manual/index.html"_s);
    QStringList opened;
    Mdl_Main::MainWindow()->SetFileOpener([&](const QString& path) {
        opened << path;
        return true;
    });
    QAction* help = Mdl_Main::MainWindow()->findChild<QAction*>(u"Mnu_HelpContents"_s);
    ASSERT_NE(help, nullptr);
    help->trigger();
    EXPECT_EQ(opened, QStringList{Folder() + u"/manual/index.html"_s});
    EXPECT_TRUE(m_shown.empty()) << "no message";
}

TEST_F(LaunchFixture, SplashWaitEndsWhenTheTickTimerStops) {
    PutDatabase();
    // The tick timer stops at the first pumping after it started, long before its count:
    // the wait must not hang.
    QTimer killer;
    killer.setInterval(0);
    QObject::connect(&killer, &QTimer::timeout, [&] {
        if (Mdl_Timer::TimerId() == 0) return;
        Mdl_Timer::KillTimer();
        killer.stop();
    });
    killer.start();
    QElapsedTimer clock;
    clock.start();

    ASSERT_EQ(Start(), 0);

    EXPECT_LE(Mdl_Timer::TickCount(), Mdl_Main::SplashTicks);
    EXPECT_LT(clock.elapsed(), Mdl_Main::SplashWaitLimit);
    EXPECT_TRUE(Mdl_Main::MainWindow()->isVisible());
    EXPECT_FALSE(splashVisible());
}

// --- start-up that ends -----------------------------------------------------------------

TEST_F(LaunchFixture, AnotherRunningInstanceEndsStartUpSilently) {
    InstanceLock other(Folder() + u"/KM.lock"_s);
    ASSERT_EQ(other.TryLock(), InstanceLock::Taken);
    bool anythingShown = false;
    QTimer::singleShot(0, [&] { anythingShown = !VisibleWindows().empty(); });

    EXPECT_EQ(Start(), 2);

    QCoreApplication::processEvents();
    EXPECT_FALSE(anythingShown);
    EXPECT_TRUE(m_shown.empty());
    EXPECT_TRUE(VisibleWindows().empty());
    EXPECT_EQ(Mdl_Main::MainWindow(), nullptr);
    EXPECT_TRUE(Entries().isEmpty()); // no database made
    ExpectAllClosed();
}

// Each damaged database ends start-up with its one message, leaves the file as it was and
// nothing open.
TEST_F(LaunchFixture, DamagedDatabaseEndsWithItsMessageAndStaysUntouched) {
    const struct {
        const char* name;
        QStringList damage; // SQL on a sound database; empty: the file is no database
        const char16_t* message;
    } cases[] = {
        {"no cash book", {u"DELETE FROM \"AccountTable\""_s}, Mdl_Main::MsgDamaged},
        {"no item", {u"DELETE FROM \"ItemTable\""_s}, Mdl_Main::MsgDamaged},
        {"no member root",
         {u"DELETE FROM \"PersonTable\" WHERE \"ParentGuid\" = '{00000000-0000-0000-0000-000000000000}'"_s},
         Mdl_Main::MsgDamaged},
        {"line items lack a column",
         {u"ALTER TABLE \"LineItemTable\" DROP COLUMN \"Note\""_s},
         Mdl_Main::MsgDamaged},
        {"no member table", {u"DROP TABLE \"PersonTable\""_s}, Mdl_Main::MsgDamaged},
        {"no cash book table", {u"DROP TABLE \"AccountTable\""_s}, Mdl_Main::MsgDamaged},
        {"no database", {}, Mdl_Main::MsgNoConnection},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(DbPath());
        if (c.damage.isEmpty()) {
            QFile file(DbPath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("KM cash book, exported as text\r\n").repeated(200));
            file.close();
        } else {
            PutDatabase();
            Damage(c.damage);
        }
        const QByteArray before = Bytes(DbPath());
        ASSERT_FALSE(before.isEmpty());
        m_shown.clear();

        EXPECT_EQ(Start(), 2);

        ASSERT_EQ(m_shown.size(), 1u);
        EXPECT_EQ(m_shown[0].prompt, text(c.message));
        EXPECT_EQ(m_shown[0].title, u"KM"_s);
        EXPECT_EQ(m_shown[0].style, int(MsgBox::OkOnly));
        EXPECT_EQ(Bytes(DbPath()), before);
        EXPECT_EQ(Entries(), QStringList{u"KM.mdb"_s});
        EXPECT_EQ(Mdl_Main::MainWindow(), nullptr);
        EXPECT_TRUE(VisibleWindows().empty());
        ExpectAllClosed();
    }
}

TEST_F(LaunchFixture, DatabaseThatCannotBeCreatedEndsWithItsMessage) {
    // A folder where the file should be: nothing can be created at the path.
    ASSERT_TRUE(QDir(Folder()).mkdir(u"KM.mdb"_s));

    EXPECT_EQ(Start(), 2);

    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0].prompt, text(Mdl_Main::MsgCannotCreate));
    EXPECT_EQ(m_shown[0].title, u"KM"_s);
    EXPECT_EQ(Entries(), QStringList{u"KM.mdb"_s});
    EXPECT_TRUE(QFileInfo(DbPath()).isDir());
    EXPECT_TRUE(VisibleWindows().empty());
    ExpectAllClosed();
}

TEST_F(LaunchFixture, MainWindowThatCannotLoadForALockNamesTheLock) {
    PutDatabase();
    const QByteArray before = Bytes(DbPath());
    // Another program takes the file for itself once the tables are open and read: the
    // main window cannot read the cash book's line items.
    SQLite::Database other(QFile::encodeName(DbPath()).toStdString(), SQLite::OPEN_READWRITE);
    QTimer locker;
    locker.setInterval(0);
    QObject::connect(&locker, &QTimer::timeout, [&] {
        if (!MdlTbl_NaturalPerson::IsOpen()) return;
        other.exec("BEGIN EXCLUSIVE");
        locker.stop();
    });
    locker.start();

    EXPECT_EQ(Start(), 2);
    other.exec("ROLLBACK");

    // The file is sound: the message names the lock, never calls the file damaged.
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0].prompt,
              text(Mdl_Main::MsgCannotStart) + u'\n' +
                  Mdl_FailureText::FailureReason(ado::Error(QString(), ado::ErrorCause::Busy)));
    EXPECT_EQ(m_shown[0].title, u"KM"_s);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Mdl_Main::MainWindow(), nullptr);
    EXPECT_TRUE(VisibleWindows().empty());
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<Fom_AccountBook*>(w), nullptr);
    EXPECT_EQ(Bytes(DbPath()), before);
    ExpectAllClosed();
}

namespace {

// A replacement of the database file cut short by a program that renamed the old file away
// before the new one took its name: start-up finds the books, uses them and says so, rather
// than making an empty database.
TEST_F(LaunchFixture, BooksLeftByACutShortReplacementAreFoundAndTheUserIsTold) {
    const QString dated = Folder() + u"/KM20240401093000.mdb"_s;
    const QString work = Folder() + u"/Temp.mdb"_s;
    struct Case {
        const char* name;
        bool newBooks;        // a complete new database waits in the work file
        bool oldBooks;        // the dated file holds the old books
        int chosen;           // the file the user chooses when asked, newest first (-1: not asked)
        const char* books;    // the member root's name of the books opened
        const char16_t* told; // a fragment of the one message
    };
    const Case cases[] = {
        // Both complete: which is newer cannot be told from times; the user chooses (the work
        // file, written earlier, is offered second).
        {"new books in the work file, chosen", true, true, 1, "新しい年度",
         u"入れ替え先のデータ（Temp.mdb）を会計ファイルとして開きます。"},
        {"new books in the work file, the old ones chosen", true, true, 0, "古い年度",
         u"選ばなかった入れ替え先のデータ「Temp.mdb」は「Temp"},
        // Only the work file: whether it holds the newest books is the user's to say too.
        {"new books in the work file, the old ones unreadable", true, false, 0, "新しい年度",
         u"入れ替え先のデータ（Temp.mdb）を会計ファイルとして開きます。"},
        {"only the old books", false, true, -1, "古い年度",
         u"以前のデータ「KM20240401093000.mdb」を会計ファイルとして開きます。"},
        {"nothing that opens", false, false, -1, "教会", u"新しい空の会計ファイルを作成します。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name : Entries())
            QFile::remove(Folder() + u'/' + name);
        PutDatabase();
        Damage({u"UPDATE \"PersonTable\" SET \"Name\" = '古い年度' WHERE \"ParentGuid\" = "
                "'{00000000-0000-0000-0000-000000000000}'"_s});
        if (c.oldBooks) {
            ASSERT_TRUE(QFile::rename(DbPath(), dated));
        } else {
            QFile::remove(DbPath());
            QFile file(dated);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("no database");
        }
        if (c.newBooks) {
            PutDatabase();
            Damage({u"UPDATE \"PersonTable\" SET \"Name\" = '新しい年度' WHERE \"ParentGuid\" = "
                    "'{00000000-0000-0000-0000-000000000000}'"_s});
            ASSERT_TRUE(QFile::rename(DbPath(), work));
            // Written before the old books took their dated name, as by such a replacement.
            QFile written(work);
            ASSERT_TRUE(written.open(QIODevice::ReadWrite));
            ASSERT_TRUE(written.setFileTime(QDateTime(QDate(2024, 4, 1), QTime(9, 29)),
                                            QFileDevice::FileModificationTime));
        }
        m_shown.clear();

        RecoveryChoiceAnswer answer(c.chosen);
        ASSERT_EQ(Start(), 0);

        EXPECT_EQ(answer.opened, c.chosen >= 0 ? 1 : 0);
        ASSERT_EQ(m_shown.size(), 1u);
        EXPECT_NE(m_shown[0].prompt.indexOf(u"会計ファイル（KM.mdb）が見つかりません。"_s), -1);
        EXPECT_NE(m_shown[0].prompt.indexOf(QString::fromUtf16(c.told)), -1)
            << m_shown[0].prompt.toStdString();
        ASSERT_NE(Mdl_Main::MainWindow(), nullptr);
        EXPECT_EQ(Mdl_TableInfoCache::RootGroupName(), QString::fromUtf8(c.books));
        EXPECT_TRUE(QFileInfo::exists(dated)); // the old books keep their dated name
        // Moved when taken, kept under a name of its own when not chosen.
        EXPECT_FALSE(QFileInfo::exists(work));
        EXPECT_EQ(QDir(Folder()).entryList({u"Temp2*.mdb"_s}, QDir::Files).size(),
                  c.newBooks && c.oldBooks && c.chosen == 0 ? 1 : 0);
        Mdl_Main::MainWindow()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
