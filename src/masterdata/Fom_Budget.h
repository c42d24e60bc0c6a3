#pragma once
// 予算: the budget of every bookable item. The item tree on the left; on the right the
// amount and note of the chosen item, stored in its BudgetTable row (the amount in
// Expenditure for an item with PayFlag, else in Income) by 確定. A group shows the sum
// of its items' budgets, read only. The window opens centred on its owner every time,
// on the item chosen last in the run; it returns no result.
// All member functions are to be called from the main thread only.

#include "masterdata/MasterDialogForm.h"
#include "platform/Currency.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class Fom_Budget : public MasterDialogForm {
    Q_OBJECT
public:
    explicit Fom_Budget(QWidget* i_obOwner = nullptr);
    ~Fom_Budget() override;

    /// The sum of the budgets of the group's direct children: Expenditure when i_blPay,
    /// else Income; a child without a row or amount counts 0. Leaves the item module
    /// without filter on its first row. Throws on a sum beyond the currency range.
    Currency F_ItemTotalBudget(const QString& i_rstGuid, bool i_blPay);
    /// The key of the node clicked last in the run; the zero GUID at first use.
    QString CurrentItemGuid() const;

protected:
    bool Load() override;
    void Form_Activate() override;
    void PlaceOnLoad() override;

private:
    void TreViw_Item_NodeClick(QTreeWidgetItem* i_obNode);
    void TxtBox_Money_Change();
    void TxtBox_Note_Change();
    void CmdBtn_Ok_Click();
    void SetAmountControlsEnabled(bool i_blEnabled);
    /// True when the amount box is empty or holds a number (a lone "-" is none).
    bool AmountReadable() const;

    QTreeWidget* m_treItem;
    QLabel* m_lblMoney;
    QLineEdit* m_txtMoney;
    QLabel* m_lblYen;
    QLabel* m_lblNote;
    QPlainTextEdit* m_txtNote;
    QPushButton* m_cmdOk;
    QPushButton* m_cmdCancel;
};
