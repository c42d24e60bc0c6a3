#include "data/MdlTbl_LineItem.h"

#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(MdlTbl_LineItemTest, OpenChecksTheElevenColumns) {
    const struct {
        const char* name;
        const char16_t* change; // what is done to the table before Open
        int result;
    } cases[] = {
        {"as created, empty", nullptr, 0},
        {"with rows",
         u"INSERT INTO \"LineItemTable\" (\"Guid\", \"InsideFlag\") VALUES ('"
         u"{00000000-0000-0000-0000-000000000001}', 0)",
         0},
        {"an extra column", u"ALTER TABLE \"LineItemTable\" ADD COLUMN \"Extra\" INTEGER", 0},
        {"without TargetDate", u"ALTER TABLE \"LineItemTable\" DROP COLUMN \"TargetDate\"", 2},
        {"without Note", u"ALTER TABLE \"LineItemTable\" DROP COLUMN \"Note\"", 2},
        {"a column named in another case",
         u"ALTER TABLE \"LineItemTable\" RENAME COLUMN \"Income\" TO \"income\"", 2},
        {"without the table", u"DROP TABLE \"LineItemTable\"", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabase db;
        if (c.change) db.execute(ado::Query(QString::fromUtf16(c.change)));
        EXPECT_EQ(MdlTbl_LineItem::Open(db.connection()), c.result);
        // The module keeps the connection either way.
        EXPECT_TRUE(MdlTbl_LineItem::IsOpen());
        ado::RecordsetPtr rs;
        EXPECT_EQ(MdlTbl_LineItem::OpenRecordSet(rs, ado::Query(u"SELECT 1 AS \"One\""_s)), 0);
        MdlTbl_LineItem::CloseRecordSet(rs);
    }
}

TEST(MdlTbl_LineItemTest, AClosedConnectionIsNotKept) {
    TestDatabase first;
    first.addLineItem(LineItemRow{.guid = key(1)});
    ASSERT_EQ(MdlTbl_LineItem::Open(first.connection()), 0);
    ado::ConnectionPtr none;
    auto closed = std::make_shared<ado::Connection>();
    EXPECT_EQ(MdlTbl_LineItem::Open(none), 2);
    EXPECT_EQ(MdlTbl_LineItem::Open(closed), 2);
    // Still the first database's connection.
    ado::RecordsetPtr rs;
    ASSERT_EQ(MdlTbl_LineItem::OpenRecordSet(rs, ado::Query(u"SELECT * FROM \"LineItemTable\""_s)), 0);
    EXPECT_EQ(rs->recordCount(), 1);
    MdlTbl_LineItem::CloseRecordSet(rs);

    // Once that connection is closed, the module still holds it: IsOpen, but nothing runs.
    first.close();
    EXPECT_TRUE(MdlTbl_LineItem::IsOpen());
    EXPECT_EQ(MdlTbl_LineItem::OpenRecordSet(rs, ado::Query(u"SELECT * FROM \"LineItemTable\""_s)), 2);
    EXPECT_EQ(rs, nullptr);
    EXPECT_EQ(MdlTbl_LineItem::Execute(ado::Query(u"DELETE FROM \"LineItemTable\""_s)), 2);
}

TEST(MdlTbl_LineItemTest, RecordsetsBelongToTheCallersVariable) {
    TestDatabase db;
    db.addLineItem(LineItemRow{.guid = key(1), .income = Value(Currency::fromYen(100))});
    db.addLineItem(LineItemRow{.guid = key(2), .expenditure = Value(Currency::fromYen(40))});
    ASSERT_EQ(MdlTbl_LineItem::Open(db.connection()), 0);

    // The empty query: 2 and the variable as it was.
    ado::RecordsetPtr rs;
    ASSERT_EQ(MdlTbl_LineItem::OpenRecordSet(rs, ado::Query(u"SELECT * FROM \"LineItemTable\" LIMIT 1"_s)),
              0);
    const ado::RecordsetPtr first = rs;
    EXPECT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(MdlTbl_LineItem::OpenRecordSet(rs, ado::Query()), 2);
    EXPECT_EQ(rs, first);
    EXPECT_EQ(rs->state(), ado::adStateOpen);

    // A variable that holds an open recordset: that one is closed, a new one opened.
    ASSERT_EQ(MdlTbl_LineItem::OpenRecordSet(
                  rs, ado::Query(u"SELECT * FROM \"LineItemTable\" WHERE \"Guid\" = ?"_s, {key(2)})),
              0);
    EXPECT_NE(rs, first);
    EXPECT_EQ(first->state(), ado::adStateClosed);
    ASSERT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(rs->value(u"Expenditure"_s), Value(Currency::fromYen(40)));

    // The recordset adds rows through to the file.
    ASSERT_EQ(MdlTbl_LineItem::OpenRecordSet(rs, ado::Query(u"SELECT * FROM \"LineItemTable\" LIMIT 1"_s)),
              0);
    rs->addNew();
    rs->setValue(u"Guid"_s, key(3));
    rs->setValue(u"InsideFlag"_s, false);
    rs->update();
    EXPECT_EQ(db.count(u"LineItemTable"_s), 3);

    EXPECT_EQ(MdlTbl_LineItem::CloseRecordSet(rs), 0);
    EXPECT_EQ(rs, nullptr);
    EXPECT_EQ(MdlTbl_LineItem::CloseRecordSet(rs), 0); // an empty variable too

    // A query the database refuses reaches the caller as an error.
    EXPECT_THROW(MdlTbl_LineItem::OpenRecordSet(rs, ado::Query(u"SELECT * FROM \"NoSuchTable\""_s)),
                 ado::Error);
    MdlTbl_LineItem::CloseRecordSet(rs);
}

TEST(MdlTbl_LineItemTest, ExecuteRunsOneBoundCommand) {
    TestDatabase db;
    db.addLineItem(LineItemRow{.guid = key(1)});
    db.addLineItem(LineItemRow{.guid = key(2)});
    ASSERT_EQ(MdlTbl_LineItem::Open(db.connection()), 0);
    const QString remove = u"DELETE FROM \"LineItemTable\" WHERE \"Guid\" = ?"_s;
    EXPECT_EQ(MdlTbl_LineItem::Execute(ado::Query(remove, {key(9)})), 0); // matches nothing
    EXPECT_EQ(db.count(u"LineItemTable"_s), 2);
    EXPECT_EQ(MdlTbl_LineItem::Execute(ado::Query(remove, {key(1)})), 0);
    EXPECT_EQ(db.count(u"LineItemTable"_s), 1);
    EXPECT_EQ(MdlTbl_LineItem::Execute(ado::Query()), 2);
    // A key is bound, never pasted: a text that looks like SQL stays a value.
    EXPECT_EQ(MdlTbl_LineItem::Execute(ado::Query(remove, {u"x' OR '1'='1"_s})), 0);
    EXPECT_EQ(db.count(u"LineItemTable"_s), 1);
}

} // namespace
