// The change of a line item: the row's values at opening, the row written back in place
// under the item rules, and what it leaves alone.

#include "entry/ui/Fom_LineItemModifier.h"

#include "data/MdlTbl_Account.h"
#include "data/MdlTbl_LineItem_Queries.h"
#include "entry/ui/Fom_LIA_Payment.h"
#include "EntryDialogFixture.h"
#include "support/ExclusiveLock.h"

#include <QHash>

namespace EntryDialogs {
namespace {

// Fixed braced GUID of the row every test edits. Open and Stored both look it up by this key.
const QString kRow = u"{6F9619FF-8B86-D011-B42D-00C04FC964FF}"_s;

class LineItemModifierTest : public Fixture {
protected:
    // Every row is put on the cash book with an entry time of 2024-08-20 10:00. A fixed entry time
    // lets the tests tell whether a save rewrote EntryDate.
    void AddRow(int item, const Value& opponent, bool inside, const Value& income, const Value& expenditure,
                const Value& target, const Value& note, const QDate& date = QDate(2024, 8, 20)) {
        db.addLineItem({.guid = kRow,
                        .transactDate = Value(DateTime::fromDate(date)),
                        .entryDate = Value(DateTime::fromDate(QDate(2024, 8, 20), 10, 0, 0)),
                        .accountGuid = K(Cash),
                        .itemGuid = K(item),
                        .opponentGuid = opponent,
                        .insideFlag = inside,
                        .income = income,
                        .expenditure = expenditure,
                        .targetDate = target,
                        .note = note});
    }
    // Yen(100) is stored as integer 1000000, at ten thousand units per yen, which is why the
    // expected texts multiply by 10000.
    static Value Yen(int64_t yen) { return Value(Currency::fromYen(yen)); }
    static Value Day(int y, int m, int d) { return Value(DateTime::fromDate(QDate(y, m, d))); }
    /// The bank book's side of a transfer from the cash book: income on the bank book.
    void AddBankSide(const QString& guid, const QDate& date, int64_t yen) {
        // Opponent Cash, inside flag true and income on the bank book make this row the mirror of
        // a cash-book TransferOut row with the same date and amount.
        db.addLineItem({.guid = guid,
                        .transactDate = Value(DateTime::fromDate(date)),
                        .entryDate = Value(DateTime::fromDate(date, 10, 0, 0)),
                        .accountGuid = K(Bank),
                        .itemGuid = K(Transfer),
                        .opponentGuid = Value(K(Cash)),
                        .insideFlag = true,
                        .income = Yen(yen)});
    }
    // The result is the column's raw "type value" text, for example "text …", "integer …" or "null
    // ".
    QString Stored(const char16_t* column) { return RawLineItem(kRow, QString::fromUtf16(column)); }
};

TEST_F(LineItemModifierTest, OpensWithTheRowsValues) {
    // The note contains CR LF, which the note box shows as a single line break.
    AddRow(Monthly, Value(K(Yamada)), false, Yen(3000), Value::null(), Day(2024, 5, 1),
           Value(u"五月分\r\n振込"_s));
    Fom_LineItemModifier dialog;
    ASSERT_EQ(Open(dialog, kRow), 2);
    EXPECT_EQ(dialog.windowTitle(), u"取引データ変更"_s);
    EXPECT_EQ(SelectedKey(Tree(dialog, "TreViw_Item")), K(Monthly));
    EXPECT_EQ(SelectedKey(Tree(dialog, "TreViw_Member")), K(Yamada));
    EXPECT_FALSE(Tree(dialog, "TreViw_Member")->isHidden());
    EXPECT_EQ(ShownDate(dialog), u"2024年08月 20日"_s);
    EXPECT_EQ(Box(dialog, "TxtBox_TargetYear")->text() + Box(dialog, "TxtBox_TargetMonth")->text(),
              u"2024年5月"_s);
    EXPECT_EQ(Box(dialog, "TxtBox_Money")->text(), u"3000"_s);
    EXPECT_EQ(Note(dialog)->toPlainText(), u"五月分\n振込"_s);
    EXPECT_EQ(Child<QLabel>(dialog, "Lbl_Money")->text(), u"金額(収入)："_s);
    // Nothing has changed yet, so OK is off and focus starts on Cancel.
    EXPECT_FALSE(Button(dialog, "CmdBtn_Ok")->isEnabled());
    EXPECT_EQ(dialog.focusWidget(), Button(dialog, "CmdBtn_Cancel"));

    Click(Button(dialog, "CmdBtn_Cancel"));
    // Cancel reports the zero GUID and leaves EntryDate untouched, which shows the row was not
    // rewritten.
    EXPECT_EQ(dialog.ExecutedGuid(), Mdl_Guid::ZeroGuid());
    EXPECT_EQ(Stored(u"EntryDate"), u"text 2024-08-20 10:00:00"_s) << "the row as it was";
}

TEST_F(LineItemModifierTest, TransferRowsShowTheOtherCashBook) {
    // A transfer row keeps the other book in OpponentGuid, and the dialog selects that book in the
    // account tree.
    AddRow(TransferOut, Value(K(Bank)), true, Value::null(), Yen(700), Value::null(), Value::null());
    Fom_LineItemModifier dialog;
    ASSERT_EQ(Open(dialog, kRow), 2);
    EXPECT_FALSE(Tree(dialog, "TreViw_Account")->isHidden());
    EXPECT_TRUE(Tree(dialog, "TreViw_Member")->isHidden());
    EXPECT_EQ(SelectedKey(Tree(dialog, "TreViw_Account")), K(Bank));
    EXPECT_EQ(Box(dialog, "TxtBox_Money")->text(), u"700"_s);
    EXPECT_EQ(Box(dialog, "TxtBox_TargetYear")->text() + Box(dialog, "TxtBox_TargetMonth")->text(),
              u"2024年8月"_s)
        << "without target date: the transaction's month";
}

TEST_F(LineItemModifierTest, ChangesAreWrittenInPlace) {
    const struct {
        const char* name;
        std::function<void(QDialog&)> change;
        QString row; // item | opponent | inside | income | expenditure | target | note
    } cases[] = {
        {"to an item without opponent or month",
         [](QDialog& d) {
             ClickNode(Tree(d, "TreViw_Item"), K(Sundry));
             // The key click appends a 0, so 300 becomes 3000 and is stored as 30000000. Moving to
             // Sundry also clears the target date to null.
             QTest::keyClick(Box(d, "TxtBox_Money"), Qt::Key_0);
         },
         u"text %1 | null  | integer 0 | integer 30000000 | null  | null  | text 五月分"_s.arg(K(Sundry))},
        {"to a payment: the amount changes column",
         [](QDialog& d) {
             ClickNode(Tree(d, "TreViw_Item"), K(Office));
             // Changing to a payment moves the amount from Income to Expenditure. The emptied note
             // is stored as null.
             Note(d)->clear();
         },
         u"text %1 | null  | integer 0 | null  | integer 3000000 | null  | null "_s.arg(K(Office))},
        {"to another member and month",
         [](QDialog& d) {
             ClickNode(Tree(d, "TreViw_Member"), K(Sato));
             // The target month goes from 5 to 6, giving 2024-06-01.
             QTest::mouseClick(Spin(d, "UpDwnBtn_TargetMonth")->findChild<QWidget*>(u"Up"_s), Qt::LeftButton);
         },
         u"text %1 | text %2 | integer 0 | integer 3000000 | null  | text 2024-06-01 00:00:00 | text 五月分"_s
             .arg(K(Monthly), K(Sato))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a single fresh row with 300 yen, May's target and the note 五月分.
        db.execute(ado::Query(u"DELETE FROM \"LineItemTable\""_s));
        AddRow(Monthly, Value(K(Yamada)), false, Yen(300), Value::null(), Day(2024, 5, 1),
               Value(u"五月分"_s));
        // The storage text starts with the year and has fixed width, so comparing strings with
        // EXPECT_GE orders the timestamps correctly.
        const QString before = DateTime::now().toStorageText();
        Fom_LineItemModifier dialog;
        ASSERT_EQ(Open(dialog, kRow), 2);
        c.change(dialog);
        ASSERT_TRUE(Button(dialog, "CmdBtn_Ok")->isEnabled());
        Click(Button(dialog, "CmdBtn_Ok"));
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.ExecutedGuid(), kRow);
        EXPECT_EQ(LineItemCount(), 1);
        QStringList parts;
        for (const char16_t* column :
             {u"ItemGuid", u"OpponentGuid", u"InsideFlag", u"Income", u"Expenditure", u"TargetDate", u"Note"})
            parts << Stored(column);
        EXPECT_EQ(parts.join(u" | "_s), c.row);
        // The save stamps a new EntryDate no earlier than `before`, unlike Cancel.
        EXPECT_GE(Stored(u"EntryDate"), u"text "_s + before);
        EXPECT_EQ(Stored(u"AccountGuid"), u"text "_s + K(Cash));
    }
}

TEST_F(LineItemModifierTest, ADateOutsideTheYearComesInside) {
    AddRow(Office, Value::null(), false, Value::null(), Yen(100), Value::null(), Value::null(),
           QDate(2023, 11, 3));
    Fom_LineItemModifier dialog;
    ASSERT_EQ(Open(dialog, kRow), 2);
    // A stored date of 2023-11-03 opens as the same month and day in the dialog's year 2024.
    EXPECT_EQ(ShownDate(dialog), u"2024年11月 3日"_s);
    // The typed 5 is appended: 100 becomes 1005, stored as 10050000.
    Type(Box(dialog, "TxtBox_Money"), u"5"_s);
    Click(Button(dialog, "CmdBtn_Ok"));
    EXPECT_EQ(Stored(u"TransactDate"), u"text 2024-11-03 00:00:00"_s);
    EXPECT_EQ(Stored(u"Expenditure"), u"integer 10050000"_s);
    // The entry dialogs keep their own month and day.
    EXPECT_EQ(Mdl_TableInfoCache::EntryMonthIndex(), 2);
    EXPECT_EQ(Mdl_TableInfoCache::EntryDay(), 15);
    Fom_LIA_Payment payment;
    ASSERT_EQ(Open(payment), 2);
    EXPECT_EQ(ShownDate(payment), u"2024年06月 15日"_s);
}

TEST_F(LineItemModifierTest, TypingANoteAfterTheAmountWasEmptied) {
    AddRow(Office, Value::null(), false, Value::null(), Yen(100), Value::null(), Value::null());
    Fom_LineItemModifier dialog;
    ASSERT_EQ(Open(dialog, kRow), 2);
    Box(dialog, "TxtBox_Money")->clear();
    Type(Note(dialog), u"x"_s);
    // A note typed on its own does not enable OK while the amount is empty.
    EXPECT_FALSE(Button(dialog, "CmdBtn_Ok")->isEnabled());
}

TEST_F(LineItemModifierTest, ARowThatIsNotThere) {
    Fom_LineItemModifier dialog;
    // The row was never added, so Open returns 3 and the dialog is not shown.
    EXPECT_EQ(Open(dialog, kRow), 3);
    EXPECT_FALSE(dialog.isVisible());
}

// A transfer is two rows that nothing links: the change writes its own row only and names
// the other side for the user to change as well, when the change moved what the other side
// mirrors (date, amount, cash book) and no row mirrors the new values yet.
TEST_F(LineItemModifierTest, AChangedTransferNamesItsOtherSide) {
    // Key of the bank-side row that each case adds fresh.
    const QString other = K(90);
    // Second bank account K(32), used by "the other cash book" case as a new opponent.
    db.addAccount(K(32), u"定期預金"_s, true);
    OpenAll();
    // Selecting all first makes the typed amount replace 100000 instead of being appended to it.
    const auto amount = [](const QString& yen) {
        return [yen](QDialog& d) {
            Box(d, "TxtBox_Money")->selectAll();
            Type(Box(d, "TxtBox_Money"), yen);
        };
    };
    // Notice for a change that moved values the other side mirrored. It names the other side's old
    // date and amount.
    const QString unchanged =
        u"情報|この取引は口座間の振替です。"
        u"もう一方の「普通預金」の2024年8月20日の取引（100,000円）は変更されていません。"
        u"そちらも変更してください。"_s;
    const struct {
        const char* name;
        int item;
        bool inside;
        int64_t otherIncome;
        std::function<void(QDialog&)> change;
        int64_t stored; // this row's amount after 確定
        QString shown;  // the boxes after 確定, "" for none
    } cases[] = {
        {"the other side as written", TransferOut, true, 100000, amount(u"120000"_s), 120000, unchanged},
        {"the other side already differs", TransferOut, true, 90000, amount(u"120000"_s), 120000,
         u"情報|この取引は口座間の振替ですが、"
         u"「普通預金」には対になる2024年8月20日の取引（120,000円）がありません。"
         u"「普通預金」の対になる取引を、同じ日付と金額に変更してください。"_s},
        {"to a payment: no transfer any more", TransferOut, true, 100000,
         [](QDialog& d) { ClickNode(Tree(d, "TreViw_Item"), K(Office)); }, 100000,
         u"情報|この取引は口座間の振替でした。"
         u"もう一方の「普通預金」の2024年8月20日の取引（100,000円）は変更されていません。"
         u"そちらも変更するか、削除してください。"_s},
        {"to a payment, when nothing was its other side", TransferOut, true, 90000,
         [](QDialog& d) { ClickNode(Tree(d, "TreViw_Item"), K(Office)); }, 100000, QString()},
        {"a payment is no transfer", Office, false, 100000, amount(u"120000"_s), 120000, QString()},
        {"the note alone", TransferOut, true, 100000, [](QDialog& d) { Type(Note(d), u"振替"_s); }, 100000,
         QString()},
        {"the note of a side that matches nothing", TransferOut, true, 90000,
         [](QDialog& d) { Type(Note(d), u"振替"_s); }, 100000, QString()},
        {"the date", TransferOut, true, 100000,
         [](QDialog& d) {
             // The day moves from 20 to 21. The notice still names the bank side's unchanged 20th.
             QTest::mouseClick(Spin(d, "UpDwnBtn_TransactDay")->findChild<QWidget*>(u"Up"_s), Qt::LeftButton);
         },
         100000, unchanged},
        {"the other cash book", TransferOut, true, 100000,
         [](QDialog& d) { ClickNode(Tree(d, "TreViw_Account"), K(32)); }, 100000, unchanged},
        {"the other side already holds the new amount", TransferOut, true, 120000, amount(u"120000"_s),
         120000, QString()},
    };
    // Each case resets the line items and the collected messages, which are kept as "kind|text".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db.execute(ado::Query(u"DELETE FROM \"LineItemTable\""_s));
        m_shown.clear();
        // Cash-side row with 100000 yen paid on 2024-08-20. Only the transfer cases get Bank as
        // opponent and the inside flag.
        AddRow(c.item, c.inside ? Value(K(Bank)) : Value::null(), c.inside, Value::null(), Yen(100000),
               Value::null(), Value::null());
        // An otherIncome of 100000 mirrors the cash row; 90000 mirrors nothing.
        AddBankSide(other, QDate(2024, 8, 20), c.otherIncome);
        Fom_LineItemModifier dialog;
        ASSERT_EQ(Open(dialog, kRow), 2);
        c.change(dialog);
        ASSERT_TRUE(Button(dialog, "CmdBtn_Ok")->isEnabled());
        Click(Button(dialog, "CmdBtn_Ok"));
        EXPECT_EQ(dialog.ExecutedGuid(), kRow);
        // This row's new amount is stored times 10000, for example 120000 as 1200000000.
        EXPECT_EQ(Stored(u"Expenditure"), u"integer %1"_s.arg(c.stored * 10000));
        EXPECT_EQ(RawLineItem(other, u"Income"_s), u"integer %1"_s.arg(c.otherIncome * 10000))
            << "the other side is not touched";
        // An empty expectation means no message. The check below also allows at most one message
        // per case.
        EXPECT_EQ(m_shown.empty() ? QString() : m_shown.back(), c.shown);
        EXPECT_LE(m_shown.size(), 1u);
    }
}

// The user mends a transfer as told: one side first, then the other to the same values.
// The second change finds the two agreeing and says nothing more.
TEST_F(LineItemModifierTest, BothSidesChangedInTurnAgreeAtTheEnd) {
    const QString bankSide = K(90);
    AddRow(TransferOut, Value(K(Bank)), true, Value::null(), Yen(423000), Value::null(), Value::null(),
           QDate(2025, 3, 27));
    // The bank side mirrors the cash side exactly: 423000 yen on 2025-03-27.
    AddBankSide(bankSide, QDate(2025, 3, 27), 423000);
    {
        Fom_LineItemModifier cashSide;
        ASSERT_EQ(Open(cashSide, kRow), 2);
        Box(cashSide, "TxtBox_Money")->selectAll();
        Type(Box(cashSide, "TxtBox_Money"), u"430000"_s);
        Click(Button(cashSide, "CmdBtn_Ok"));
    }
    // The first save moved a mirrored amount, so the bank side is named with its old 423,000.
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0], u"情報|この取引は口座間の振替です。"
                          u"もう一方の「普通預金」の2025年3月27日の取引（423,000円）は変更されていません。"
                          u"そちらも変更してください。"_s);

    // The other side is on the bank book, which the change dialog takes from the cash-book module.
    ASSERT_EQ(MdlTbl_Account::Search(u"Guid = "_s + K(Bank)), 0);
    // The bank book is current again, so its row opens in the change dialog.
    Fom_LineItemModifier other;
    ASSERT_EQ(Open(other, bankSide), 2);
    Box(other, "TxtBox_Money")->selectAll();
    Type(Box(other, "TxtBox_Money"), u"430000"_s);
    Click(Button(other, "CmdBtn_Ok"));
    // 430000 yen is stored as 4300000000.
    EXPECT_EQ(RawLineItem(bankSide, u"Income"_s), u"integer 4300000000"_s);
    // No second message: the cash side already holds 430000 on the same day.
    EXPECT_EQ(m_shown.size(), 1u) << "the two sides agree: " << m_shown.back().toStdString();
}

