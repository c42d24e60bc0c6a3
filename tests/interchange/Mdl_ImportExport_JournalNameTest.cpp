// The swap and what stands at the journal's name of the books: a hot journal that cannot be
// played back stops the swap with the journal where it is and nothing renamed; a save another
// program begins during the swap keeps its journal (it is waited out, or the swap refused), and
// one under way whose journal the user cannot open refuses it as books in use;
// a folder, a link or a journal SQLite would not play beside open books is set aside in a
// restore and in a new year, as it stands; a work file with a second name is copied.
#include "DatabaseSwapFixture.h"

#include "platform/RollbackJournal.h"
#include "support/HotJournal.h"
#include "support/JournalNameOccupants.h"
#include "support/SaveUnderWay.h"
#include "support/UnprivilegedChild.h"

#include <QDeadlineTimer>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using Mdl_ImportExport::SwapOutcome;
using namespace Qt::StringLiterals;

namespace import_export_journal_name_test {

class JournalNameTest : public DatabaseSwapFixture {
protected:
    void SetUp() override {
        DatabaseSwapFixture::SetUp();
        before = Snapshot(db.path());
    }
    void TearDown() override {
        Mdl_ImportExport::SetStepHook({});
        DatabaseSwapFixture::TearDown();
    }
    QString Journal() const { return RollbackJournal::Of(db.path()); }
    /// The books put back from the copy (no journal, no work file beside them) and handed to the
    /// user the child runs as; then the body in that child, with the program open on them: its
    /// status (10 when the program did not open, -2 when the books could not be put back).
    int RunOnOwnBooks(const QString& pristine, const std::function<int()>& body) const {
        QFile::remove(db.path());
        QFile::remove(Journal());
        QFile::remove(WorkPath());
        if (!QFile::copy(pristine, db.path()) || !UnprivilegedChild::GiveFolder(db.folder())) return -2;
        return UnprivilegedChild::Run([&] {
            Mdl_Main::SetDatabasePath(db.path());
            Mdl_ImportExport::SetProgramFolder(db.folder());
            if (Mdl_Main::OpenDatabase() != 0 || Mdl_Main::OpenTables() != 0) return 10;
            return body();
        });
    }
    /// A complete database of the program in the work file.
    QString MakeFreshWorkFile() const {
        EXPECT_EQ(Mdl_MakeInitialMdb::MakeInitialMdb(WorkPath()), 0);
        return WorkPath();
    }
    /// The names in the folder that something was set aside under.
    QStringList SetAside() const {
        return QDir(db.folder()).entryList({u"*.stale-*"_s}, QDir::AllEntries | QDir::System | QDir::Hidden);
    }
    /// Every SQLite file in the folder passes PRAGMA integrity_check.
    void ExpectEveryDatabaseFileSound() const {
        for (const QString& name : QDir(db.folder()).entryList(QDir::Files)) {
            if (!Bytes(InFolder(name)).startsWith("SQLite format 3")) continue;
            EXPECT_EQ(IntegrityCheck(InFolder(name)), u"ok"_s) << name.toStdString();
        }
    }
    static int Rows(const QString& path, const char* table) {
        sqlite3* file = nullptr;
        int rows = -1;
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &file, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK) {
            sqlite3_stmt* count = nullptr;
            if (sqlite3_prepare_v2(file, QByteArray("SELECT COUNT(*) FROM \"") + table + "\"", -1, &count,
                                   nullptr) == SQLITE_OK &&
                sqlite3_step(count) == SQLITE_ROW)
                rows = sqlite3_column_int(count, 0);
            sqlite3_finalize(count);
        }
        sqlite3_close_v2(file);
        return rows;
    }

