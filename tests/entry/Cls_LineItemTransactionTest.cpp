// The unit of line-item writes: rows kept together or not at all.

#include "entry/Cls_LineItemTransaction.h"

#include "entry/Cls_LineItemAdder.h"
#include "support/EntryFixture.h"

#include <gtest/gtest.h>

namespace cls_line_item_transaction_test {

using namespace Qt::StringLiterals;
using namespace EntryKeys;

class LineItemTransactionTest : public EntryFixture {
protected:
    void SetUp() override {
        EntryFixture::SetUp();
        OpenAll();
    }
    // One payment row with the key n; the builder's result.
    int AddRow(int n, int item = Office) {
        Cls_LineItemAdder adder;
        if (adder.Init_AddNew(K(n)) != 0) return 2;
        adder.SetTransactDate(Value(DateTime::fromDate(QDate(2024, 5, 3))));
        adder.SetAccountGuid(K(Cash));
        adder.SetItemGuid(K(item));
        adder.SetExpenditure(Value(u"100"_s));
        return adder.Update();
    }
};

TEST_F(LineItemTransactionTest, RowsAreKeptTogetherOrNotAtAll) {
    struct Case {
        const char* name;
        bool secondRefused;
        bool commit;
        int rows;
    };
    const Case cases[] = {
        {"both rows, committed", false, true, 2},
        {"both rows, not committed", false, false, 0},
        {"second refused, not committed", true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db.execute(ado::Query(u"DELETE FROM \"LineItemTable\""_s));
        {
            // The unit lives only inside these braces. Leaving them without Commit drops both
            // rows, including the first one, which Update accepted.
            Cls_LineItemTransaction unit;
            ASSERT_TRUE(unit.IsActive());
            EXPECT_EQ(AddRow(101), 0);
            // PayGroup is an item group, which the builder refuses. That leaves the first row
            // alone inside the unit.
            EXPECT_EQ(AddRow(102, c.secondRefused ? PayGroup : Office), c.secondRefused ? 2 : 0);
            if (c.commit) {
                EXPECT_EQ(unit.Commit(), 0);
            }
        }
        EXPECT_EQ(LineItemCount(), c.rows);
    }
    // Once a dropped unit has ended, a row written outside any unit is still kept.
    EXPECT_EQ(AddRow(103), 0) << "writing goes on after a dropped unit";
    EXPECT_EQ(LineItemCount(), 1);
}

TEST_F(LineItemTransactionTest, UnitsNestInsideTheConnectionsTransactions) {
    // Inside the connection's own transaction, a unit left uncommitted still drops row 101. The
    // committed row 102 is kept once the outer transaction commits.
    ado::Connection::Transaction outer(*db.connection());
    {
        Cls_LineItemTransaction unit;
        ASSERT_TRUE(unit.IsActive());
        EXPECT_EQ(AddRow(101), 0);
    }
    EXPECT_EQ(LineItemCount(), 0);
    {
        Cls_LineItemTransaction unit;
        EXPECT_EQ(AddRow(102), 0);
        EXPECT_EQ(unit.Commit(), 0);
        // A unit commits only once; a second Commit returns 2.
        EXPECT_EQ(unit.Commit(), 2) << "once";
    }
    outer.commit();
    EXPECT_EQ(LineItemCount(), 1);
}

TEST_F(LineItemTransactionTest, WithoutConnectionNothingIsActive) {
    // With the connection closed, the unit is not active and Commit returns 2.
    db.close();
    Cls_LineItemTransaction unit;
    EXPECT_FALSE(unit.IsActive());
    EXPECT_EQ(unit.Commit(), 2);
}

} // namespace cls_line_item_transaction_test
