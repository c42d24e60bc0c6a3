#pragma once
// The special offering dialog "特別献金": one line item on the target cash book with the
// amount as Income, booked on an income item that asks for an opponent and no target
// month, with a member, a group or the member root as opponent. Members are chosen in the
// member tree, the item in a flat list of the special offering items. The main window runs
// it with the active cash book as target and again after every saved offering; item,
// member and date carry over from one opening to the next.

#include "entry/ui/EntryDialogForm.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

class Fom_LIA_SpecialContribution : public EntryDialogForm {
    Q_OBJECT
public:
    explicit Fom_LIA_SpecialContribution(QWidget* i_obOwner = nullptr);

    /// 確定 is enabled exactly while the amount box holds an amount; always 0.
    int UpdateOkButton() override;
    /// The key of the member or group chosen last; the zero GUID at first use.
    QString CurrentMemberGuid() const { return StoredGuid("CurrentMember"); }

protected:
    bool Load() override;
    void Form_Activate() override;

private:
    bool BuildMemberTree();
    bool BuildItemList();
    void TreViw_Item_NodeClick(QTreeWidgetItem* i_obNode);
    void TreViw_Member_NodeClick(QTreeWidgetItem* i_obNode);
    void CmdBtn_Ok_Click();

    QTreeWidget* m_treMember;
    QLabel* m_lblItem;
    QTreeWidget* m_treItem;
};
