/*
 * Tests the account table module, a set of static calls over one open recordset. Open reads the
 * rows without writing. The move calls and Search shift a single current row. Set calls stage
 * values that Update writes and CancelUpdate drops, and Inq calls read the current row into the
 * caller's variable. Each test fills the fixture's database before Open, because Open takes the
 * rows present at that moment. Most calls give 0 on success and 2 when a move, search or value is
 * refused.
 */
#include "data/MdlTbl_Account.h"

#include "support/TableModulesFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Fixture with three accounts under fixed keys and a helper that reads the current row's Guid.
class MdlTbl_AccountTest : public TableModulesFixture {
protected:
    // Keys added out of their order: the module keeps the order of the table.
    void AddAccounts() {
        // Key 3 is the row the null and conversion cases write to; its 1000 yen balance and 1
        // April 2024 start date are the values those cases restore after each step.
        db.addAccount(key(3), u"現金"_s, false, DateTime::fromDate(QDate(2024, 4, 1)),
                      Currency::fromYen(1000));
        db.addAccount(key(1), u"普通預金"_s, true, DateTime::fromDate(QDate(2024, 4, 1)),
                      Currency::fromYen(20000));
        db.addAccount(key(2), u"定期預金"_s, true, DateTime::fromDate(QDate(2024, 4, 1)),
                      Currency::fromYen(-5));
    }
    // Starts at "none" so that a call which leaves the variable alone, as InqGuid does when no row
    // is current, shows as "none" rather than a key.
    QString CurrentGuid() {
        QString guid = u"none"_s;
        MdlTbl_Account::InqGuid(guid);
        return guid;
    }
};

// The change counter taken before Open must be the same after it. The walk starts on key 3, the
// first row added, and each move past either end gives 2 and keeps the row.
TEST_F(MdlTbl_AccountTest, OpensInTableOrderWithoutWriting) {
    AddAccounts();
    const int64_t before = Changes();
    ASSERT_EQ(MdlTbl_Account::Open(db.connection()), 0);
    EXPECT_EQ(Changes(), before);
    EXPECT_EQ(MdlTbl_Account::RecordNum(), 3);
    EXPECT_EQ(CurrentGuid(), key(3));
    EXPECT_EQ(MdlTbl_Account::MovePrevious(), 2); // at the first row: stays
    EXPECT_EQ(CurrentGuid(), key(3));
    EXPECT_EQ(MdlTbl_Account::MoveNext(), 0);
    EXPECT_EQ(CurrentGuid(), key(1));
    EXPECT_EQ(MdlTbl_Account::MoveNext(), 0);
    EXPECT_EQ(MdlTbl_Account::MoveNext(), 2); // at the last row: stays
    EXPECT_EQ(CurrentGuid(), key(2));
    EXPECT_EQ(MdlTbl_Account::MovePrevious(), 0);
    EXPECT_EQ(CurrentGuid(), key(1));
    // SetFilter gives the number of rows that pass: keys 1 and 2 are the two banks.
    EXPECT_EQ(MdlTbl_Account::SetFilter(u"BankFlag = TRUE"_s), 2);
    EXPECT_EQ(CurrentGuid(), key(1));
    EXPECT_EQ(MdlTbl_Account::NameDefinedSize(), 255);
}

