/*
 * Exercises the ado Recordset over a small table rebuilt for each test: SetUp creates the file
 * through adox::Catalog, opens the shared connection and inserts three rows, and table() opens a
 * client-cursor recordset on any connection. open() gives a second connection to the same file, so
 * a test can check what another reader sees after a write. The second block tests criteria length
 * and nesting limits and stored values of the wrong type.
 */
#include "platform/ado/Recordset.h"
#include "platform/adox/Catalog.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QTemporaryDir>

namespace recordset_test {

using namespace ado;

// A small table in a temporary database: three rows with a key, a parent, a text,
// a date, a flag, an amount and a nullable number.
class RecordsetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("t.db"));
        adox::Catalog catalog;
        catalog.create(QStringLiteral("Provider=x;Data Source=") + path);
        catalog.appendTable(adox::Table{QStringLiteral("T"),
                                        {{QStringLiteral("Guid"), adGUID, 0, 0},
                                         {QStringLiteral("ParentGuid"), adGUID, 0, 0},
                                         {QStringLiteral("Name"), adVarWChar, 5, adox::adColNullable},
                                         {QStringLiteral("Day"), adDate, 0, adox::adColNullable},
                                         {QStringLiteral("Flag"), adBoolean, 0, 0},
                                         {QStringLiteral("Amount"), adCurrency, 0, adox::adColNullable},
                                         {QStringLiteral("Code"), adInteger, 0, adox::adColNullable}},
                                        {{QStringLiteral("PrimaryKey"), true, {QStringLiteral("Guid")}}}});
        connection = open();
        // Seven parameters per row in column order: key 1 (zero parent, "b", 2024-04-01, true, 100
        // yen, Code 2); key 2 (parent key 1, "a", 2024-04-30, false, -5 yen, Code Null); key 3
        // (parent key 1, Name, Day and Amount Null, true, Code 1). The filter, sort and find cases
        // below are traced against these rows.
        connection->execute(
            Query(QStringLiteral("INSERT INTO T VALUES (?,?,?,?,?,?,?),(?,?,?,?,?,?,?),(?,?,?,?,?,?,?)"),
                  {key(1),
                   ZeroGuid,
                   u"b",
                   DateTime::fromDate(QDate(2024, 4, 1)),
                   true,
                   Currency::fromYen(100),
                   2,
                   key(2),
                   key(1),
                   u"a",
                   DateTime::fromDate(QDate(2024, 4, 30)),
                   false,
                   Currency::fromYen(-5),
                   Value::null(),
                   key(3),
                   key(1),
                   Value::null(),
                   Value::null(),
                   true,
                   Value::null(),
                   1}));
    }

    ConnectionPtr open() {
        auto c = std::make_shared<Connection>();
        c->setConnectionString(QStringLiteral("Data Source=") + path);
        c->open();
        return c;
    }

    // Each call opens a new recordset, so one opened on the connection from open() sees only what
    // has reached the file.
    RecordsetPtr table(ConnectionPtr c, const QString& sql = QStringLiteral("SELECT * FROM T")) {
        auto rs = std::make_shared<Recordset>();
        rs->setActiveConnection(c);
        rs->setSource(Query(sql));
        rs->setCursorLocation(adUseClient);
        rs->open();
        return rs;
    }

    static QString key(int n) { return QStringLiteral("{0000000%1-0000-0000-0000-000000000000}").arg(n); }

    QTemporaryDir dir;
    QString path;
    ConnectionPtr connection;
};

