/*
 * Checks Mdl_AdoManager in four areas. First, the schema of a new database: six tables with set
 * column types, sizes, nullability and keys, and the values those columns refuse. Second,
 * CreateDatabase: it must never replace or leave behind a file, it refuses a name whose journal
 * name is taken, and it drops the file when the filler returns nonzero. Third, TargetOfUnfinished,
 * which recognises leftover build names. Fourth, CopyRecords, which copies rows between two open
 * recordsets by matching column names. expectedSchema holds the reference layout; the copy tests
 * use a source and a destination TestDatabase.
 */
#include "data/Mdl_AdoManager.h"
#include "data/Mdl_Ado.h"
#include "platform/ado/Statement.h"
#include "support/JournalNameOccupants.h"
#include "support/Prerequisite.h"
#include "support/ReadOnlyMount.h"
#include "support/TestDatabase.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <unistd.h>

namespace mdl_ado_manager_test {

using namespace ado;

// One expected column. size is compared only for adVarWChar, and nullable is checked against
// adFldIsNullable.
struct Col {
    const char16_t* name;
    DataType type;
    int size; // characters of a text column; 0 for the others
    bool nullable;
};

struct Tbl {
    const char16_t* name;
    std::vector<Col> columns;
};

// The file format, written out from the schema's tables: order, types, sizes, nullability.
const std::vector<Tbl>& expectedSchema() {
    // The list is built once and shared by every call. Its order is the order of creation that the
    // table-name check expects.
    static const std::vector<Tbl> schema = {
        {u"PersonTable",
         {{u"Guid", adGUID, 0, false},
          {u"ParentGuid", adGUID, 0, false},
          {u"Name", adVarWChar, 255, true},
          {u"Pronunciation", adVarWChar, 255, true},
          {u"Postcode", adVarWChar, 8, true},
          {u"Address", adVarWChar, 255, true},
          {u"Tel", adVarWChar, 255, true},
          {u"Birthday", adDate, 0, true},
          {u"ExtinctionDay", adDate, 0, true},
          {u"NaturalFlag", adBoolean, 0, false},
          {u"Note", adLongVarWChar, 0, true},
          {u"Index", adInteger, 0, true},
          {u"Level", adInteger, 0, true}}},
        {u"NaturalPersonTable",
         {{u"Guid", adGUID, 0, false},
          {u"Mail", adVarWChar, 255, true},
          {u"BaptismalDay", adDate, 0, true},
          {u"BaptismalPlace", adVarWChar, 255, true}}},
        {u"ItemTable",
         {{u"Guid", adGUID, 0, false},
          {u"ParentGuid", adGUID, 0, false},
          {u"Name", adVarWChar, 255, true},
          {u"Code", adInteger, 0, true},
          {u"InsideFlag", adBoolean, 0, false},
          {u"OrdinaryFlag", adBoolean, 0, false},
          {u"PayFlag", adBoolean, 0, false},
          {u"RecordableFlag", adBoolean, 0, false},
          {u"OpponentFlag", adBoolean, 0, false},
          {u"MonthlyFlag", adBoolean, 0, false},
          {u"Note", adLongVarWChar, 0, true},
          {u"Index", adInteger, 0, true},
          {u"Level", adInteger, 0, true}}},
        {u"AccountTable",
         {{u"Guid", adGUID, 0, false},
          {u"Name", adVarWChar, 255, true},
          {u"BankFlag", adBoolean, 0, false},
          {u"StartDate", adDate, 0, false},
          {u"Balance", adCurrency, 0, false},
          {u"Note", adLongVarWChar, 0, true}}},
        {u"BudgetTable",
         {{u"Guid", adGUID, 0, false},
          {u"ItemGuid", adGUID, 0, true},
          {u"Income", adCurrency, 0, true},
          {u"Expenditure", adCurrency, 0, true},
          {u"Note", adLongVarWChar, 0, true}}},
        {u"LineItemTable",
         {{u"Guid", adGUID, 0, false},
          {u"TransactDate", adDate, 0, true},
          {u"EntryDate", adDate, 0, true},
          {u"AccountGuid", adGUID, 0, true},
          {u"ItemGuid", adGUID, 0, true},
          {u"OpponentGuid", adGUID, 0, true},
          {u"InsideFlag", adBoolean, 0, false},
          {u"Income", adCurrency, 0, true},
          {u"Expenditure", adCurrency, 0, true},
          {u"TargetDate", adDate, 0, true},
          {u"Note", adLongVarWChar, 0, true}}},
    };
    return schema;
}

// Lists plain and hidden files, sorted by name. Folders are left out, so a subfolder does not
// disturb the comparisons.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(Mdl_AdoManagerTest, ANewDatabaseHasTheSixTablesEmptyWithTheirColumns) {
    TestDatabase db;
    // Ordering by rowid gives the order of creation, which must match the order in expectedSchema.
    const RecordsetPtr tables =
        db.open(Query(u"SELECT \"name\" FROM \"sqlite_master\" WHERE \"type\" = 'table' ORDER BY \"rowid\""));
    QStringList names;
    for (; !tables->eof(); tables->moveNext())
        names << tables->value(0).toString();
    QStringList expectedNames;
    for (const Tbl& t : expectedSchema())
        expectedNames << QString::fromUtf16(t.name);
    EXPECT_EQ(names, expectedNames);

