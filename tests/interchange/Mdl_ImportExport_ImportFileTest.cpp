// The restore: a backup file read into the work file and put in place of the open database,
// and every way it can fail, after which the old database is open and unchanged.
#include "DatabaseSwapFixture.h"

#include "platform/TextCodec.h"

#include <optional>
#include <QElapsedTimer>

using namespace Qt::StringLiterals;

namespace {

// Opens the program and snapshots the database's rows before each test. Every restore, taken or
// refused, is judged against that snapshot.
class ImportFileTest : public DatabaseSwapFixture {
protected:
    void SetUp() override {
        DatabaseSwapFixture::SetUp();
        OpenProgram();
        before = Snapshot(db.path());
    }

    // Writes the bytes unchanged and returns the path, so a case can hold byte sequences no
    // encoder would produce.
    QString TextFile(const QString& name, const QByteArray& bytes) {
        const QString path = InFolder(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Checks what every refused restore must leave: the program open on the old books with the
    // fixture's root group name, the same rows as in SetUp, and no dated copy. It closes the
    // database, so it must be the last check in a test.
    void ExpectOldDatabaseOpenAndIntact() {
        EXPECT_TRUE(ProgramIsOpen());
        EXPECT_EQ(Mdl_TableInfoCache::RootGroupName(), u"日本基督教団 テスト教会"_s);
        Mdl_Main::CloseTables();
        Mdl_Main::CloseDatabase();
        EXPECT_EQ(Snapshot(db.path()), before);
        EXPECT_EQ(DatedFiles(), QStringList());
    }

    TableSnapshot before;
};

// InitialBackup gives a backup file and fills restored with the rows it should produce. The root
// name and the 57 items come from that backup.
TEST_F(ImportFileTest, PutsTheRestoredDatabaseInPlace) {
    TableSnapshot restored;
    const QString backup = InitialBackup(&restored);

    ASSERT_EQ(Mdl_ImportExport::ImportFile(backup), 0);

    EXPECT_TRUE(ProgramIsOpen());
    EXPECT_EQ(Mdl_TableInfoCache::RootGroupName(), u"教会"_s);
    EXPECT_EQ(MdlTbl_Item::RecordNum(), 57);
    // The work file is where the restore is built; after a successful swap it must be gone.
    EXPECT_FALSE(QFileInfo::exists(WorkPath()));
    const QStringList dated = DatedFiles();
    ASSERT_EQ(dated.size(), 1);
    Mdl_Main::CloseTables();
    Mdl_Main::CloseDatabase();
    EXPECT_EQ(Snapshot(db.path()), restored);
    // The one dated file is the previous database moved aside, equal to the SetUp snapshot.
    EXPECT_EQ(Snapshot(InFolder(dated.first())), before);
}

// A round trip: exporting the open books and importing them again must leave exactly the
// snapshot's rows.
TEST_F(ImportFileTest, ABackupOfTheOpenDatabaseRestoresTheSameRows) {
    const QString backup = InFolder(u"same.txt"_s);
    ASSERT_EQ(Mdl_ImportExport::ExportFile(backup), 0);
    ASSERT_EQ(Mdl_ImportExport::ImportFile(backup), 0);
    EXPECT_TRUE(ProgramIsOpen());
    Mdl_Main::CloseTables();
    Mdl_Main::CloseDatabase();
    EXPECT_EQ(Snapshot(db.path()), before);
}

// A version-1 file written as CR LF lines. The version check must see 1 before the restore, and
// the restored books must hold one cash book.
TEST_F(ImportFileTest, ReadsTheDataOfTheFirstVersion) {
    const QStringList lines = {
        u"[HED],QL DATA FORMAT,1.0"_s,
        u"[GRP],\"日本基督教団 髙田教会\",\"タカダキョウカイ\""_s,
        u"[MEM]"_s,
        u"1,\"山田 太郎\",\"ヤマダ タロウ\""_s,
        u"[DEF],0"_s,
        u"[BRT],\"123456\""_s,
        u"[DAY],2003"_s,
        u"[ITM],1"_s,
        u"0,0,600000,"_s,
        u"[DAY],2003/05/04"_s,
        u"[ITM],1"_s,
        u"1,0,1001,12"_s,
    };
    const std::optional<QByteArray> bytes =
        TextCodec::encodeCp932(TextCodec::crLfLines(lines), TextCodec::Fidelity::SameJisCharacter);
    // encodeCp932 gives an empty optional when a line cannot be encoded, and the ASSERT ends the
    // test there.
    ASSERT_TRUE(bytes.has_value());
    const QString path = TextFile(u"v1.txt"_s, *bytes);
    ASSERT_EQ(Mdl_ImportExport::GetDataFileVersion(path), 1);

    ASSERT_EQ(Mdl_ImportExport::ImportFile(path), 0);
    EXPECT_TRUE(ProgramIsOpen());
    EXPECT_EQ(Mdl_TableInfoCache::RootGroupName(), u"日本基督教団 髙田教会"_s);
    EXPECT_EQ(MdlTbl_Account::RecordNum(), 1);
    EXPECT_EQ(DatedFiles().size(), 1);

    // A version-1 file the reader refuses changes nothing.
    Mdl_Main::CloseTables();
    Mdl_Main::CloseDatabase();
    // The restored books are snapshot with the database closed, then reopened so the next restore
    // starts from an open program.
    const TableSnapshot restored = Snapshot(db.path());
    ASSERT_EQ(Mdl_Main::OpenDatabase(), 0);
    ASSERT_EQ(Mdl_Main::OpenTables(), 0);
    // A version-1 header followed by a record the reader refuses. The import returns 2 and the
    // restored books stay as snapshot.
    const QString bad = TextFile(u"v1bad.txt"_s, "[HED],QL DATA FORMAT,1.0\r\n[ITM],99\r\n");
    EXPECT_EQ(Mdl_ImportExport::ImportFile(bad), 2);
    EXPECT_TRUE(ProgramIsOpen());
    Mdl_Main::CloseTables();
    Mdl_Main::CloseDatabase();
    EXPECT_EQ(Snapshot(db.path()), restored);
}

// These files pass the version check but fail in the reader. The same connection object stays
// open, and the work file built from them stays on disk.
TEST_F(ImportFileTest, AFileTheReaderRefusesLeavesTheDatabaseOpenAndTheWorkFileOnDisk) {
    const ado::ConnectionPtr connection = Mdl_Main::Connection();
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"a bad record line", "[HED],QL DATA FORMAT,2.0\r\n[ACCOUNT]\r\n\"{x}\",\"現金\"\r\n"},
        {"a last line without CR LF", "[HED],QL DATA FORMAT,2.0\r\n[PERSON]"},
        {"bytes that are no CP932", "[HED],QL DATA FORMAT,2.0\r\n\x81\x20\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Mdl_ImportExport::ImportFile(TextFile(u"bad.txt"_s, c.bytes)), 2);
        EXPECT_EQ(Mdl_Main::Connection(), connection); // never closed
        EXPECT_TRUE(ProgramIsOpen());
        EXPECT_TRUE(QFileInfo::exists(WorkPath()));
    }
    // The next restore deletes the old work file first.
    ASSERT_EQ(Mdl_ImportExport::ImportFile(InitialBackup()), 0);
    EXPECT_EQ(Mdl_TableInfoCache::RootGroupName(), u"教会"_s);
    EXPECT_FALSE(QFileInfo::exists(WorkPath()));
}

// Each path fails the version check, so no work file is ever created and the old books stay as
// they were.
TEST_F(ImportFileTest, NoDataFileIsRefusedBeforeAnythingIsMade) {
    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"missing file", InFolder(u"missing.txt"_s)},
        {"a text without the header", TextFile(u"plain.txt"_s, "just some text of a file\r\n")},
        {"another data format", TextFile(u"v3.txt"_s, "[HED],QL DATA FORMAT,3.0\r\n")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Mdl_ImportExport::ImportFile(c.path), 2) << c.name;
    EXPECT_FALSE(QFileInfo::exists(WorkPath()));
    ExpectOldDatabaseOpenAndIntact();
}

// The work file path already holds bytes and FileHolder keeps it locked. The restore fails at once
// with the work-file message, leaves those bytes untouched and keeps the same connection.
TEST_F(ImportFileTest, AWorkFileHeldByAnotherProgramFailsAtOnce) {
    const QString backup = InitialBackup();
    const QByteArray held = "another program's work";
    TextFile(u"Temp.mdb"_s, held);
    FileHolder holder(WorkPath());
    ASSERT_TRUE(holder.holds());
    const ado::ConnectionPtr connection = Mdl_Main::Connection();

    EXPECT_EQ(Mdl_ImportExport::ImportFile(backup), 2);
    EXPECT_EQ(Mdl_ImportExport::LastFailure(),
              u"作業ファイル（Temp.mdb）を他のプログラムが使用しているため、作成できません。"_s);
    EXPECT_EQ(Bytes(WorkPath()), held);
    EXPECT_EQ(Mdl_Main::Connection(), connection);
    ExpectOldDatabaseOpenAndIntact();
}

TEST_F(ImportFileTest, ADatabaseHeldByAnotherProgramIsKeptAndTheRestoreFailsWithoutAWorkFile) {
    const QString backup = InitialBackup();
    const QByteArray bytes = Bytes(db.path());
    const ado::ConnectionPtr connection = Mdl_Main::Connection();
    // Runs twice, with a file lock and then with an exclusive transaction on the database. Both
    // runs give the same message, keep the database bytes and leave no work file.
    for (const bool transaction : {false, true}) {
        SCOPED_TRACE(transaction ? "an open BEGIN EXCLUSIVE" : "a lock on the file");
        std::optional<FileHolder> fileHolder;
        std::optional<ExclusiveDatabaseHolder> databaseHolder;
        if (transaction)
            ASSERT_TRUE(databaseHolder.emplace(db.path()).holds());
        else
            ASSERT_TRUE(fileHolder.emplace(db.path()).holds());

        EXPECT_EQ(Mdl_ImportExport::ImportFile(backup), 2);
        EXPECT_EQ(
            Mdl_ImportExport::LastFailure(),
            u"会計ファイルを他のプログラムが使用しているため、入れ替えられませんでした。元のデータのままです。"_s);
        // The restore the user was told had not happened leaves nothing that start-up could
        // take for the books.
        EXPECT_FALSE(QFileInfo::exists(WorkPath()));
        // Nor may a journal file remain beside the work file.
        EXPECT_FALSE(QFileInfo::exists(WorkPath() + u"-journal"_s));
        EXPECT_EQ(Mdl_Main::Connection(), connection); // never closed
        EXPECT_EQ(Bytes(db.path()), bytes);
    }
    ExpectOldDatabaseOpenAndIntact();
}

// OccupyDatedNames takes the dated names a restore would use. The restore still succeeds, and the
// helper checks that the old books are kept under the next free number.
TEST_F(ImportFileTest, ATakenDatedNameKeepsTheOldBooksUnderTheNextNumber) {
    const QString backup = InitialBackup();
    const QStringList occupied = OccupyDatedNames();
    EXPECT_EQ(Mdl_ImportExport::ImportFile(backup), 0) << Mdl_ImportExport::LastFailure().toStdString();
    EXPECT_EQ(Mdl_TableInfoCache::RootGroupName(), u"教会"_s);
    ExpectOldBooksUnderTheNextNumber(occupied, before);
}

TEST_F(ImportFileTest, AWorkFileTakenByAnotherProgramDuringTheSwapIsToldAsSuch) {
    const QString backup = InitialBackup();
    for (const char* takenAt : {"look at new", "try new"}) {
        SCOPED_TRACE(takenAt);
        std::optional<ExclusiveDatabaseHolder> holder;
        // The hook seizes the work file at the named step, so the failure comes during the swap.
        // The message must be the swap-time one, and the held file is left for its holder.
        Mdl_ImportExport::SetStepHook([&](const char* step) {
            // Only the first call at the chosen step emplaces the holder; later calls find it set.
            if (QByteArray(step) == takenAt && !holder) holder.emplace(WorkPath());
        });
        EXPECT_EQ(Mdl_ImportExport::ImportFile(backup), 2);
        // Cleared before any assertion can end the loop, so the hook, which captures locals by
        // reference, is never called once they are gone.
        Mdl_ImportExport::SetStepHook({});
        ASSERT_TRUE(holder && holder->holds());
        EXPECT_EQ(
            Mdl_ImportExport::LastFailure(),
            u"作業ファイルを他のプログラムが使用しているため、会計ファイルと入れ替えられませんでした。"_s);
        EXPECT_TRUE(QFileInfo::exists(WorkPath())) << "the other program's file stays";
        EXPECT_TRUE(ProgramIsOpen());
        EXPECT_EQ(DatedFiles(), QStringList());
        // Releasing the hold and deleting the file lets the next step start with no work file.
        holder.reset();
        QFile::remove(WorkPath());
    }
    ExpectOldDatabaseOpenAndIntact();
}

TEST_F(ImportFileTest, ARestoredYearWithoutACashBookOrATreesRootIsRefusedBeforeTheSwap) {
    // The reader takes such files (from another tool, or damaged); the program cannot run on
    // them: the cash book window needs a cash book, every item or member tree its root.
    const QByteArray person = "[PERSON]\r\n"
                              "\"{00000000-0000-0000-0000-000000000001}\",\"{00000000-0000-0000-0000-"
                              "000000000000}\",\"root\",\"\",\"\",\"\",\"\",\"\",\"\",0,\"\"\r\n";
    // The same member row as person, but its parent key names a row that is not in the file, so
    // the member tree has no root.
    const QByteArray personWithoutRoot =
        "[PERSON]\r\n"
        "\"{00000000-0000-0000-0000-000000000001}\",\"{00000000-0000-0000-0000-"
        "000000000009}\",\"root\",\"\",\"\",\"\",\"\",\"\",\"\",0,\"\"\r\n";
    const QByteArray item = "[ITEM]\r\n"
                            "\"{00000000-0000-0000-0000-000000000002}\",\"{00000000-0000-0000-0000-"
                            "000000000000}\",\"item\",,0,1,0,0,0,0,\"\"\r\n";
    // Items from another tool: a tree whose top row names a parent that is not there.
    const QByteArray itemWithoutRoot =
        "[ITEM]\r\n"
        "\"{00000000-0000-0000-0000-000000000002}\",\"{00000000-0000-0000-0000-"
        "000000000009}\",\"科目\",,0,1,0,0,0,0,\"\"\r\n"
        "\"{00000000-0000-0000-0000-000000000003}\",\"{00000000-0000-0000-0000-"
        "000000000002}\",\"献金\",100,0,1,0,1,0,0,\"\"\r\n";
    const QByteArray account =
        "[ACCOUNT]\r\n"
        "\"{00000000-0000-0000-0000-000000000004}\",\"現金\",0,\"2024/04/01\",0,\"\"\r\n";
    // Every case shares this header and tail, so only the PERSON, ITEM and ACCOUNT sections differ
    // between cases.
    const QByteArray head = "[HED],QL DATA FORMAT,2.0\r\n[NATURALPERSON]\r\n";
    const QByteArray tail = "[BUDGET]\r\n[LINE_ITEM]\r\n\r\n";
    const struct {
        const char* name;
        QByteArray bytes;
        QString missing;
    } cases[] = {
        {"no item root", head + person + itemWithoutRoot + account + tail, u"科目の最上位（親のない科目）"_s},
        {"no member root", head + personWithoutRoot + item + account + tail,
         u"会員の最上位のグループ（親のないグループ）"_s},
        {"no cash book", head + person + item + "[ACCOUNT]\r\n" + tail, u"出納帳（口座）"_s},
        {"nothing but the tags", head + "[PERSON]\r\n[ITEM]\r\n[ACCOUNT]\r\n" + tail,
         u"出納帳（口座）・科目の最上位（親のない科目）・会員の最上位のグループ（親のないグループ）"_s},
    };
    // The database file's raw bytes, compared byte for byte after each refusal, since these
    // refusals come before the swap.
    const QByteArray bytes = Bytes(db.path());
    const ado::ConnectionPtr connection = Mdl_Main::Connection();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The literals are UTF-8 source text, so each case is encoded to CP932 before it is
        // written.
        const std::optional<QByteArray> file = TextCodec::encodeCp932(QString::fromUtf8(c.bytes));
        ASSERT_TRUE(file.has_value());
        EXPECT_EQ(Mdl_ImportExport::ImportFile(TextFile(u"rootless.txt"_s, *file)), 2);
        // Each case expects its own missing part in the message. Where several are missing, they
        // are joined with ・ in the order cash book, item root, member root.
        EXPECT_EQ(Mdl_ImportExport::LastFailure(),
                  u"読み込んだデータには"_s + c.missing +
                      u"がないため、会計ファイルとして使えません。元のデータのままです。"_s);
        EXPECT_EQ(Mdl_Main::Connection(), connection); // never closed
        EXPECT_EQ(Bytes(db.path()), bytes);
        EXPECT_FALSE(QFileInfo::exists(WorkPath()));
    }
    ExpectOldDatabaseOpenAndIntact();
}

} // namespace

