// Start-up with the database file missing and the books beside it under other names: a file
// another program holds stops start-up with that reason and nothing changed; a choice of
// none stops it with the files named and what to do; a choice opens the file chosen.
#include "LaunchFixture.h"
#include "RecoveryChoiceAnswer.h"

#include "data/Mdl_TableInfoCache.h"
#include "support/ExclusiveLock.h"
#include "support/HotJournal.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

class RecoveryStartTest : public LaunchFixture {
protected:
    /// The old books under a dated name, new books of another congregation name in the work file.
    void PutBothBooks() {
        PutDatabase();
        Damage({u"UPDATE \"PersonTable\" SET \"Name\" = '古い年度' WHERE \"ParentGuid\" = "
                "'{00000000-0000-0000-0000-000000000000}'"_s});
        ASSERT_TRUE(QFile::rename(DbPath(), Dated()));
        PutDatabase();
        Damage({u"UPDATE \"PersonTable\" SET \"Name\" = '新しい年度' WHERE \"ParentGuid\" = "
                "'{00000000-0000-0000-0000-000000000000}'"_s});
        ASSERT_TRUE(QFile::rename(DbPath(), Work()));
    }
    QString Dated() const { return Folder() + u"/KM20240401093000.mdb"_s; }
    QString Work() const { return Folder() + u"/Temp.mdb"_s; }
};