    /// A restore of the backup, or a new year, on the open books: whether it was refused (the
    /// restore's status 2, the new year's i_enNewYearRefusal), and the reason the user reads.
    static std::pair<bool, QString> TrySwap(bool i_blRestore, const QString& i_rstBackup,
                                            Mdl_NewFiscalYear::Outcome i_enNewYearRefusal) {
        if (i_blRestore)
            return {Mdl_ImportExport::ImportFile(i_rstBackup) == 2, Mdl_ImportExport::LastFailure()};
        Mdl_NewFiscalYear::Fault fault{};
        const bool refused = Mdl_NewFiscalYear::CreateNewYear(D(2025, 4, 1), u"x"_s, {true, true, true},
                                                              fault) == i_enNewYearRefusal;
        return {refused, Mdl_NewFiscalYear::LastFaultReason()};
    }

    TableSnapshot before;
};

TEST_F(JournalNameTest, AHotJournalThatCannotBePlayedBackStopsTheSwapWithNothingRenamed) {
    // Another program's save of the books was cut short; then the books became write-protected
    // for the user the program runs as (root writes anyway: the swap runs as another user).
    // Played back it cannot be; set aside, the books would be kept half written with nothing
    // to undo it.
    const struct {
        const char* name;
        bool whileClosing; // write-protected only once the swap has closed the books
        SwapOutcome outcome;
        const char16_t* told;
    } cases[] = {
        {"write-protected before the swap", false, SwapOutcome::JournalNotPlayed,
         u"会計ファイルの横に途中で終わった保存の記録「KM.mdb-"
         u"journal」があり、これを会計ファイルに戻せないため、"
         u"入れ替えられませんでした。会計ファイルまたはそれがあるフォルダーに書き込めません"
         u"（読み取り専用か、書き込みが許可されていません）。元のデータのままです。\n"
         u"会計ファイルとそれがあるフォルダーに書き込めるか確認してから、もう一度実行してください。"},
        // Nothing can open the books again either: that is said, and nothing is lost.
        {"write-protected while the swap closes the books", true, SwapOutcome::NotReopened,
         u"会計ファイルを開き直せませんでした。プログラムを終了して、起動し直してください。"},
    };
    db.close();
    const QString pristine = InFolder(u"pristine.mdb"_s);
    ASSERT_TRUE(QFile::copy(db.path(), pristine));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString report = InFolder(u"report.txt"_s);
        const int result = RunOnOwnBooks(pristine, [&] {
            if (!LeaveHotJournal(db.path())) return 11;
            if (!QFile::copy(db.path(), InFolder(u"books.before"_s)) ||
                !QFile::copy(Journal(), InFolder(u"journal.before"_s)))
                return 12;
            if (Mdl_MakeInitialMdb::MakeInitialMdb(WorkPath()) != 0) return 13;
            const auto protect = [&] { ::chmod(QFile::encodeName(db.path()).constData(), 0444); };
            if (c.whileClosing)
                Mdl_ImportExport::SetStepHook([&](const char* step) {
                    if (QByteArray(step) == "close") protect();
                });
            else
                protect();
            const ado::ConnectionPtr connection = Mdl_Main::Connection();
            const SwapOutcome outcome = Mdl_ImportExport::SwapDatabase(WorkPath());
            QFile out(report);
            if (!out.open(QIODevice::WriteOnly)) return 14;
            out.write(QByteArray::number(int(outcome)) + '\n' +
                      QByteArray::number(Mdl_Main::Connection() == connection && ProgramIsOpen()) + '\n' +
                      Mdl_ImportExport::SwapFailure(outcome, WorkPath()).toUtf8());
            return 0;
        });
        ASSERT_EQ(result, 0);
        const QList<QByteArray> lines = Bytes(report).split('\n');
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines[0].toInt(), int(c.outcome));
        EXPECT_EQ(lines[1] == "1", !c.whileClosing) << "the program stays on its books when found before";
        EXPECT_EQ(QString::fromUtf8(lines.mid(2).join('\n')).toStdString(),
                  QString::fromUtf16(c.told).toStdString());
        // The journal beside the books, as it was and still to be played; the books as they were;
        // nothing renamed, nothing set aside, the new file where it was.
        EXPECT_EQ(Bytes(Journal()), Bytes(InFolder(u"journal.before"_s)));
        EXPECT_TRUE(RollbackJournal::IsHot(Journal()));
        EXPECT_EQ(Bytes(db.path()), Bytes(InFolder(u"books.before"_s)));
        EXPECT_EQ(SetAside(), QStringList());
        EXPECT_EQ(DatedFiles(), QStringList());
        EXPECT_TRUE(Mdl_ImportExport::IsCompleteDatabase(WorkPath()));
        // Once the books can be written, the journal undoes the cut-short save.
        ::chmod(QFile::encodeName(db.path()).constData(), 0644);
        EXPECT_EQ(Snapshot(db.path()), before);
        EXPECT_FALSE(QFileInfo::exists(Journal()));
        EXPECT_EQ(IntegrityCheck(db.path()), u"ok"_s);
        for (const char* copy : {"books.before", "journal.before", "report.txt"})
            QFile::remove(InFolder(QString::fromLatin1(copy)));
    }
}

