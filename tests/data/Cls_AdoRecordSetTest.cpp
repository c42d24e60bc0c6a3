/*
 * Checks Cls_AdoRecordSet against a real test database by comparing what the wrapper reports with
 * what the file holds. The fixture builds table T with required and nullable columns of each kind
 * and three keyed rows. createOnT opens the wrapper the way the table modules do and fills h with
 * one handle per column. read goes through the wrapper, while stored reads the file directly, so
 * each write can be confirmed after Update. Codes follow one pattern: 0 is success, 2 is a
 * refusal, provider and SQL failures throw ado::Error, and SetFilter returns a row count.
 */
#include "data/Cls_AdoRecordSet.h"
#include "data/Mdl_Guid.h"
#include "platform/ado/Storage.h"
#include "platform/adox/Catalog.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

using ado::adBoolean;
using ado::adCurrency;
using ado::adDate;
using ado::adGUID;
using ado::adInteger;
using ado::adLongVarWChar;
using ado::adVarWChar;

// A table with every kind of column, nullable and required, beside the six of the schema.
class Cls_AdoRecordSetTest : public ::testing::Test {
protected:
    // Guid is the primary key, and Title, Count and Flag are required. Rows n = 1..3 get Title
    // "tn", Count n and Flag False; Text is "xn" except on row 2, where it is Null so the
    // null-read tests have a row to use.
    void SetUp() override {
        // Passed as the fourth column attribute; 0 there marks a column as required.
        const int nullable = adox::adColNullable;
        db.execute(ado::Query(adox::Catalog::createTableSql(
            adox::Table{QStringLiteral("T"),
                        {{QStringLiteral("Guid"), adGUID, 0, 0},
                         {QStringLiteral("Ref"), adGUID, 0, nullable},
                         {QStringLiteral("Title"), adVarWChar, 255, 0},
                         {QStringLiteral("Text"), adVarWChar, 255, nullable},
                         {QStringLiteral("Memo"), adLongVarWChar, 0, nullable},
                         {QStringLiteral("Count"), adInteger, 0, 0},
                         {QStringLiteral("Number"), adInteger, 0, nullable},
                         {QStringLiteral("Amount"), adCurrency, 0, nullable},
                         {QStringLiteral("Day"), adDate, 0, nullable},
                         {QStringLiteral("Flag"), adBoolean, 0, 0}},
                        {{QStringLiteral("PrimaryKey"), true, {QStringLiteral("Guid")}}}})));
        for (int n = 1; n <= 3; ++n)
            db.execute(ado::Query(
                QStringLiteral("INSERT INTO \"T\" (\"Guid\", \"Title\", \"Count\", \"Flag\", \"Text\") "
                               "VALUES (?, ?, ?, ?, ?)"),
                {key(n), QStringLiteral("t%1").arg(n), n, false,
                 n == 2 ? Value::null() : Value(QStringLiteral("x%1").arg(n))}));
    }

    // A wrapper on T as the table modules make one: client cursor, static, every field opened.
    void createOnT(const QString& sql = QStringLiteral("SELECT * FROM \"T\"")) {
        // An ASSERT in a void helper only leaves this helper, so a failure here does not stop the
        // calling test.
        ASSERT_EQ(rs.SetCursor(ado::adUseClient, Value(int32_t(ado::adOpenStatic))), 0);
        ASSERT_EQ(rs.Create(db.connection(), ado::Query(sql)), 0);
        // Fields are opened in table order, so the handles come out as 0..9
        // (OpenFieldMatchesNamesExactly sees 0 for Guid and 9 for Flag).
        for (const char16_t* name :
             {u"Guid", u"Ref", u"Title", u"Text", u"Memo", u"Count", u"Number", u"Amount", u"Day", u"Flag"})
            h[QString::fromUtf16(name)] = rs.OpenField(QString::fromUtf16(name));
    }

    // The result depends on the type of out: for a Null column InqField picks the empty text, the
    // substitute or Null by what out already holds, so callers pass a typed out on purpose.
    Value read(const QString& field, Value out = Value()) {
        EXPECT_EQ(rs.InqField(h[field], out), Value(int32_t(0))) << field.toStdString();
        return out;
    }

    // Bypasses the wrapper, quoting the column name, so it shows what Update actually wrote to the
    // file.
    Value stored(const QString& guid, const QString& field) {
        return db.scalar(ado::Query(
            QStringLiteral("SELECT %1 FROM \"T\" WHERE \"Guid\" = ?").arg(ado::quoted(field)), {guid}));
    }