// Guids report 16 bytes, dates and amounts 8, flags 2 and integers 4, while Name reports its
// declared five characters. The values read afterwards are key 1's, so the new recordset stands on
// the first inserted row.
TEST_F(RecordsetTest, FieldsCarryTypesSizesAndNullability) {
    auto rs = table(connection);
    ASSERT_EQ(rs->fieldCount(), 7);
    struct Expect {
        const char16_t* name;
        DataType type;
        int size;
        bool nullable;
    };
    const Expect expected[] = {{u"Guid", adGUID, 16, false},   {u"ParentGuid", adGUID, 16, false},
                               {u"Name", adVarWChar, 5, true}, {u"Day", adDate, 8, true},
                               {u"Flag", adBoolean, 2, false}, {u"Amount", adCurrency, 8, true},
                               {u"Code", adInteger, 4, true}};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rs->field(i).name, QString::fromUtf16(expected[i].name));
        EXPECT_EQ(rs->field(i).type, expected[i].type);
        EXPECT_EQ(rs->field(i).definedSize, expected[i].size);
        EXPECT_EQ(bool(rs->field(i).attributes & adFldIsNullable), expected[i].nullable);
    }
    EXPECT_EQ(rs->value(u"Amount"_qs).asCurrency(), Currency::fromYen(100));
    EXPECT_EQ(rs->value(u"Day"_qs).asDate(), DateTime::fromDate(QDate(2024, 4, 1)));
    EXPECT_TRUE(rs->value(u"Flag"_qs).asBool());
}

TEST_F(RecordsetTest, FilterCountsPassingRowsAndSurvivesRequery) {
    auto rs = table(connection);
    struct Case {
        const char16_t* filter;
        int count;
    };
    // Traced against the rows: Name = Null matches only key 3; the Day range keeps only key 1, and
    // key 3's Null day passes neither Day case; both date spellings name a day; Code < 2 keeps key
    // 3 alone, as key 2's Null code does not pass. The empty filter shows all three.
    const Case cases[] = {
        {u"", 3},
        {u"ParentGuid = {00000001-0000-0000-0000-000000000000}", 2},
        {u"ParentGuid <> {00000000-0000-0000-0000-000000000000} AND Flag = TRUE", 1},
        {u"Flag = FALSE OR Code = 2", 2},
        {u"(Flag = FALSE OR Code = 2) AND Name = 'a'", 1},
        {u"Name = Null", 1},
        {u"Name <> Null", 2},
        {u"Day >= 2024/04/01 AND Day < 2024/04/30", 1},
        {u"Day < #2024/5/1#", 2},
        {u"Amount < 0", 1},
        {u"Code <  2", 1},
        {u"Guid = {00000009-0000-0000-0000-000000000000}", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.filter).toStdString());
        rs->setFilter(QString::fromUtf16(c.filter));
        EXPECT_EQ(rs->recordCount(), c.count);
        // eof is true exactly when no row passes the filter.
        EXPECT_EQ(rs->eof(), c.count == 0);
    }
    // The filter outlives requery and applies to the fresh rows: once every Flag is 1, all three
    // pass.
    rs->setFilter(u"Flag = TRUE"_qs);
    connection->execute(Query(QStringLiteral("UPDATE T SET Flag = 1")));
    rs->requery();
    EXPECT_EQ(rs->filter(), u"Flag = TRUE"_qs);
    EXPECT_EQ(rs->recordCount(), 3);
}

TEST_F(RecordsetTest, UnreadableCriteriaAreRefused) {
    auto rs = table(connection);
    // An unknown column, text against an integer, a missing value, a short GUID, a dangling AND, a
    // second statement, and 30 February: each must throw Error rather than filter to nothing.
    for (const char16_t* bad : {u"Nope = 1", u"Code = 'x'", u"Guid = ", u"Guid = {123}", u"Code = 1 AND",
                                u"Code = 1; DROP TABLE T", u"Day = 2024/02/30"}) {
        SCOPED_TRACE(QString::fromUtf16(bad).toStdString());
        EXPECT_THROW(rs->setFilter(QString::fromUtf16(bad)), Error);
    }
}