TEST_F(JournalNameTest, AHotJournalTheUserCannotReadAndWriteIsRefusedBeforeTheBooksCloseAndNamed) {
    // Another program's save of the books was cut short, and its journal cannot be opened for
    // reading and writing by the user the program runs as; the books and their folder can.
    // SQLite could play it back neither into the books nor into a file that took their name.
    const struct {
        const char* name;
        mode_t mode;
    } cases[] = {{"a read-only journal", 0444}, {"a journal that cannot be read", 0200}};
    const QString told =
        u"会計ファイルの横に途中で終わった保存の記録「KM.mdb-journal」があり、"
        u"これを会計ファイルに戻せないため、入れ替えられませんでした。"
        u"「KM.mdb-journal」を読み書きできません（読み取り専用か、読み書きが許可されていません）。"
        u"元のデータのままです。\n"
        u"「KM.mdb-journal」を読み書きできるようにしてから、"_s;
    // The new year's window stays open to be run again; after a restore the main window reads
    // the books, which the journal stops until the next start plays it back.
    const QString again = u"もう一度実行してください。"_s;
    const QString restartFirst =
        u"プログラムを終了して、もう一度起動してください。"
        u"起動するときに、保存の前の状態に戻します。そのあとで、もう一度実行してください。"_s;
    const QString backup = InitialBackup();
    db.close();
    const QString pristine = InFolder(u"pristine.mdb"_s);
    ASSERT_TRUE(QFile::copy(db.path(), pristine));
    for (const auto& c : cases) {
        for (const bool restore : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (restore ? ", a restore" : ", a new year"));
            const QString report = InFolder(u"report.txt"_s);
            const int result = RunOnOwnBooks(pristine, [&] {
                if (!LeaveHotJournal(db.path())) return 11;
                if (!QFile::copy(db.path(), InFolder(u"books.before"_s))) return 12;
                ::chmod(QFile::encodeName(Journal()).constData(), c.mode);
                QStringList steps;
                Mdl_ImportExport::SetStepHook([&](const char* step) { steps << QString::fromLatin1(step); });
                const ado::ConnectionPtr connection = Mdl_Main::Connection();
                const auto [refused, text] = TrySwap(restore, backup, Mdl_NewFiscalYear::Outcome::NotStarted);
                QFile out(report);
                if (!out.open(QIODevice::WriteOnly)) return 14;
                out.write(QByteArray::number(refused) + '\n' +
                          QByteArray::number(Mdl_Main::Connection() == connection && ProgramIsOpen()) + '\n' +
                          steps.join(u',').toUtf8() + '\n' + text.toUtf8());
                return 0;
            });
            ASSERT_EQ(result, 0);
            const QList<QByteArray> lines = Bytes(report).split('\n');
            ASSERT_GE(lines.size(), 4);
            EXPECT_EQ(lines[0], "1");
            EXPECT_EQ(lines[1], "1") << "the program stays on its books";
            EXPECT_EQ(lines[2], "") << "nothing was closed: " << lines[2].toStdString();
            EXPECT_EQ(QString::fromUtf8(lines.mid(3).join('\n')).toStdString(),
                      (told + (restore ? restartFirst : again)).toStdString());
            // The journal where it was, the books as they were, nothing built, kept or set aside.
            EXPECT_TRUE(QFileInfo(Journal()).isFile());
            EXPECT_EQ(Bytes(db.path()), Bytes(InFolder(u"books.before"_s)));
            EXPECT_FALSE(QFileInfo::exists(WorkPath()));
            EXPECT_EQ(SetAside(), QStringList());
            EXPECT_EQ(DatedFiles(), QStringList());
            // Once the journal can be read and written, it undoes the cut-short save.
            ::chmod(QFile::encodeName(Journal()).constData(), 0644);
            EXPECT_EQ(Snapshot(db.path()), before);
            EXPECT_FALSE(QFileInfo::exists(Journal()));
            EXPECT_EQ(IntegrityCheck(db.path()), u"ok"_s);
            QFile::remove(InFolder(u"books.before"_s));
            QFile::remove(report);
        }
    }
}