namespace {

// Adds 100000 line items to the test database with the program closed, then reopens it and times a
// full backup and a restore. Keys run from K(1000000) to K(1099999). Dates cycle through 365 days
// from 2024-04-01, so i = 400 gives 2024-05-06. Income runs from 1000 to 1049 yen.
TEST_F(ImportFileTest, TimingOfABackupAndARestoreAt100kLineItems) {
    Mdl_Main::CloseTables();
    Mdl_Main::CloseDatabase();
    db.reopen();
    std::vector<LineItemRow> rows;
    rows.reserve(100000);
    for (int i = 0; i < 100000; ++i)
        rows.push_back(LineItemRow{.guid = K(1000000 + i),
                                   .transactDate = D(2024, 4, 1).addDays(i % 365),
                                   .entryDate = D(2024, 4, 1, 9, 30),
                                   .accountGuid = K(SwapKeys::Cash),
                                   .itemGuid = K(SwapKeys::Offering),
                                   .opponentGuid = K(SwapKeys::Yamada),
                                   .income = Yen(1000 + i % 50),
                                   .note = u"月定献金"_s});
    db.addLineItems(rows);
    // The program reopens on the filled database, so the export reads all 100000 rows.
    OpenProgram();

    const QString backup = InFolder(u"big.txt"_s);
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(Mdl_ImportExport::ExportFile(backup), 0);
    // restart returns the backup's time and starts timing the restore in one step.
    const qint64 backupMs = timer.restart();
    ASSERT_EQ(Mdl_ImportExport::ImportFile(backup), 0);
    const qint64 restoreMs = timer.elapsed();
    std::printf("backup of 100,000 line items: %lld ms, restore: %lld ms\n", static_cast<long long>(backupMs),
                static_cast<long long>(restoreMs));
    // The limits are generous bounds, 25 s for the backup and 50 s for the restore; the printed
    // times are for reading.
    EXPECT_LT(backupMs, 25000);
    EXPECT_LT(restoreMs, 50000);
    EXPECT_TRUE(ProgramIsOpen());
}

} // namespace