    for (const Tbl& t : expectedSchema()) {
        const QString table = QString::fromUtf16(t.name);
        SCOPED_TRACE(table.toStdString());
        EXPECT_EQ(db.count(table), 0);
        // A bare table name opens the whole table, so the field list is the table's own columns in
        // order.
        const RecordsetPtr rs = db.open(Query(table));
        ASSERT_EQ(rs->fieldCount(), int(t.columns.size()));
        for (int i = 0; i < rs->fieldCount(); ++i) {
            const Col& c = t.columns[i];
            const FieldInfo& f = rs->field(i);
            SCOPED_TRACE(QString::fromUtf16(c.name).toStdString());
            EXPECT_EQ(f.name, QString::fromUtf16(c.name));
            EXPECT_EQ(f.type, c.type);
            if (c.type == adVarWChar) {
                EXPECT_EQ(f.definedSize, c.size);
            }
            EXPECT_EQ((f.attributes & adFldIsNullable) != 0, c.nullable);
        }
        // One key: the primary key "PrimaryKey" on Guid; line items also have a lookup index
        // by cash book and date, which no caller sees.
        const QString sql =
            db.scalar(Query(u"SELECT \"sql\" FROM \"sqlite_master\" WHERE \"name\" = ?"_qs, {table}))
                .toString();
        EXPECT_TRUE(sql.contains(u"CONSTRAINT \"PrimaryKey\" PRIMARY KEY (\"Guid\")"_qs))
            << sql.toStdString();
        // Origin pk counts the primary key's index, so each table has exactly one.
        EXPECT_EQ(
            db.scalar(Query(u"SELECT count(*) AS \"N\" FROM pragma_index_list(?) WHERE \"origin\" = 'pk'"_qs,
                            {table})),
            Value(int32_t(1)));
        // Origin c counts indexes made by CREATE INDEX. Only LineItemTable has one.
        EXPECT_EQ(
            db.scalar(Query(u"SELECT count(*) AS \"N\" FROM pragma_index_list(?) WHERE \"origin\" = 'c'"_qs,
                            {table})),
            Value(int32_t(table == u"LineItemTable" ? 1 : 0)));
    }
}