    TestDatabase db;
    Cls_AdoRecordSet rs;
    // Field name to handle, as returned by OpenField in createOnT.
    QHash<QString, int32_t> h;
};

// A fresh wrapper per case keeps settings from carrying over. The defaults are location 3 and type
// 3. An invalid location (1) is dropped while still returning 0. An invalid integer type (7, -1)
// returns 2 but does not stop a valid location from being stored. A non-integer type (text,
// Double, none) is ignored and returns 0.
TEST_F(Cls_AdoRecordSetTest, SetCursorStoresOnlyValidSettings) {
    struct Case {
        const char* name;
        int32_t location;
        Value type;
        int result;
        int32_t location_after;
        int32_t type_after;
    };
    const Case cases[] = {
        {"location 1 ignored, type 0 stored", 1, Value(int32_t(0)), 0, 3, 0},
        {"type 7 refused, location stored", 2, Value(int32_t(7)), 2, 2, 3},
        {"a text type is no type", 2, Value(u"1"), 0, 2, 3},
        {"an Integer type", 3, Value::integer(1), 0, 3, 1},
        {"no type", 2, Value(), 0, 2, 3},
        {"a negative type", 3, Value(int32_t(-1)), 2, 3, 3},
        {"a Double type is no type", 2, Value(1.0), 0, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Cls_AdoRecordSet fresh;
        EXPECT_EQ(fresh.SetCursor(c.location, c.type), c.result);
        // The -1 sentinels prove that InqCursor writes both outputs.
        int32_t location = -1, type = -1;
        EXPECT_EQ(fresh.InqCursor(location, type), 0);
        EXPECT_EQ(location, c.location_after);
        EXPECT_EQ(type, c.type_after);
    }
}

// Once created, both SetCursor and InqCursor refuse with 2, and the recordset keeps client
// location, static type and optimistic locking.
TEST_F(Cls_AdoRecordSetTest, CursorSettingsAreFixedOnceCreated) {
    createOnT();
    EXPECT_EQ(rs.SetCursor(ado::adUseServer, Value(int32_t(1))), 2);
    int32_t location = -1, type = -1;
    EXPECT_EQ(rs.InqCursor(location, type), 2);
    ASSERT_NE(rs.RecordSet(), nullptr);
    EXPECT_EQ(rs.RecordSet()->cursorLocation(), ado::adUseClient);
    EXPECT_EQ(rs.RecordSet()->cursorType(), ado::adOpenStatic);
    EXPECT_EQ(rs.RecordSet()->lockType(), ado::adLockOptimistic);
    // Term keeps the settings for the next Create.
    EXPECT_EQ(rs.Term(), 0);
    EXPECT_EQ(rs.InqCursor(location, type), 0);
    EXPECT_EQ(location, ado::adUseClient);
    EXPECT_EQ(type, ado::adOpenStatic);
}

// A null connection, empty SQL text and a connection that has a connection string but was never
// opened are all refused. Each leaves no recordset, which is why Requery also answers 2.
TEST_F(Cls_AdoRecordSetTest, CreateRefusesWithoutTextOrOpenConnection) {
    ado::ConnectionPtr none;
    EXPECT_EQ(rs.Create(none, ado::Query(u"T")), 2);
    EXPECT_EQ(rs.Create(db.connection(), ado::Query(QString())), 2);
    auto closed = std::make_shared<ado::Connection>();
    closed->setConnectionString(db.connectionString());
    EXPECT_EQ(rs.Create(closed, ado::Query(u"T")), 2);
    EXPECT_EQ(rs.Requery(), 2);
    EXPECT_EQ(rs.RecordSet(), nullptr);
}

// A column of a type the wrapper does not hold (here 1.5) makes Create refuse, and every later
// call treats the wrapper as not created.
TEST_F(Cls_AdoRecordSetTest, CreateRefusesAColumnTypeTheProgramDoesNotHold) {
    EXPECT_EQ(rs.Create(db.connection(), ado::Query(u"SELECT \"Guid\", 1.5 AS \"Ratio\" FROM \"T\"")), 2);
    EXPECT_EQ(rs.Requery(), 2);
    EXPECT_EQ(rs.BuildTreeInfo(), 2);
    EXPECT_EQ(rs.DisconnectMode(), 0);
}

// The refused Create discards the earlier successful one, so SetCursor accepts settings again.
TEST_F(Cls_AdoRecordSetTest, AFailedCreateAfterASuccessfulOneLeavesTheWrapperNotCreated) {
    createOnT();
    EXPECT_EQ(rs.Create(db.connection(), ado::Query(u"SELECT 1.5 AS \"Ratio\"")), 2);
    EXPECT_EQ(rs.Requery(), 2);
    EXPECT_EQ(rs.SetCursor(ado::adUseClient), 0);
}

// A statement the provider rejects throws instead of returning 2, and the wrapper stays not
// created.
TEST_F(Cls_AdoRecordSetTest, ARefusedSqlTextIsAnError) {
    EXPECT_THROW(rs.Create(db.connection(), ado::Query(u"SELECT * FROM \"NoSuchTable\"")), ado::Error);
    EXPECT_EQ(rs.Requery(), 2);
}

// Moves, RecordNum and SetFilter throw when there is no recordset, whereas the field calls return
// 2. InqField reports its code as a Value.
TEST_F(Cls_AdoRecordSetTest, OperationsOnAWrapperNeverCreatedAreErrorsNotCrashes) {
    EXPECT_THROW(rs.MoveFirst(), ado::Error);
    EXPECT_THROW(rs.RecordNum(), ado::Error);
    EXPECT_THROW(rs.SetFilter(QString()), ado::Error);
    Value out;
    EXPECT_EQ(rs.InqField(0, out), Value(int32_t(2)));
    EXPECT_EQ(rs.SetField(0, Value(int32_t(1))), 2);
}

// With zero rows every move and Search fails with 2, and InqField leaves out unchanged.
TEST_F(Cls_AdoRecordSetTest, MovesOnAnEmptyRecordsetFail) {
    createOnT(QStringLiteral("SELECT * FROM \"T\" WHERE \"Count\" > 100"));
    EXPECT_EQ(rs.RecordNum(), 0);
    EXPECT_EQ(rs.MoveFirst(), 2);
    EXPECT_EQ(rs.MoveLast(), 2);
    EXPECT_EQ(rs.MoveNext(), 2);
    EXPECT_EQ(rs.MovePrevious(), 2);
    EXPECT_EQ(rs.Search(QStringLiteral("Guid = ") + key(1)), 2);
    Value out = QStringLiteral("kept");
    EXPECT_EQ(rs.InqField(h[u"Title"_qs], out), Value(int32_t(2)));
    EXPECT_EQ(out, Value(u"kept"));
}

// A move past either end returns 2 and leaves the cursor on the end row, so reads still give
// key(3), or key(1) at the front.
TEST_F(Cls_AdoRecordSetTest, MovesStopAtTheEnds) {
    createOnT();
    ASSERT_EQ(rs.RecordNum(), 3);
    EXPECT_EQ(rs.MoveLast(), 0);
    EXPECT_EQ(read(u"Guid"_qs), Value(key(3)));
    EXPECT_EQ(rs.MoveNext(), 2);
    EXPECT_EQ(read(u"Guid"_qs), Value(key(3)));
    EXPECT_EQ(rs.MovePrevious(), 0);
    EXPECT_EQ(read(u"Guid"_qs), Value(key(2)));
    EXPECT_EQ(rs.MoveFirst(), 0);
    EXPECT_EQ(rs.MovePrevious(), 2);
    EXPECT_EQ(read(u"Guid"_qs), Value(key(1)));
    EXPECT_EQ(rs.MoveNext(), 0);
    EXPECT_EQ(read(u"Guid"_qs), Value(key(2)));
}

// Search always starts at the first row: after MoveLast, "Count >= 2" still lands on key(2), not
// key(3).
TEST_F(Cls_AdoRecordSetTest, SearchFindsFromTheFirstRowAndLeavesNoRowWhenNothingMatches) {
    createOnT();
    rs.MoveLast();
    EXPECT_EQ(rs.Search(QStringLiteral("Guid = ") + key(1)), 0);
    EXPECT_EQ(read(u"Title"_qs), Value(u"t1"));
    EXPECT_EQ(rs.Search(QStringLiteral("Count >= 2")), 0);
    EXPECT_EQ(read(u"Guid"_qs), Value(key(2)));

    // With no match the cursor ends after the last row, so no field can be read until a move
    // brings it back.
    EXPECT_EQ(rs.Search(QStringLiteral("Guid = ") + key(9)), 2);
    Value out;
    EXPECT_EQ(rs.InqField(h[u"Guid"_qs], out), Value(int32_t(2)));
    EXPECT_FALSE(rs.IsFieldValueExist(h[u"Guid"_qs]));
    // After a failed search the cursor stands after the last row: one step back is the last.
    EXPECT_EQ(rs.MovePrevious(), 0);
    EXPECT_EQ(read(u"Guid"_qs), Value(key(3)));

    // Only rows that pass the filter are searched.
    EXPECT_EQ(rs.SetFilter(QStringLiteral("Count <> 1")), 2);
    EXPECT_EQ(rs.Search(QStringLiteral("Guid = ") + key(1)), 2);
    EXPECT_THROW(rs.Search(QStringLiteral("Guid = ") + key(1) + u" AND"_qs), ado::Error);
}

// The return value is the number of rows passing: "Count > 5" gives 0, "Count >= 2" gives 2, and
// an empty text clears the filter and gives all 3. Filter() gives back the text exactly as set.
TEST_F(Cls_AdoRecordSetTest, SetFilterCountsThePassingRowsAndKeepsItsText) {
    createOnT();
    EXPECT_EQ(rs.SetFilter(QStringLiteral("Count > 5")), 0);
    Value out;
    EXPECT_EQ(rs.InqField(h[u"Guid"_qs], out), Value(int32_t(2)));
    EXPECT_EQ(rs.MoveFirst(), 2);
    EXPECT_EQ(rs.Filter(), u"Count > 5"_qs);
    EXPECT_EQ(rs.SetFilter(QStringLiteral("Count >= 2")), 2);
    EXPECT_EQ(rs.RecordNum(), 2);
    EXPECT_EQ(rs.SetFilter(QString()), 3);
    EXPECT_EQ(rs.Filter(), QString());
}

// Names are case sensitive, an empty name gives -1, and reopening an open field returns its
// existing handle.
TEST_F(Cls_AdoRecordSetTest, OpenFieldMatchesNamesExactly) {
    createOnT();
    EXPECT_EQ(rs.OpenField(u"Guid"_qs), 0);
    EXPECT_EQ(rs.OpenField(u"guid"_qs), -1);
    EXPECT_EQ(rs.OpenField(QString()), -1);
    EXPECT_EQ(rs.OpenField(u"Flag"_qs), 9);
}

// Row 2 holds Null in Text, Number, Amount and Ref. A text out receives the empty text. A Long or
// Currency out receives the column's substitute, Integer 0, and a non-text out on a GUID column
// receives the zero GUID. An empty out receives Null.
TEST_F(Cls_AdoRecordSetTest, ReadsOfNullGiveTheEmptyTextOrTheSubstitute) {
    createOnT();
    ASSERT_EQ(rs.Search(QStringLiteral("Guid = ") + key(2)), 0);
    EXPECT_EQ(read(u"Text"_qs, Value(u"old")), Value(QString()));        // text out value
    EXPECT_EQ(read(u"Number"_qs, Value(int32_t(7))), Value::integer(0)); // Long out value
    EXPECT_EQ(read(u"Amount"_qs, Value(Currency::fromYen(1))), Value::integer(0));
    EXPECT_EQ(read(u"Ref"_qs, Value(true)), Value(Mdl_Guid::ZeroGuid()));
    EXPECT_EQ(read(u"Text"_qs, Value()), Value::null()); // text column, substitute Null
    EXPECT_FALSE(rs.IsFieldValueExist(h[u"Text"_qs]));
    EXPECT_TRUE(rs.IsFieldValueExist(h[u"Title"_qs]));

    // A substitute set for a nullable column is what a non-text out value receives.
    EXPECT_EQ(rs.SetFieldSubstituteValue(h[u"Number"_qs], Value(int32_t(-1))), 0);
    EXPECT_EQ(read(u"Number"_qs, Value(int32_t(7))), Value(int32_t(-1)));
    // A required column keeps the substitute of its type.
    EXPECT_EQ(rs.SetFieldSubstituteValue(h[u"Count"_qs], Value(int32_t(-1))), 0);
    EXPECT_EQ(rs.FieldSubstituteValue(h[u"Count"_qs]), Value::integer(0));

    // Substitutes can also be given to OpenField. On a text column the given substitute reaches
    // even a Long out, as the "(none)" result shows. On the required Count column the 5 is
    // dropped.
    Cls_AdoRecordSet other;
    ASSERT_EQ(other.Create(db.connection(), ado::Query(u"SELECT * FROM \"T\"")), 0);
    const int32_t text = other.OpenField(u"Text"_qs, Value(u"(none)"));
    const int32_t count = other.OpenField(u"Count"_qs, Value(int32_t(5)));
    ASSERT_EQ(other.Search(QStringLiteral("Guid = ") + key(2)), 0);
    Value out = Value(int32_t(1));
    EXPECT_EQ(other.InqField(text, out), Value(int32_t(0)));
    EXPECT_EQ(out, Value(u"(none)"));
    EXPECT_EQ(other.FieldSubstituteValue(count), Value::integer(0));
}

// Handles -1 and 10 lie outside the ten columns, and 0 and 3 are in range but were never opened on
// fresh. Every field call refuses these handles in the same way and leaves out untouched.
TEST_F(Cls_AdoRecordSetTest, BadOrUnopenedHandlesAreRefused) {
    createOnT();
    Cls_AdoRecordSet fresh;
    ASSERT_EQ(fresh.Create(db.connection(), ado::Query(u"SELECT * FROM \"T\"")), 0); // no field opened
    struct Case {
        Cls_AdoRecordSet* wrapper;
        int32_t handle;
    };
    const Case cases[] = {{&rs, -1}, {&rs, 10}, {&fresh, 0}, {&fresh, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        Value out = Value(u"kept");
        EXPECT_EQ(c.wrapper->InqField(c.handle, out), Value(int32_t(2)));
        EXPECT_EQ(out, Value(u"kept"));
        EXPECT_EQ(c.wrapper->SetField(c.handle, Value(u"x")), 2);
        EXPECT_EQ(c.wrapper->SetFieldSubstituteValue(c.handle, Value(u"x")), 2);
        EXPECT_EQ(c.wrapper->FieldDefinedSize(c.handle), 0);
        EXPECT_FALSE(c.wrapper->IsFieldValueExist(c.handle));
        EXPECT_EQ(c.wrapper->FieldSubstituteValue(c.handle), Value::null());
    }
}

// The memo reports 65535, the text its declared 255, and a Long its 4 bytes.
TEST_F(Cls_AdoRecordSetTest, DefinedSizes) {
    createOnT();
    EXPECT_EQ(rs.FieldDefinedSize(h[u"Memo"_qs]), 65535);
    EXPECT_EQ(rs.FieldDefinedSize(h[u"Text"_qs]), 255);
    EXPECT_EQ(rs.FieldDefinedSize(h[u"Count"_qs]), 4);
}

// CloseField with an integer 5 opens entry 5, which gives the 4-byte Count column. Out-of-range,
// Double and text arguments are refused. A Null argument opened entry 6 here, and its substitute
// is Null.
TEST_F(Cls_AdoRecordSetTest, CloseFieldOpensEntriesWithANullSubstitute) {
    createOnT();
    Cls_AdoRecordSet fresh;
    ASSERT_EQ(fresh.Create(db.connection(), ado::Query(u"SELECT * FROM \"T\"")), 0);
    EXPECT_EQ(fresh.CloseField(Value(int32_t(5))), 0);
    EXPECT_EQ(fresh.FieldDefinedSize(5), 4);
    EXPECT_EQ(fresh.FieldDefinedSize(6), 0);
    EXPECT_EQ(fresh.CloseField(Value(int32_t(10))), 2);
    EXPECT_EQ(fresh.CloseField(Value(1.0)), 2);
    EXPECT_EQ(fresh.CloseField(Value(u"0")), 2);
    EXPECT_EQ(fresh.CloseField(Value::null()), 0);
    EXPECT_EQ(fresh.FieldDefinedSize(6), 4);
    EXPECT_EQ(fresh.FieldSubstituteValue(6), Value::null());
}

// One write per case on the row key(1), checked after Update in the file itself.
TEST_F(Cls_AdoRecordSetTest, SetFieldConvertsAndCutsValues) {
    // stored holds the original row value whenever a write is refused.
    struct Case {
        const char* name;
        const char16_t* field;
        Value value;
        int result;
        Value stored; // in the file after Update; unchanged when the write was refused
    };
    // Non-ASCII characters, so truncation is checked by characters rather than bytes.
    const QString longText = QString(300, u'あ');
    const QString longMemo = QString(70000, u'm');
    // Worked numbers: True converts to -1; "2147483648" is one past the Long maximum 2147483647
    // and is refused; the serial 39539 and the text "2008/4/1" give the same date; "2008/2/30" is
    // no date; "1,234" is accepted with its grouping. Doubles are refused on Long and amount
    // columns. Null on a required column writes its zero value, but on the required text Title it
    // is refused.
    const Case cases[] = {
        {"empty text on a nullable Long sets Null", u"Number", Value(QString()), 0, Value::null()},
        {"empty text on a nullable date sets Null", u"Day", Value(QString()), 0, Value::null()},
        {"empty text on a nullable text sets Null", u"Text", Value(QString()), 0, Value::null()},
        {"Null on a nullable amount sets Null", u"Amount", Value::null(), 0, Value::null()},
        {"empty text on a required text", u"Title", Value(QString()), 0, Value(QString())},
        {"Null on a required text", u"Title", Value::null(), 2, Value(u"t1")},
        {"Null on a required key writes the zero GUID", u"Guid", Value::null(), 0, Value(ado::ZeroGuid)},
        {"Null on a required Long writes 0", u"Count", Value::null(), 0, Value(int32_t(0))},
        {"Null on a required flag writes False", u"Flag", Value::null(), 0, Value(false)},
        {"text 12 on a Long", u"Number", Value(u"12"), 0, Value(int32_t(12))},
        {"text abc on a Long", u"Number", Value(u"abc"), 2, Value::null()},
        {"True on a Long", u"Number", Value(true), 0, Value(int32_t(-1))},
        {"an Integer on a Long", u"Number", Value::integer(-3), 0, Value(int32_t(-3))},
        {"a Double on a Long", u"Number", Value(1.0), 2, Value::null()},
        {"a Long beyond the range as text", u"Number", Value(u"2147483648"), 2, Value::null()},
        {"text with grouping on an amount", u"Amount", Value(u"1,234"), 0, Value(Currency::fromYen(1234))},
        {"a Long on an amount", u"Amount", Value(int32_t(-5)), 0, Value(Currency::fromYen(-5))},
        {"a Double on an amount", u"Amount", Value(5.0), 2, Value::null()},
        {"a date text on a date", u"Day", Value(u"2008/4/1"), 0,
         Value(DateTime::fromDate(QDate(2008, 4, 1)))},
        {"a Long serial on a date", u"Day", Value(int32_t(39539)), 0,
         Value(DateTime::fromDate(QDate(2008, 4, 1)))},
        {"a text that is no date", u"Day", Value(u"2008/2/30"), 2, Value::null()},
        {"text True on a flag", u"Flag", Value(u"True"), 0, Value(true)},
        {"a Long on a flag", u"Flag", Value(int32_t(2)), 0, Value(true)},
        {"a date on a flag", u"Flag", Value(DateTime::fromDate(QDate(2008, 4, 1))), 2, Value(false)},
        {"a Long on a text writes its text", u"Text", Value(int32_t(5)), 0, Value(u"5")},
        {"True on a text writes its text", u"Text", Value(true), 0, Value(u"True")},
        {"300 characters on a text of 255", u"Text", Value(longText), 0, Value(longText.left(255))},
        {"70000 characters on a memo", u"Memo", Value(longMemo), 0, Value(longMemo.left(65535))},
        {"a key with trailing text", u"Ref", Value(key(7) + u"xyz"_qs), 0, Value(key(7))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString field = QString::fromUtf16(c.field);
        // Each case starts from a single row, key(1), with only the required columns set, so no
        // earlier write can leak into the next case.
        db.execute(ado::Query(u"DELETE FROM \"T\""));
        db.execute(ado::Query(
            u"INSERT INTO \"T\" (\"Guid\", \"Title\", \"Count\", \"Flag\") VALUES (?, 't1', 1, 0)"_qs,
            {key(1)}));
        Cls_AdoRecordSet w;
        ASSERT_EQ(w.Create(db.connection(), ado::Query(u"SELECT * FROM \"T\"")), 0);
        const int32_t handle = w.OpenField(field);
        ASSERT_EQ(w.MoveFirst(), 0);
        EXPECT_EQ(w.SetField(handle, c.value), c.result);
        // Its result is not checked; the stored value alone shows whether the write reached the
        // file.
        w.Update();
        // Writing Null to Guid replaces the row's key with the zero GUID, so the lookup must use
        // that key.
        const QString guid = field == u"Guid" && c.result == 0 ? ado::ZeroGuid : key(1);
        EXPECT_EQ(stored(guid, field), c.stored);
    }
}

// Before its first SetField, a required column of a new row reads as Null whatever out holds.
// After Update the new row is in the file and stays current.
TEST_F(Cls_AdoRecordSetTest, AddNewUpdateCancelAndDeleteReachTheFile) {
    createOnT();
    EXPECT_EQ(rs.AddNew(), 0);
    EXPECT_EQ(rs.SetField(h[u"Guid"_qs], Value(key(4))), 0);
    EXPECT_EQ(rs.SetField(h[u"Title"_qs], Value(u"t4")), 0);
    // A Null in a required column of a row just added reads as Null.
    EXPECT_EQ(read(u"Count"_qs, Value(int32_t(9))), Value::null());
    EXPECT_EQ(rs.SetField(h[u"Count"_qs], Value(int32_t(4))), 0);
    EXPECT_EQ(rs.SetField(h[u"Flag"_qs], Value(true)), 0);
    EXPECT_EQ(rs.Update(), 0);
    EXPECT_EQ(db.count(u"T"_qs), 4);
    EXPECT_EQ(stored(key(4), u"Title"_qs), Value(u"t4"));
    EXPECT_EQ(read(u"Guid"_qs), Value(key(4)));

    EXPECT_EQ(rs.AddNew(), 0);
    rs.SetField(h[u"Guid"_qs], Value(key(5)));
    // Cancelling the second AddNew changes neither the file nor RecordNum.
    EXPECT_EQ(rs.CancelUpdate(), 0);
    EXPECT_EQ(db.count(u"T"_qs), 4);
    EXPECT_EQ(rs.RecordNum(), 4);

    ASSERT_EQ(rs.Search(QStringLiteral("Guid = ") + key(2)), 0);
    // Delete removes the row from the file and from the recordset count, both going from 4 to 3.
    EXPECT_EQ(rs.Delete(), 0);
    EXPECT_EQ(db.count(u"T"_qs), 3);
    EXPECT_EQ(rs.RecordNum(), 3);

    // A duplicate key is the file's error, and it reaches the caller.
    rs.AddNew();
    rs.SetField(h[u"Guid"_qs], Value(key(1)));
    rs.SetField(h[u"Title"_qs], Value(u"dup"));
    // The duplicate key(1) is rejected by the file, and the error comes out of Update as an
    // exception.
    EXPECT_THROW(rs.Update(), ado::Error);
}

// The insert is invisible until Requery. Afterwards the filter "Count >= 2" still applies, and
// key(2), key(3) and key(9) give the count of 3.
TEST_F(Cls_AdoRecordSetTest, RequerySeesRowsWrittenBehindItsBackAndKeepsTheFilter) {
    createOnT();
    rs.SetFilter(QStringLiteral("Count >= 2"));
    db.execute(ado::Query(
        u"INSERT INTO \"T\" (\"Guid\", \"Title\", \"Count\", \"Flag\") VALUES (?, 't9', 9, 1)"_qs, {key(9)}));
    EXPECT_EQ(rs.RecordNum(), 2);
    EXPECT_EQ(rs.Requery(), 0);
    EXPECT_EQ(rs.RecordNum(), 3);
    EXPECT_EQ(rs.Search(QStringLiteral("Guid = ") + key(9)), 0);
    EXPECT_EQ(read(u"Title"_qs), Value(u"t9"));
}

// The tree is root key(1), its children B (Code 2) and A (Code 1), and A1 under A. Only A and A1
// have Code 1, so the filter counts 2.
TEST_F(Cls_AdoRecordSetTest, BuildTreeInfoSortsByIndexWithoutFilterAndKeepsTheFilterText) {
    db.addItem(key(1), ado::ZeroGuid, u"root"_qs, Value(int32_t(0)));
    db.addItem(key(2), key(1), u"B"_qs, Value(int32_t(2)));
    db.addItem(key(3), key(1), u"A"_qs, Value(int32_t(1)));
    db.addItem(key(4), key(3), u"A1"_qs, Value(int32_t(1)));
    Cls_AdoRecordSet items;
    ASSERT_EQ(items.Create(db.connection(), ado::Query(u"SELECT * FROM \"ItemTable\" ORDER BY \"Code\"")), 0);
    const int32_t guid = items.OpenField(u"Guid"_qs);
    EXPECT_EQ(items.SetFilter(QStringLiteral("Code = 1")), 2);
    // BuildTreeInfo removes the filter from the recordset, keeps its text in Filter() and sorts by
    // Index. The result is a depth-first order with siblings by Code: root, A, A1, B.
    EXPECT_EQ(items.BuildTreeInfo(), 0);
    EXPECT_EQ(items.Filter(), u"Code = 1"_qs);
    EXPECT_EQ(items.RecordSet()->filter(), QString());
    EXPECT_EQ(items.Sort(), u"Index"_qs);
    EXPECT_EQ(items.RecordNum(), 4);
    QStringList order;
    // Walks the rows until a move fails with a non-zero code.
    for (int r = items.MoveFirst(); r == 0; r = items.MoveNext()) {
        Value g;
        items.InqField(guid, g);
        order << g.toString();
    }
    EXPECT_EQ(order, (QStringList{key(1), key(3), key(4), key(2)}));
    // Index counts from 0 in the tree order, so B, fourth in that order, stores 3.
    EXPECT_EQ(db.scalar(ado::Query(u"SELECT \"Index\" FROM \"ItemTable\" WHERE \"Guid\" = ?"_qs, {key(2)})),
              Value(int32_t(3)));
}

// Term drops the recordset, the filter and every opened handle, yet a later Create works, here
// with just the table name.
TEST_F(Cls_AdoRecordSetTest, NotCreatedWrappersRefuse) {
    EXPECT_EQ(rs.Requery(), 2);
    EXPECT_EQ(rs.BuildTreeInfo(), 2);
    EXPECT_EQ(rs.SetDisconnectMode(1), 2);
    EXPECT_EQ(rs.DisconnectMode(), 0);
    createOnT();
    EXPECT_EQ(rs.Term(), 0);
    EXPECT_EQ(rs.Requery(), 2);
    EXPECT_EQ(rs.Filter(), QString());
    EXPECT_EQ(rs.RecordSet(), nullptr);
    Value out;
    EXPECT_EQ(rs.InqField(0, out), Value(int32_t(2))); // handles from before Term are gone
    EXPECT_EQ(rs.Create(db.connection(), ado::Query(u"T")), 0);
}

// The switch is refused with 2 while an edit is pending, and accepted once it is cancelled. In
// mode 1 the recordset has no active connection.
TEST_F(Cls_AdoRecordSetTest, DisconnectedModeStillWritesThrough) {
    createOnT();
    rs.MoveFirst();
    rs.SetField(h[u"Title"_qs], Value(u"pending"));
    EXPECT_EQ(rs.SetDisconnectMode(1), 2); // an edit is pending
    rs.CancelUpdate();
    EXPECT_EQ(rs.SetDisconnectMode(1), 0);
    EXPECT_EQ(rs.DisconnectMode(), 1);
    EXPECT_EQ(rs.RecordSet()->activeConnection(), nullptr);

    // AddNew reconnects. Update writes to the file and then disconnects again.
    rs.AddNew();
    EXPECT_NE(rs.RecordSet()->activeConnection(), nullptr);
    rs.SetField(h[u"Guid"_qs], Value(key(8)));
    rs.SetField(h[u"Title"_qs], Value(u"t8"));
    rs.SetField(h[u"Count"_qs], Value(int32_t(8)));
    rs.SetField(h[u"Flag"_qs], Value(false));
    rs.Update();
    EXPECT_EQ(rs.RecordSet()->activeConnection(), nullptr);
    EXPECT_EQ(stored(key(8), u"Title"_qs), Value(u"t8"));

    // Delete and Requery also reach the file, and afterwards the recordset is left disconnected.
    ASSERT_EQ(rs.Search(QStringLiteral("Guid = ") + key(1)), 0);
    rs.Delete();
    EXPECT_EQ(db.count(u"T"_qs), 3);
    EXPECT_EQ(rs.Requery(), 0);
    EXPECT_EQ(rs.RecordNum(), 3);
    EXPECT_EQ(rs.RecordSet()->activeConnection(), nullptr);

    // Mode 0 restores the connection.
    EXPECT_EQ(rs.SetDisconnectMode(0), 0);
    EXPECT_NE(rs.RecordSet()->activeConnection(), nullptr);

    // A server cursor stays connected whatever is asked.
    Cls_AdoRecordSet server;
    server.SetCursor(ado::adUseServer);
    ASSERT_EQ(server.Create(db.connection(), ado::Query(u"T")), 0);
    EXPECT_EQ(server.SetDisconnectMode(1), 0);
    EXPECT_EQ(server.DisconnectMode(), 0);
}

} // namespace
