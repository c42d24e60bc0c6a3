// Start-up on a sound database file that cannot be written: a read-only file or folder is
// said so before anything is written, and a tree pass refused by another program's lock or
// a full disk names that cause, never calls the file damaged. The file stays as it was and
// the next start, the cause gone, succeeds.

#include "LaunchFixture.h"

#include "data/Mdl_FailureText.h"
#include "support/HotJournal.h"
#include "support/ImmutableFile.h"
#include "support/Prerequisite.h"

#include <QTimer>

#include <SQLiteCpp/SQLiteCpp.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <functional>

namespace {

using namespace Qt::StringLiterals;

QString reasonOf(ado::ErrorCause cause) {
    return Mdl_FailureText::FailureReason(ado::Error(QString(), cause));
}

class StartupRefusalTest : public LaunchFixture {
protected:
    void TearDown() override {
        for (const QString& path : m_immutable)
            SetImmutable(path, false);
        LaunchFixture::TearDown();
        if (!m_mount.isEmpty()) ::umount2(QFile::encodeName(m_mount).constData(), MNT_DETACH);
    }

    /// The initial database with its tree columns emptied: opening it numbers the rows again.
    void PutDatabaseToNumber(const QString& path) {
        PutDatabase();
        Damage({u"UPDATE \"ItemTable\" SET \"Index\" = NULL, \"Level\" = NULL"_s});
        if (path != DbPath()) {
            ASSERT_TRUE(QFile::copy(DbPath(), path));
            QFile::remove(DbPath());
        }
    }

    void ExpectEndedWith(const QString& message, const QString& path, const QByteArray& before) {
        ASSERT_EQ(m_shown.size(), 1u);
        EXPECT_EQ(m_shown[0].prompt, message);
        EXPECT_EQ(m_shown[0].title, u"KM"_s);
        EXPECT_NE(m_shown[0].prompt, QString::fromUtf16(Mdl_Main::MsgDamaged));
        EXPECT_EQ(Bytes(path), before);
        EXPECT_EQ(Mdl_Main::MainWindow(), nullptr);
        EXPECT_TRUE(VisibleWindows().empty());
        ExpectAllClosed();
    }