TEST_F(JournalNameTest, AnotherAccountsSaveUnderWayRefusesTheSwapAsBooksInUseNotForItsJournal) {
    // Two accounts share the books' folder; the other account's save is under way, and its
    // journal beside the books cannot be read or written by the user the program runs as. It is
    // that save's, held by its lock, no journal to play back: a restore and a new year are
    // refused because the books are in use, the journal is not named, and the save ends whole.
    const QString backup = InitialBackup();
    // Opened once, as the user's program had opened them before: it writes nothing more.
    OpenProgram();
    Mdl_Main::CloseTables();
    Mdl_Main::CloseDatabase();
    const QString pristine = InFolder(u"pristine.mdb"_s);
    ASSERT_TRUE(QFile::copy(db.path(), pristine));
    const QString inUse =
        u"会計ファイルを他のプログラムが使用しているため、入れ替えられませんでした。元のデータのままです。"_s;
    for (const bool restore : {true, false}) {
        SCOPED_TRACE(restore ? "a restore" : "a new year");
        const QString report = InFolder(u"report.txt"_s);
        QFile::remove(db.path());
        ASSERT_TRUE(QFile::copy(pristine, db.path()));
        ASSERT_TRUE(UnprivilegedChild::GiveFolder(db.folder()));
        // The books are the user's to write; the folder, shared, takes either account's files.
        ASSERT_EQ(::chmod(QFile::encodeName(db.folder()).constData(), 0777), 0);
        std::optional<SaveUnderWay> saving;
        saving.emplace(db.path(), SaveUnderWay::Pages::Cached,
                       "INSERT INTO \"LineItemTable\" (\"Guid\", \"InsideFlag\") "
                       "VALUES ('{ABCDEF00-0000-0000-0000-000000000001}', 0)");
        ASSERT_TRUE(saving->IsRunning());
        ASSERT_EQ(::chown(QFile::encodeName(Journal()).constData(), 0, 0), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(Journal()).constData(), 0600), 0);
        const QByteArray running = Bytes(Journal());
        const int result = UnprivilegedChild::Run([&] {
            Mdl_Main::SetDatabasePath(db.path());
            Mdl_ImportExport::SetProgramFolder(db.folder());
            if (Mdl_Main::OpenDatabase() != 0 || Mdl_Main::OpenTables() != 0) return 10;
            const ado::ConnectionPtr connection = Mdl_Main::Connection();
            const auto [refused, text] = TrySwap(restore, backup, Mdl_NewFiscalYear::Outcome::DatabaseInUse);
            QFile out(report);
            if (!out.open(QIODevice::WriteOnly)) return 14;
            out.write(QByteArray::number(refused) + '\n' +
                      QByteArray::number(Mdl_Main::Connection() == connection && ProgramIsOpen()) + '\n' +
                      text.toUtf8());
            return 0;
        });
        ASSERT_EQ(result, 0);
        const QList<QByteArray> lines = Bytes(report).split('\n');
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines[0], "1");
        EXPECT_EQ(lines[1], "1") << "the program stays on its books";
        // The new-year window says it in its own words for that outcome.
        EXPECT_EQ(QString::fromUtf8(lines.mid(2).join('\n')).toStdString(),
                  (restore ? inUse : QString()).toStdString());
        // The save's journal as it was, nothing set aside or kept; the save ends as it would.
        EXPECT_EQ(Bytes(Journal()), running);
        EXPECT_EQ(SetAside(), QStringList());
        EXPECT_EQ(DatedFiles(), QStringList());
        saving.reset();
        EXPECT_FALSE(QFileInfo::exists(Journal()));
        EXPECT_EQ(Snapshot(db.path()), before);
        ExpectEveryDatabaseFileSound();
        QFile::remove(report);
    }
}

