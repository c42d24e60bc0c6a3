// Start-up's look for the books when the database file is missing: the complete file is put
// back at the path, never with a journal that is not its own, a dated copy as a copy; a file
// another program holds stops the look; where a complete work file and a complete dated copy
// both lie there, the user is asked, whatever the files' times say.
#include "DatabaseSwapFixture.h"

#include "interchange/Mdl_ImportExport_Recovery.h"
#include "interchange/Mdl_ImportExport_RecoverySteps.h"
#include "interchange/Mdl_NewFiscalYear.h"
#include "platform/Mdl_Misc_Files.h"
#include "platform/RollbackJournal.h"
#include "seed/Mdl_MakeInitialMdb.h"
#include "support/ExclusiveLock.h"
#include "support/HotJournal.h"
#include "support/Prerequisite.h"
#include "support/ReadOnlyMount.h"
#include "support/SmallDisk.h"
#include "support/SqliteFile.h"
#include "support/UnprivilegedChild.h"

#include <QRegularExpression>

#include <csignal>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>

using namespace Qt::StringLiterals;
using Finding = Mdl_ImportExport::BooksLook::Finding;

namespace {

/// Sets the file's last modification.
void SetModified(const QString& path, const QDateTime& when) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

/// The room a stop names ("1,500 MB以上"), captured by a pattern's first group, in bytes.
qint64 RoomNamed(const QRegularExpressionMatch& match) {
    return match.captured(1).remove(u',').toLongLong() * 1024 * 1024;
}

ino_t Inode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

class RecoveryTest : public DatabaseSwapFixture {
protected:
    void SetUp() override {
        DatabaseSwapFixture::SetUp();
        db.close();
        oldRows = Snapshot(db.path());
        dated = InFolder(u"KM20250401120000.mdb"_s);
        newBooks = InFolder(u"new.mdb"_s);
        ASSERT_EQ(Mdl_MakeInitialMdb::MakeInitialMdb(newBooks), 0);
        newRows = Snapshot(newBooks);
        oldBooks = InFolder(u"old.mdb"_s);
        ASSERT_TRUE(QFile::copy(db.path(), oldBooks));
    }
    void TearDown() override {
        Mdl_ImportExport::SetRecoveryStepHook({});
        DatabaseSwapFixture::TearDown();
    }

    /// Start-up's recovery with the user's answer: the file chosen when asked (none for an
    /// empty path). What the look found is kept in `last` (looking changes nothing).
    Mdl_ImportExport::Recovery Recover(const QString& databasePath, const QString& chosen = QString()) {
        last = Mdl_ImportExport::LookForBooks(Mdl_Misc::Resolve(databasePath));
        asked = false;
        return Mdl_ImportExport::RecoverDatabaseFile(Mdl_Misc::Resolve(databasePath),
                                                     [&](const QString&, const auto& candidates) {
                                                         asked = true;
                                                         for (qsizetype i = 0; i < candidates.size(); ++i)
                                                             if (candidates[i].Path == chosen) return int(i);
                                                         return -1;
                                                     });
    }
    /// The candidate of the last look at the path, or nullptr.
    const Mdl_ImportExport::BooksCandidate* Offered(const QString& path) const {
        for (const Mdl_ImportExport::BooksCandidate& candidate : last.Candidates)
            if (candidate.Path == path) return &candidate;
        return nullptr;
    }
    /// The candidates of the last look, by name, in the order offered.
    QStringList OfferedNames() const {
        QStringList names;
        for (const Mdl_ImportExport::BooksCandidate& candidate : last.Candidates)
            names << QFileInfo(candidate.Path).fileName();
        return names;
    }
    /// The work files kept under a dated name of their own ("Temp" + stamp + ".mdb").
    QStringList KeptWorkFiles() const {
        static const QRegularExpression kept(u"^Temp\\d{14}(-\\d+)?\\.mdb$"_s);
        QStringList names;
        for (const QString& name : QDir(db.folder()).entryList(QDir::Files))
            if (kept.match(name).hasMatch()) names << name;
        return names;
    }
    void RemoveKeptWorkFiles() const {
        for (const QString& name : KeptWorkFiles())
            QFile::remove(InFolder(name));
    }

