// The row the general entry and change dialogs write themselves: added, read and written
// back in place, and refused without a trace.

#include "entry/Cls_LineItemRecord.h"

#include "support/EntryFixture.h"

#include <gtest/gtest.h>

namespace cls_line_item_record_test {

using namespace Qt::StringLiterals;
using namespace EntryKeys;

// The key of the row under test: added by OpenNew and Write, or put in beforehand and opened with
// OpenRow.
const QString kKey = u"{6F9619FF-8B86-D011-B42D-00C04FC964FF}"_s;

class LineItemRecordTest : public EntryFixture {
protected:
    void SetUp() override {
        EntryFixture::SetUp();
        OpenAll();
    }
    // Builds a payment of the given amount on 2024-07-08 from the Cash book for the Office item.
    // Opponent, Income and TargetDate are left at the Row's defaults.
    static Cls_LineItemRecord::Row PaymentRow(const Value& amount) {
        Cls_LineItemRecord::Row row;
        row.Guid = kKey;
        row.TransactDate = DateTime::fromDate(QDate(2024, 7, 8));
        row.AccountGuid = K(Cash);
        row.ItemGuid = K(Office);
        row.Expenditure = amount;
        row.Note = Value(u"文具"_s);
        return row;
    }
};

// Amounts are stored as integers of ten thousand units per yen: 1234 becomes 12340000, and
// fourteen nines become 999999999999990000, which still fits in 64 bits. A lone "-" is refused,
// and no row is left.
TEST_F(LineItemRecordTest, AmountsAreStoredExactly) {
    const struct {
        QString typed;
        int result;
        QString stored;
    } cases[] = {
        {u"1234"_s, 0, u"integer 12340000"_s},
        {u"99999999999999"_s, 0, u"integer 999999999999990000"_s},
        {u"-99999999999999"_s, 0, u"integer -999999999999990000"_s},
        {u"-"_s, 2, u"(none)"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // The table is emptied for each amount, so LineItemCount shows whether this Write added a
        // row.
        db.execute(ado::Query(u"DELETE FROM \"LineItemTable\""_s));
        Cls_LineItemRecord record;
        ASSERT_EQ(record.OpenNew(), 0);
        EXPECT_EQ(record.Write(PaymentRow(Value(c.typed))), c.result);
        EXPECT_EQ(LineItemCount(), c.result == 0 ? 1 : 0);
        if (c.result == 0) {
            EXPECT_EQ(RawLineItem(kKey, u"Expenditure"_s), c.stored);
        }
    }
}

TEST_F(LineItemRecordTest, ANewRow) {
    Cls_LineItemRecord record;
    ASSERT_EQ(record.OpenNew(), 0);
    Cls_LineItemRecord::Row row = PaymentRow(Value(u"500"_s));
    row.OpponentGuid = Value(K(Sato));
    row.TargetDate = Value(DateTime::fromDate(QDate(2024, 9, 1)));
    const QString before = DateTime::now().toStorageText();
    ASSERT_EQ(record.Write(row), 0);
    // After an added row is written, the record no longer holds it, and a second Write of the same
    // Row returns 2 without adding another.
    EXPECT_FALSE(record.IsOpen()) << "an added row is not held";
    EXPECT_EQ(record.Write(row), 2);
    EXPECT_EQ(LineItemCount(), 1);
    EXPECT_EQ(RawLineItem(kKey, u"TransactDate"_s), u"text 2024-07-08 00:00:00"_s);
    // EntryDate is stamped when the row is written, so it is no earlier than the moment taken
    // before Write.
    EXPECT_GE(RawLineItem(kKey, u"EntryDate"_s), u"text "_s + before);
    EXPECT_EQ(RawLineItem(kKey, u"OpponentGuid"_s), u"text "_s + K(Sato));
    EXPECT_EQ(RawLineItem(kKey, u"TargetDate"_s), u"text 2024-09-01 00:00:00"_s);
    EXPECT_EQ(RawLineItem(kKey, u"Income"_s), u"null "_s);
    EXPECT_EQ(RawLineItem(kKey, u"Note"_s), u"text 文具"_s);
}

TEST_F(LineItemRecordTest, ARowWrittenBackInPlace) {
    db.addLineItem({.guid = kKey,
                    .transactDate = Value(DateTime::fromDate(QDate(2024, 5, 1))),
                    .entryDate = Value(DateTime::fromDate(QDate(2024, 5, 1), 9, 0, 0)),
                    .accountGuid = K(Cash),
                    .itemGuid = K(Special),
                    .opponentGuid = K(Sato),
                    .income = Value(Currency::fromYen(3000)),
                    .note = Value(u"主日"_s)});
    Cls_LineItemRecord record;
    // OpenRow of a key that has no row returns 2 and leaves the record closed. Field then reads
    // columns of the opened row, with a null Expenditure read as null.
    EXPECT_EQ(record.OpenRow(K(99)), 2);
    EXPECT_FALSE(record.IsOpen());
    ASSERT_EQ(record.OpenRow(kKey), 0);
    EXPECT_EQ(record.Field(u"ItemGuid"_s), Value(K(Special)));
    EXPECT_EQ(record.Field(u"Income"_s), Value(Currency::fromYen(3000)));
    EXPECT_TRUE(record.Field(u"Expenditure"_s).isNull());

    Cls_LineItemRecord::Row row = PaymentRow(Value(u"800"_s));
    // When a row is written back, the Guid in the Row is ignored: the row is still found under
    // kKey, and the count stays at 1.
    row.Guid = K(98); // the key of a row written back stays
    row.Note = Value::null();
    // Writing back replaces every column with the Row's values, so the opponent and income absent
    // from PaymentRow become null. Unlike an added row, the record stays open afterwards.
    ASSERT_EQ(record.Write(row), 0);
    EXPECT_TRUE(record.IsOpen());
    EXPECT_EQ(LineItemCount(), 1);
    EXPECT_EQ(RawLineItem(kKey, u"ItemGuid"_s), u"text "_s + K(Office));
    EXPECT_EQ(RawLineItem(kKey, u"OpponentGuid"_s), u"null "_s);
    EXPECT_EQ(RawLineItem(kKey, u"Income"_s), u"null "_s);
    EXPECT_EQ(RawLineItem(kKey, u"Expenditure"_s), u"integer 8000000"_s);
    EXPECT_EQ(RawLineItem(kKey, u"Note"_s), u"null "_s);
    // EntryDate is stamped again, later than the 09:00 it was given.
    EXPECT_GT(RawLineItem(kKey, u"EntryDate"_s), u"text 2024-05-01 09:00:00"_s);
}

TEST_F(LineItemRecordTest, ARowChangedMeanwhileIsNotOverwritten) {
    db.addLineItem({.guid = kKey, .accountGuid = K(Cash), .itemGuid = K(Office), .note = Value(u"前"_s)});
    Cls_LineItemRecord record;
    ASSERT_EQ(record.OpenRow(kKey), 0);
    // Another writer changes the row between OpenRow and Write. Write must then return 2, keep the
    // other note, and leave Expenditure null.
    db.execute(ado::Query(u"UPDATE \"LineItemTable\" SET \"Note\" = '他' WHERE \"Guid\" = ?"_s, {kKey}));
    EXPECT_EQ(record.Write(PaymentRow(Value(u"1"_s))), 2);
    EXPECT_EQ(RawLineItem(kKey, u"Note"_s), u"text 他"_s);
    EXPECT_EQ(RawLineItem(kKey, u"Expenditure"_s), u"null "_s);
}

} // namespace cls_line_item_record_test