TEST(Mdl_AdoManagerTest, TheColumnsRefuseWhatTheirTypesDoNotHold) {
    TestDatabase db;
    // Key 1 now exists, so the first case below collides with it.
    db.addPerson(key(1), ZeroGuid, QString(255, u'名'));
    struct Case {
        const char* name;
        std::function<void()> write;
        bool accepted;
    };
    // The cases run in order on one database, and the accepted ones leave their rows behind.
    // Limits are tested in pairs: 255 and 256 characters in Name, 8 and 9 in Postcode, 65535 and
    // 65536 in a note. Keys must be in upper case, braced and of full length, in parent and item
    // columns as well.
    const Case cases[] = {
        {"a second row with the same Guid", [&] { db.addPerson(key(1), ZeroGuid, u"x"_qs); }, false},
        {"a Null ParentGuid",
         [&] {
             db.execute(Query(u"INSERT INTO \"PersonTable\" (\"Guid\", \"NaturalFlag\") VALUES (?, 1)"_qs,
                              {key(2)}));
         },
         false},
        {"a Null StartDate",
         [&] {
             db.execute(Query(
                 u"INSERT INTO \"AccountTable\" (\"Guid\", \"BankFlag\", \"Balance\") VALUES (?, 0, 0)"_qs,
                 {key(3)}));
         },
         false},
        {"a Null flag",
         [&] { db.execute(Query(u"INSERT INTO \"LineItemTable\" (\"Guid\") VALUES (?)"_qs, {key(4)})); },
         false},
        {"255 characters in Name", [&] { db.addPerson(key(5), ZeroGuid, QString(255, u'a')); }, true},
        {"256 characters in Name", [&] { db.addPerson(key(6), ZeroGuid, QString(256, u'a')); }, false},
        {"8 characters in Postcode",
         [&] { db.addPerson(PersonRow{.guid = key(7), .postcode = u"123-4567"}); }, true},
        {"9 characters in Postcode",
         [&] { db.addPerson(PersonRow{.guid = key(8), .postcode = u"123-45678"}); }, false},
        {"65535 characters in a note",
         [&] { db.addItem(ItemRow{.guid = key(9), .note = QString(65535, u'n')}); }, true},
        {"65536 characters in a note",
         [&] { db.addItem(ItemRow{.guid = key(10), .note = QString(65536, u'n')}); }, false},
        {"a key with lower-case digits", [&] { db.addPerson(key(11).toLower(), ZeroGuid, u"x"_qs); }, false},
        {"a key without braces",
         [&] { db.addPerson(u"00000000-0000-0000-0000-000000000012"_qs, ZeroGuid, u"x"_qs); }, false},
        {"a key of 37 characters",
         [&] { db.addPerson(u"{00000000-0000-0000-0000-00000000013}"_qs, ZeroGuid, u"x"_qs); }, false},
        {"a malformed parent key", [&] { db.addPerson(key(14), u"none"_qs, u"x"_qs); }, false},
        {"a malformed item key", [&] { db.addBudget(BudgetRow{.guid = key(15), .itemGuid = u"{x}"}); },
         false},
    };
    // An accepted case must not throw. A refused one must throw Error.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.accepted) {
            EXPECT_NO_THROW(c.write());
        } else {
            EXPECT_THROW(c.write(), Error);
        }
    }
}

TEST(Mdl_AdoManagerTest, CreateDatabaseNeverReplacesAFileAndLeavesNothingBehindOnFailure) {
    QTemporaryDir dir;
    // An ordinary file, a hidden file and an empty folder are made first. After every refused call
    // exactly these must remain.
    const QString existing = dir.filePath(u"KM.mdb"_qs);
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep me");
    f.close();
    const QString hidden = dir.filePath(u".hidden.mdb"_qs);
    QFile h(hidden);
    ASSERT_TRUE(h.open(QIODevice::WriteOnly));
    h.write("keep me too");
    h.close();
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"folder"_qs));

    struct Case {
        const char* name;
        QString path;
    };
    // The cases are an empty path, a name already taken by a file, hidden file or folder, a path
    // in a missing folder, and a path beneath a file. Each must give 2.
    const Case cases[] = {
        {"an empty path", QString()},
        {"an existing file", existing},
        {"an existing hidden file", hidden},
        {"an existing folder", dir.filePath(u"folder"_qs)},
        {"a folder that does not exist", dir.filePath(u"missing/KM.mdb"_qs)},
        {"a folder that is a file", existing + u"/KM.mdb"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Mdl_AdoManager::CreateDatabase(c.path), 2);
        // Only the two original files remain, so a refused call leaves no partial or temporary
        // file.
        EXPECT_EQ(filesIn(dir.path()), (QStringList{u".hidden.mdb"_qs, u"KM.mdb"_qs}));
        EXPECT_EQ(filesIn(dir.filePath(u"folder"_qs)), QStringList());
    }
    // The contents are compared too, so a file replaced with the same name would also be caught.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep me"));
    ASSERT_TRUE(h.open(QIODevice::ReadOnly));
    EXPECT_EQ(h.readAll(), QByteArray("keep me too"));
}

