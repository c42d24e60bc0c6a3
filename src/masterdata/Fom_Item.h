#pragma once
// 科目設定: the tree of items and item groups with their counts. Its buttons run the
// item and deletion dialogs on the chosen node and patch the tree from the Guid each
// reports; closing gives every ItemTable row its Index and Level again. Opened by the
// main window with its extent; no target and no result.
// All member functions are to be called from the main thread only.

#include "masterdata/MasterDialogForm.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class Fom_Item : public MasterDialogForm {
    Q_OBJECT
public:
    explicit Fom_Item(QWidget* i_obOwner = nullptr);
    ~Fom_Item() override;

    /// Shows the numbers of bookable items and item groups (the root not counted): 0, or 2
    /// when the table shows no rows.
    int RefreshCounts();
    /// Builds the tree afresh with the node of the Guid (else the root) chosen: 0 or 2.
    int RebuildTree(const QString& i_rstGuid);
    QTreeWidgetItem* CurrentNode() const { return m_currentNode; }

protected:
    bool Load() override;
    void Form_Activate() override;
    void done(int i_inResult) override;

private:
    void TreViw_Item_NodeClick(QTreeWidgetItem* i_obNode);
    void CmdBtn_Detail_Click();
    void CmdBtn_Add_Click();
    void CmdBtn_Delete_Click();
    bool HasCurrentKey() const;
    /// The node's text from the current row of the item table; false when unreadable.
    bool CurrentRowText(QString& o_rstText);

    QTreeWidget* m_treItem;
    QPushButton* m_cmdDetail;
    QPushButton* m_cmdAdd;
    QPushButton* m_cmdDelete;
    QPushButton* m_cmdCancel;
    QLabel* m_lblNormalItemNum;
    QLabel* m_lblItemGroupNum;
    QTreeWidgetItem* m_currentNode = nullptr;
    bool m_building = false;
};