// Two transfers alike but for the amount on one day. One side of the first is changed to
// the amount of the second: the second's rows mirror the new values but are each other's
// sides, so the row left behind is named. The user then changes it as told; at the end
// every row has its own other side.
TEST_F(LineItemModifierTest, ASideChangedToTheAmountOfAnotherTransferNamesTheRowLeftBehind) {
    // Two transfers on 2025-03-27, of 430000 and 324000 yen, each with a cash row and a bank row.
    const QString bankSide = K(90), secondCash = K(91), secondBank = K(92);
    AddRow(TransferOut, Value(K(Bank)), true, Value::null(), Yen(430000), Value::null(), Value::null(),
           QDate(2025, 3, 27));
    AddBankSide(bankSide, QDate(2025, 3, 27), 430000);
    db.addLineItem({.guid = secondCash,
                    .transactDate = Day(2025, 3, 27),
                    .entryDate = Value(DateTime::fromDate(QDate(2025, 3, 27), 11, 0, 0)),
                    .accountGuid = K(Cash),
                    .itemGuid = K(TransferOut),
                    .opponentGuid = Value(K(Bank)),
                    .insideFlag = true,
                    .expenditure = Yen(324000)});
    AddBankSide(secondBank, QDate(2025, 3, 27), 324000);
    // Makes the row's book current before opening, then replaces the amount.
    const auto change = [this](const QString& row, const QString& book, const QString& yen) {
        ASSERT_EQ(MdlTbl_Account::Search(u"Guid = "_s + book), 0);
        Fom_LineItemModifier dialog;
        ASSERT_EQ(Open(dialog, row), 2);
        Box(dialog, "TxtBox_Money")->selectAll();
        Type(Box(dialog, "TxtBox_Money"), yen);
        Click(Button(dialog, "CmdBtn_Ok"));
        EXPECT_FALSE(dialog.isVisible());
    };

    // The bank side of the first transfer goes to 324000. secondCash already mirrors that amount
    // but is paired with secondBank, so the notice names kRow with its 430,000.
    change(bankSide, K(Bank), u"324000"_s);
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0], u"情報|この取引は口座間の振替です。"
                          u"もう一方の「現金」の2025年3月27日の取引（430,000円）は変更されていません。"
                          u"そちらも変更してください。"_s);

    // kRow now matches bankSide, so no further message follows.
    change(kRow, K(Cash), u"324000"_s);
    EXPECT_EQ(m_shown.size(), 1u) << "the two sides agree: " << m_shown.back().toStdString();
    // Both sides as the user left them, and each row the other side of exactly one row.
    QHash<QString, QString> sides;
    // All four rows end at 324000 yen, in Expenditure on the cash book and in Income on the bank
    // book.
    for (const QString& row : {kRow, bankSide, secondCash, secondBank}) {
        EXPECT_EQ(RawLineItem(row, row == kRow || row == secondCash ? u"Expenditure"_s : u"Income"_s),
                  u"integer 3240000000"_s);
        const std::optional<MdlTbl_LineItem::TransferSide> side = MdlTbl_LineItem::InqTransferSide(row);
        ASSERT_TRUE(side.has_value());
        sides.insert(row, side->counterpartGuid);
    }
    // The pairing must be mutual: every row's counterpart has that row as its own counterpart. No
    // row is claimed by two others.
    for (auto it = sides.cbegin(); it != sides.cend(); ++it)
        EXPECT_EQ(sides.value(it.value()), it.key()) << it.key().toStdString();
}