    std::vector<QString> m_immutable;
    QString m_mount;
};

TEST_F(StartupRefusalTest, ReadOnlyDatabaseIsSaidAtStartUp) {
    const struct {
        const char* name;
        bool folder; // the folder rather than the file is read-only
    } cases[] = {{"read-only file", false}, {"read-only folder", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(DbPath());
        PutDatabase();
        const QByteArray before = Bytes(DbPath());
        // The instance lock is taken before the folder turns read-only.
        if (!m_lock) m_lock = std::make_unique<InstanceLock>(Folder() + u"/KM.lock"_s);
        ASSERT_EQ(m_lock->TryLock(), InstanceLock::Taken);
        m_shown.clear();
        const QString target = c.folder ? Folder() : DbPath();
        if (!SetImmutable(target, true)) KM_SKIP_OR_FAIL("the immutable flag cannot be set here");
        m_immutable.push_back(target);

        EXPECT_EQ(Start(), 2);

        ExpectEndedWith(QString::fromUtf16(Mdl_Main::MsgReadOnly), DbPath(), before);
        SetImmutable(target, false);
        m_shown.clear();
        ASSERT_EQ(Start(), 0) << "writable again, the file opens";
        EXPECT_TRUE(m_shown.empty());
        Mdl_Main::MainWindow()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(StartupRefusalTest, AHotJournalThatCannotBeWrittenIsNamedNotTheBooks) {
    // Another program's save was cut short, and its journal cannot be written (immutable: not
    // even root writes to it); the books and their folder can. SQLite reports the journal it
    // cannot open as a file it cannot open: the journal is named, the books are not called
    // read-only.
    PutDatabase();
    ASSERT_TRUE(LeaveHotJournal(DbPath()));
    const QString journal = DbPath() + u"-journal"_s;
    const QByteArray books = Bytes(DbPath());
    const QByteArray kept = Bytes(journal);
    if (!SetImmutable(journal, true)) KM_SKIP_OR_FAIL("the immutable flag cannot be set here");
    m_immutable.push_back(journal);

    EXPECT_EQ(Start(), 2);

    ExpectEndedWith(QString::fromUtf16(Mdl_Main::MsgCannotStart) +
                        u"\n会計ファイルの横に途中で終わった保存の記録「KM.mdb-journal」があり、"
                        u"これを会計ファイルに戻せません。「KM.mdb-journal」を読み書きできません"
                        u"（読み取り専用か、読み書きが許可されていません）。"
                        u"「KM.mdb-journal」を読み書きできるようにしてから、もう一度起動してください。"_s,
                    DbPath(), books);
    EXPECT_EQ(Bytes(journal), kept);

    // As the message says: the journal writable, the next start plays it back.
    SetImmutable(journal, false);
    m_shown.clear();
    ASSERT_EQ(Start(), 0);
    EXPECT_TRUE(m_shown.empty());
    EXPECT_FALSE(QFileInfo::exists(journal));
    Mdl_Main::MainWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(StartupRefusalTest, TheBooksFolderNotTheLinksMustBeWritable) {
    // KM.mdb is a link to the books in another folder: SQLite writes its journal beside the
    // books, so that folder is the one that must take new files.
    const QString books = Folder() + u"/books"_s;
    ASSERT_TRUE(QDir().mkpath(books));
    const struct {
        const char* name;
        QString immutable; // the folder that takes no new files
        QString bookName;  // the books' name in their folder
        bool starts;
    } cases[] = {
        {"the link's folder read-only", Folder(), u"KM.mdb"_s, true},
        {"the books' folder read-only", books, u"KM.mdb"_s, false},
        {"the books under a hidden name, their folder read-only", books, u".KM.mdb"_s, false},
        {"the books under a hidden name", QString(), u".KM.mdb"_s, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(DbPath());
        for (const QString& name : QDir(books).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(books + u"/"_s + name);
        PutDatabase();
        const QString target = books + u"/"_s + c.bookName;
        ASSERT_TRUE(QFile::rename(DbPath(), target));
        ASSERT_TRUE(QFile::link(target, DbPath()));
        const QByteArray before = Bytes(target);
        if (!m_lock) m_lock = std::make_unique<InstanceLock>(Folder() + u"/KM.lock"_s);
        ASSERT_EQ(m_lock->TryLock(), InstanceLock::Taken);
        m_shown.clear();
        if (!c.immutable.isEmpty()) {
            if (!SetImmutable(c.immutable, true)) KM_SKIP_OR_FAIL("the immutable flag cannot be set here");
            m_immutable.push_back(c.immutable);
        }

        if (c.starts) {
            EXPECT_EQ(Start(), 0);
            EXPECT_TRUE(m_shown.empty()) << (m_shown.empty() ? "" : m_shown[0].prompt.toStdString());
            if (Fom_AccountBook* window = Mdl_Main::MainWindow()) window->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } else {
            EXPECT_EQ(Start(), 2);
            ExpectEndedWith(QString::fromUtf16(Mdl_Main::MsgReadOnly), target, before);
        }
        if (!c.immutable.isEmpty()) SetImmutable(c.immutable, false);
        EXPECT_TRUE(QFileInfo(DbPath()).isSymLink());
    }
}

TEST_F(StartupRefusalTest, ALinkThatLeadsNowhereIsSaidWithWhereItLeads) {
    const QString lead = u"データベースファイル（KM.mdb）はリンクですが、"_s;
    const QString tail = u"ため、起動できません。\nリンク先："_s;
    ASSERT_TRUE(QDir().mkpath(Folder() + u"/shared"_s));
    const struct {
        const char* name;
        QString target; // what KM.mdb leads to
        QString how;
        QString named; // the place the message names
    } cases[] = {
        {"a missing file in an existing folder", Folder() + u"/shared/KM.mdb"_s,
         u"リンク先にファイルがない"_s, Folder() + u"/shared/KM.mdb"_s},
        {"a missing folder", Folder() + u"/gone/KM.mdb"_s, u"リンク先にファイルがない"_s,
         Folder() + u"/gone/KM.mdb"_s},
        {"a folder", Folder() + u"/shared"_s, u"リンク先がファイルではない（フォルダーなど）"_s,
         Folder() + u"/shared"_s},
        {"a loop", Folder() + u"/loop.mdb"_s, u"リンクが循環しているか読み取れない"_s,
         Folder() + u"/loop.mdb"_s},
    };
    ASSERT_TRUE(QFile::link(DbPath(), Folder() + u"/loop.mdb"_s));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(DbPath());
        ASSERT_TRUE(QFile::link(c.target, DbPath()));
        m_shown.clear();

        EXPECT_EQ(Start(), 2);

        ASSERT_EQ(m_shown.size(), 1u);
        EXPECT_EQ(m_shown[0].prompt, lead + c.how + tail + c.named);
        EXPECT_EQ(m_shown[0].title, u"KM"_s);
        // Nothing was made at the link's end; the link is as it was.
        EXPECT_EQ(QFileInfo(DbPath()).symLinkTarget(), c.target);
        EXPECT_FALSE(QFileInfo(Folder() + u"/shared/KM.mdb"_s).exists());
        EXPECT_FALSE(QFileInfo(Folder() + u"/gone"_s).exists());
        EXPECT_EQ(Mdl_Main::MainWindow(), nullptr);
        ExpectAllClosed();
    }
}

TEST_F(StartupRefusalTest, TreePassHeldByAnotherProgramNamesTheLock) {
    PutDatabaseToNumber(DbPath());
    const QByteArray before = Bytes(DbPath());
    {
        // Another program writes: readers go on, the tree pass cannot store its numbers.
        SQLite::Database other(QFile::encodeName(DbPath()).toStdString(), SQLite::OPEN_READWRITE);
        other.exec("BEGIN IMMEDIATE");

        EXPECT_EQ(Start(), 2);

        other.exec("ROLLBACK");
    }
    ExpectEndedWith(QString::fromUtf16(Mdl_Main::MsgCannotStart) + u'\n' + reasonOf(ado::ErrorCause::Busy),
                    DbPath(), before);

    m_shown.clear();
    ASSERT_EQ(Start(), 0) << "the lock released, the same file opens";
    EXPECT_TRUE(m_shown.empty());
}

TEST_F(StartupRefusalTest, TreePassOnAFullDiskNamesTheFullDisk) {
    m_mount = Folder() + u"/disk"_s;
    ASSERT_TRUE(QDir().mkpath(m_mount));
    if (::mount("tmpfs", QFile::encodeName(m_mount).constData(), "tmpfs", 0, "size=1m") != 0) {
        m_mount.clear();
        KM_SKIP_OR_FAIL("a small file system cannot be mounted here");
    }
    const QString path = m_mount + u"/KM.mdb"_s;
    PutDatabaseToNumber(path);
    const QByteArray before = Bytes(path);
    // Whatever room is left is taken.
    {
        QFile filler(m_mount + u"/filler"_s);
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }

    EXPECT_EQ(Start(m_mount), 2);

    ExpectEndedWith(QString::fromUtf16(Mdl_Main::MsgCannotStart) + u'\n' +
                        reasonOf(ado::ErrorCause::DiskFull),
                    path, before);

    QFile::remove(m_mount + u"/filler"_s);
    m_shown.clear();
    ASSERT_EQ(Start(m_mount), 0) << "with room again, the same file opens";
    EXPECT_TRUE(m_shown.empty());
}

} // namespace
