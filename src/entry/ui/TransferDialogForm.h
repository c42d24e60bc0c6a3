#pragma once
// The two transfer dialogs between the congregation's own cash books, 預金預け入れ (cash
// into a bank book, Fom_LIA_Depositing) and 預金引き出し (a bank book into cash,
// Fom_LIA_Withdrawals): one amount, two line items, one on the chosen cash-in-hand book and
// one on the chosen bank book, each naming the other book as opponent. The books and the
// transfer items are chosen in four drop-down lists that open on their first entries; the
// amount goes to Expenditure on the row whose item pays out and to Income on the other.
// Both rows are written together or not at all. ExecutedGuid names the row written on
// the target (the active cash book), the zero GUID when neither chosen book is the target.
// There is no note pick list; closing puts the cash book module back on the target.

#include "entry/ui/EntryDialogForm.h"
#include "platform/Currency.h"

#include <QStringList>

class QComboBox;
class QGroupBox;

class TransferDialogForm : public EntryDialogForm {
    Q_OBJECT
public:
    /// 確定 is enabled exactly while the amount box holds an amount; always 0.
    int UpdateOkButton() override;
    /// Writes one row on i_rstAccountGuid with the other book as opponent, the amount in the
    /// column the item's PayFlag calls for and the note of the dialog: 0, or 2 when it was
    /// not written. The row's key becomes ExecutedGuid when the row lies on the target.
    int AddTransferLineItem(const QString& i_rstAccountGuid, const QString& i_rstOpponentGuid,
                            const QString& i_rstItemGuid, const Currency& i_rcuYen);

protected:
    /// i_blDeposit: money goes from the cash-in-hand book into the bank book.
    TransferDialogForm(bool i_blDeposit, QWidget* i_obOwner);

    bool Load() override;
    void Form_Activate() override;
    void BeforeQueryUnload() override;

private:
    struct List {
        QComboBox* box;
        QStringList* keys;
        bool item;
        QString filter;
        QString placeholder;
    };
    bool FillList(const List& i_rList, bool& io_rblAnyEmpty);
    void CmdBtn_Ok_Click();
    void ReturnToTarget();
    static QString SelectedKey(const QComboBox* i_obBox, const QStringList& i_rastKeys);

    bool m_deposit;
    QGroupBox* m_frmBankAccount;
    QComboBox* m_cmbBankAccount;
    QComboBox* m_cmbBankItem;
    QGroupBox* m_frmCashAccount;
    QComboBox* m_cmbCashAccount;
    QComboBox* m_cmbCashItem;
    QStringList m_bankAccountGuids;
    QStringList m_bankItemGuids;
    QStringList m_cashAccountGuids;
    QStringList m_cashItemGuids;
};