TEST_F(JournalNameTest, AFolderThatCannotBeWrittenOnceTheWorkFileIsBuiltIsNamed) {
    // The books' folder is made write-protected after the work file was built: before the books
    // close, or just after. The backup is not blamed: the folder is named.
    const struct {
        const char* name;
        const char* step;
    } cases[] = {{"before the books close", "look at new"}, {"after the books closed", "try new"}};
    const QString backup = InitialBackup();
    db.close();
    const QString pristine = InFolder(u"pristine.mdb"_s);
    ASSERT_TRUE(QFile::copy(db.path(), pristine));
    const QByteArray folder = QFile::encodeName(db.folder());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString report = InFolder(u"report.txt"_s);
        const int result = RunOnOwnBooks(pristine, [&] {
            Mdl_ImportExport::SetStepHook([&](const char* step) {
                if (QByteArray(step) == c.step) ::chmod(folder.constData(), 0555);
            });
            const int status = Mdl_ImportExport::ImportFile(backup);
            Mdl_ImportExport::SetStepHook({});
            ::chmod(folder.constData(), 0755);
            QFile out(report);
            if (!out.open(QIODevice::WriteOnly)) return 14;
            out.write(QByteArray::number(status) + '\n' + QByteArray::number(ProgramIsOpen()) + '\n' +
                      Mdl_ImportExport::LastFailure().toUtf8());
            return 0;
        });
        ::chmod(folder.constData(), 0755);
        ASSERT_EQ(result, 0);
        const QList<QByteArray> lines = Bytes(report).split('\n');
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines[0], "2");
        EXPECT_EQ(lines[1], "1") << "the old books are open";
        EXPECT_EQ(
            QString::fromUtf8(lines.mid(2).join('\n')).toStdString(),
            (u"会計ファイルを入れ替えられませんでした。フォルダー「"_s + db.folder() +
             u"」に書き込めません（読み取り専用か、書き込みが許可されていません）。元のデータのままです。"_s)
                .toStdString());
        EXPECT_EQ(Snapshot(db.path()), before);
        EXPECT_EQ(DatedFiles(), QStringList());
        QFile::remove(report);
    }
}

