#pragma once
// The payment dialog "支出": one line item on the target cash book with the amount as
// Expenditure, booked on an expenditure item that asks for neither an opponent nor a
// target month, chosen from the item tree (groups and the root show but take no amount).
// The main window runs it with the active cash book as target and again after every saved
// payment; the item chosen last and the date carry over from one opening to the next.

#include "entry/ui/EntryDialogForm.h"

class QTreeWidget;
class QTreeWidgetItem;

class Fom_LIA_Payment : public EntryDialogForm {
    Q_OBJECT
public:
    explicit Fom_LIA_Payment(QWidget* i_obOwner = nullptr);

    /// 確定 is enabled while the amount box holds an amount and the item module's current item
    /// takes amounts; 2 (確定 disabled) when that item cannot be read.
    int UpdateOkButton() override;

protected:
    bool Load() override;
    void Form_Activate() override;

private:
    bool BuildItemTree();
    void TreViw_Item_NodeClick(QTreeWidgetItem* i_obNode);
    void CmdBtn_Ok_Click();

    QTreeWidget* m_treItem;
};
