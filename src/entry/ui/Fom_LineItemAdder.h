#pragma once
// The general entry dialog "取引データ入力": one line item of any kind on the target cash
// book (the active one), on any item of the tree, with what the item asks for. The main
// window runs it again after every saved entry. Item, member, cash book, target month and
// place carry over from one opening to the next; the date is the one the last entry dialog
// closed on; every item choice starts a new amount and note.

#include "entry/ui/GeneralEntryForm.h"

class Fom_LineItemAdder : public GeneralEntryForm {
    Q_OBJECT
public:
    explicit Fom_LineItemAdder(QWidget* i_obOwner = nullptr);

protected:
    bool Load() override;
    void Form_Activate() override;
    void BeforeQueryUnload() override;

private:
    void TreViw_Item_NodeClick(QTreeWidgetItem* i_obNode);
    void TreViw_Member_NodeClick(QTreeWidgetItem* i_obNode);
    void CmdBtn_Ok_Click();
};