TEST_F(JournalNameTest, ASaveThatBeginsDuringTheSwapKeepsItsJournal) {
    // Another program begins a save of the books just as the swap comes to their journal's
    // name: its journal's header is still zero, as a journal SQLite would not play. It is
    // never set aside: the swap waits for the save to end, or is refused while it runs.
    OpenProgram();
    const struct {
        const char* name;
        bool endsWithinTheWait;
        SwapOutcome outcome;
    } cases[] = {
        {"a save that ends within the wait", true, SwapOutcome::Replaced},
        {"a save that goes on", false, SwapOutcome::DatabaseInUse},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString fresh = MakeFreshWorkFile();
        const QStringList datedBefore = DatedFiles();
        const int linesBefore = Rows(db.path(), "LineItemTable");
        std::atomic<bool> journalOnDisk = false;
        std::atomic<int> committed = -1;
        QByteArray running;
        sqlite3* other = nullptr;
        std::unique_ptr<QThread> writer;
        Mdl_ImportExport::SetStepHook([&](const char* step) {
            if (QByteArray(step) != "hold books") return;
            const auto begin = [&] {
                sqlite3_open_v2(QFile::encodeName(db.path()).constData(), &other, SQLITE_OPEN_READWRITE,
                                nullptr);
                sqlite3_busy_timeout(other, 5000); // its commit waits out the swap's tries
                sqlite3_exec(other,
                             "BEGIN IMMEDIATE; "
                             "INSERT INTO \"LineItemTable\" (\"Guid\", \"InsideFlag\") "
                             "VALUES ('{ABCDEF00-0000-0000-0000-000000000001}', 0)",
                             nullptr, nullptr, nullptr);
                running = Bytes(Journal());
                journalOnDisk = QFileInfo::exists(Journal());
            };
            if (!c.endsWithinTheWait) {
                begin(); // it stays inside its save until the swap has ended
                return;
            }
            writer.reset(QThread::create([&] {
                begin();
                QThread::msleep(300);
                committed = sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
                sqlite3_close_v2(other);
                other = nullptr;
            }));
            writer->start();
            // The writer's journal is waited for, not forever: a writer that never gets its
            // save going fails the case, and the swap goes on.
            const QDeadlineTimer limit(10000);
            while (!journalOnDisk && !limit.hasExpired())
                QThread::msleep(1);
            if (!journalOnDisk) ADD_FAILURE() << "the writer's journal did not appear within 10 s";
        });

        const SwapOutcome outcome = Mdl_ImportExport::SwapDatabase(fresh);
        Mdl_ImportExport::SetStepHook({});
        if (writer) writer->wait();
        ASSERT_TRUE(journalOnDisk);
        EXPECT_FALSE(running.isEmpty());
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(SetAside(), QStringList()) << "a running save's journal was set aside";
        if (!c.endsWithinTheWait) {
            // The save's journal is where it was, as it was, and the save ends whole.
            EXPECT_EQ(Bytes(Journal()), running);
            EXPECT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close_v2(other);
            EXPECT_TRUE(ProgramIsOpen());
            EXPECT_EQ(DatedFiles(), datedBefore);
            EXPECT_EQ(Rows(db.path(), "LineItemTable"), linesBefore + 1);
            QFile::remove(fresh);
        } else {
            // The save ended before the old books were kept: they hold it.
            EXPECT_EQ(committed, SQLITE_OK);
            QStringList added = DatedFiles();
            for (const QString& name : datedBefore)
                added.removeOne(name);
            ASSERT_EQ(added.size(), 1);
            EXPECT_EQ(Rows(InFolder(added.first()), "LineItemTable"), linesBefore + 1);
        }
        EXPECT_FALSE(QFileInfo::exists(Journal()));
        Mdl_Main::CloseTables();
        Mdl_Main::CloseDatabase();
        ExpectEveryDatabaseFileSound();
        ASSERT_EQ(Mdl_Main::OpenDatabase(), 0);
        ASSERT_EQ(Mdl_Main::OpenTables(), 0);
    }
}