TEST(Mdl_AdoManagerTest, CreateDatabaseInAFolderThatCannotBeWrittenGives2) {
    // A kernel file system takes no new files, not even from root.
    EXPECT_EQ(Mdl_AdoManager::CreateDatabase(u"/proc/KM.mdb"_qs), 2);
    EXPECT_FALSE(QFileInfo::exists(u"/proc/KM.mdb"_qs));
    // Root writes into any folder whatever its rights: there the folder is mounted read-only.
    QTemporaryDir dir;
    {
        std::optional<ReadOnlyMount> readOnly;
        // An effective user id of 0 ignores folder permissions, so only a read-only mount can stop
        // its writes.
        if (::geteuid() == 0) {
            readOnly.emplace(dir.path());
            if (!readOnly->isMounted()) KM_SKIP_OR_FAIL(readOnly->why().toStdString());
        } else {
            // Without write permission on the folder, an ordinary user cannot make files in it.
            QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        }
        EXPECT_EQ(Mdl_AdoManager::CreateDatabase(dir.filePath(u"KM.mdb"_qs)), 2);
        // Write permission is restored so that QTemporaryDir can remove the folder.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The refused call left nothing in the folder.
    EXPECT_EQ(filesIn(dir.path()), QStringList());
}

TEST(Mdl_AdoManagerTest, CreateDatabaseLeavesOnlyTheFileItMade) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"新年度.mdb"_qs);
    EXPECT_EQ(Mdl_AdoManager::CreateDatabase(path), 0);
    // Success leaves only the target file, with no build name left over.
    EXPECT_EQ(filesIn(dir.path()), QStringList{u"新年度.mdb"_qs});
    // The second call finds the file it made and refuses to replace it.
    EXPECT_EQ(Mdl_AdoManager::CreateDatabase(path), 2);
}

TEST(Mdl_AdoManagerTest, CreateDatabaseNeverTakesANameWhereAnythingWaitsAtItsJournal) {
    // A journal found there would be played into the new file at its first opening; a folder or
    // a link there keeps it from opening or saving at all.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"KM.mdb"_qs);
    // The journal name is the target path followed by "-journal".
    const QString journal = path + u"-journal"_qs;
    using JournalNameOccupants::Kind;
    const auto cases =
        JournalNameOccupants::Only({Kind::UnplayedJournal, Kind::EmptyFile, Kind::Folder, Kind::LinkNowhere});
    // The filler receives the new database's connection and inserts one account. Returning 0 lets
    // the file be kept.
    const auto fillOneRow = [](ado::ConnectionPtr& cnc) {
        cnc->execute(
            Query(u"INSERT INTO \"AccountTable\" (\"Guid\", \"BankFlag\", \"StartDate\", \"Balance\") "
                  u"VALUES ('{00000000-0000-0000-0000-000000000001}', 0, '2025-04-01 00:00:00', 0)"_qs));
        return 0;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(JournalNameOccupants::Put(c.kind, journal));
        // The snapshot includes folders, hidden and system entries, so anything created or removed
        // beside the occupant would show.
        const QStringList before =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        EXPECT_EQ(Mdl_AdoManager::CreateDatabase(path), 2);
        // With a filler too, the taken journal name stops creation before the filler can write
        // anything.
        EXPECT_EQ(Mdl_AdoManager::CreateDatabase(path, fillOneRow), 2);
        EXPECT_EQ(
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            before);
        // The occupant is removed so that the next case starts from an empty folder.
        JournalNameOccupants::Clear(journal);
    }
    // Nothing waits: the file is made with the filler's rows, or not at all when it refuses.
    EXPECT_EQ(Mdl_AdoManager::CreateDatabase(path, [](ado::ConnectionPtr&) { return 2; }), 2);
    EXPECT_EQ(filesIn(dir.path()), QStringList());
    EXPECT_EQ(Mdl_AdoManager::CreateDatabase(path, fillOneRow), 0);
    EXPECT_EQ(filesIn(dir.path()), QStringList{u"KM.mdb"_qs});
    // A separate connection reads the finished file, so the filler's row is seen in the file
    // itself.
    Connection made;
    made.setConnectionString(u"Data Source="_qs + path);
    made.open();
    Statement rows(made, u"SELECT COUNT(*) FROM \"AccountTable\""_qs);
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.integer(0), 1);
}