TEST_F(RecordsetTest, SortPutsNullFirstAndFindMovesForward) {
    auto rs = table(connection);
    rs->setSort(u"Name"_qs);
    QStringList names;
    // Name ascending puts key 3's Null first, then "a" (key 2) and "b" (key 1).
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        names << rs->value(u"Guid"_qs).asString();
    EXPECT_EQ(names, (QStringList{key(3), key(2), key(1)}));
    rs->setSort(u"Code DESC"_qs);
    // Read without moveFirst: after the sort the recordset stands on its first row, key 1 with the
    // highest Code.
    EXPECT_EQ(rs->value(u"Guid"_qs).asString(), key(1));

    rs->setSort(QString());
    rs->moveFirst();
    // From key 1, whose parent is the zero GUID, find moves forward to key 2; a skip of 1 then
    // leaves key 2 and reaches key 3.
    rs->find(u"ParentGuid = "_qs + key(1));
    EXPECT_EQ(rs->value(u"Guid"_qs).asString(), key(2));
    rs->find(u"ParentGuid = "_qs + key(1), 1);
    EXPECT_EQ(rs->value(u"Guid"_qs).asString(), key(3));
    // Key 1 lies behind key 3 and find searches only forward, so it ends at eof, where reading a
    // value throws.
    rs->find(u"Guid = "_qs + key(1), 1);
    EXPECT_TRUE(rs->eof());
    EXPECT_THROW(rs->value(0), Error);
}

TEST_F(RecordsetTest, BookmarksPositionAfterFilterAndSort) {
    auto rs = table(connection);
    rs->moveLast();
    // The bookmark names key 3 as a row, not a position: it still finds key 3 after the sort
    // reorders the rows, but throws once the filter, which passes only key 2, hides it.
    const Value mark = rs->bookmark();
    rs->setSort(u"Name DESC"_qs);
    rs->setBookmark(mark);
    EXPECT_EQ(rs->value(u"Guid"_qs).asString(), key(3));
    rs->setFilter(u"Flag = FALSE"_qs);
    EXPECT_THROW(rs->setBookmark(mark), Error);
}

TEST_F(RecordsetTest, WritesReachTheFileAtOnce) {
    auto rs = table(connection);
    auto other = open();

    rs->addNew();
    rs->setValue(u"Guid"_qs, key(4));
    rs->setValue(u"ParentGuid"_qs, ZeroGuid);
    rs->setValue(u"Flag"_qs, false);
    // Code goes in as the text "12" and reads back after update as the integer 12; the other
    // nullable columns are left out.
    rs->setValue(u"Code"_qs, u"12"_qs);
    rs->update();
    EXPECT_EQ(rs->value(u"Code"_qs).asLong(), 12);
    // A recordset on the other connection already counts the new row, so update writes through at
    // once.
    EXPECT_EQ(table(other)->recordCount(), 4);

    rs->moveFirst();
    rs->setValue(u"Name"_qs, u"z"_qs);
    rs->update();
    auto seen = table(other, QStringLiteral("SELECT * FROM T WHERE Name = 'z'"));
    EXPECT_EQ(seen->recordCount(), 1);

    rs->moveFirst();
    rs->deleteCurrent();
    // After deleteCurrent no row is current; moveNext goes on to the row after the deleted key 1,
    // and both this recordset and a fresh reader count three.
    EXPECT_FALSE(rs->hasCurrentRow());
    rs->moveNext();
    EXPECT_EQ(rs->value(u"Guid"_qs).asString(), key(2));
    EXPECT_EQ(rs->recordCount(), 3);
    EXPECT_EQ(table(other)->recordCount(), 3);
}

