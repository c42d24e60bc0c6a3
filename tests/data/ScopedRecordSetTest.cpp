/*
 * Checks that ScopedRecordSet closes the recordset it holds whenever its scope ends, whether by
 * the closing brace or by an exception thrown through it. It also checks that release() hands the
 * open recordset to the caller and leaves the holder empty. openAccounts opens AccountTable into
 * the holder through Mdl_Ado::OpenRecordSet and returns the held pointer. The tests keep that
 * pointer so they can look at the recordset's state after the holder is gone.
 */
#include "data/ScopedRecordSet.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

ado::RecordsetPtr openAccounts(TestDatabase& db, ScopedRecordSet& io_rs) {
    // OpenRecordSet reports success as 0. A failure is recorded, but the test still goes on with
    // whatever the holder then has.
    EXPECT_EQ(Mdl_Ado::OpenRecordSet(io_rs, db.connection(), ado::Query(u"AccountTable"), false), 0);
    return io_rs.get();
}

TEST(ScopedRecordSetTest, ClosesOnEveryWayOutOfItsScope) {
    TestDatabase db;
    db.addAccount(TestDatabase::key(1), u"現金"_qs);

    // This shared pointer keeps the recordset object alive past the holder, so its state can still
    // be read after closing.
    ado::RecordsetPtr seen;
    {
        ScopedRecordSet rs;
        seen = openAccounts(db, rs);
        ASSERT_TRUE(Mdl_Ado::IsRecordSetOpen(seen));
        EXPECT_EQ(rs->recordCount(), 1);
    }
    // The holder's destructor ran at the brace above, so the recordset it held is now closed.
    EXPECT_FALSE(seen->state() == ado::adStateOpen);

    try {
        ScopedRecordSet rs;
        seen = openAccounts(db, rs);
        // Unwinding from this throw destroys rs before the catch runs, and that is the path being
        // checked.
        throw std::runtime_error("failed midway");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(seen->state() == ado::adStateOpen);
}

TEST(ScopedRecordSetTest, ReleaseHandsTheOpenRecordSetOn) {
    TestDatabase db;
    db.addAccount(TestDatabase::key(1), u"現金"_qs);
    ado::RecordsetPtr kept;
    {
        ScopedRecordSet rs;
        openAccounts(db, rs);
        // After release the holder converts to false, so its destructor has nothing to close.
        kept = rs.release();
        EXPECT_FALSE(rs);
    }
    ASSERT_TRUE(Mdl_Ado::IsRecordSetOpen(kept));
    EXPECT_EQ(kept->recordCount(), 1);
    // Once released, closing is the caller's job.
    Mdl_Ado::CloseRecordSet(kept);
}

} // namespace