TEST_F(RecoveryStartTest, AHeldFileStopsStartUpWithTheReasonAndChangesNothing) {
    PutBothBooks();
    const struct {
        const char* name;
        bool exclusive; // a SQLite connection inside BEGIN EXCLUSIVE, else flock()
        QString held;
    } cases[] = {
        {"the dated copy under flock", false, Dated()},
        {"the dated copy in BEGIN EXCLUSIVE", true, Dated()},
        {"the work file in BEGIN EXCLUSIVE", true, Work()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = Entries();
        const QByteArray bytes = Bytes(c.held);
        std::optional<ExclusiveLock> exclusive;
        int fd = -1;
        if (c.exclusive) {
            exclusive.emplace(c.held);
            ASSERT_TRUE(exclusive->holds());
        } else {
            fd = ::open(QFile::encodeName(c.held).constData(), O_RDONLY);
            ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        }
        m_shown.clear();
        RecoveryChoiceAnswer answer(0);

        EXPECT_EQ(Start(), 2);

        EXPECT_EQ(answer.opened, 0);
        ASSERT_EQ(m_shown.size(), 1u);
        // A stop the user can mend: as every such box, a warning.
        EXPECT_EQ(m_shown[0].title, u"警告"_s);
        EXPECT_EQ(m_shown[0].style, MsgBox::OkOnly | MsgBox::Exclamation);
        EXPECT_NE(m_shown[0].prompt.indexOf(u"会計ファイル（KM.mdb）が見つかりません。"_s), -1);
        EXPECT_NE(m_shown[0].prompt.indexOf(
                      u"代わりとなる「%1」を他のプログラムが使用しているため、起動できません。"_s.arg(
                          QFileInfo(c.held).fileName())),
                  -1)
            << m_shown[0].prompt.toStdString();
        EXPECT_NE(m_shown[0].prompt.indexOf(u"そのプログラムを終了してから、もう一度起動してください。"_s),
                  -1);
        EXPECT_EQ(Mdl_Main::MainWindow(), nullptr);
        ExpectAllClosed();
        EXPECT_EQ(Entries(), before); // no database made, nothing moved
        exclusive.reset();
        if (fd >= 0) ::close(fd);
        EXPECT_EQ(Bytes(c.held), bytes);
    }
}

TEST_F(RecoveryStartTest, TheUserChoosesTheBooksOrStopsWithTheFilesNamed) {
    PutBothBooks();
    const QStringList before = Entries();

    // None chosen: start-up stops, names the files and says what to do.
    {
        RecoveryChoiceAnswer answer(-1);
        EXPECT_EQ(Start(), 2);
        EXPECT_EQ(answer.opened, 1);
        EXPECT_EQ(answer.title, u"会計ファイルの選択"_s);
        EXPECT_NE(answer.message.indexOf(u"会計ファイル（KM.mdb）が見つかりません。"_s), -1);
        EXPECT_NE(
            answer.message.indexOf(u"どちらが新しい会計データかは、ファイルの日時からは確かめられません。"_s),
            -1);
        ASSERT_EQ(answer.files.size(), 2);
        const QString workWritten = QFileInfo(Work()).lastModified().toString(u"yyyy/MM/dd HH:mm:ss"_s);
        EXPECT_EQ(answer.files[0],
                  u"「Temp.mdb」入れ替え先のデータ（最終更新 %1、"_s.arg(workWritten) +
                      u"%1年度、明細 0件）"_s.arg(QDate::currentDate().year() -
                                                  (QDate::currentDate().month() < 4 ? 1 : 0)))
            << answer.files[0].toStdString();
        EXPECT_TRUE(answer.files[1].startsWith(u"「KM20240401093000.mdb」以前のデータ（最終更新 "_s));
        EXPECT_TRUE(answer.openWaited);
        ASSERT_EQ(m_shown.size(), 1u);
        EXPECT_EQ(m_shown[0].title, u"警告"_s);
        EXPECT_EQ(m_shown[0].style, MsgBox::OkOnly | MsgBox::Exclamation);
        const QString& told = m_shown[0].prompt;
        EXPECT_NE(told.indexOf(u"開くファイルが選ばれなかったため、起動を中止しました。"_s), -1)
            << told.toStdString();
        EXPECT_NE(told.indexOf(u"・「Temp.mdb」入れ替え先のデータ"_s), -1);
        EXPECT_NE(told.indexOf(u"・「KM20240401093000.mdb」以前のデータ"_s), -1);
        EXPECT_NE(
            told.indexOf(
                u"使うファイルを選んで「KM.mdb」という名前でコピーしてから、もう一度起動してください。"_s),
            -1);
        EXPECT_EQ(Mdl_Main::MainWindow(), nullptr);
        EXPECT_EQ(Entries(), before);
    }
    // The dated copy chosen: its books open, and it stays under its own name as it was.
    {
        const QByteArray dated = Bytes(Dated());
        m_shown.clear();
        RecoveryChoiceAnswer answer(1);
        ASSERT_EQ(Start(), 0);
        EXPECT_EQ(answer.opened, 1);
        ASSERT_NE(Mdl_Main::MainWindow(), nullptr);
        EXPECT_EQ(Mdl_TableInfoCache::RootGroupName(), u"古い年度"_s);
        ASSERT_EQ(m_shown.size(), 1u);
        EXPECT_NE(m_shown[0].prompt.indexOf(
                      u"以前のデータ「KM20240401093000.mdb」を会計ファイルとして開きます。"_s),
                  -1);
        Mdl_Main::MainWindow()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(Bytes(Dated()), dated);
        // The work file not chosen stays, under a name no restore or new year empties.
        EXPECT_FALSE(QFileInfo::exists(Work()));
        const QStringList kept = QDir(Folder()).entryList({u"Temp2*.mdb"_s}, QDir::Files);
        ASSERT_EQ(kept.size(), 1);
        EXPECT_NE(
            m_shown[0].prompt.indexOf(
                u"選ばなかった入れ替え先のデータ「Temp.mdb」は「%1」という名前で残しました。"_s.arg(kept[0])),
            -1)
            << m_shown[0].prompt.toStdString();
    }
}

TEST_F(RecoveryStartTest, AStaleJournalIsSetAsideAndTheBooksOpenWhole) {
    // A save cut short in KM.mdb, which was then moved aside: its journal stays at the path.
    PutDatabase();
    Damage({u"UPDATE \"PersonTable\" SET \"Name\" = '古い年度' WHERE \"ParentGuid\" = "
            "'{00000000-0000-0000-0000-000000000000}'"_s});
    ASSERT_TRUE(QFile::rename(DbPath(), Dated()));
    const QString crashed = Folder() + u"/crashed.mdb"_s;
    ASSERT_TRUE(QFile::copy(Dated(), crashed));
    ASSERT_TRUE(LeaveHotJournal(crashed));
    ASSERT_TRUE(QFile::rename(crashed + u"-journal"_s, DbPath() + u"-journal"_s));
    ASSERT_TRUE(QFile::remove(crashed));
    const QByteArray dated = Bytes(Dated());
    m_shown.clear();

    ASSERT_EQ(Start(), 0);

    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_NE(
        m_shown[0].prompt.indexOf(u"以前のデータ「KM20240401093000.mdb」を会計ファイルとして開きます。"_s),
        -1);
    EXPECT_NE(m_shown[0].prompt.indexOf(
                  u"途中で終わった保存の記録は、この会計ファイルには使わず「KM.mdb-journal.stale-"_s),
              -1)
        << m_shown[0].prompt.toStdString();
    ASSERT_NE(Mdl_Main::MainWindow(), nullptr);
    EXPECT_EQ(Mdl_TableInfoCache::RootGroupName(), u"古い年度"_s);
    Mdl_Main::MainWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(IntegrityCheck(DbPath()), u"ok"_s);
    EXPECT_EQ(Bytes(Dated()), dated);
    EXPECT_FALSE(QFileInfo::exists(DbPath() + u"-journal"_s));
}

TEST_F(RecoveryStartTest, TheNewestCopyWithItsOwnJournalOpensPlayedBackWithTheUsersConsent) {
    // The newest year a dated copy whose save was cut short, its journal beside it; an older
    // year beside them. The copy alone is damaged, or whole and holding part of the save (its
    // changed records kept their size): either way the journal is its own. The user is asked,
    // sees what playing the journal back gives, and the first offer at each window opens the
    // books as they were before that save; the copy and its journal stay as they are.
    const QString older = Folder() + u"/KM20230401093000.mdb"_s;
    const struct {
        const char* name;
        bool (*leave)(const QString&);
    } saves[] = {
        {"a save that leaves the copy damaged", LeaveHotJournal},
        {"a save whose changed records kept their size", LeaveSameSizeHotJournal},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(save.name);
        for (const QString& path : {DbPath(), older, Dated(), Dated() + u"-journal"_s})
            QFile::remove(path);
        PutDatabase();
        Damage({u"UPDATE \"PersonTable\" SET \"Name\" = '前の年度' WHERE \"ParentGuid\" = "
                "'{00000000-0000-0000-0000-000000000000}'"_s});
        ASSERT_TRUE(QFile::rename(DbPath(), older));
        PutDatabase();
        Damage({u"UPDATE \"PersonTable\" SET \"Name\" = '最新の年度' WHERE \"ParentGuid\" = "
                "'{00000000-0000-0000-0000-000000000000}'"_s});
        ASSERT_TRUE(QFile::rename(DbPath(), Dated()));
        ASSERT_TRUE(save.leave(Dated()));
        const QByteArray dated = Bytes(Dated());
        const QByteArray journal = Bytes(Dated() + u"-journal"_s);
        const QByteArray olderBytes = Bytes(older);
        m_shown.clear();
        RecoveryChoiceAnswer answer(0);

        ASSERT_EQ(Start(), 0);

        EXPECT_EQ(answer.opened, 1);
        ASSERT_EQ(answer.files.size(), 2);
        EXPECT_TRUE(answer.files[0].startsWith(
            u"「KM20240401093000.mdb」以前のデータを、横にある途中で終わった保存の記録「KM20240401093000.mdb-"
            u"journal」で\n"
            "保存の前の状態に戻したもの（最終更新 "_s))
            << answer.files[0].toStdString();
        EXPECT_TRUE(answer.files[1].startsWith(u"「KM20230401093000.mdb」以前のデータ（最終更新 "_s));
        EXPECT_TRUE(answer.openWaited);
        ASSERT_EQ(m_shown.size(), 1u);
        EXPECT_NE(
            m_shown[0].prompt.indexOf(u"以前のデータ「KM20240401093000."
                                      u"mdb」を、途中で終わった保存の記録「KM20240401093000.mdb-journal」"
                                      "で保存の前の状態に戻して、会計ファイルとして開きます。"_s),
            -1)
            << m_shown[0].prompt.toStdString();
        EXPECT_EQ(m_shown[0].prompt.indexOf(u"別のフォルダーに移して"_s), -1)
            << m_shown[0].prompt.toStdString();
        ASSERT_NE(Mdl_Main::MainWindow(), nullptr);
        EXPECT_EQ(Mdl_TableInfoCache::RootGroupName(), u"最新の年度"_s);
        Mdl_Main::MainWindow()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(IntegrityCheck(DbPath()), u"ok"_s);
        EXPECT_EQ(FillerRewritten(DbPath()), 0);
        EXPECT_EQ(Bytes(Dated()), dated);
        EXPECT_EQ(Bytes(Dated() + u"-journal"_s), journal);
        EXPECT_EQ(Bytes(older), olderBytes);
    }
}

TEST_F(RecoveryStartTest, AStaleJournalWithoutACopyIsSetAsideAndANewDatabaseOpensWhole) {
    // A save of KM.mdb cut short, then the file moved away, and no copy anywhere. Before, the
    // new database took the name and SQLite played the foreign journal into it.
    PutDatabase();
    ASSERT_TRUE(LeaveHotJournal(DbPath()));
    ASSERT_TRUE(QFile::rename(DbPath(), Folder() + u"/moved.away"_s));
    const QByteArray journal = Bytes(DbPath() + u"-journal"_s);
    m_shown.clear();

    ASSERT_EQ(Start(), 0);

    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_TRUE(m_shown[0].prompt.startsWith(
        u"会計ファイル（KM.mdb）が見つからないため、新しい空の会計ファイルを作成します。\n"
        u"途中で終わった保存の記録は、新しい会計ファイルには使わず「KM.mdb-journal.stale-"_s))
        << m_shown[0].prompt.toStdString();
    ASSERT_NE(Mdl_Main::MainWindow(), nullptr);
    EXPECT_EQ(Mdl_TableInfoCache::RootGroupName(), u"教会"_s);
    Mdl_Main::MainWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(IntegrityCheck(DbPath()), u"ok"_s);
    EXPECT_FALSE(QFileInfo::exists(DbPath() + u"-journal"_s));
    const QStringList aside = QDir(Folder()).entryList({u"KM.mdb-journal.stale-*"_s}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(Bytes(Folder() + u"/"_s + aside[0]), journal);
}

TEST_F(RecoveryStartTest, EveryCompleteFileIsOfferedAndTheWorkFileNotChosenIsKept) {
    PutBothBooks();
    const QString ahead = Folder() + u"/KM20991231235959.mdb"_s; // a clock set ahead at a swap
    ASSERT_TRUE(QFile::copy(Dated(), ahead));
    const auto writtenOn = [](const QString& path, int month, int day) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2025, month, day), QTime(12, 0)),
                                     QFileDevice::FileModificationTime));
    };
    writtenOn(ahead, 4, 2);
    writtenOn(Dated(), 4, 1);
    writtenOn(Work(), 3, 1);
    m_shown.clear();
    RecoveryChoiceAnswer answer(0);

    ASSERT_EQ(Start(), 0);

    EXPECT_EQ(answer.opened, 1);
    EXPECT_NE(answer.message.indexOf(
                  u"どれが新しい会計データかは、ファイルの日時や名前の日付からは確かめられません。"_s),
              -1)
        << answer.message.toStdString();
    ASSERT_EQ(answer.files.size(), 3);
    EXPECT_TRUE(
        answer.files[0].startsWith(u"「KM20991231235959.mdb」以前のデータ（最終更新 2025/04/02 12:00:00"_s))
        << answer.files[0].toStdString();
    EXPECT_TRUE(answer.files[1].startsWith(u"「KM20240401093000.mdb」"_s));
    EXPECT_TRUE(
        answer.files[2].startsWith(u"「Temp.mdb」入れ替え先のデータ（最終更新 2025/03/01 12:00:00"_s));
    ASSERT_NE(Mdl_Main::MainWindow(), nullptr);
    EXPECT_EQ(Mdl_TableInfoCache::RootGroupName(), u"古い年度"_s);
    Mdl_Main::MainWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(QFileInfo::exists(Work()));
    EXPECT_EQ(QDir(Folder()).entryList({u"Temp2*.mdb"_s}, QDir::Files).size(), 1);
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_NE(
        m_shown[0].prompt.indexOf(u"以前のデータ「KM20991231235959.mdb」を会計ファイルとして開きます。"_s),
        -1);
}

} // namespace
