/*
 * Tests the connection and recordset helpers, checking the codes they return: 0 when the call
 * succeeds and 2 when it is refused. A helper refuses a variable that still holds an object, or a
 * connection that is missing or closed. A failed open leaves the unopened object in the variable,
 * so the caller must close it before trying again. Whether a refused query is thrown as an error
 * or returned as 2 depends on the trap flag.
 */
#include "data/Mdl_Ado.h"
#include "data/Mdl_TableInfoCache.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <QFile>

namespace {

const QString Provider = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=");

TEST(Mdl_AdoConnectionTest, CreateConnectionOpensIntoAnEmptyVariableOnly) {
    TestDatabase db;
    ado::ConnectionPtr cn;
    EXPECT_EQ(Mdl_TableInfoCache::CreateConnection(cn, Provider + db.path()), 0);
    EXPECT_TRUE(Mdl_TableInfoCache::IsConnectionOpen(cn));
    const ado::ConnectionPtr first = cn;
    // A second create into a variable that is already filled returns 2 and leaves the first
    // connection in place.
    EXPECT_EQ(Mdl_TableInfoCache::CreateConnection(cn, Provider + db.path()), 2);
    EXPECT_EQ(cn, first);
    EXPECT_EQ(Mdl_Ado::CloseConnection(cn), 0);
    EXPECT_EQ(cn, nullptr);
    EXPECT_FALSE(first->state() == ado::adStateOpen);
    // Closing an empty connection variable returns 2, whereas CloseRecordSet on an empty variable
    // returns 0.
    EXPECT_EQ(Mdl_Ado::CloseConnection(cn), 2);
}

TEST(Mdl_AdoConnectionTest, AFailedCreateConnectionLeavesTheUnopenedConnection) {
    TestDatabase db;
    QFile junk(db.folder() + u"/junk.mdb"_qs);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    // The three paths are a missing file, a 4096-byte file of 'x' that is not a database, and an
    // empty path. Each one fails with 2 and leaves the unopened connection in the variable.
    for (const QString& path : {db.folder() + u"/missing.mdb"_qs, junk.fileName(), QString()}) {
        SCOPED_TRACE(path.toStdString());
        ado::ConnectionPtr cn;
        EXPECT_EQ(Mdl_TableInfoCache::CreateConnection(cn, Provider + path), 2);
        ASSERT_NE(cn, nullptr);
        EXPECT_FALSE(Mdl_TableInfoCache::IsConnectionOpen(cn));
        EXPECT_EQ(Mdl_TableInfoCache::CreateConnection(cn, Provider + db.path()), 2); // not emptied yet
        // Only CloseConnection empties the variable, which lets the next create succeed.
        EXPECT_EQ(Mdl_Ado::CloseConnection(cn), 0);
        EXPECT_EQ(Mdl_TableInfoCache::CreateConnection(cn, Provider + db.path()), 0);
    }
}

TEST(Mdl_AdoRecordSetTest, OpenRecordSetOnlyIntoAnEmptyVariableOnAnOpenConnection) {
    TestDatabase db;
    db.addAccount(TestDatabase::key(1), u"現金"_qs);
    ado::RecordsetPtr rs;
    // The server variant opens a keyset cursor with optimistic locking.
    EXPECT_EQ(Mdl_Ado::OpenRecordSet(rs, db.connection(), ado::Query(u"AccountTable"), false), 0);
    EXPECT_TRUE(Mdl_Ado::IsRecordSetOpen(rs));
    EXPECT_EQ(rs->cursorLocation(), ado::adUseServer);
    EXPECT_EQ(rs->cursorType(), ado::adOpenKeyset);
    EXPECT_EQ(rs->lockType(), ado::adLockOptimistic);
    EXPECT_EQ(rs->recordCount(), 1);

    // A variable that still holds a recordset, open or closed, is refused and left alone.
    const ado::RecordsetPtr held = rs;
    EXPECT_EQ(Mdl_Ado::OpenClientRecordSet(rs, db.connection(), ado::Query(u"ItemTable"), false), 2);
    EXPECT_EQ(rs, held);
    EXPECT_TRUE(held->state() == ado::adStateOpen);
    rs->close();
    EXPECT_FALSE(Mdl_Ado::IsRecordSetOpen(rs));
    EXPECT_EQ(Mdl_Ado::OpenClientRecordSet(rs, db.connection(), ado::Query(u"ItemTable"), true), 2);
    EXPECT_EQ(rs, held);

    // CloseRecordSet empties the variable, and calling it again on the empty variable still
    // returns 0.
    EXPECT_EQ(Mdl_Ado::CloseRecordSet(rs), 0);
    EXPECT_EQ(rs, nullptr);
    EXPECT_EQ(Mdl_Ado::CloseRecordSet(rs), 0);
    EXPECT_EQ(Mdl_Ado::OpenClientRecordSet(rs, db.connection(), ado::Query(u"ItemTable"), false), 0);
    // The client variant differs from OpenRecordSet only in the cursor location checked here.
    EXPECT_EQ(rs->cursorLocation(), ado::adUseClient);
}

TEST(Mdl_AdoRecordSetTest, AClosedOrMissingConnectionGives2WithoutAnError) {
    TestDatabase db;
    ado::ConnectionPtr none;
    ado::RecordsetPtr rs;
    // A null or closed connection returns 2 without throwing and leaves the recordset variable
    // null.
    EXPECT_EQ(Mdl_Ado::OpenRecordSet(rs, none, ado::Query(u"ItemTable"), false), 2);
    db.connection()->close();
    EXPECT_EQ(Mdl_Ado::OpenRecordSet(rs, db.connection(), ado::Query(u"ItemTable"), false), 2);
    EXPECT_EQ(Mdl_Ado::OpenClientRecordSet(rs, db.connection(), ado::Query(u"ItemTable"), false), 2);
    EXPECT_EQ(rs, nullptr);
    EXPECT_FALSE(Mdl_Ado::IsRecordSetOpen(rs));
}

TEST(Mdl_AdoRecordSetTest, TheTrapFlagDecidesWhetherARefusedQueryIsAnError) {
    TestDatabase db;
    ado::RecordsetPtr rs;
    // With the trap flag false, the refused query is thrown as ado::Error.
    EXPECT_THROW(Mdl_Ado::OpenRecordSet(rs, db.connection(), ado::Query(u"SELECT * FROM \"Nothing\""), false),
                 ado::Error);
    ASSERT_NE(rs, nullptr); // the recordset that did not open stays in the variable
    EXPECT_FALSE(Mdl_Ado::IsRecordSetOpen(rs));
    // The unopened recordset still held in the variable makes this open return 2, so it must be
    // closed before the next call.
    EXPECT_EQ(Mdl_Ado::OpenRecordSet(rs, db.connection(), ado::Query(u"ItemTable"), false), 2);
    Mdl_Ado::CloseRecordSet(rs);
    EXPECT_EQ(
        Mdl_Ado::OpenClientRecordSet(rs, db.connection(), ado::Query(u"SELECT * FROM \"Nothing\""), true), 2);
    ASSERT_NE(rs, nullptr);
    EXPECT_FALSE(Mdl_Ado::IsRecordSetOpen(rs));
}

TEST(Mdl_AdoRecordSetTest, InqFieldVarTypeMapsColumnTypes) {
    struct Case {
        int32_t dataType;
        int32_t varType;
        Value substitute;
    };
    const Value untouched = Value(u"untouched");
    const Case cases[] = {
        {ado::adInteger, 3, Value::integer(0)}, {ado::adCurrency, 6, Value::integer(0)},
        {ado::adDate, 7, Value::integer(0)},    {ado::adBoolean, 11, Value(false)},
        {ado::adGUID, 8, Value(ado::ZeroGuid)}, {ado::adBSTR, 8, Value::null()},
        {ado::adVarWChar, 8, Value::null()},    {ado::adLongVarWChar, 8, Value::null()},
        {ado::adDouble, -1, untouched},         {131, -1, untouched},
        {ado::adBigInt, -1, untouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataType);
        // Resetting the substitute for each case shows whether a column type leaves it alone.
        // Unmapped types return -1 and keep the value "untouched".
        Value substitute = untouched;
        EXPECT_EQ(Mdl_Ado::InqFieldVarType(c.dataType, substitute), c.varType);
        EXPECT_EQ(substitute, c.substitute);
    }
}

} // namespace