// A transfer whose other side was deleted, changed to the amount of another transfer of the
// day: that transfer's row is not its other side, and the notice says what the bank lacks.
TEST_F(LineItemModifierTest, ASideWhoseOtherSideWasDeletedIsToldWhatTheOtherBookLacks) {
    // Only the cash side of this transfer exists. Its bank side is absent.
    AddRow(TransferOut, Value(K(Bank)), true, Value::null(), Yen(430000), Value::null(), Value::null(),
           QDate(2025, 3, 27));
    db.addLineItem({.guid = K(91),
                    .transactDate = Day(2025, 3, 27),
                    .entryDate = Value(DateTime::fromDate(QDate(2025, 3, 27), 11, 0, 0)),
                    .accountGuid = K(Cash),
                    .itemGuid = K(TransferOut),
                    .opponentGuid = Value(K(Bank)),
                    .insideFlag = true,
                    .expenditure = Yen(324000)});
    // K(92) mirrors 324000 but belongs to K(91), so it can't serve as kRow's other side.
    AddBankSide(K(92), QDate(2025, 3, 27), 324000);
    Fom_LineItemModifier dialog;
    ASSERT_EQ(Open(dialog, kRow), 2);
    Box(dialog, "TxtBox_Money")->selectAll();
    Type(Box(dialog, "TxtBox_Money"), u"324000"_s);
    Click(Button(dialog, "CmdBtn_Ok"));
    // The notice says the bank book lacks a matching 324,000 row instead of naming a row.
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0], u"情報|この取引は口座間の振替ですが、"
                          u"「普通預金」には対になる2025年3月27日の取引（324,000円）がありません。"
                          u"「普通預金」の対になる取引を、同じ日付と金額に変更してください。"_s);
    // The cash row is saved anyway, at 324000 times 10000.
    EXPECT_EQ(Stored(u"Expenditure"), u"integer 3240000000"_s);
}