TEST_F(JournalNameTest, AnythingAtTheJournalsNameBesideOpenBooksIsSetAsideInARestoreAndANewYear) {
    OpenProgram();
    using JournalNameOccupants::Kind;
    const auto standing = JournalNameOccupants::Only(
        {Kind::Folder, Kind::LinkNowhere, Kind::LinkToUnplayedJournal, Kind::LinkToFolder});
    const QString backup = InitialBackup();
    for (const auto& s : standing) {
        for (const bool restore : {true, false}) {
            SCOPED_TRACE(std::string(s.name) + (restore ? ", a restore" : ", a new year"));
            ASSERT_TRUE(JournalNameOccupants::Put(s.kind, Journal()));
            struct stat was {};
            ASSERT_EQ(::lstat(QFile::encodeName(Journal()).constData(), &was), 0);
            const QString target = QFileInfo(Journal()).symLinkTarget();
            const QStringList datedBefore = DatedFiles();

            ReplaceBooks(restore, backup);

            EXPECT_TRUE(ProgramIsOpen());
            struct stat nothing {};
            EXPECT_NE(::lstat(QFile::encodeName(Journal()).constData(), &nothing), 0);
            // Set aside as it stood: the same thing, leading where it led, holding what it held.
            const QStringList aside = SetAside();
            ASSERT_EQ(aside.size(), 1);
            struct stat now {};
            ASSERT_EQ(::lstat(QFile::encodeName(InFolder(aside.first())).constData(), &now), 0);
            EXPECT_EQ(now.st_ino, was.st_ino);
            EXPECT_EQ(now.st_mode, was.st_mode);
            EXPECT_EQ(QFileInfo(InFolder(aside.first())).symLinkTarget(), target);
            if (S_ISDIR(was.st_mode)) {
                EXPECT_EQ(Bytes(JournalNameOccupants::InsideOf(InFolder(aside.first()))),
                          JournalNameOccupants::kInside);
            }
            EXPECT_EQ(DatedFiles().size(), datedBefore.size() + 1);
            Mdl_Main::CloseTables();
            Mdl_Main::CloseDatabase();
            ExpectEveryDatabaseFileSound();
            JournalNameOccupants::RemoveAt(InFolder(aside.first()));
            JournalNameOccupants::Clear(Journal());
            ASSERT_EQ(Mdl_Main::OpenDatabase(), 0);
            ASSERT_EQ(Mdl_Main::OpenTables(), 0);
        }
    }
}