    /// Start-up's recovery in a child without root's rights (UnprivilegedChild), taking the file
    /// when asked: "1\n" or "0\n" for whether the books were put back, then the message; or
    /// "child " and the child's exit status.
    QString StartUpUnprivileged(const QString& chosen) const {
        const QString report = u"/tmp/km-recovery-child-%1.txt"_s.arg(::getpid());
        const int result = UnprivilegedChild::Run([&] {
            const Mdl_ImportExport::Recovery found = Mdl_ImportExport::RecoverDatabaseFile(
                Mdl_Misc::Resolve(db.path()), [&](const QString&, const auto& candidates) {
                    for (qsizetype i = 0; i < candidates.size(); ++i)
                        if (candidates[i].Path == chosen) return int(i);
                    return -1;
                });
            QFile out(report);
            if (!out.open(QIODevice::WriteOnly)) return 10;
            out.write(QByteArray::number(found.Recovered) + '\n' + found.Message.toUtf8());
            return 0;
        });
        const QString told = QString::fromUtf8(Bytes(report));
        QFile::remove(report);
        return result == 0 ? told : u"child %1"_s.arg(result);
    }
    /// Everything in the test's folder, by name.
    QStringList Listing() const {
        return QDir(db.folder())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    static void Write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    TableSnapshot oldRows;
    TableSnapshot newRows;
    QString dated;
    QString newBooks;
    QString oldBooks;
    Mdl_ImportExport::BooksLook last;
    bool asked = false;
};

TEST_F(RecoveryTest, AStaleJournalNeverMeetsTheBooksPutBack) {
    // A save of KM.mdb, worked on since its dated copy was taken, was cut short; then the file
    // was moved aside: its hot journal stays.
    ASSERT_TRUE(QFile::rename(db.path(), dated));
    const QString crashed = InFolder(u"crashed.mdb"_s);
    ASSERT_TRUE(QFile::copy(dated, crashed));
    ASSERT_TRUE(LeaveHotJournal(crashed));
    ASSERT_TRUE(QFile::rename(crashed + u"-journal"_s, db.path() + u"-journal"_s));
    const QByteArray journal = Bytes(db.path() + u"-journal"_s);
    const QByteArray datedBytes = Bytes(dated);
    {
        // Played into the old books, as when the dated file took the name as a second name, it
        // changes them: the foreign pages are written over theirs (mostly leaving a malformed
        // file, depending on which pages the cut-short save had touched).
        const QString probe = InFolder(u"probe.mdb"_s);
        ASSERT_TRUE(QFile::copy(dated, probe));
        ASSERT_TRUE(QFile::copy(db.path() + u"-journal"_s, probe + u"-journal"_s));
        sqlite3* played = nullptr;
        ASSERT_EQ(
            sqlite3_open_v2(QFile::encodeName(probe).constData(), &played, SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
        sqlite3_exec(played, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        sqlite3_close_v2(played);
        EXPECT_NE(Bytes(probe), datedBytes);
        std::printf("the stale journal played into the old books: %s\n",
                    qPrintable(IntegrityCheck(probe).left(120)));
    }

    const Mdl_ImportExport::Recovery found = Recover(db.path());
    EXPECT_EQ(last.What, Finding::Take);
    EXPECT_TRUE(found.Recovered);
    EXPECT_NE(found.Message.indexOf(
                  u"途中で終わった保存の記録は、この会計ファイルには使わず「KM.mdb-journal.stale-"_s),
              -1)
        << found.Message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(db.path() + u"-journal"_s));
    const QStringList aside = QDir(db.folder()).entryList({u"KM.mdb-journal.stale-*"_s});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(Bytes(InFolder(aside[0])), journal); // kept as it was
    // Opened as the program opens it, the books are the old ones, whole.
    EXPECT_EQ(Snapshot(db.path()), oldRows);
    EXPECT_EQ(IntegrityCheck(db.path()), u"ok"_s);
    EXPECT_EQ(Bytes(dated), datedBytes);
    EXPECT_EQ(IntegrityCheck(dated), u"ok"_s);
}

TEST_F(RecoveryTest, AWorkFileWithAJournalOfItsOwnIsNeitherTakenNorTouched) {
    // A build cut short in the middle of a write: the swap never takes such a work file.
    ASSERT_TRUE(QFile::rename(db.path(), dated));
    ASSERT_TRUE(QFile::copy(newBooks, WorkPath()));
    ASSERT_TRUE(LeaveHotJournal(WorkPath()));
    const QByteArray work = Bytes(WorkPath());
    const QByteArray journal = Bytes(WorkPath() + u"-journal"_s);

    const Mdl_ImportExport::Recovery found = Recover(db.path());
    EXPECT_EQ(last.What, Finding::Take);
    ASSERT_EQ(last.Passed.size(), 1);
    EXPECT_EQ(last.Passed[0].Path, WorkPath());
    EXPECT_EQ(last.Passed[0].Why, u"途中で終わった保存の記録「Temp.mdb-journal」があります"_s);
    EXPECT_TRUE(found.Recovered);
    // The notice of the file taken says which file was passed over, why, and that the next
    // replacement deletes it (it keeps its name and its journal for that).
    EXPECT_NE(
        found.Message.indexOf(
            u"「Temp.mdb」は途中で終わった保存の記録「Temp.mdb-journal」があります。このファイルは使わず、"
            "そのまま残しましたが、作成が途中で終わった入れ替え先のデータのため、"
            "次のリストアまたは新規会計年度で消えます。"_s),
        -1)
        << found.Message.toStdString();
    EXPECT_EQ(Snapshot(db.path()), oldRows);
    EXPECT_EQ(Bytes(WorkPath()), work);
    EXPECT_EQ(Bytes(WorkPath() + u"-journal"_s), journal);
}

TEST_F(RecoveryTest, BesideTheOnlyCompleteCopyWhatCannotBeAJournalIsSetAside) {
    // The dated copy is the only complete year; something that cannot be a journal stands at
    // its own journal's name. Passed over, a new empty database would take the books' name
    // without a word.
    const QString datedJournal = dated + u"-journal"_s;
    const QString pristine = InFolder(u"pristine.mdb"_s);
    ASSERT_TRUE(QFile::rename(db.path(), pristine));
    const struct {
        const char* name;
        std::function<bool()> leave;
    } cases[] = {
        {"a folder", [&] { return QDir().mkpath(datedJournal); }},
        {"a dangling link", [&] { return QFile::link(InFolder(u"gone.mdb"_s), datedJournal); }},
        {"a pipe", [&] { return ::mkfifo(QFile::encodeName(datedJournal).constData(), 0644) == 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(db.path());
        QFile::remove(dated);
        for (const QString& name :
             QDir(db.folder()).entryList({u"*-journal*"_s}, QDir::AllEntries | QDir::System | QDir::Hidden))
            QFile::remove(InFolder(name)) || QDir(InFolder(name)).removeRecursively();
        ASSERT_TRUE(QFile::copy(pristine, dated));
        ASSERT_TRUE(c.leave());
        const QByteArray copy = Bytes(dated);

        const Mdl_ImportExport::Recovery found = Recover(db.path());
        EXPECT_TRUE(found.Recovered) << found.Message.toStdString();
        EXPECT_EQ(Bytes(dated), copy);
        EXPECT_NE(found.Message.indexOf(u"は、「KM20250401120000.mdb-journal.stale-"_s), -1)
            << found.Message.toStdString();
        EXPECT_NE(
            found.Message.indexOf(u"以前のデータ「KM20250401120000.mdb」を会計ファイルとして開きます。"_s),
            -1)
            << found.Message.toStdString();
        EXPECT_FALSE(QFileInfo(datedJournal).exists() || QFileInfo(datedJournal).isSymLink());
        EXPECT_EQ(Snapshot(db.path()), oldRows);
    }
}

TEST_F(RecoveryTest, AJournalFileBesideTheNewestCopyIsToldByTryingItOnCopies) {
    // The newest year is a dated copy with a journal file beside it; an older year lies beside
    // them. Played into the copy, a journal not its own ruins it; without its own, the copy
    // holds part of a save that never finished, damaged or (where the changed records kept
    // their size) whole. Which it is is told on copies of both; the two stay as they are.
    const QString datedJournal = dated + u"-journal"_s;
    const QString older = InFolder(u"KM20240401120000.mdb"_s);
    const QString pristine = InFolder(u"pristine.mdb"_s);
    ASSERT_TRUE(QFile::rename(db.path(), pristine));
    const QString foreign = InFolder(u"foreign.mdb"_s);
    const QString moved = InFolder(u"moved"_s);
    ASSERT_TRUE(QDir().mkpath(moved));
    const QString bothRoutes = u"途中で終わった保存の記録がそのファイルのものなら、そのファイルを「KM.mdb」、"
                               "保存の記録を「KM.mdb-journal」という名前でコピーしてから"_s;
    const QString moveRoute =
        u"\nファイルの横にある保存の記録を別のフォルダーに移してから、もう一度起動してください。"
        "そのファイルを会計データとして開けるようになります。"_s;
    const QString damagedRoute =
        u"\n壊れているファイルは、会計データとして開けません。そのファイルと横にある保存の記録を、"
        "どちらも変えずに別のフォルダーに移してから、もう一度起動してください。"
        "ほかのファイルか、新しい空の会計ファイルで起動します。"_s;
    const QString damaged =
        u"がありますが、このファイルは、それで保存の前の状態に戻しても戻さなくても壊れています"_s;
    // The table of tables overwritten, the file's header left as it was.
    const auto damage = [&] {
        QFile file(dated);
        return file.open(QIODevice::ReadWrite) && file.seek(100) &&
               file.write(QByteArray(2000, '\x5a')) == 2000;
    };
    // A save cut short whose changed records kept their size: the copy is whole alone too, and
    // holds part of that save.
    const QString alone = InFolder(u"alone.mdb"_s);
    const auto leaveSameSize = [&] {
        QFile::remove(alone);
        return LeaveSameSizeHotJournal(dated) && RollbackJournal::IsHot(datedJournal) &&
               QFile::copy(dated, alone) && IntegrityCheck(alone) == u"ok"_s && FillerRewritten(alone) > 0 &&
               QFile::remove(alone);
    };
    enum class Told { Own, Another, Nothing, Damaged, Unknown };
    const struct {
        const char* name;
        std::function<bool()> leave;
        Told told;
        QString why; // after the copy's name in the stop; "" where it is offered
        bool chosen; // where offered: the user takes it
    } cases[] = {
        {"a save of the copy cut short, taken", [&] { return LeaveHotJournal(dated); }, Told::Own, {}, true},
        {"a save of the copy cut short, not taken",
         [&] { return LeaveHotJournal(dated); },
         Told::Own,
         {},
         false},
        {"a same-size save of the copy cut short, taken", leaveSameSize, Told::Own, {}, true},
        {"a same-size save of the copy cut short, not taken", leaveSameSize, Told::Own, {}, false},
        {"another program's hot journal",
         [&] {
             return MakeSqliteFile(foreign, "CREATE TABLE \"Notes\" (\"text\" TEXT);") &&
                    LeaveHotJournal(foreign) && QFile::rename(foreign + u"-journal"_s, datedJournal);
         },
         Told::Another, u"がありますが、このファイルのものではありません（このファイルに戻すと壊れます）"_s,
         false},
        {"a journal SQLite never plays (a zeroed header)", [&] { return LeaveUnplayedJournal(dated); },
         Told::Nothing, u"がありますが、このファイルを変えるものは何も記録されていません"_s, false},
        {"a damaged copy beside a journal SQLite never plays",
         [&] { return LeaveUnplayedJournal(dated) && damage(); }, Told::Damaged, damaged, false},
        {"a damaged copy beside another program's hot journal",
         [&] {
             return MakeSqliteFile(foreign, "CREATE TABLE \"Notes\" (\"text\" TEXT);") &&
                    LeaveHotJournal(foreign) && QFile::rename(foreign + u"-journal"_s, datedJournal) &&
                    damage();
         },
         Told::Damaged, damaged, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& path :
             {db.path(), dated, foreign, older, InFolder(u"moved/KM20250401120000.mdb-journal"_s)})
            QFile::remove(path);
        for (const QString& name : QDir(db.folder()).entryList({u"*-journal*"_s}, QDir::Files | QDir::Hidden))
            QFile::remove(InFolder(name));
        ASSERT_TRUE(QFile::copy(pristine, dated));
        ASSERT_TRUE(QFile::copy(newBooks, older));
        ASSERT_TRUE(c.leave());
        const QByteArray copy = Bytes(dated);
        const QByteArray journal = Bytes(datedJournal);
        const QStringList entries =
            QDir(db.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        const Mdl_ImportExport::Recovery found = Recover(db.path(), c.chosen ? dated : QString());
        // The file and its journal are as they were, and no copy of the try is left.
        EXPECT_EQ(Bytes(dated), copy);
        EXPECT_EQ(Bytes(datedJournal), journal);
        QStringList after =
            QDir(db.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        after.removeAll(u"KM.mdb"_s);
        EXPECT_EQ(after, entries);
        if (c.told == Told::Own) {
            // Offered, never taken without asking: the year and line items as played back.
            EXPECT_TRUE(asked);
            const auto* offered = Offered(dated);
            ASSERT_NE(offered, nullptr);
            EXPECT_EQ(offered->Journal, datedJournal);
            EXPECT_EQ(offered->FiscalYear, 2024);
            EXPECT_EQ(offered->LineItems, 10);
            const QString described = Mdl_ImportExport::DescribeCandidate(*offered);
            EXPECT_TRUE(described.startsWith(
                u"「KM20250401120000.mdb」以前のデータを、横にある途中で終わった保存の記録"
                "「KM20250401120000.mdb-journal」で\n保存の前の状態に戻したもの（最終更新 "_s))
                << described.toStdString();
            EXPECT_TRUE(described.endsWith(
                u"、戻したあと 2024年度、明細 10件）\n「KM20250401120000.mdb」と"
                "「KM20250401120000.mdb-journal」は変えずに、戻したコピーを会計ファイルにします。"_s))
                << described.toStdString();
            EXPECT_EQ(found.Recovered, c.chosen) << found.Message.toStdString();
            if (!c.chosen) {
                // Not chosen: the stop describes the file without promising anything, and says
                // to copy the journal too, the copy alone holding part of the unfinished save.
                EXPECT_EQ(found.Message.indexOf(u"戻したコピーを会計ファイルにします"_s), -1)
                    << found.Message.toStdString();
                EXPECT_NE(found.Message.indexOf(
                              u"「KM20250401120000.mdb」を保存の前の状態に戻したものを使うときは、"
                              "「KM20250401120000.mdb」を「KM.mdb」、「KM20250401120000.mdb-journal」を"
                              "「KM.mdb-journal」という名前でコピーしてから、もう一度起動してください。"
                              "起動するときに、保存の前の状態に戻します。「KM20250401120000.mdb」だけを"
                              "コピーすると、途中で終わった保存の一部が書き込まれたままになり、壊れていて開け"
                              "ないか、"
                              "正しくないデータが開きます。"_s),
                          -1)
                    << found.Message.toStdString();
                EXPECT_NE(found.Message.indexOf(u"\nほかのファイルを使うときは、そのファイルを「KM.mdb」"_s),
                          -1)
                    << found.Message.toStdString();
                // The advice followed: the books open as they were before the save.
                ASSERT_TRUE(QFile::copy(dated, db.path()));
                ASSERT_TRUE(QFile::copy(datedJournal, db.path() + u"-journal"_s));
                const Mdl_ImportExport::Recovery next = Recover(db.path());
                EXPECT_FALSE(next.Stop) << next.Message.toStdString();
                EXPECT_EQ(Snapshot(db.path()), oldRows);
                EXPECT_EQ(IntegrityCheck(db.path()), u"ok"_s);
                EXPECT_EQ(FillerRewritten(db.path()), 0);
                EXPECT_FALSE(QFileInfo::exists(db.path() + u"-journal"_s));
                continue;
            }
            EXPECT_NE(
                found.Message.indexOf(
                    u"以前のデータ「KM20250401120000.mdb」を、途中で終わった保存の記録"
                    "「KM20250401120000.mdb-journal」で保存の前の状態に戻して、会計ファイルとして開きます。"
                    "「KM20250401120000.mdb」と「KM20250401120000.mdb-journal」は、元のまま残っています。"_s),
                -1)
                << found.Message.toStdString();
            EXPECT_EQ(Snapshot(db.path()), oldRows);
            EXPECT_EQ(IntegrityCheck(db.path()), u"ok"_s);
            EXPECT_EQ(FillerRewritten(db.path()), 0);
            EXPECT_NE(Inode(dated), Inode(db.path()));
            continue;
        }
        // Stopped before anything changed, naming the copy and its journal, with only the
        // route that fits.
        EXPECT_FALSE(found.Recovered);
        EXPECT_FALSE(asked);
        EXPECT_NE(found.Message.indexOf(
                      u"起動を中止しました。\n・「KM20250401120000.mdb」：途中で終わった保存の記録"
                      "「KM20250401120000.mdb-journal」"_s +
                      c.why + u"。\nファイルはどれも変更していません。"_s),
                  -1)
            << found.Message.toStdString();
        EXPECT_EQ(found.Message.indexOf(bothRoutes) != -1, c.told == Told::Unknown)
            << found.Message.toStdString();
        EXPECT_EQ(found.Message.endsWith(moveRoute), c.told == Told::Another || c.told == Told::Nothing)
            << found.Message.toStdString();
        EXPECT_EQ(found.Message.endsWith(damagedRoute), c.told == Told::Damaged)
            << found.Message.toStdString();
        EXPECT_FALSE(QFileInfo::exists(db.path()));
        if (c.told == Told::Unknown) continue;
        if (c.told == Told::Damaged) {
            // The advice followed: both moved, start-up goes on with the other year.
            ASSERT_TRUE(QFile::rename(dated, InFolder(u"moved/KM20250401120000.mdb"_s)));
            ASSERT_TRUE(QFile::rename(datedJournal, InFolder(u"moved/KM20250401120000.mdb-journal"_s)));
            const Mdl_ImportExport::Recovery next = Recover(db.path());
            EXPECT_TRUE(next.Recovered) << next.Message.toStdString();
            EXPECT_EQ(Snapshot(db.path()), newRows);
            EXPECT_EQ(Bytes(InFolder(u"moved/KM20250401120000.mdb"_s)), copy);
            QFile::remove(InFolder(u"moved/KM20250401120000.mdb"_s));
            continue;
        }
        // The advice followed: the journal moved to another folder, the copy opens as it is.
        ASSERT_TRUE(QFile::rename(datedJournal, InFolder(u"moved/KM20250401120000.mdb-journal"_s)));
        const Mdl_ImportExport::Recovery next = Recover(db.path(), dated);
        EXPECT_TRUE(next.Recovered) << next.Message.toStdString();
        EXPECT_EQ(Snapshot(db.path()), oldRows);
        EXPECT_EQ(IntegrityCheck(db.path()), u"ok"_s);
        EXPECT_EQ(Bytes(dated), copy);
    }
}

TEST_F(RecoveryTest, ALinkedCopyWithAJournalByTheFileItLeadsToNamesThatFolder) {
    // The newest dated copy is a link to books in another folder, with a save of them cut short
    // there: whose the journal is cannot be told through the link. The stop names the journal
    // with its folder, and the route that moves it says where it lies; followed, the copy opens.
    const QString elsewhere = InFolder(u"elsewhere"_s);
    const QString real = elsewhere + u"/real.mdb"_s;
    const QString newest = InFolder(u"KM20260401090000.mdb"_s);
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QDir().mkpath(InFolder(u"moved"_s)));
    ASSERT_TRUE(QFile::rename(db.path(), real));
    ASSERT_TRUE(QFile::copy(newBooks, dated));
    ASSERT_TRUE(LeaveHotJournal(real));
    ASSERT_TRUE(QFile::link(real, newest));
    const QByteArray bytes = Bytes(real);
    const QByteArray journal = Bytes(real + u"-journal"_s);
    const QStringList entries = Listing();

    const Mdl_ImportExport::Recovery found = Recover(db.path());
    EXPECT_FALSE(found.Recovered);
    EXPECT_NE(
        found.Message.indexOf(u"・「KM20260401090000.mdb」：途中で終わった保存の記録「real.mdb-journal」"
                              "（リンク先のフォルダー（%1）の中）があります。\n"
                              "ファイルはどれも変更していません。"_s.arg(elsewhere)),
        -1)
        << found.Message.toStdString();
    EXPECT_NE(found.Message.indexOf(u"そうでなければ、ファイルの横（リンクのときはリンク先の横）にあるものを"
                                    "別のフォルダーに移してから、もう一度起動してください。"_s),
              -1)
        << found.Message.toStdString();
    EXPECT_EQ(Listing(), entries);
    EXPECT_EQ(Bytes(real), bytes);
    EXPECT_EQ(Bytes(real + u"-journal"_s), journal);

    // The first route followed: the file and its journal copied under the books' names, the
    // save is undone as the books open.
    ASSERT_TRUE(QFile::copy(newest, db.path()));
    ASSERT_TRUE(QFile::copy(real + u"-journal"_s, db.path() + u"-journal"_s));
    const Mdl_ImportExport::Recovery next = Recover(db.path());
    EXPECT_FALSE(next.Stop) << next.Message.toStdString();
    sqlite3* books = nullptr; // opened as the program opens them: for writing
    ASSERT_EQ(
        sqlite3_open_v2(QFile::encodeName(db.path()).constData(), &books, SQLITE_OPEN_READWRITE, nullptr),
        SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(books, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close_v2(books);
    EXPECT_EQ(IntegrityCheck(db.path()), u"ok"_s);
    EXPECT_EQ(FillerRewritten(db.path()), 0);
    EXPECT_EQ(Snapshot(db.path()), oldRows);
    EXPECT_EQ(Bytes(real), bytes);

    // The second route followed: the journal moved from beside the file the link leads to; the
    // copy opens as it is, as the stop warned, with part of the save in it.
    ASSERT_TRUE(QFile::remove(db.path()));
    ASSERT_TRUE(QFile::rename(real + u"-journal"_s, InFolder(u"moved/real.mdb-journal"_s)));
    const Mdl_ImportExport::Recovery moved = Recover(db.path(), newest);
    EXPECT_TRUE(moved.Recovered) << moved.Message.toStdString();
    EXPECT_EQ(Bytes(real), bytes);
}

TEST_F(RecoveryTest, AFileChangedWhileTheUserChoseIsNotPutBack) {
    // The choice window stays open as long as the user likes; the file chosen may be written to
    // meanwhile, or its folder may stop taking files. What is put back is only ever what was
    // looked at, and a folder that fails says so, not that the file changed.
    const QString datedJournal = dated + u"-journal"_s;
    const QString older = InFolder(u"KM20240401120000.mdb"_s);
    ASSERT_TRUE(QFile::rename(db.path(), dated));
    ASSERT_TRUE(QFile::copy(newBooks, older));
    const QString pristine = InFolder(u"pristine.mdb"_s);
    ASSERT_TRUE(QFile::copy(dated, pristine));
    const QString changedText = u"このファイルは、確認したあとに変更されています。"_s;
    std::optional<ReadOnlyMount> readOnly;
    const struct {
        const char* name;
        std::function<bool()> before; // before the look
        std::function<bool()> meanwhile;
        QString told;                 // after the file that could not be put back
        std::function<void()> advice; // what the stop says to do, done; none: nothing to do
    } cases[] = {
        {"a copy that gets a journal",
         [] { return true; },
         [&] { return LeaveUnplayedJournal(dated); },
         changedText,
         {}},
        {"a copy that is removed",
         [] { return true; },
         [&] { return QFile::remove(dated); },
         changedText,
         {}},
        {"a copy whose own journal is written to",
         [&] { return LeaveHotJournal(dated); },
         [&] {
             QFile file(datedJournal);
             return file.open(QIODevice::Append) && file.write(QByteArray(512, '\0')) == 512;
         },
         changedText,
         {}},
        {"a copy whose folder turns read-only", [] { return true; },
         [&] {
             readOnly.emplace(db.folder());
             return readOnly->isMounted();
         },
         u"フォルダー（%1）に会計ファイルを作れません。このフォルダーには書き込めません"
         "（読み取り専用か、書き込みが許可されていません）。書き込めるようにしてから、もう一度起動してください。"_s
             .arg(db.folder()),
         [&] { readOnly.reset(); }},
        {"a copy with its own journal whose folder turns read-only", [&] { return LeaveHotJournal(dated); },
         [&] {
             readOnly.emplace(db.folder());
             return readOnly->isMounted();
         },
         u"フォルダー（%1）に確かめるためのコピーを作れません。このフォルダーには書き込めません"
         "（読み取り専用か、書き込みが許可されていません）。書き込めるようにしてから、もう一度起動してください。"_s
             .arg(db.folder()),
         [&] { readOnly.reset(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(db.path());
        QFile::remove(dated);
        QFile::remove(datedJournal);
        ASSERT_TRUE(QFile::copy(pristine, dated));
        ASSERT_TRUE(c.before());
        const QStringList entries =
            QDir(db.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        bool changed = false;
        const Mdl_ImportExport::Recovery found = Mdl_ImportExport::RecoverDatabaseFile(
            Mdl_Misc::Resolve(db.path()), [&](const QString&, const auto& candidates) {
                changed = c.meanwhile();
                for (qsizetype i = 0; i < candidates.size(); ++i)
                    if (candidates[i].Path == dated) return int(i);
                return -1;
            });
        if (!changed && readOnly) KM_SKIP_OR_FAIL(readOnly->why().toStdString());
        ASSERT_TRUE(changed);
        EXPECT_FALSE(found.Recovered);
        EXPECT_NE(found.Message.indexOf(u"「KM20250401120000.mdb」を会計ファイルとして戻せませんでした。"_s +
                                        c.told + u"\nファイルはどれも変更していません。"_s),
                  -1)
            << found.Message.toStdString();
        EXPECT_FALSE(QFileInfo::exists(db.path()));
        if (!c.advice) continue;
        // Nothing was changed, and the advice followed, the file chosen opens.
        c.advice();
        EXPECT_EQ(QDir(db.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  entries);
        const Mdl_ImportExport::Recovery next = Recover(db.path(), dated);
        EXPECT_TRUE(next.Recovered) << next.Message.toStdString();
        EXPECT_EQ(Snapshot(db.path()), oldRows);
        EXPECT_EQ(IntegrityCheck(db.path()), u"ok"_s);
    }
}

TEST_F(RecoveryTest, AJournalNameBesideTheOnlyCompleteCopyThatCannotBeSetAsideStopsStartUpNamingIt) {
    // In a folder the user the program runs as cannot write to, nothing can be renamed: what
    // stands at the copy's journal name can be neither set aside nor left where the copy is
    // read, and a damaged work file passed over cannot take its kept name.
    ASSERT_TRUE(QFile::rename(db.path(), dated));
    const QString report = u"/tmp/km-recovery-report-%1.txt"_s.arg(::getpid());
    const struct {
        const char* name;
        std::function<bool()> leave;
        QString told; // what the message says; a line on a file: nothing else was changed
    } cases[] = {
        {"a folder at the copy's journal name", [&] { return QDir().mkpath(dated + u"-journal"_s); },
         u"・「KM20250401120000.mdb」：「KM20250401120000.mdb-journal」という名前のフォルダーを"
         "別の名前にできません。"_s},
        {"a link at the copy's journal name",
         [&] { return QFile::link(InFolder(u"gone.mdb"_s), dated + u"-journal"_s); },
         u"・「KM20250401120000.mdb」：「KM20250401120000.mdb-journal」という名前の"_s},
        {"a damaged work file passed over",
         [&] { return MakeSqliteFile(WorkPath(), "CREATE TABLE \"Notes\" (\"text\" TEXT);"); },
         u"「Temp.mdb」は出納帳・科目の最上位・会員の最上位のどれかがありません。このファイルは使わず、"
         "別の名前にできませんでした。このフォルダーには書き込めません（読み取り専用か、書き込みが許可されて"
         "いません）。次のリストアまたは新規会計年度で消えるため、別の場所にコピーしてください。"_s},
        // A journal of the copy's own cannot be tried: the cause is named, and what mends it.
        {"a hot journal of the copy's own where no copy to try it on can be made",
         [&] { return LeaveHotJournal(dated); },
         u"がありますが、このファイルのものかを確かめられません。フォルダー（%1）に確かめるためのコピーを"
         "作れません。このフォルダーには書き込めません（読み取り専用か、書き込みが許可されていません）。"
         "書き込めるようにしてから、もう一度起動してください。\nファイルはどれも変更していません。"_s.arg(
             db.folder())},
        {"a hot journal of the copy's own that cannot be read",
         [&] {
             return QFile::remove(dated) && QFile::copy(newBooks, dated) && LeaveHotJournal(dated) &&
                    ::chmod(QFile::encodeName(dated + u"-journal"_s).constData(), 0) == 0;
         },
         u"がありますが、このファイルのものかを確かめられません。「KM20250401120000.mdb-journal」を読めません"
         "（読み取りが許可されていません）。「KM20250401120000.mdb-journal」を"
         "読めるようにしてから、もう一度起動してください。\nファイルはどれも変更していません。"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(::chmod(QFile::encodeName(db.folder()).constData(), 0755), 0);
        QFile::remove(WorkPath());
        QFile::remove(dated + u"-journal"_s);
        QDir(dated + u"-journal"_s).removeRecursively();
        ASSERT_TRUE(c.leave());
        const QByteArray copy = Bytes(dated);
        const QStringList entries =
            QDir(db.folder()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        ASSERT_TRUE(UnprivilegedChild::GiveFolder(db.folder()));
        ASSERT_EQ(::chmod(QFile::encodeName(db.folder()).constData(), 0555), 0);
        const int result = UnprivilegedChild::Run([&] {
            const Mdl_ImportExport::Recovery found =
                Mdl_ImportExport::RecoverDatabaseFile(Mdl_Misc::Resolve(db.path()), {});
            QFile out(report);
            if (!out.open(QIODevice::WriteOnly)) return 10;
            out.write(QByteArray::number(found.Recovered) + '\n' + found.Message.toUtf8());
            return 0;
        });
        ASSERT_EQ(::chmod(QFile::encodeName(db.folder()).constData(), 0755), 0);
        ASSERT_EQ(result, 0);
        const QString told = QString::fromUtf8(Bytes(report));
        QFile::remove(report);
        EXPECT_TRUE(told.startsWith(u"0\n"_s)) << told.toStdString();
        EXPECT_NE(told.indexOf(c.told), -1) << told.toStdString();
        if (c.told.startsWith(u"・"_s)) {
            EXPECT_NE(told.indexOf(u"ファイルはどれも変更していません。"_s), -1) << told.toStdString();
        }
        EXPECT_EQ(Bytes(dated), copy);
        EXPECT_EQ(QDir(db.folder()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                  entries);
    }
}

TEST_F(RecoveryTest, APipeOrALinkThatLeadsNowhereAtADatedNameIsNoCopy) {
    // Opened, a pipe would stop start-up for ever; neither holds any books.
    ASSERT_TRUE(QFile::rename(db.path(), dated));
    ASSERT_EQ(::mkfifo(QFile::encodeName(InFolder(u"KM20250402120000.mdb"_s)).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link(InFolder(u"gone.mdb"_s), InFolder(u"KM20250403120000.mdb"_s)));
    const Mdl_ImportExport::Recovery found = Recover(db.path());
    EXPECT_EQ(last.What, Finding::Take);
    EXPECT_TRUE(last.Passed.isEmpty());
    EXPECT_TRUE(found.Recovered) << found.Message.toStdString();
    EXPECT_EQ(Snapshot(db.path()), oldRows);
}

TEST_F(RecoveryTest, AHeldCandidateStopsTheLookAndChangesNothing) {
    // The newest dated books held by another program; an older year lies beside them.
    const QString older = InFolder(u"KM20240401120000.mdb"_s);
    ASSERT_TRUE(QFile::copy(newBooks, older));
    ASSERT_TRUE(QFile::rename(db.path(), dated));
    ASSERT_TRUE(QFile::copy(newBooks, InFolder(u"other.mdb"_s)));
    const struct {
        const char* name;
        QString held;
    } cases[] = {
        {"the newest dated copy under flock", dated},
        {"the newest dated copy in BEGIN EXCLUSIVE", dated},
        {"the work file under flock", WorkPath()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(WorkPath());
        if (c.held == WorkPath()) {
            ASSERT_TRUE(QFile::copy(newBooks, WorkPath()));
        }
        const QByteArray before = Bytes(c.held);
        const QStringList entries = QDir(db.folder()).entryList(QDir::Files);
        std::optional<FileHolder> flocked;
        std::optional<ExclusiveLock> exclusive;
        if (QByteArray(c.name).contains("EXCLUSIVE")) {
            exclusive.emplace(c.held);
            ASSERT_TRUE(exclusive->holds());
        } else {
            flocked.emplace(c.held);
            ASSERT_TRUE(flocked->holds());
        }

        const Mdl_ImportExport::Recovery found = Recover(db.path());
        EXPECT_EQ(last.What, Finding::InUse);
        EXPECT_EQ(last.HeldPath, c.held);
        EXPECT_FALSE(found.Recovered);
        const QString text = Mdl_ImportExport::HeldFileText(db.path(), last.HeldPath);
        EXPECT_NE(text.indexOf(u"「%1」を他のプログラムが使用しているため、起動できません。"_s.arg(
                      QFileInfo(c.held).fileName())),
                  -1)
            << text.toStdString();
        EXPECT_FALSE(QFileInfo::exists(db.path()));
        EXPECT_EQ(QDir(db.folder()).entryList(QDir::Files), entries);
        flocked.reset();
        exclusive.reset();
        EXPECT_EQ(Bytes(c.held), before);
    }
}

TEST_F(RecoveryTest, ACandidateTheUserCannotReadIsNamedAsUnreadableNotAsHeld) {
    // No program holds a file the user the program runs as may not read (its own at mode 000,
    // or another user's at 0600): start-up stops naming it as unreadable, changes nothing, and
    // once the file is made readable, as the stop says, it opens.
    const QString older = InFolder(u"KM20240401120000.mdb"_s);
    ASSERT_TRUE(QFile::rename(db.path(), dated));
    const struct {
        const char* name;
        QString file;
        uid_t owner;
        mode_t mode;
    } cases[] = {
        {"the newest dated copy at mode 000", dated, UnprivilegedChild::kNobody, 0},
        {"the newest dated copy another user's at 0600", dated, 0, 0600},
        {"the work file another user's at 0600", WorkPath(), 0, 0600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& path : {db.path(), WorkPath(), older})
            QFile::remove(path);
        ASSERT_TRUE(QFile::copy(newBooks, older));
        if (c.file == WorkPath()) {
            ASSERT_TRUE(QFile::copy(newBooks, WorkPath()));
        }
        const QString name = QFileInfo(c.file).fileName();
        ASSERT_TRUE(UnprivilegedChild::GiveFolder(db.folder()));
        const QByteArray file = QFile::encodeName(c.file);
        ASSERT_EQ(::chown(file.constData(), c.owner, c.owner), 0);
        ASSERT_EQ(::chmod(file.constData(), c.mode), 0);
        const QByteArray bytes = Bytes(c.file);
        const QStringList entries =
            QDir(db.folder())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);

        const QString told = StartUpUnprivileged(c.file);
        EXPECT_TRUE(told.startsWith(u"0\n"_s)) << told.toStdString();
        EXPECT_NE(told.indexOf(
                      u"「%1」を読めません（読み取りが許可されていません）。このファイルが会計データの"
                      "代わりとなるかもしれないため、起動を中止しました。ファイルはどれも変更していません。"
                      "\n「%1」を読めるようにしてから、もう一度起動してください。"_s.arg(name)),
                  -1)
            << told.toStdString();
        EXPECT_EQ(told.indexOf(u"他のプログラム"_s), -1) << told.toStdString();
        EXPECT_EQ(QDir(db.folder())
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  entries);
        EXPECT_EQ(Bytes(c.file), bytes);

        // The advice followed, by the file's owner: the file opens as books the user may write
        // (another user's work file is copied, not renamed, and goes as a copied one does).
        ASSERT_EQ(::chmod(file.constData(), 0644), 0);
        const QString next = StartUpUnprivileged(c.file);
        EXPECT_TRUE(next.startsWith(u"1\n"_s)) << next.toStdString();
        EXPECT_EQ(Snapshot(db.path()), Snapshot(c.file == WorkPath() ? older : dated));
        const QByteArray books = QFile::encodeName(db.path());
        EXPECT_EQ(UnprivilegedChild::Run([&] { return ::access(books.constData(), W_OK) == 0 ? 0 : 1; }), 0);
        if (c.file == WorkPath()) {
            EXPECT_FALSE(Mdl_Misc::IsAnythingAt(WorkPath()));
        }
    }
}

TEST_F(RecoveryTest, AFileBehindALinkTheUserCannotFollowIsNamedAsUnreadableNotTakenForAbsent) {
    // A link into a folder the user may not enter may lead to the newest books: neither an older
    // year nor new empty books take their place. Start-up stops naming the link as unreadable,
    // changes nothing, and once the folder is opened, as the stop says, the books behind the
    // link are copied into place (the link and its file stay; a work file's link goes).
    const QString barred = u"/tmp/km-barred-%1"_s.arg(::getpid());
    const QString target = barred + u"/hs-secret.mdb"_s;
    ASSERT_TRUE(QDir().mkpath(barred));
    ASSERT_TRUE(QFile::rename(db.path(), target));
    const QByteArray secret = Bytes(target);
    const QString older = InFolder(u"KM20250401090000.mdb"_s);
    const QString newest = InFolder(u"KM20260401090000.mdb"_s);
    const QString kept = InFolder(u"Temp20260401090000.mdb"_s);
    const struct {
        const char* name;
        QString link;
        bool olderBeside;
    } cases[] = {
        {"a dated copy beside an older year", newest, true},
        {"the only dated copy", newest, false},
        {"the work file beside an older year", WorkPath(), true},
        {"a kept work file beside an older year", kept, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& path : {db.path(), WorkPath(), older, newest, kept})
            QFile::remove(path);
        if (c.olderBeside) {
            ASSERT_TRUE(QFile::copy(newBooks, older));
        }
        ASSERT_TRUE(QFile::link(target, c.link));
        ASSERT_TRUE(UnprivilegedChild::GiveFolder(db.folder()));
        ASSERT_EQ(::chmod(QFile::encodeName(barred).constData(), 0700), 0);
        const QString name = QFileInfo(c.link).fileName();
        const QStringList entries = Listing();

        const QString told = StartUpUnprivileged(c.link);
        EXPECT_TRUE(told.startsWith(u"0\n"_s)) << told.toStdString();
        EXPECT_NE(
            told.indexOf(u"「%1」を読めません（リンク先「%2」の読み取りが許可されていません）。"
                         "このファイルが会計データの代わりとなるかもしれないため、起動を中止しました。"
                         "ファイルはどれも変更していません。"
                         "\n「%1」を読めるようにしてから、もう一度起動してください。"_s.arg(name, target)),
            -1)
            << told.toStdString();
        EXPECT_EQ(Listing(), entries);
        EXPECT_EQ(Bytes(target), secret);

        // The advice followed: the books behind the link are put in place as a copy of their own.
        ASSERT_EQ(::chmod(QFile::encodeName(barred).constData(), 0755), 0);
        const QString next = StartUpUnprivileged(c.link);
        EXPECT_TRUE(next.startsWith(u"1\n"_s)) << next.toStdString();
        EXPECT_EQ(Snapshot(db.path()), oldRows);
        EXPECT_FALSE(QFileInfo(db.path()).isSymLink());
        EXPECT_EQ(QFileInfo(c.link).isSymLink(), c.link != WorkPath());
        EXPECT_EQ(Bytes(target), secret);
    }
    QDir(barred).removeRecursively();
}

TEST_F(RecoveryTest, AFolderTheUserCannotListStopsStartUpNamingItAndChangesNothing) {
    // The program's folder another user's, which the user may enter and write but not list:
    // the dated copies in it cannot be found, so no new empty books may take their place.
    // Start-up stops naming the folder; made readable, as the stop says, the copy opens.
    ASSERT_TRUE(QFile::rename(db.path(), dated));
    const struct {
        const char* name;
        bool workFile;
    } cases[] = {
        {"a dated copy inside", false},
        {"a dated copy and a work file inside", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(db.path());
        QFile::remove(WorkPath());
        if (c.workFile) {
            ASSERT_TRUE(QFile::copy(newBooks, WorkPath()));
        }
        ASSERT_TRUE(UnprivilegedChild::GiveFolder(db.folder()));
        const QByteArray folder = QFile::encodeName(db.folder());
        ASSERT_EQ(::chown(folder.constData(), 0, 0), 0);
        ASSERT_EQ(::chmod(folder.constData(), 0333), 0);
        const QStringList entries = Listing();
        const QByteArray bytes = Bytes(dated);

        const QString told = StartUpUnprivileged(dated);
        EXPECT_TRUE(told.startsWith(u"0\n"_s)) << told.toStdString();
        EXPECT_NE(
            told.indexOf(u"会計ファイル（%1）が見つかりません。\nフォルダー（%2）の中を読めないため"
                         "（読み取りが許可されていません）、以前のデータが残っているかを確かめられません。"
                         "起動を中止しました。ファイルはどれも変更していません。\n"
                         "フォルダー（%2）の中を読めるようにしてから、もう一度起動してください。"_s.arg(
                             QFileInfo(db.path()).fileName(), db.folder())),
            -1)
            << told.toStdString();
        EXPECT_EQ(Listing(), entries);
        EXPECT_EQ(Bytes(dated), bytes);

        // The advice followed: the folder readable, the copy (or the user's choice) opens.
        ASSERT_EQ(::chmod(folder.constData(), 0777), 0);
        const QString next = StartUpUnprivileged(dated);
        EXPECT_TRUE(next.startsWith(u"1\n"_s)) << next.toStdString();
        EXPECT_EQ(Snapshot(db.path()), oldRows);
        ASSERT_EQ(::chmod(folder.constData(), 0755), 0);
    }
}

TEST_F(RecoveryTest, ACompleteWorkFileBesideACompleteDatedCopyIsTheUsersChoice) {
    // Whatever the times say: a file's write time against a dated name's stamp cannot tell which
    // is the books after a clock set back, a zone change, a stamp in the future or a copy.
    const QDateTime stamp(QDate(2025, 4, 1), QTime(12, 0, 0)); // the time in the dated name
    const QString future = InFolder(u"KM20991231235959.mdb"_s);
    const struct {
        const char* name;
        QString datedName;     // the dated copy of the old books
        QDateTime workWritten; // the work file's last write (invalid: as copied, now)
        int chosen;            // 0 the work file, 1 the dated copy
    } cases[] = {
        {"written before the stamp (the cut-short rename of an earlier version)", dated, stamp.addSecs(-30),
         0},
        {"written in the second of the stamp", dated, stamp.addMSecs(800), 1},
        {"written after the stamp (a refused build)", dated, stamp.addSecs(1), 1},
        {"clock set back: written after the rename, stamped earlier", dated, stamp.addSecs(-3600), 1},
        {"time zone changed by nine hours", dated, stamp.addSecs(9 * 3600), 0},
        {"a dated name stamped in the future", future, stamp, 0},
        {"cp -r: every file with the time of the copy", dated, QDateTime(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& path : {db.path(), WorkPath(), dated, future})
            QFile::remove(path);
        RemoveKeptWorkFiles();
        ASSERT_TRUE(QFile::copy(newBooks, WorkPath()));
        if (c.workWritten.isValid()) SetModified(WorkPath(), c.workWritten);
        ASSERT_TRUE(QFile::copy(oldBooks, c.datedName));
        const QByteArray datedBytes = Bytes(c.datedName);

        const Mdl_ImportExport::Recovery found = Recover(db.path(), c.chosen == 0 ? WorkPath() : c.datedName);
        ASSERT_EQ(last.What, Finding::Choose);
        ASSERT_EQ(last.Candidates.size(), 2);
        EXPECT_GE(last.Candidates[0].LastWritten, last.Candidates[1].LastWritten); // newest first
        const auto* work = Offered(WorkPath());
        ASSERT_NE(work, nullptr);
        EXPECT_EQ(work->What, Mdl_ImportExport::BooksCandidate::Kind::WorkFile);
        EXPECT_EQ(work->LineItems, 0);
        const auto* datedCopy = Offered(c.datedName);
        ASSERT_NE(datedCopy, nullptr);
        EXPECT_EQ(datedCopy->What, Mdl_ImportExport::BooksCandidate::Kind::DatedCopy);
        EXPECT_EQ(datedCopy->FiscalYear, 2024);
        EXPECT_EQ(datedCopy->LineItems, 10);
        EXPECT_TRUE(found.Recovered);
        EXPECT_EQ(Snapshot(db.path()), c.chosen == 0 ? newRows : oldRows);
        EXPECT_EQ(IntegrityCheck(db.path()), u"ok"_s);
        // A work file taken is moved; one not chosen keeps its books under a name of its own.
        EXPECT_FALSE(QFileInfo::exists(WorkPath()));
        ASSERT_EQ(KeptWorkFiles().size(), c.chosen == 1 ? 1 : 0);
        if (c.chosen == 1) {
            EXPECT_EQ(Snapshot(InFolder(KeptWorkFiles().first())), newRows);
            EXPECT_NE(found.Message.indexOf(
                          u"選ばなかった入れ替え先のデータ「Temp.mdb」は「%1」という名前で残しました。"_s.arg(
                              KeptWorkFiles().first())),
                      -1)
                << found.Message.toStdString();
        }
        EXPECT_EQ(Bytes(c.datedName), datedBytes);
        EXPECT_NE(Inode(c.datedName), Inode(db.path())); // a copy: the dated snapshot stays as it is
    }
}

TEST_F(RecoveryTest, PutsTheNewestCompleteDatedFileBack) {
    ASSERT_TRUE(QFile::rename(db.path(), dated));
    // Without a work file that opens, the newest dated books that do.
    QFile work(WorkPath());
    ASSERT_TRUE(work.open(QIODevice::WriteOnly));
    work.write("half a database");
    work.close();
    QFile newer(InFolder(u"KM20250402120000.mdb"_s));
    ASSERT_TRUE(newer.open(QIODevice::WriteOnly));
    newer.write("no database");
    newer.close();
    SetModified(WorkPath(), QDateTime(QDate(2025, 4, 1), QTime(11, 0)));
    const Mdl_ImportExport::Recovery found =
        Mdl_ImportExport::RecoverDatabaseFile(Mdl_Misc::Resolve(db.path()));
    EXPECT_TRUE(found.Recovered);
    EXPECT_NE(found.Message.indexOf(u"以前のデータ「KM20250401120000.mdb」を会計ファイルとして開きます。"_s),
              -1)
        << found.Message.toStdString();
    // The newer files passed over are named with the reason; the work file takes a dated name
    // of its own, which the next replacement does not delete.
    EXPECT_NE(found.Message.indexOf(
                  u"「KM20250402120000.mdb」は壊れています。このファイルは使わず、そのまま残しました。"_s),
              -1)
        << found.Message.toStdString();
    const QStringList kept = KeptWorkFiles();
    ASSERT_EQ(kept.size(), 1);
    EXPECT_NE(
        found.Message.indexOf(
            u"「Temp.mdb」は壊れています。このファイルは使わず、「%1」という名前に変えて残しました。"_s.arg(
                kept[0])),
        -1)
        << found.Message.toStdString();
    EXPECT_EQ(Snapshot(db.path()), oldRows);
    EXPECT_EQ(Snapshot(dated), oldRows);
    EXPECT_FALSE(QFileInfo::exists(WorkPath()));
    EXPECT_EQ(Bytes(InFolder(kept[0])), QByteArray("half a database"));
}

TEST_F(RecoveryTest, ADatabasePathThatIsALinkIsRecoveredWhereItLeads) {
    // KM.mdb links to the books in a shared folder, where the replacement keeps its dated files.
    const QString shared = InFolder(u"shared"_s);
    ASSERT_TRUE(QDir().mkpath(shared));
    const QString target = shared + u"/KM.mdb"_s;
    const QString sharedDated = shared + u"/KM20250401120000.mdb"_s;
    ASSERT_TRUE(QFile::rename(db.path(), sharedDated));
    ASSERT_TRUE(QFile::link(u"shared/KM.mdb"_s, db.path())); // relative, as users make them

    const Mdl_ImportExport::Recovery found =
        Mdl_ImportExport::RecoverDatabaseFile(Mdl_Misc::Resolve(db.path()));
    EXPECT_TRUE(found.Recovered);
    EXPECT_NE(found.Message.indexOf(u"以前のデータ「KM20250401120000.mdb」"_s), -1)
        << found.Message.toStdString();
    EXPECT_EQ(QFileInfo(db.path()).symLinkTarget(), target);
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    EXPECT_EQ(Snapshot(target), oldRows);
    EXPECT_EQ(Snapshot(sharedDated), oldRows);

    // A journal beside the link is none of the books' (SQLite keeps theirs beside the file the
    // link leads to); should the link ever give way to a file, it would be played into it.
    Write(db.path() + u"-journal"_s, QByteArray(512, '\1'));
    const Mdl_ImportExport::Recovery next =
        Mdl_ImportExport::RecoverDatabaseFile(Mdl_Misc::Resolve(db.path()));
    EXPECT_FALSE(next.Stop);
    EXPECT_NE(next.Message.indexOf(
                  u"途中で終わった保存の記録は、この会計ファイルには使わず「KM.mdb-journal.stale-"_s),
              -1)
        << next.Message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(db.path() + u"-journal"_s));
    EXPECT_EQ(Snapshot(target), oldRows);
}

TEST_F(RecoveryTest, TellsWhenNothingOpensAndIsSilentWhereNoReplacementRan) {
    // The database is there: nothing to do.
    Mdl_ImportExport::Recovery found = Mdl_ImportExport::RecoverDatabaseFile(Mdl_Misc::Resolve(db.path()));
    EXPECT_FALSE(found.Recovered);
    EXPECT_TRUE(found.Message.isEmpty());
    // No database and no dated file: a first start, silent.
    ASSERT_TRUE(QFile::rename(db.path(), InFolder(u"elsewhere.mdb"_s)));
    found = Mdl_ImportExport::RecoverDatabaseFile(Mdl_Misc::Resolve(db.path()));
    EXPECT_FALSE(found.Recovered);
    EXPECT_TRUE(found.Message.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(db.path()));
    // A dated file that does not open: nothing moved, and the user told.
    QFile file(dated);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no database");
    file.close();
    found = Mdl_ImportExport::RecoverDatabaseFile(Mdl_Misc::Resolve(db.path()));
    EXPECT_FALSE(found.Recovered);
    EXPECT_NE(found.Message.indexOf(u"新しい空の会計ファイルを作成します。"_s), -1)
        << found.Message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(db.path()));
    EXPECT_EQ(Bytes(dated), QByteArray("no database"));
}

} // namespace

namespace {

TEST_F(RecoveryTest, ARestoreKilledAtPutNewThenWorkedOnIsTheUsersChoiceWithTheLaterWorkShown) {
    // The dated name became a second name of the books, the restore's work file waited, and the
    // user went on working in KM.mdb; then KM.mdb was moved aside.
    ASSERT_EQ(::link(QFile::encodeName(db.path()).constData(), QFile::encodeName(dated).constData()), 0);
    ASSERT_EQ(Inode(dated), Inode(db.path()));
    {
        ado::Connection later;
        later.setConnectionString(u"Data Source="_s + db.path());
        later.open();
        later.execute(ado::Query(u"DELETE FROM \"LineItemTable\" WHERE \"Guid\" = ?"_s,
                                 {Value(K(SwapKeys::FirstLineItem))}));
        later.close();
    }
    const TableSnapshot laterRows = Snapshot(db.path());
    ASSERT_TRUE(QFile::rename(db.path(), InFolder(u"moved.mdb"_s)));

    for (const int chosen : {1, 0}) {
        SCOPED_TRACE(chosen == 1 ? "the dated copy chosen" : "the work file chosen");
        QFile::remove(db.path());
        RemoveKeptWorkFiles();
        ASSERT_TRUE(QFile::copy(newBooks, WorkPath()));
        SetModified(WorkPath(), QDateTime::currentDateTime().addSecs(-3600));
        const Mdl_ImportExport::Recovery found = Recover(db.path(), chosen == 1 ? dated : WorkPath());
        EXPECT_TRUE(asked);
        ASSERT_EQ(last.What, Finding::Choose);
        EXPECT_EQ(OfferedNames(), QStringList({u"KM20250401120000.mdb"_s, u"Temp.mdb"_s})); // newest first
        EXPECT_EQ(last.Candidates[0].LineItems, 9); // the later work shows
        EXPECT_GT(last.Candidates[0].LastWritten, last.Candidates[1].LastWritten);
        EXPECT_TRUE(found.Recovered);
        EXPECT_EQ(Snapshot(db.path()), chosen == 1 ? laterRows : newRows);
        EXPECT_EQ(IntegrityCheck(db.path()), u"ok"_s);
        EXPECT_EQ(Snapshot(dated), laterRows);
        EXPECT_NE(Inode(db.path()), Inode(dated));
    }
}

TEST_F(RecoveryTest, OnlyDatedNamesOfTheReplacementAreCandidatesAndSeveralAreTheUsersChoice) {
    // Written at the same moment, the candidates are offered newest stamp first, then highest
    // number; a single complete dated copy is taken without asking.
    ASSERT_TRUE(QFile::rename(db.path(), InFolder(u"old.mdb.keep"_s)));
    const QDateTime written(QDate(2025, 4, 2), QTime(9, 0));
    const struct {
        const char* name;
        QStringList oldNames; // files holding the old books
        QStringList newNames; // files holding the new books
        Finding finding;
        QStringList offered;   // the candidates in the order offered
        QStringList gone = {}; // half-made copies, removed once the books are put back
    } cases[] = {
        {"a second copy in the same second",
         {u"KM20250401120000.mdb"_s},
         {u"KM20250401120000-2.mdb"_s},
         Finding::Choose,
         {u"KM20250401120000-2.mdb"_s, u"KM20250401120000.mdb"_s}},
        {"numbers compare as numbers",
         {u"KM20250401120000-9.mdb"_s},
         {u"KM20250401120000-10.mdb"_s},
         Finding::Choose,
         {u"KM20250401120000-10.mdb"_s, u"KM20250401120000-9.mdb"_s}},
        {"the stamp before the number",
         {u"KM20250401120001.mdb"_s},
         {u"KM20250401120000-3.mdb"_s},
         Finding::Choose,
         {u"KM20250401120001.mdb"_s, u"KM20250401120000-3.mdb"_s}},
        {"a copy being made is no candidate",
         {u"KM20250401120000.mdb"_s},
         {},
         Finding::Take,
         {u"KM20250401120000.mdb"_s},
         {u"KM20250402120000.mdb.part"_s, u".KM20250402120000.mdb.0a1b2c3d.tmp"_s}},
        {"a work file being made is no candidate",
         {u"KM20250401120000.mdb"_s},
         {u"Temp.mdb.creating-4711"_s},
         Finding::Take,
         {u"KM20250401120000.mdb"_s}},
        {"other names are no candidates",
         {u"KM20250401120000.mdb"_s},
         {u"KM2025040112000.mdb"_s, u"KM20250401120000-0.mdb"_s, u"KM20250401120000-1.mdb"_s,
          u"KM20250401120000-x.mdb"_s, u"KM20250402120000.mdb-journal.stale-1"_s, u"Temp2025040212000.mdb"_s,
          u"Temp20250402120000-1.mdb"_s},
         Finding::Take,
         {u"KM20250401120000.mdb"_s}},
        {"a work file kept when another was chosen is offered too",
         {u"KM20250401120000.mdb"_s},
         {u"Temp20250402120000.mdb"_s},
         Finding::Choose,
         {u"Temp20250402120000.mdb"_s, u"KM20250401120000.mdb"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name : QDir(db.folder()).entryList(QDir::Files | QDir::Hidden))
            if (name.startsWith(u"KM"_s) || name.startsWith(u"Temp"_s) || name.startsWith(u".KM"_s))
                QFile::remove(InFolder(name));
        for (const QString& name : c.oldNames + c.newNames + c.gone) {
            ASSERT_TRUE(QFile::copy(c.oldNames.contains(name) ? oldBooks : newBooks, InFolder(name)));
            SetModified(InFolder(name), written);
        }

        // The first file offered is chosen.
        const Mdl_ImportExport::Recovery found = Recover(db.path(), InFolder(c.offered.first()));
        EXPECT_EQ(last.What, c.finding);
        EXPECT_EQ(asked, c.finding == Finding::Choose);
        EXPECT_EQ(OfferedNames(), c.offered);
        EXPECT_TRUE(found.Recovered);
        EXPECT_EQ(Snapshot(db.path()), c.oldNames.contains(c.offered.first()) ? oldRows : newRows);
        for (const QString& name : c.oldNames + c.newNames)
            EXPECT_TRUE(QFileInfo::exists(InFolder(name))) << name.toStdString();
        for (const QString& name : c.gone)
            EXPECT_FALSE(QFileInfo::exists(InFolder(name))) << name.toStdString();
    }
}

TEST_F(RecoveryTest, BooksOnAnotherFileSystemAreCopiedAcrossAndAFullDiskChangesNothing) {
    // KM.mdb links to a folder on another file system, where the dated copies lie; the work
    // file lies beside the link. A rename cannot cross: the file is copied, checked, then named.
    SmallDisk disk(2 * 1024 * 1024);
    if (!disk.isMounted()) KM_SKIP_OR_FAIL(disk.why().toStdString());
    const QString target = disk.filePath(u"KM.mdb"_s);
    const QString otherDated = disk.filePath(u"KM20250401120000.mdb"_s);
    ASSERT_TRUE(QFile::rename(db.path(), otherDated));
    ASSERT_TRUE(QFile::link(target, db.path()));
    for (const int chosen : {0, 1}) {
        SCOPED_TRACE(chosen == 0 ? "the work file chosen" : "the dated copy chosen");
        QFile::remove(target);
        QFile::remove(WorkPath());
        RemoveKeptWorkFiles();
        ASSERT_TRUE(QFile::copy(newBooks, WorkPath()));
        const QByteArray datedBytes = Bytes(otherDated);

        const Mdl_ImportExport::Recovery found = Recover(db.path(), chosen == 0 ? WorkPath() : otherDated);
        ASSERT_EQ(last.What, Finding::Choose);
        EXPECT_TRUE(found.Recovered) << found.Message.toStdString();
        EXPECT_EQ(QFileInfo(db.path()).symLinkTarget(), target);
        EXPECT_EQ(Snapshot(target), chosen == 0 ? newRows : oldRows);
        EXPECT_EQ(IntegrityCheck(target), u"ok"_s);
        EXPECT_FALSE(QFileInfo::exists(WorkPath())); // taken, or kept under a name of its own
        EXPECT_EQ(KeptWorkFiles().size(), chosen == 1 ? 1 : 0);
        EXPECT_EQ(Bytes(otherDated), datedBytes);
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList({u"KM.mdb"_s, u"KM20250401120000.mdb"_s}));
    }

    // No room for the copy: start-up stops, with nothing half made and every file as it was.
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(newBooks, WorkPath()) || QFileInfo::exists(WorkPath()));
    const QByteArray workBytes = Bytes(WorkPath());
    disk.fillLeaving(4096);
    const Mdl_ImportExport::Recovery found = Recover(db.path(), WorkPath());
    EXPECT_TRUE(found.Stop);
    EXPECT_FALSE(found.Recovered);
    EXPECT_NE(found.Message.indexOf(u"「Temp.mdb」を会計ファイルとして戻せませんでした。"_s), -1)
        << found.Message.toStdString();
    // The room to make is named, as the try of a journal names it: the next start makes the
    // same copy again.
    const QRegularExpressionMatch copyRoom =
        QRegularExpression(u"フォルダー（%1）に会計ファイルを作れません。ディスクの空き容量が足りません。"
                           "([\\d,]+) MB以上の空きを作ってから、もう一度起動してください。"_s.arg(
                               QRegularExpression::escape(disk.path())))
            .match(found.Message);
    ASSERT_TRUE(copyRoom.hasMatch()) << found.Message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({u"KM20250401120000.mdb"_s, u"filler"_s}));
    EXPECT_EQ(Bytes(WorkPath()), workBytes);
    EXPECT_EQ(IntegrityCheck(otherDated), u"ok"_s);
    // As much room as it names, and no more: the next start takes the file.
    ASSERT_TRUE(QFile::remove(disk.filePath(u"filler"_s)));
    disk.fillLeaving(RoomNamed(copyRoom));
    const Mdl_ImportExport::Recovery roomMade = Recover(db.path(), WorkPath());
    EXPECT_TRUE(roomMade.Recovered) << roomMade.Message.toStdString();
    EXPECT_EQ(Snapshot(target), newRows);
    EXPECT_EQ(IntegrityCheck(target), u"ok"_s);
    // The full disk again for the dated copy chosen below.
    ASSERT_TRUE(QFile::remove(target));
    ASSERT_TRUE(QFile::remove(disk.filePath(u"filler"_s)));
    ASSERT_TRUE(QFile::copy(newBooks, WorkPath()));
    disk.fillLeaving(4096);

    // The dated copy chosen on the full disk: the work file not chosen was kept under a name of
    // its own first, and the message says so rather than that nothing changed.
    const Mdl_ImportExport::Recovery stopped = Recover(db.path(), otherDated);
    EXPECT_TRUE(stopped.Stop);
    ASSERT_EQ(KeptWorkFiles().size(), 2);
    EXPECT_EQ(stopped.Message.indexOf(u"ファイルはどれも変更していません。"_s), -1)
        << stopped.Message.toStdString();
    EXPECT_NE(stopped.Message.indexOf(u"選ばなかった入れ替え先のデータ「Temp.mdb」は「Temp"_s), -1)
        << stopped.Message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target));

    // A save of the dated copy cut short, and no room to try its journal on copies: the stop
    // names the room needed, and once it is made the copy is offered as played back.
    ASSERT_TRUE(QFile::remove(disk.filePath(u"filler"_s)));
    QFile::remove(WorkPath());
    RemoveKeptWorkFiles();
    ASSERT_TRUE(LeaveHotJournal(otherDated));
    disk.fillLeaving(4096);
    const Mdl_ImportExport::Recovery noRoom = Recover(db.path());
    EXPECT_TRUE(noRoom.Stop);
    EXPECT_NE(noRoom.Message.indexOf(
                  u"がありますが、このファイルのものかを確かめられません。フォルダー（%1）に"
                  "確かめるためのコピーを作れません。ディスクの空き容量が足りません。"_s.arg(disk.path())),
              -1)
        << noRoom.Message.toStdString();
    const QRegularExpressionMatch room =
        QRegularExpression(u"([\\d,]+) MB以上の空きを作ってから、もう一度起動してください"_s)
            .match(noRoom.Message);
    ASSERT_TRUE(room.hasMatch()) << noRoom.Message.toStdString();
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({u"KM20250401120000.mdb"_s, u"KM20250401120000.mdb-journal"_s, u"filler"_s}));
    // As much room as it asks for, and no more: the copy is offered, and taken it is put in place.
    ASSERT_TRUE(QFile::remove(disk.filePath(u"filler"_s)));
    disk.fillLeaving(RoomNamed(room));
    const Mdl_ImportExport::Recovery taken = Recover(db.path(), otherDated);
    EXPECT_NE(Offered(otherDated), nullptr);
    EXPECT_TRUE(taken.Recovered) << taken.Message.toStdString();
    EXPECT_EQ(IntegrityCheck(target), u"ok"_s);

    // The disk fills while the user chooses, or has room for the copies tried but not for the
    // copy put in place: each stop names the room the try names, nothing is changed, and that
    // much room made, the copy chosen opens.
    const qint64 copySize = QFileInfo(otherDated).size();
    const qint64 journalSize = QFileInfo(otherDated + u"-journal"_s).size();
    ASSERT_GT(copySize, journalSize + 64 * 1024);
    const QString lead =
        u"「KM20250401120000.mdb」を会計ファイルとして戻せませんでした。フォルダー（%1）に"_s.arg(
            disk.path());
    const struct {
        const char* name;
        qint64 leftMeanwhile; // bytes left free while the user chooses
        QString told;         // after the lead
    } roomCases[] = {
        {"the disk fills while the user chooses", 4096,
         u"確かめるためのコピーを作れません。ディスクの空き容量が足りません。"_s},
        {"room for the copies tried and not for the copy put in place", copySize + journalSize + 16 * 1024,
         u"会計ファイルを作れません。ディスクの空き容量が足りません。"_s},
    };
    for (const auto& c : roomCases) {
        SCOPED_TRACE(c.name);
        QFile::remove(target);
        QFile::remove(disk.filePath(u"filler"_s));
        const QStringList entries = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        const Mdl_ImportExport::Recovery full = Mdl_ImportExport::RecoverDatabaseFile(
            Mdl_Misc::Resolve(db.path()), [&](const QString&, const auto& candidates) {
                disk.fillLeaving(c.leftMeanwhile);
                for (qsizetype i = 0; i < candidates.size(); ++i)
                    if (candidates[i].Path == otherDated) return int(i);
                return -1;
            });
        EXPECT_TRUE(full.Stop);
        EXPECT_EQ(full.Message.indexOf(u"確認したあとに変更されています"_s), -1)
            << full.Message.toStdString();
        EXPECT_NE(full.Message.indexOf(lead + c.told), -1) << full.Message.toStdString();
        const QRegularExpressionMatch asked =
            QRegularExpression(
                u"([\\d,]+) MB以上の空きを作ってから、もう一度起動してください。\nファイルはどれも変更していません。"_s)
                .match(full.Message);
        ASSERT_TRUE(asked.hasMatch()) << full.Message.toStdString();
        // The same room as the try asks for when it cannot make its copies.
        EXPECT_EQ(asked.captured(1), room.captured(1));
        QStringList after = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        after.removeAll(u"filler"_s);
        EXPECT_EQ(after, entries);
        ASSERT_TRUE(QFile::remove(disk.filePath(u"filler"_s)));
        disk.fillLeaving(RoomNamed(asked));
        const Mdl_ImportExport::Recovery next = Recover(db.path(), otherDated);
        EXPECT_TRUE(next.Recovered) << next.Message.toStdString();
        EXPECT_EQ(IntegrityCheck(target), u"ok"_s);
    }
}

TEST(RecoveryRoomTest, TheRoomToMakeIsSaidInWholeMegabytesNeverRoundedDown) {
    // A figure rounded to the nearest gigabyte ("1 GB") would leave the user short of room.
    constexpr qint64 megabyte = 1024 * 1024;
    const struct {
        qint64 bytes;
        const char* said;
    } cases[] = {
        {1500 * megabyte, "1,500 MB以上"},
        {1024 * megabyte, "1,024 MB以上"},
        {3 * megabyte, "3 MB以上"},
        {3 * megabyte + 1, "4 MB以上"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(Mdl_ImportExport::MakeRoomText(c.bytes),
                  QString::fromUtf8(c.said) + u"の空きを作ってから、もう一度起動してください。"_s);
    }
}

TEST_F(RecoveryTest, KilledAtAnyStepTheNextStartOpensWholeBooks) {
    // A stale journal at the database path and both books beside it, a folder at the dated
    // copy's journal name (or a save of the dated copy cut short, its journal beside it); the
    // user takes one.
    const QString journal = db.path() + u"-journal"_s;
    const QString datedJournal = dated + u"-journal"_s;
    ASSERT_TRUE(QFile::rename(db.path(), dated));
    const QString pristine = InFolder(u"pristine.mdb"_s);
    ASSERT_TRUE(QFile::copy(dated, pristine));
    const QString crashed = InFolder(u"crashed.mdb"_s);
    ASSERT_TRUE(QFile::copy(dated, crashed));
    ASSERT_TRUE(LeaveHotJournal(crashed));
    const QByteArray staleJournal = Bytes(crashed + u"-journal"_s);
    ASSERT_TRUE(QFile::remove(crashed) && QFile::remove(crashed + u"-journal"_s)); // moved aside
    auto reset = [&](bool cutShortSave) {
        for (const QString& name :
             QDir(db.folder()).entryList({u"KM.mdb*"_s, u".KM*"_s}, QDir::Files | QDir::Hidden))
            QFile::remove(InFolder(name));
        QFile::remove(WorkPath());
        RemoveKeptWorkFiles();
        QFile::remove(dated);
        for (const QString& name : QDir(db.folder())
                                       .entryList({u"KM20250401120000.mdb-journal*"_s},
                                                  QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot))
            ASSERT_TRUE(QFile::remove(InFolder(name)) || QDir(InFolder(name)).removeRecursively());
        ASSERT_TRUE(QFile::copy(pristine, dated));
        if (cutShortSave)
            ASSERT_TRUE(LeaveHotJournal(dated));
        else
            ASSERT_TRUE(QDir().mkpath(datedJournal));
        ASSERT_TRUE(QFile::copy(newBooks, WorkPath()));
        QFile file(journal);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(staleJournal);
    };
    auto recover = [&](const QString& chosen) {
        return Mdl_ImportExport::RecoverDatabaseFile(Mdl_Misc::Resolve(db.path()),
                                                     [chosen](const QString&, const auto& candidates) {
                                                         for (qsizetype i = 0; i < candidates.size(); ++i)
                                                             if (candidates[i].Path == chosen) return int(i);
                                                         return -1;
                                                     });
    };
    const struct {
        const char* name;
        QString chosen;
        bool cutShortSave;   // the dated copy has its own journal beside it
        bool byHand = false; // killed before the copy took the books' name, the user puts it there
    } cases[] = {
        {"the work file chosen", WorkPath(), false},
        {"the dated copy chosen", dated, false},
        {"the dated copy chosen with its own journal played", dated, true},
        {"the dated copy put in place by hand after a kill", dated, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TableSnapshot& expected = c.chosen == WorkPath() ? newRows : oldRows;
        reset(c.cutShortSave);
        QStringList steps;
        Mdl_ImportExport::SetRecoveryStepHook([&](const char* step) { steps << QString::fromUtf8(step); });
        EXPECT_TRUE(recover(c.chosen).Recovered);
        Mdl_ImportExport::SetRecoveryStepHook({});
        std::printf("killed at each of: %s\n", qPrintable(steps.join(u", "_s)));
        ASSERT_GE(steps.size(), 2);
        for (int killAt = 0; killAt < steps.size(); ++killAt) {
            if (c.byHand && steps[killAt] != u"put in place"_s) continue;
            SCOPED_TRACE("killed before \"" + steps[killAt].toStdString() + "\"");
            reset(c.cutShortSave);
            const QByteArray datedBytes = Bytes(dated);
            const QByteArray datedJournalBytes = c.cutShortSave ? Bytes(datedJournal) : QByteArray();
            const pid_t child = ::fork();
            if (child == 0) {
                int reached = 0;
                Mdl_ImportExport::SetRecoveryStepHook([&](const char*) {
                    if (reached++ == killAt) ::raise(SIGKILL);
                });
                recover(c.chosen);
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFSIGNALED(status));
            // The next start.
            if (c.byHand) {
                ASSERT_FALSE(QFileInfo::exists(db.path()));
                ASSERT_NE(QDir(db.folder()).entryList({u".KM.mdb.*"_s}, QDir::Files | QDir::Hidden),
                          QStringList());
                ASSERT_TRUE(QFile::copy(dated, db.path()));
            }
            recover(c.chosen);
            EXPECT_EQ(Snapshot(db.path()), expected);
            for (const QString& name : QDir(db.folder()).entryList({u"*.mdb"_s}, QDir::Files))
                if (InFolder(name) != dated || !c.cutShortSave) {
                    EXPECT_EQ(IntegrityCheck(InFolder(name)), u"ok"_s) << name.toStdString();
                }
            EXPECT_FALSE(QFileInfo::exists(journal));
            // The dated copy's own journal stays with it; a folder there is set aside.
            EXPECT_EQ(Bytes(datedJournal), datedJournalBytes);
            // Nothing half made or tried is left beside the books, and the work file is taken
            // or kept.
            EXPECT_EQ(QDir(db.folder()).entryList({u".KM*"_s}, QDir::Files | QDir::Hidden), QStringList());
            EXPECT_FALSE(QFileInfo::exists(WorkPath()));
            EXPECT_EQ(KeptWorkFiles().size(), c.chosen == WorkPath() ? 0 : 1);
            EXPECT_EQ(Bytes(dated), datedBytes);
        }
    }
}

TEST_F(RecoveryTest, AStaleJournalWithNothingToTakeIsSetAsideBeforeANewDatabaseTakesTheName) {
    // A save of KM.mdb cut short, then the file moved away, and no copy of it anywhere: the new
    // empty database would have the foreign pages played into it on its first opening.
    const QString journal = db.path() + u"-journal"_s;
    ASSERT_TRUE(LeaveHotJournal(db.path()));
    ASSERT_TRUE(QFile::rename(db.path(), InFolder(u"moved.away"_s)));
    const QByteArray journalBytes = Bytes(journal);

    const Mdl_ImportExport::Recovery found = Recover(db.path());
    EXPECT_EQ(last.What, Finding::Nothing);
    EXPECT_FALSE(found.Stop);
    EXPECT_FALSE(found.Recovered);
    EXPECT_TRUE(found.Message.startsWith(
        u"会計ファイル（KM.mdb）が見つからないため、新しい空の会計ファイルを作成します。\n"
        u"途中で終わった保存の記録は、新しい会計ファイルには使わず「KM.mdb-journal.stale-"_s))
        << found.Message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(journal));
    const QStringList aside = QDir(db.folder()).entryList({u"KM.mdb-journal.stale-*"_s}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(Bytes(InFolder(aside[0])), journalBytes);

    // Start-up then makes the new database, which opens whole.
    ASSERT_EQ(Mdl_MakeInitialMdb::MakeInitialMdb(db.path()), 0);
    EXPECT_EQ(IntegrityCheck(db.path()), u"ok"_s);
    EXPECT_EQ(Snapshot(db.path()).at("AccountTable").size(), 1u);

    // Nothing left: a first start is silent.
    QFile::remove(db.path());
    EXPECT_EQ(Recover(db.path()).Message, QString());
}

TEST_F(RecoveryTest, AJournalThatCannotBeSetAsideStopsStartUpAndSaysToMoveIt) {
    SmallDisk disk(1024 * 1024);
    if (!disk.isMounted()) KM_SKIP_OR_FAIL(disk.why().toStdString());
    const QString books = disk.filePath(u"KM.mdb"_s);
    const QByteArray journal(512, '\1');
    Write(books + u"-journal"_s, journal);
    // A folder that takes no new name (a read-only mount).
    ASSERT_EQ(::mount(nullptr, QFile::encodeName(disk.path()).constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                      nullptr),
              0);

    const Mdl_ImportExport::Recovery found = Mdl_ImportExport::RecoverDatabaseFile(Mdl_Misc::Resolve(books));

    EXPECT_TRUE(found.Stop);
    EXPECT_EQ(found.Message,
              u"会計ファイル（KM.mdb）が見つかりません。\n新しい会計ファイルを作成できません。"
              u"途中で終わった保存の記録「KM.mdb-journal」を別の名前にできません。"
              u"このフォルダーには書き込めません（読み取り専用か、書き込みが許可されていません）。\n"
              u"これを別のフォルダーに移してから、もう一度起動してください。"_s);
    EXPECT_EQ(Bytes(books + u"-journal"_s), journal);
    ASSERT_EQ(::mount(nullptr, QFile::encodeName(disk.path()).constData(), nullptr, MS_REMOUNT, nullptr), 0);
}

TEST_F(RecoveryTest, OnlyACompleteWorkFileIsTheUsersChoiceNotPassedOver) {
    // Before, such a work file was passed over and an empty database made in its place.
    ASSERT_TRUE(QFile::rename(db.path(), WorkPath()));
    const QByteArray work = Bytes(WorkPath());
    {
        const Mdl_ImportExport::Recovery found = Recover(db.path());
        EXPECT_TRUE(asked);
        EXPECT_EQ(last.What, Finding::Choose);
        EXPECT_EQ(OfferedNames(), QStringList{u"Temp.mdb"_s});
        EXPECT_TRUE(found.Stop);
        EXPECT_NE(found.Message.indexOf(u"開くファイルが選ばれなかったため、起動を中止しました。"_s), -1);
        EXPECT_FALSE(QFileInfo::exists(db.path()));
        EXPECT_EQ(Bytes(WorkPath()), work);
    }
    const Mdl_ImportExport::Recovery found = Recover(db.path(), WorkPath());
    EXPECT_TRUE(found.Recovered);
    EXPECT_EQ(Snapshot(db.path()), oldRows);
    EXPECT_FALSE(QFileInfo::exists(WorkPath()));
    const QString question = Mdl_ImportExport::ChoiceQuestion(last.Candidates);
    EXPECT_TRUE(question.startsWith(u"残っているのは入れ替え先のデータだけです。"_s))
        << question.toStdString();
}

TEST_F(RecoveryTest, ARenameIntoPlaceThatFailsSaysWhy) {
    // Another file took the name just before the work file was to take it.
    ASSERT_TRUE(QFile::rename(db.path(), WorkPath()));
    const QByteArray work = Bytes(WorkPath());
    Mdl_ImportExport::SetRecoveryStepHook([&](const char* step) {
        if (QByteArray(step) == "put in place") Write(db.path(), "another file");
    });
    const Mdl_ImportExport::Recovery found = Recover(db.path(), WorkPath());
    EXPECT_TRUE(found.Stop);
    EXPECT_NE(found.Message.indexOf(u"「Temp.mdb」を会計ファイルとして戻せませんでした。"
                                    u"ファイル名を変更できません。同じ名前のファイルがすでにあります。"_s),
              -1)
        << found.Message.toStdString();
    EXPECT_EQ(Bytes(db.path()), QByteArray("another file"));
    EXPECT_EQ(Bytes(WorkPath()), work);
}

TEST_F(RecoveryTest, AMessageNamesTenFilesAndCountsTheRest) {
    // Every restore and new year leaves a dated copy: a box naming them all would push its
    // button off the screen.
    ASSERT_TRUE(QFile::rename(db.path(), InFolder(u"old.mdb.keep"_s)));
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(QFile::copy(oldBooks, InFolder(u"KM202501%1"_s.arg(i + 10) + u"120000.mdb"_s)));
    for (int i = 0; i < 13; ++i)
        Write(InFolder(u"KM202502%1"_s.arg(i + 10) + u"120000.mdb"_s), "damaged");
    const struct {
        const char* name;
        QString chosen;
        QString tail; // the last line
    } cases[] = {
        {"none chosen: the files named", QString(), u"・ほか15個のファイル"_s},
        {"one chosen: the files passed over named", InFolder(u"KM20250110120000.mdb"_s),
         u"ほか3個のファイルも会計データとして開けないため、使わずにそのまま残しました。"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(db.path());
        const Mdl_ImportExport::Recovery found = Recover(db.path(), c.chosen);
        EXPECT_EQ(last.Candidates.size(), 12);
        EXPECT_EQ(last.Passed.size(), 13);
        const QStringList lines = found.Message.split(u'\n');
        EXPECT_EQ(lines.filter(u"「KM2025"_s).size(), c.chosen.isEmpty() ? 10 : 11)
            << found.Message.toStdString();
        EXPECT_TRUE(found.Message.contains(c.tail)) << found.Message.toStdString();
    }
}

TEST_F(RecoveryTest, SeveralCompleteDatedCopiesWithAClockSetAheadAreAllOffered) {
    // A clock set ahead at one replacement stamped the old books KM2099...; the newest stamp
    // no longer decides. Every complete file is offered, newest last write first.
    ASSERT_TRUE(QFile::rename(db.path(), InFolder(u"KM20991231235959.mdb"_s)));
    SetModified(InFolder(u"KM20991231235959.mdb"_s), QDateTime(QDate(2025, 4, 1), QTime(12, 0)));
    ASSERT_TRUE(QFile::copy(newBooks, InFolder(u"KM20250501120000.mdb"_s)));
    SetModified(InFolder(u"KM20250501120000.mdb"_s), QDateTime(QDate(2025, 5, 1), QTime(12, 0)));
    ASSERT_TRUE(QFile::copy(newBooks, WorkPath()));
    SetModified(WorkPath(), QDateTime(QDate(2025, 3, 1), QTime(12, 0)));
    Write(InFolder(u"KM20260101120000.mdb"_s), "damaged");

    const Mdl_ImportExport::Recovery found = Recover(db.path(), InFolder(u"KM20250501120000.mdb"_s));

    EXPECT_TRUE(asked);
    EXPECT_EQ(last.What, Finding::Choose);
    EXPECT_EQ(OfferedNames(),
              QStringList({u"KM20250501120000.mdb"_s, u"KM20991231235959.mdb"_s, u"Temp.mdb"_s}));
    EXPECT_TRUE(
        Mdl_ImportExport::ChoiceQuestion(last.Candidates).startsWith(u"どれが新しい会計データかは"_s));
    EXPECT_TRUE(found.Recovered);
    EXPECT_EQ(Snapshot(db.path()), newRows);
    EXPECT_NE(found.Message.indexOf(u"「KM20260101120000.mdb」は壊れています。"_s), -1)
        << found.Message.toStdString();
    EXPECT_EQ(KeptWorkFiles().size(), 1);
    for (const QString& name : QDir(db.folder()).entryList({u"*.mdb"_s}, QDir::Files))
        if (name != u"KM20260101120000.mdb"_s) {
            EXPECT_EQ(IntegrityCheck(InFolder(name)), u"ok"_s) << name.toStdString();
        }
}

TEST_F(RecoveryTest, AWorkFileThatIsALinkIsCopiedAndTheBooksStayAFileOfTheFolder) {
    const QString elsewhere = InFolder(u"elsewhere"_s);
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString linked = elsewhere + u"/new.mdb"_s;
    ASSERT_TRUE(QFile::copy(newBooks, linked));
    const QByteArray linkedBytes = Bytes(linked);
    ASSERT_TRUE(QFile::link(linked, WorkPath()));
    QFile::remove(db.path());

    const Mdl_ImportExport::Recovery found = Recover(db.path(), WorkPath());

    EXPECT_TRUE(found.Recovered) << found.Message.toStdString();
    EXPECT_FALSE(QFileInfo(db.path()).isSymLink());
    EXPECT_EQ(Snapshot(db.path()), newRows);
    EXPECT_EQ(Bytes(linked), linkedBytes);
    EXPECT_FALSE(QFileInfo(WorkPath()).isSymLink() || QFileInfo::exists(WorkPath()));
}

TEST_F(RecoveryTest, TheUnchosenWorkFileOutlivesARestoreAndANewYear) {
    // The choice window promises that the file not chosen stays.
    ASSERT_TRUE(QFile::rename(db.path(), dated));
    ASSERT_TRUE(QFile::copy(newBooks, WorkPath()));
    const Mdl_ImportExport::Recovery found = Recover(db.path(), dated);
    ASSERT_TRUE(found.Recovered);
    ASSERT_EQ(KeptWorkFiles().size(), 1);
    const QString kept = InFolder(KeptWorkFiles().first());
    EXPECT_NE(found.Message.indexOf(
                  u"選ばなかった入れ替え先のデータ「Temp.mdb」は「%1」という名前で残しました。"_s.arg(
                      QFileInfo(kept).fileName())),
              -1)
        << found.Message.toStdString();
    const QByteArray keptBytes = Bytes(kept);

    OpenProgram();
    ASSERT_EQ(Mdl_ImportExport::ImportFile(BackupOf(newBooks, u"backup.txt"_s)), 0)
        << Mdl_ImportExport::LastFailure().toStdString();
    EXPECT_EQ(Bytes(kept), keptBytes);
    Mdl_NewFiscalYear::Fault fault = Mdl_NewFiscalYear::Fault::None;
    ASSERT_EQ(Mdl_NewFiscalYear::CreateNewYear(D(2026, 4, 1), u"x"_s, {true, true, true}, fault),
              Mdl_NewFiscalYear::Outcome::Created);
    EXPECT_EQ(Bytes(kept), keptBytes);
    Mdl_Main::CloseTables();
    Mdl_Main::CloseDatabase();
    EXPECT_EQ(Snapshot(kept), newRows);
    for (const QString& name : QDir(db.folder()).entryList({u"*.mdb"_s}, QDir::Files))
        EXPECT_EQ(IntegrityCheck(InFolder(name)), u"ok"_s) << name.toStdString();
}

TEST_F(RecoveryTest, ADatedNameThatIsASecondNameOfTheBooksGoesAtStartUp) {
    // A replacement killed between keeping the old books under their dated name and putting the
    // new file in place: every save would change that "copy" too.
    ASSERT_EQ(::link(QFile::encodeName(db.path()).constData(), QFile::encodeName(dated).constData()), 0);
    const QString own = InFolder(u"KM20240401120000.mdb"_s);
    ASSERT_TRUE(QFile::copy(db.path(), own));
    ASSERT_EQ(LinkCount(db.path()), 2);

    const Mdl_ImportExport::Recovery found = Recover(db.path());

    EXPECT_FALSE(found.Stop);
    EXPECT_TRUE(found.Message.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dated));
    EXPECT_EQ(LinkCount(db.path()), 1);
    EXPECT_EQ(Snapshot(db.path()), oldRows);
    EXPECT_EQ(Snapshot(own), oldRows); // a dated copy of its own stays
}

TEST_F(RecoveryTest, AJournalASaveWritesWhereAFolderStoodIsLeftAtItsName) {
    // A folder stood at a journal's name when start-up looked; in the instant before it was set
    // aside, another program removed it and a save wrote its journal there. That journal is
    // never renamed: beside the books it is SQLite's own, beside a copy it is a journal to try
    // like any other.
    const QString pristine = InFolder(u"pristine.mdb"_s);
    ASSERT_TRUE(QFile::copy(db.path(), pristine));
    const QByteArray saving("a running save's journal");
    const struct {
        const char* name;
        bool booksThere;
    } cases[] = {{"beside the books", true}, {"beside the only dated copy", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(db.path());
        QFile::remove(dated);
        ASSERT_TRUE(QFile::copy(pristine, c.booksThere ? db.path() : dated));
        const QString journal = (c.booksThere ? db.path() : dated) + u"-journal"_s;
        ASSERT_TRUE(QDir().mkpath(journal));
        RollbackJournal::SetSetAsideHook([&](const QString& i_path) {
            ASSERT_TRUE(QDir().rmdir(i_path));
            Write(i_path, saving);
        });
        const Mdl_ImportExport::Recovery found = Recover(db.path());
        RollbackJournal::SetSetAsideHook({});

        EXPECT_EQ(Bytes(journal), saving);
        EXPECT_EQ(QDir(db.folder()).entryList({u"*.stale-*"_s}, QDir::AllEntries | QDir::Hidden),
                  QStringList());
        if (c.booksThere) {
            // Nothing was set aside, and nothing stands in the way: nothing to tell.
            EXPECT_FALSE(found.Stop) << found.Message.toStdString();
            EXPECT_EQ(found.Message, QString());
        } else {
            // A journal file beside the copy: it stops as any other does, naming it.
            EXPECT_TRUE(found.Stop);
            EXPECT_NE(found.Message.indexOf(u"KM20250401120000.mdb-journal"_s), -1)
                << found.Message.toStdString();
        }
        QFile::remove(journal);
    }
}

} // namespace