TEST_F(RecordsetTest, ConstraintsRefuseBadRows) {
    auto rs = table(connection);
    struct Case {
        const char16_t* field;
        Value value;
    };
    // Each case starts from an acceptable row (key 7, zero parent, a flag) and spoils one field;
    // cancelUpdate drops the refused row so the next addNew starts clean, and the final count of
    // three shows no case was written.
    const Case cases[] = {
        {u"Guid", Value(key(1))},                                    // duplicate key
        {u"Guid", Value(u"{0000000a-0000-0000-0000-000000000000}")}, // lower case key
        {u"Name", Value(u"123456")},                                 // longer than 5
        {u"ParentGuid", Value::null()},                              // required
    };
    for (const auto& c : cases) {
        rs->addNew();
        rs->setValue(u"Guid"_qs, key(7));
        rs->setValue(u"ParentGuid"_qs, ZeroGuid);
        rs->setValue(u"Flag"_qs, true);
        rs->setValue(QString::fromUtf16(c.field), c.value);
        EXPECT_THROW(rs->update(), Error) << QString::fromUtf16(c.field).toStdString();
        rs->cancelUpdate();
    }
    EXPECT_EQ(table(connection)->recordCount(), 3);
}

TEST_F(RecordsetTest, ChangedBehindOurBackIsAnError) {
    auto rs = table(connection);
    // Key 1's Name changes in the file after the recordset read it; updating that row from the
    // stale copy must throw.
    connection->execute(Query(QStringLiteral("UPDATE T SET Name = 'q' WHERE Guid = ?"), {key(1)}));
    rs->moveFirst();
    rs->setValue(u"Name"_qs, u"r"_qs);
    EXPECT_THROW(rs->update(), Error);
}

TEST_F(RecordsetTest, InMemoryRecordsetKeepsRowsWithoutAFile) {
    // With no connection, appendField defines the columns and open gives an empty recordset, both
    // bof and eof. The amount given as the text "1500" matches Amount = 1500; the second row
    // leaves Amount Null. After moveFirst, getRows returns both rows and leaves the cursor at eof.
    Recordset rs;
    rs.appendField(u"Guid"_qs, adGUID);
    rs.appendField(u"Amount"_qs, adCurrency, 0, adFldIsNullable);
    rs.open();
    EXPECT_TRUE(rs.eof() && rs.bof());
    rs.addNew({u"Guid"_qs, u"Amount"_qs}, {key(1), u"1500"_qs});
    rs.update();
    rs.addNew({u"Guid"_qs}, {key(2)});
    rs.update();
    EXPECT_EQ(rs.recordCount(), 2);
    rs.setFilter(u"Amount = 1500"_qs);
    EXPECT_EQ(rs.recordCount(), 1);
    rs.setFilter(QString());
    rs.moveFirst();
    EXPECT_EQ(rs.getRows().size(), 2u);
    EXPECT_TRUE(rs.eof());
}