// Under another program's lock the change is refused and says so; no transfer notice.
TEST_F(LineItemModifierTest, ATransferChangeUnderALockIsRefusedOnly) {
    AddRow(TransferOut, Value(K(Bank)), true, Value::null(), Yen(100000), Value::null(), Value::null());
    Fom_LineItemModifier dialog;
    ASSERT_EQ(Open(dialog, kRow), 2);
    Box(dialog, "TxtBox_Money")->selectAll();
    Type(Box(dialog, "TxtBox_Money"), u"120000"_s);
    {
        // The lock is held on the database file only while OK is clicked, and is released at the
        // end of the block.
        ExclusiveLock lock(db.path());
        ASSERT_TRUE(lock.holds());
        Click(Button(dialog, "CmdBtn_Ok"));
    }
    ASSERT_EQ(m_shown.size(), 1u);
    // The one message is a warning. No transfer notice follows it.
    EXPECT_TRUE(m_shown[0].startsWith(u"警告|"_s)) << m_shown[0].toStdString();
    EXPECT_TRUE(dialog.isVisible());
    // The dialog stays open and the stored amount is still 100000, that is 1000000000.
    EXPECT_EQ(Stored(u"Expenditure"), u"integer 1000000000"_s);
}

} // namespace
} // namespace EntryDialogs
