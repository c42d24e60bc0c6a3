// The transfer dialogs 預金預け入れ and 預金引き出し: their four lists, the two rows one
// transfer writes and which of them the dialog reports, the lists that have nothing to
// offer, and a transfer the builder refuses, which writes neither row.

#include "entry/ui/Fom_LIA_Depositing.h"
#include "entry/ui/Fom_LIA_Withdrawals.h"

#include "data/MdlTbl_Account.h"
#include "EntryDialogFixture.h"

#include <QComboBox>

namespace EntryDialogs {
namespace {

constexpr int Other = 32; // a second cash-in-hand book

// Fixture with helpers that read and set the dialogs' combo boxes and read back the rows a
// transfer writes.
class TransferTest : public Fixture {
protected:
    // All item texts in list order, so a list with nothing to offer gives just its one placeholder
    // entry.
    static QStringList Entries(QWidget& dialog, const char* name) {
        auto* list = Child<QComboBox>(dialog, name);
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
        return texts;
    }
    static QString Chosen(QWidget& dialog, const char* name) {
        return Child<QComboBox>(dialog, name)->currentText();
    }
    static void Choose(QWidget& dialog, const char* name, int index) {
        Child<QComboBox>(dialog, name)->setCurrentIndex(index);
    }
    // Reads the cash book module's current GUID; when InqGuid returns nonzero the text "(none)"
    // comes back, so the comparison fails with a readable value.
    QString ActiveCashBook() {
        QString guid;
        return MdlTbl_Account::InqGuid(guid) == 0 ? guid : u"(none)"_s;
    }
    // Closes and opens the item and account modules again so that rows changed by SQL in a test
    // are read anew; a failed ASSERT here returns only from Reopen, and the calling test goes on.
    void Reopen() {
        MdlTbl_Item::Close();
        MdlTbl_Account::Close();
        ASSERT_EQ(MdlTbl_Item::Open(db.connection()), 0);
        ASSERT_EQ(MdlTbl_Account::Open(db.connection()), 0);
    }
    // The row of the transfer on a cash book, as "item opponent income expenditure".
    QString RowOn(int account) {
        // Each caller clears the table first, so this finds the single row one transfer put on
        // that account.
        const QString key =
            db.scalar(ado::Query(u"SELECT \"Guid\" FROM \"LineItemTable\" WHERE \"AccountGuid\" = ?"_s,
                                 {K(account)}))
                .toString();
        // An account with no row gives "(none)" instead of eight empty fields.
        if (key.isEmpty()) return u"(none)"_s;
        QStringList parts;
        // Eight fields in this order; the last four (InsideFlag, TransactDate, TargetDate, Note)
        // are the tail the tests compare, each as a type name, a space and the value.
        for (const char16_t* column : {u"ItemGuid", u"OpponentGuid", u"Income", u"Expenditure", u"InsideFlag",
                                       u"TransactDate", u"TargetDate", u"Note"})
            parts << RawLineItem(key, QString::fromUtf16(column));
        return parts.join(u" | "_s);
    }
    // Same query as RowOn, but an account with no row gives an empty string.
    QString KeyOn(int account) {
        return db
            .scalar(ado::Query(u"SELECT \"Guid\" FROM \"LineItemTable\" WHERE \"AccountGuid\" = ?"_s,
                               {K(account)}))
            .toString();
    }
};

TEST_F(TransferTest, TheListsOfEachDirection) {
    Fom_LIA_Depositing deposit;
    ASSERT_EQ(Open(deposit), 2);
    EXPECT_EQ(deposit.windowTitle(), u"預金預け入れ"_s);
    EXPECT_EQ(Child<QLabel>(deposit, "Lbl_Arrow")->text(), u"↑"_s);
    EXPECT_EQ(Entries(deposit, "CmbBox_BankAccount"), QStringList{u"普通預金"_s});
    EXPECT_EQ(Entries(deposit, "CmbBox_BankItem"), QStringList{u"預金入金 (3000)"_s});
    EXPECT_EQ(Entries(deposit, "CmbBox_CashAccount"), QStringList{u"現金"_s});
    EXPECT_EQ(Entries(deposit, "CmbBox_CashItem"), QStringList{u"預金出金 (3010)"_s});
    EXPECT_FALSE(Button(deposit, "CmdBtn_Remark")->isVisible());
    EXPECT_EQ(deposit.focusWidget(), Child<QComboBox>(deposit, "CmbBox_BankAccount"));
    EXPECT_FALSE(Button(deposit, "CmdBtn_Ok")->isEnabled());
    // After Open the module points at Cash again, the book the dialog was opened for.
    EXPECT_EQ(ActiveCashBook(), K(Cash)) << "the cash book module is back on the target";
    deposit.close();

    Fom_LIA_Withdrawals withdrawal;
    ASSERT_EQ(Open(withdrawal, K(Bank)), 2);
    EXPECT_EQ(withdrawal.windowTitle(), u"預金引き出し"_s);
    EXPECT_EQ(Child<QLabel>(withdrawal, "Lbl_Arrow")->text(), u"↓"_s);
    // The item lists swap with the direction: a withdrawal pays out of the bank and receives into
    // cash.
    EXPECT_EQ(Entries(withdrawal, "CmbBox_BankItem"), QStringList{u"預金出金 (3010)"_s});
    EXPECT_EQ(Entries(withdrawal, "CmbBox_CashItem"), QStringList{u"預金入金 (3000)"_s});
    EXPECT_EQ(ActiveCashBook(), K(Bank));
    QString current;
    MdlTbl_Item::InqGuid(current);
    EXPECT_EQ(current, K(TransferOut)) << "the payout list leads the item module";
}

TEST_F(TransferTest, ATransferWritesTwoRowsAndReportsTheTargetsRow) {
    // A second cash book makes the cash list hold two entries; Reopen lets the account module see
    // it.
    db.addAccount(K(Other), u"小口現金"_s, false);
    Reopen();
    const struct {
        const char* name;
        bool deposit;
        int target;
        int reported; // 0: the zero GUID
    } cases[] = {
        {"deposit from the active cash book", true, Cash, Cash},
        {"deposit into the active bank book", true, Bank, Bank},
        {"deposit while another book is active", true, Other, 0},
        {"withdrawal into the active cash book", false, Cash, Cash},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows are cleared for each case so LineItemCount and the row queries see only this
        // transfer's two rows.
        db.execute(ado::Query(u"DELETE FROM \"LineItemTable\""_s));
        std::unique_ptr<TransferDialogForm> dialog;
        if (c.deposit)
            dialog = std::make_unique<Fom_LIA_Depositing>();
        else
            dialog = std::make_unique<Fom_LIA_Withdrawals>();
        ASSERT_EQ(Open(*dialog, K(c.target)), 2);
        // With the extra book the cash list may hold two entries; the first is chosen and the next
        // line requires it to be 現金.
        if (Entries(*dialog, "CmbBox_CashAccount").size() > 1) Choose(*dialog, "CmbBox_CashAccount", 0);
        ASSERT_EQ(Chosen(*dialog, "CmbBox_CashAccount"), u"現金"_s);
        Type(Box(*dialog, "TxtBox_Money"), u"5000"_s);
        Type(Note(*dialog), u"月末"_s);
        Click(Button(*dialog, "CmdBtn_Ok"));

        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(LineItemCount(), 2);
        // 5000 yen is stored as 50000000 (5000 × 10000); a deposit takes it out of the cash book
        // and puts it into the bank book, and a withdrawal does the reverse.
        const QString cashIncome = c.deposit ? u"null "_s : u"integer 50000000"_s;
        const QString cashExpenditure = c.deposit ? u"integer 50000000"_s : u"null "_s;
        const QString tail = u" | integer 1 | text 2024-06-15 00:00:00 | null  | text 月末"_s;
        // Each row names the other book as its opponent, and the two rows carry the two transfer
        // items in opposite roles.
        EXPECT_EQ(RowOn(Cash), u"text "_s + K(c.deposit ? TransferOut : Transfer) + u" | text "_s + K(Bank) +
                                   u" | "_s + cashIncome + u" | "_s + cashExpenditure + tail);
        EXPECT_EQ(RowOn(Bank), u"text "_s + K(c.deposit ? Transfer : TransferOut) + u" | text "_s + K(Cash) +
                                   u" | "_s + cashExpenditure + u" | "_s + cashIncome + tail);
        // Only a row on the target book is reported: with Other as target, neither row lies on
        // Other, so the zero GUID is expected.
        EXPECT_EQ(dialog->ExecutedGuid(), c.reported ? KeyOn(c.reported) : Mdl_Guid::ZeroGuid());
        // The module is back on the target, Other included.
        EXPECT_EQ(ActiveCashBook(), K(c.target));
    }
}

TEST_F(TransferTest, AmountsOfZeroAndBelow) {
    // A zero amount is still written; "300-" with its minus sign at the end is stored as -3000000
    // (-300 × 10000), and an empty note as Null.
    for (const QString& typed : {u"0"_s, u"300-"_s}) {
        db.execute(ado::Query(u"DELETE FROM \"LineItemTable\""_s));
        Fom_LIA_Depositing dialog;
        ASSERT_EQ(Open(dialog), 2);
        Type(Box(dialog, "TxtBox_Money"), typed);
        Click(Button(dialog, "CmdBtn_Ok"));
        const QString stored = typed == u"0"_s ? u"integer 0"_s : u"integer -3000000"_s;
        EXPECT_EQ(RawLineItem(KeyOn(Cash), u"Expenditure"_s), stored);
        EXPECT_EQ(RawLineItem(KeyOn(Bank), u"Income"_s), stored);
        EXPECT_EQ(RawLineItem(KeyOn(Bank), u"Note"_s), u"null "_s);
    }
}

// "5-" is an amount and enables 確定, but the lone "-" that Backspace leaves is none.
TEST_F(TransferTest, ALoneMinusSignIsNoAmount) {
    Fom_LIA_Depositing dialog;
    ASSERT_EQ(Open(dialog), 2);
    QLineEdit* money = Box(dialog, "TxtBox_Money");
    Type(money, u"5-"_s);
    EXPECT_TRUE(Button(dialog, "CmdBtn_Ok")->isEnabled());
    QTest::keyClick(money, Qt::Key_Backspace);
    EXPECT_EQ(money->text(), u"-"_s);
    EXPECT_FALSE(Button(dialog, "CmdBtn_Ok")->isEnabled());
}

// Each case empties one list: every account made a bank book or none, or the receipt or payout
// item made unfit by clearing one flag.
TEST_F(TransferTest, AListWithNothingToOffer) {
    const struct {
        const char* name;
        const char16_t* change;
        const char* list;
        QString placeholder;
    } cases[] = {
        {"no bank book", u"UPDATE \"AccountTable\" SET \"BankFlag\" = 0", "CmbBox_BankAccount",
         u"＊預金口座 未登録＊"_s},
        {"no cash-in-hand book", u"UPDATE \"AccountTable\" SET \"BankFlag\" = 1", "CmbBox_CashAccount",
         u"＊現金口座 未登録＊"_s},
        {"no receipt item", u"UPDATE \"ItemTable\" SET \"OpponentFlag\" = 0 WHERE \"Code\" = 3000",
         "CmbBox_BankItem", u"＊入金科目 未登録＊"_s},
        {"no payout item", u"UPDATE \"ItemTable\" SET \"RecordableFlag\" = 0 WHERE \"Code\" = 3010",
         "CmbBox_CashItem", u"＊出金科目 未登録＊"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The change lives inside a savepoint: ROLLBACK TO undoes it and keeps the savepoint, and
        // RELEASE then removes it before the next case.
        db.execute(ado::Query(u"SAVEPOINT \"case\""_s));
        db.execute(ado::Query(QString::fromUtf16(c.change)));
        Reopen();
        DialogForm::ForgetRunStores();
        Fom_LIA_Depositing dialog;
        ASSERT_EQ(Open(dialog), 2);
        EXPECT_EQ(Entries(dialog, c.list), QStringList{c.placeholder});
        QLineEdit* money = Box(dialog, "TxtBox_Money");
        EXPECT_FALSE(money->isEnabled());
        EXPECT_FALSE(Note(dialog)->isEnabled());
        // The disabled amount box is painted in the button colour instead of the base colour.
        EXPECT_EQ(money->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Button));
        EXPECT_EQ(dialog.focusWidget(), Button(dialog, "CmdBtn_Cancel"));
        // Text typed into the disabled box leaves 確定 disabled.
        Type(money, u"100"_s);
        EXPECT_FALSE(Button(dialog, "CmdBtn_Ok")->isEnabled());
        Click(Button(dialog, "CmdBtn_Cancel"));
        EXPECT_EQ(dialog.ExecutedGuid(), Mdl_Guid::ZeroGuid());
        EXPECT_EQ(LineItemCount(), 0);
        db.execute(ado::Query(u"ROLLBACK TO \"case\""_s));
        db.execute(ado::Query(u"RELEASE \"case\""_s));
    }
}

TEST_F(TransferTest, ARefusedRowWritesNeitherRow) {
    // A transfer item that asks for a month passes the lists, but the builder refuses its
    // row without a target month.
    db.execute(
        ado::Query(u"UPDATE \"ItemTable\" SET \"MonthlyFlag\" = 1 WHERE \"Guid\" = ?"_s, {K(Transfer)}));
    Reopen();
    Fom_LIA_Depositing dialog;
    ASSERT_EQ(Open(dialog), 2);
    Type(Box(dialog, "TxtBox_Money"), u"5000"_s);
    Click(Button(dialog, "CmdBtn_Ok"));
    EXPECT_EQ(LineItemCount(), 0) << "no half transfer";
    // After the refusal the dialog stays open and keeps the typed amount, so the user can change
    // it.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Box(dialog, "TxtBox_Money")->text(), u"5000"_s);
    EXPECT_EQ(dialog.ExecutedGuid(), Mdl_Guid::ZeroGuid());
    Click(Button(dialog, "CmdBtn_Cancel"));
    EXPECT_EQ(LineItemCount(), 0);
}

// With the account module closed, Open returns 3 instead of the 2 the other tests require.
TEST_F(TransferTest, LoadStopsWithoutTheCashBookModule) {
    MdlTbl_Account::Close();
    Fom_LIA_Withdrawals dialog;
    EXPECT_EQ(Open(dialog), 3);
}

} // namespace
} // namespace EntryDialogs