TEST_F(RecordsetTest, NonDatabaseFileFailsAtOpen) {
    const QString junk = dir.filePath(QStringLiteral("junk.mdb"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' under a database name: open must throw and leave the connection closed.
    f.write(QByteArray(4096, 'x'));
    f.close();
    Connection c;
    c.setConnectionString(QStringLiteral("Data Source=") + junk);
    EXPECT_THROW(c.open(), Error);
    EXPECT_EQ(c.state(), adStateClosed);
}

} // namespace recordset_test

namespace recordset_test {

// Long criteria texts are read in time linear in their length, and nesting past the limit is
// a clean error, never the end of the stack.
TEST_F(RecordsetTest, LongAndDeepCriteriaEndCleanlyAndQuickly) {
    auto rs = table(connection);
    // Of the 100,001 OR terms only the last, Code = 2, matches a row (key 1); the others ask for
    // codes 10 to 100,009.
    QStringList terms;
    for (int i = 0; i < 100000; ++i)
        terms << QStringLiteral("Code = %1").arg(i + 10);
    terms << u"Code = 2"_qs;
    const QString manyTerms = terms.join(u" OR "_qs);
    const int deep = 100000;
    const QString deepOpen = QString(deep, u'(') + u"Code = 2"_qs + QString(deep, u')');
    const QString deepNodes = [] {
        QString text;
        for (int i = 0; i < deep; ++i)
            text += u"(Code = 2 AND "_qs;
        return text + u"Code = 2"_qs + QString(deep, u')');
    }();
    const QString nestedSixty = QString(60, u'(') + u"Code = 2"_qs + QString(60, u')');

    // Bare parentheses and nested AND nodes 100,000 deep must both be refused, while 60 levels
    // still read, so the nesting limit lies between 60 and 100,000.
    const struct {
        const char* name;
        const QString& text;
        int count; // -1: refused
    } cases[] = {
        {"100,000 OR terms", manyTerms, 1},
        {"100,000 nested parentheses", deepOpen, -1},
        {"100,000 nested AND nodes", deepNodes, -1},
        {"60 nested parentheses", nestedSixty, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QElapsedTimer clock;
        clock.start();
        if (c.count < 0) {
            EXPECT_THROW(rs->setFilter(c.text), Error);
        } else {
            rs->setFilter(c.text);
            EXPECT_EQ(rs->recordCount(), c.count);
        }
        // A reading quadratic in the length took 52 s on the 100,000 terms; linear takes well under
        // one second, and the bound leaves room for a sanitizer build on a busy machine.
        EXPECT_LT(clock.elapsed(), 10000) << "the reading is linear in the text's length";
    }
    // A refused criteria leaves a message of bounded length.
    try {
        rs->setFilter(deepOpen);
    } catch (const Error& e) {
        EXPECT_LT(std::string(e.what()).size(), 300u);
    }
}

// A value another program stored in a form its column does not hold is a refused read of
// the data layer, never a value of an unexpected type.
TEST_F(RecordsetTest, WrongTypedStoredValuesAreRefusedReads) {
    // Each case runs in a savepoint: check constraints are off only for the UPDATE that stores the
    // bad value in key 1's row, table() must throw an Error whose text holds a double quote, and
    // the rollback restores the row. 3,000,000,000 exceeds the int32 maximum 2,147,483,647 of the
    // 4-byte Code column.
    const struct {
        const char* name;
        const char* sql;
    } cases[] = {
        {"fraction in an amount", "UPDATE T SET Amount = 12.5 WHERE Code = 2"},
        {"text in an amount", "UPDATE T SET Amount = 'many' WHERE Code = 2"},
        {"text in a number", "UPDATE T SET Code = 'two' WHERE Code = 2"},
        {"number past the integer range", "UPDATE T SET Code = 3000000000 WHERE Code = 2"},
        {"text in a flag", "UPDATE T SET Flag = 'yes' WHERE Code = 2"},
        {"unreadable date", "UPDATE T SET Day = '1st of April' WHERE Code = 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        connection->execute(Query(u"SAVEPOINT wrong"_qs));
        // Past the table's checks, as another tool (or an older file without them) would write.
        connection->execute(Query(u"PRAGMA ignore_check_constraints = ON"_qs));
        connection->execute(Query(QString::fromLatin1(c.sql)));
        connection->execute(Query(u"PRAGMA ignore_check_constraints = OFF"_qs));
        try {
            table(connection);
            ADD_FAILURE() << "the table opened";
        } catch (const Error& e) {
            EXPECT_NE(QString::fromUtf8(e.what()).indexOf(u"\""_qs), -1) << "names the column";
        }
        connection->execute(Query(u"ROLLBACK TO wrong"_qs));
        connection->execute(Query(u"RELEASE wrong"_qs));
    }
    EXPECT_EQ(table(connection)->recordCount(), 3);
}

TEST(ValueTest, AccessOfAnotherTypeIsADataLayerError) {
    // A 5-yen amount cannot be read as a long, Null not as an amount, a text not as a flag; each
    // throws instead of converting, while the matching accessor returns the value.
    const Value amount(Currency::fromYen(5));
    EXPECT_THROW(amount.asLong(), Error);
    EXPECT_THROW(Value::null().asCurrency(), Error);
    EXPECT_THROW(Value(u"x"_qs).asBool(), Error);
    EXPECT_EQ(amount.asCurrency(), Currency::fromYen(5));
}

} // namespace recordset_test