// A name maps to its target only when the target is followed by the marker and a suffix written
// like the first two cases, with an optional "-journal". A lower-case or shorter suffix, a name
// without the marker, or nothing before the marker all give the empty string.
TEST(Mdl_AdoManagerTest, AnUnfinishedBuildIsKnownByItsName) {
    const struct {
        QString name;
        QString target;
    } cases[] = {
        {u"KM.mdb.creating-0A1B2C3D"_qs, u"KM.mdb"_qs},
        {u"Temp.mdb.creating-0A1B2C3D-journal"_qs, u"Temp.mdb"_qs},
        {u"KM.mdb.creating-0a1b2c3d"_qs, QString()},
        {u"KM.mdb.creating-4711"_qs, QString()},
        {u"KM.mdb"_qs, QString()},
        {u".creating-0A1B2C3D"_qs, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Mdl_AdoManager::TargetOfUnfinished(c.name), c.target) << c.name.toStdString();
}

TEST(Mdl_AdoManagerTest, InitFindsTheCatalogue) {
    EXPECT_EQ(Mdl_AdoManager::Init(), 0);
}

// Two databases of the schema: the source's rows are copied into the destination.
class Mdl_AdoManagerCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        from.addItem(ItemRow{.guid = key(2),
                             .parentGuid = key(1),
                             .name = u"献金",
                             .code = Value(int32_t(2)),
                             .payFlag = true,
                             .index = Value(int32_t(5)),
                             .level = Value(int32_t(1))});
        from.addItem(ItemRow{.guid = key(1),
                             .name = Value::null(),
                             .code = Value::null(),
                             .note = u"一行目\r\n二行目",
                             .index = Value(int32_t(0)),
                             .level = Value(int32_t(0))});
        from.addItem(ItemRow{.guid = key(3), .parentGuid = key(1), .insideFlag = true, .monthlyFlag = true});
    }

    // EXPECT instead of ASSERT, so a failed open returns an empty pointer and the test goes on.
    RecordsetPtr openOn(TestDatabase& db, const QString& sql) {
        RecordsetPtr rs;
        EXPECT_EQ(Mdl_Ado::OpenRecordSet(rs, db.connection(), Query(sql), false), 0);
        return rs;
    }

    // All columns in rowid order, so the comparison checks every value and the order of the rows.
    std::vector<Recordset::Row> rowsOf(TestDatabase& db) {
        return db.open(Query(u"SELECT * FROM \"ItemTable\" ORDER BY \"rowid\""))->getRows();
    }

    TestDatabase from;
    TestDatabase to;
};

TEST_F(Mdl_AdoManagerCopyTest, EveryRowIsReproducedInSourceOrder) {
    RecordsetPtr src = openOn(from, u"ItemTable"_qs);
    RecordsetPtr dst = openOn(to, u"ItemTable"_qs);
    EXPECT_EQ(Mdl_AdoManager::CopyRecords(src, dst), 0);
    // Equal row lists mean the copy kept each value and the source's order.
    EXPECT_EQ(rowsOf(to), rowsOf(from));
    // The copy reads the source to its end, so it is left at eof.
    EXPECT_TRUE(src->eof());
    // The destination's memory also holds the 3 added rows.
    EXPECT_EQ(dst->recordCount(), 3);
}

TEST_F(Mdl_AdoManagerCopyTest, ASourceWithoutRowsAddsNothing) {
    // The condition matches no source row.
    RecordsetPtr src = openOn(from, u"SELECT * FROM \"ItemTable\" WHERE \"Code\" = 99"_qs);
    RecordsetPtr dst = openOn(to, u"ItemTable"_qs);
    EXPECT_EQ(Mdl_AdoManager::CopyRecords(src, dst), 0);
    EXPECT_EQ(to.count(u"ItemTable"_qs), 0);
}