// A refused value gives 2 and leaves the file as it was, which is why those cases expect the
// restored date and 1000 yen. Null is not stored as NULL here: it becomes the zero date or 0 yen.
TEST_F(MdlTbl_AccountTest, StartDateAndBalanceTakeNoNull) {
    AddAccounts();
    ASSERT_EQ(MdlTbl_Account::Open(db.connection()), 0);
    const struct {
        const char* name;
        int (*set)(const Value&);
        const char16_t* column;
        Value value;
        int result;
        Value stored;
    } cases[] = {
        {"date as text", MdlTbl_Account::SetStartDate, u"StartDate", Value(u"2025/04/01"), 0,
         Value(DateTime::fromDate(QDate(2025, 4, 1)))},
        {"date Null stores the zero date", MdlTbl_Account::SetStartDate, u"StartDate", Value::null(), 0,
         Value(DateTime())},
        {"date empty text refused", MdlTbl_Account::SetStartDate, u"StartDate", Value(u""), 2,
         Value(DateTime::fromDate(QDate(2024, 4, 1)))},
        {"amount as text", MdlTbl_Account::SetBalance, u"Balance", Value(u"1,234"), 0,
         Value(Currency::fromYen(1234))},
        {"amount Null stores 0", MdlTbl_Account::SetBalance, u"Balance", Value::null(), 0, Value(Currency())},
        {"amount empty text refused", MdlTbl_Account::SetBalance, u"Balance", Value(u""), 2,
         Value(Currency::fromYen(1000))},
        {"amount as floating point refused", MdlTbl_Account::SetBalance, u"Balance", Value(2.5), 2,
         Value(Currency::fromYen(1000))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Searching again each time puts every case back on key 3, whatever the previous steps
        // left current.
        ASSERT_EQ(MdlTbl_Account::Search(u"Guid = "_s + key(3)), 0);
        EXPECT_EQ(c.set(c.value), c.result);
        // Update runs even after a refused set and must still succeed with nothing staged.
        EXPECT_EQ(MdlTbl_Account::Update(), 0);
        EXPECT_EQ(Stored(u"AccountTable"_s, QString::fromUtf16(c.column), key(3)), c.stored);
        // Put the row back for the next case.
        EXPECT_EQ(MdlTbl_Account::SetStartDate(Value(DateTime::fromDate(QDate(2024, 4, 1)))), 0);
        EXPECT_EQ(MdlTbl_Account::SetBalance(Value(Currency::fromYen(1000))), 0);
        EXPECT_EQ(MdlTbl_Account::Update(), 0);
    }
}

// InqBalance converts to the type the caller's Value already holds. A Currency stays Currency, a
// string gets the plain digits "20000" with no separator, and an empty Value gets Currency.
TEST_F(MdlTbl_AccountTest, BalanceReadsIntoTheCallersType) {
    AddAccounts();
    ASSERT_EQ(MdlTbl_Account::Open(db.connection()), 0);
    ASSERT_EQ(MdlTbl_Account::Search(u"Guid = "_s + key(1)), 0);
    Value amount{Currency()}, text{QString()}, variant;
    EXPECT_EQ(MdlTbl_Account::InqBalance(amount), 0);
    EXPECT_EQ(MdlTbl_Account::InqBalance(text), 0);
    EXPECT_EQ(MdlTbl_Account::InqBalance(variant), 0);
    EXPECT_EQ(amount, Value(Currency::fromYen(20000)));
    EXPECT_EQ(text, Value(u"20000"));
    EXPECT_EQ(variant, Value(Currency::fromYen(20000)));
    bool bank = false;
    EXPECT_EQ(MdlTbl_Account::InqBankFlag(bank), 0);
    EXPECT_TRUE(bank);
}

// After Update the added row is current, so InqGuid and InqNote read it back. After Delete, a
// Search for the deleted key gives 2 and leaves no current row.
TEST_F(MdlTbl_AccountTest, AddAndDeleteACashBook) {
    AddAccounts();
    ASSERT_EQ(MdlTbl_Account::Open(db.connection()), 0);
    ASSERT_EQ(MdlTbl_Account::AddNew(), 0);
    EXPECT_EQ(MdlTbl_Account::SetGuid(key(9)), 0);
    EXPECT_EQ(MdlTbl_Account::SetName(u"郵便貯金"_s), 0);
    EXPECT_EQ(MdlTbl_Account::SetBankFlag(true), 0);
    EXPECT_EQ(MdlTbl_Account::SetStartDate(Value(DateTime::fromDate(QDate(2024, 4, 1)))), 0);
    // A 32-bit integer balance is accepted, unlike the floating point value refused in the cases
    // above.
    EXPECT_EQ(MdlTbl_Account::SetBalance(Value(int32_t(0))), 0);
    EXPECT_EQ(MdlTbl_Account::SetNote(u"メモ"_s), 0);
    EXPECT_EQ(MdlTbl_Account::Update(), 0);
    EXPECT_EQ(db.count(u"AccountTable"_s), 4);
    EXPECT_EQ(MdlTbl_Account::RecordNum(), 4);
    EXPECT_EQ(CurrentGuid(), key(9));
    QString note;
    EXPECT_EQ(MdlTbl_Account::InqNote(note), 0);
    EXPECT_EQ(note, u"メモ"_s);

    // A new row abandoned leaves nothing.
    ASSERT_EQ(MdlTbl_Account::AddNew(), 0);
    EXPECT_EQ(MdlTbl_Account::SetGuid(key(10)), 0);
    EXPECT_EQ(MdlTbl_Account::CancelUpdate(), 0);
    EXPECT_EQ(db.count(u"AccountTable"_s), 4);

    ASSERT_EQ(MdlTbl_Account::Search(u"Guid = "_s + key(1)), 0);
    EXPECT_EQ(MdlTbl_Account::Delete(), 0);
    EXPECT_EQ(db.count(u"AccountTable"_s), 3);
    EXPECT_EQ(MdlTbl_Account::Search(u"Guid = "_s + key(1)), 2);
    EXPECT_EQ(CurrentGuid(), u"none"_s);
}

} // namespace