TEST_F(JournalNameTest, ASaveThatWritesItsJournalWhereAFolderStoodRefusesTheSwapAsBooksInUse) {
    // A folder stood at the books' journal name when the swap looked; in the instant before it
    // was set aside, another program removed it and began a save. That save's journal stays at
    // its name, the save ends whole, and the swap says what stopped it: another program at work
    // on the books.
    OpenProgram();
    const QString fresh = MakeFreshWorkFile();
    const int linesBefore = Rows(db.path(), "LineItemTable");
    ASSERT_TRUE(QDir().mkpath(Journal()));
    const QStringList datedBefore = DatedFiles();
    sqlite3* other = nullptr;
    QByteArray running;
    RollbackJournal::SetSetAsideHook([&](const QString& i_path) {
        ASSERT_TRUE(QDir().rmdir(i_path));
        ASSERT_EQ(
            sqlite3_open_v2(QFile::encodeName(db.path()).constData(), &other, SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other,
                               "BEGIN IMMEDIATE; "
                               "INSERT INTO \"LineItemTable\" (\"Guid\", \"InsideFlag\") "
                               "VALUES ('{ABCDEF00-0000-0000-0000-000000000002}', 0)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        running = Bytes(i_path);
    });
    const SwapOutcome outcome = Mdl_ImportExport::SwapDatabase(fresh);
    RollbackJournal::SetSetAsideHook({});

    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(running.isEmpty());
    EXPECT_EQ(outcome, SwapOutcome::DatabaseInUse);
    EXPECT_EQ(
        Mdl_ImportExport::SwapFailure(outcome, fresh),
        u"会計ファイルを他のプログラムが使用しているため、入れ替えられませんでした。元のデータのままです。"_s);
    EXPECT_EQ(Bytes(Journal()), running);
    EXPECT_EQ(SetAside(), QStringList());
    EXPECT_EQ(DatedFiles(), datedBefore);
    EXPECT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close_v2(other);
    EXPECT_TRUE(ProgramIsOpen());
    EXPECT_EQ(Rows(db.path(), "LineItemTable"), linesBefore + 1);
    QFile::remove(fresh);
}

TEST_F(JournalNameTest, AFolderAtTheWorkFilesNamesIsNamedInARestoreAndANewYear) {
    // Folders of the user's at the names the replacement builds under: one at the work file's
    // own name stops it with that said and nothing changed; one at its journal's name is set
    // aside and named in the note of the replacement done.
    OpenProgram();
    const QString backup = InitialBackup();
    const QString workJournal = RollbackJournal::Of(WorkPath());
    for (const bool restore : {true, false}) {
        SCOPED_TRACE(restore ? "a restore" : "a new year");
        ASSERT_TRUE(QDir().mkpath(WorkPath() + u"/inside"_s));
        ASSERT_TRUE(QDir().mkpath(workJournal));
        if (restore) {
            EXPECT_EQ(Mdl_ImportExport::ImportFile(backup), 2);
        } else {
            Mdl_NewFiscalYear::Fault fault{};
            EXPECT_EQ(Mdl_NewFiscalYear::CreateNewYear(D(2025, 4, 1), u"x"_s, {true, true, true}, fault),
                      Mdl_NewFiscalYear::Outcome::NotStarted);
        }
        EXPECT_EQ(
            Mdl_ImportExport::WorkFileRefusal().toStdString(),
            u"作業ファイル（Temp.mdb）と同じ名前のフォルダーがあるため、作業ファイルを作成できません。"
            "このフォルダーを別の場所に移すか名前を変えてから、もう一度実行してください。"_s.toStdString());
        EXPECT_TRUE(QFileInfo::exists(WorkPath() + u"/inside"_s));
        // Refused, the replacement changed nothing beside it either.
        EXPECT_TRUE(QFileInfo(workJournal).isDir());
        EXPECT_EQ(SetAside(), QStringList());
        EXPECT_TRUE(ProgramIsOpen());
        ASSERT_TRUE(QDir(WorkPath()).removeRecursively());

        ASSERT_TRUE(QDir().mkpath(workJournal));
        ReplaceBooks(restore, backup);
        EXPECT_TRUE(ProgramIsOpen());
        const QStringList aside = QDir(db.folder()).entryList({u"Temp.mdb-journal.stale-*"_s}, QDir::Dirs);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(Mdl_ImportExport::LeftoversNote().toStdString(),
                  u"「Temp.mdb-journal」という名前のフォルダーは、「%1」という名前に変えて残しました。"_s
                      .arg(aside[0])
                      .toStdString());
        ASSERT_TRUE(QDir(InFolder(aside[0])).removeRecursively());
    }
}

TEST_F(JournalNameTest, AWorkFileWithASecondNameIsCopiedAndTheOtherNameStaysItsOwnFile) {
    // Renamed into place, the books and the file of the other name would be one file: a save
    // of either would change both.
    OpenProgram();
    ASSERT_TRUE(QDir().mkpath(InFolder(u"elsewhere"_s)));
    const QString other = InFolder(u"elsewhere/new.mdb"_s);
    ASSERT_EQ(Mdl_MakeInitialMdb::MakeInitialMdb(other), 0);
    const TableSnapshot freshRows = Snapshot(other);
    ASSERT_EQ(::link(QFile::encodeName(other).constData(), QFile::encodeName(WorkPath()).constData()), 0);

    EXPECT_EQ(Mdl_ImportExport::SwapDatabase(WorkPath()), SwapOutcome::Replaced);

    EXPECT_TRUE(ProgramIsOpen());
    EXPECT_FALSE(QFileInfo::exists(WorkPath()));
    EXPECT_FALSE(QFileInfo::exists(db.path() + u".new"_s));
    Mdl_Main::CloseTables();
    Mdl_Main::CloseDatabase();
    EXPECT_EQ(LinkCount(db.path()), 1);
    EXPECT_FALSE(Mdl_ImportExport::IsSameFile(db.path(), other));
    EXPECT_EQ(Snapshot(db.path()), freshRows);
    EXPECT_EQ(LinkCount(other), 1);
    EXPECT_EQ(Snapshot(other), freshRows);
}

} // namespace import_export_journal_name_test