TEST_F(Mdl_AdoManagerCopyTest, RefusedPairsAddNothing) {
    struct Case {
        const char* name;
        QString source;
        QString destination;
    };
    // The cases are a source column the destination lacks, a source with more columns, and names
    // that differ only in case, which do not match.
    const Case cases[] = {
        {"a source column the destination lacks",
         u"SELECT \"Guid\", \"Name\", \"Code\" FROM \"ItemTable\""_qs,
         u"SELECT \"Guid\", \"Name\", \"Index\" FROM \"ItemTable\""_qs},
        {"more columns than the destination", u"ItemTable"_qs,
         u"SELECT \"Guid\", \"Name\" FROM \"ItemTable\""_qs},
        {"names differ in case", u"SELECT \"Guid\", \"Name\" AS \"name\" FROM \"ItemTable\""_qs,
         u"ItemTable"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordsetPtr src = openOn(from, c.source);
        RecordsetPtr dst = openOn(to, c.destination);
        // Each refused pair returns 2 before writing, so the destination stays empty.
        EXPECT_EQ(Mdl_AdoManager::CopyRecords(src, dst), 2);
        EXPECT_EQ(to.count(u"ItemTable"_qs), 0);
    }
    RecordsetPtr src = openOn(from, u"ItemTable"_qs);
    RecordsetPtr none;
    // A null recordset on either side returns 2, and so does a closed destination below.
    EXPECT_EQ(Mdl_AdoManager::CopyRecords(src, none), 2);
    EXPECT_EQ(Mdl_AdoManager::CopyRecords(none, src), 2);
    RecordsetPtr closed = openOn(to, u"ItemTable"_qs);
    closed->close();
    EXPECT_EQ(Mdl_AdoManager::CopyRecords(src, closed), 2);
}

TEST_F(Mdl_AdoManagerCopyTest, MissingColumnsAreLeftNull) {
    RecordsetPtr src =
        openOn(from, u"SELECT \"Guid\", \"ParentGuid\", \"InsideFlag\", \"OrdinaryFlag\", \"PayFlag\", "
                     u"\"RecordableFlag\", \"OpponentFlag\", \"MonthlyFlag\" FROM \"ItemTable\""_qs);
    RecordsetPtr dst = openOn(to, u"ItemTable"_qs);
    // Destination columns absent from the source stay Null. Name and Index must be Null in all 3
    // rows.
    EXPECT_EQ(Mdl_AdoManager::CopyRecords(src, dst), 0);
    EXPECT_EQ(to.count(u"ItemTable"_qs), 3);
    EXPECT_EQ(
        to.scalar(Query(
            u"SELECT count(*) AS \"N\" FROM \"ItemTable\" WHERE \"Index\" IS NULL AND \"Name\" IS NULL")),
        Value(int32_t(3)));
}

TEST_F(Mdl_AdoManagerCopyTest, AFailureAddsNothingAtAll) {
    struct Case {
        const char* name;
        QString source;
    };
    // Source key 3 is added last in the source, so it is the third row copied.
    to.addItem(ItemRow{.guid = key(3)}); // the last row of the source collides with it
    // Only Guid and ParentGuid are given in the first case, so the non-null flag columns get no
    // value. In the second case the third row fails on the key.
    const Case cases[] = {
        {"a required column left Null", u"SELECT \"Guid\", \"ParentGuid\" FROM \"ItemTable\""_qs},
        {"a duplicate key after two good rows", u"ItemTable"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordsetPtr src = openOn(from, c.source);
        RecordsetPtr dst = openOn(to, u"ItemTable"_qs);
        EXPECT_THROW(Mdl_AdoManager::CopyRecords(src, dst), Error);
        // Only the row that was there before remains, so the rows written before the failure were
        // taken back.
        EXPECT_EQ(to.count(u"ItemTable"_qs), 1);
        EXPECT_EQ(dst->recordCount(), 1); // the rows in memory agree with the file
        // The destination stays usable.
        dst->addNew({u"Guid"_qs, u"ParentGuid"_qs, u"InsideFlag"_qs, u"OrdinaryFlag"_qs, u"PayFlag"_qs,
                     u"RecordableFlag"_qs, u"OpponentFlag"_qs, u"MonthlyFlag"_qs},
                    {key(9), ZeroGuid, false, false, false, false, false, false});
        dst->update();
        EXPECT_EQ(to.count(u"ItemTable"_qs), 2);
        to.execute(Query(u"DELETE FROM \"ItemTable\" WHERE \"Guid\" = ?"_qs, {key(9)}));
    }
}

TEST_F(Mdl_AdoManagerCopyTest, ThousandsOfRowsInOneTransaction) {
    {
        // One transaction covers the 5000 inserts.
        ado::Connection::Transaction t(*from.connection());
        for (int n = 100; n < 5100; ++n)
            from.addItem(key(n), key(1), QStringLiteral("item %1").arg(n), Value(int32_t(n)));
        t.commit();
    }
    RecordsetPtr src = openOn(from, u"ItemTable"_qs);
    RecordsetPtr dst = openOn(to, u"ItemTable"_qs);
    QElapsedTimer timer;
    timer.start();
    // 5000 rows plus the 3 from SetUp give 5003. The time is printed and must stay under 25
    // seconds.
    EXPECT_EQ(Mdl_AdoManager::CopyRecords(src, dst), 0);
    std::printf("copy of 5003 rows: %lld ms\n", static_cast<long long>(timer.elapsed()));
    EXPECT_LT(timer.elapsed(), 25000);
    EXPECT_EQ(to.count(u"ItemTable"_qs), 5003);
}

} // namespace mdl_ado_manager_test
