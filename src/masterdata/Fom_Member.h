#pragma once
// 会員情報: the tree of members and member groups with their counts. Its buttons run the
// member, group and deletion dialogs on the chosen node and patch the tree from the Guid
// each reports; closing gives every PersonTable row its Index and Level again. Opened by
// the main window with its extent; no target and no result.
// All member functions are to be called from the main thread only.

#include "masterdata/MasterDialogForm.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class Fom_Member : public MasterDialogForm {
    Q_OBJECT
public:
    explicit Fom_Member(QWidget* i_obOwner = nullptr);
    ~Fom_Member() override;

    /// Shows the numbers of members and groups (the root not counted): 0, or 2 when the
    /// table shows no rows.
    int RefreshCounts();
    /// Builds the tree afresh with the node of the Guid (else the root) chosen: 0 or 2.
    int RebuildTree(const QString& i_rstGuid);
    /// The node the buttons act on; null before the first choice.
    QTreeWidgetItem* CurrentNode() const { return m_currentNode; }

protected:
    bool Load() override;
    void Form_Activate() override;
    void done(int i_inResult) override;

private:
    void TreViw_Member_NodeClick(QTreeWidgetItem* i_obNode);
    void CmdBtn_Detail_Click();
    void CmdBtn_MemberAdd_Click();
    void CmdBtn_GroupAdd_Click();
    void CmdBtn_Delete_Click();
    /// True when the current node has a 38-character key.
    bool HasCurrentKey() const;

    QTreeWidget* m_treMember;
    QPushButton* m_cmdDetail;
    QPushButton* m_cmdMemberAdd;
    QPushButton* m_cmdGroupAdd;
    QPushButton* m_cmdDelete;
    QPushButton* m_cmdCancel;
    QLabel* m_lblMemberNum;
    QLabel* m_lblGroupNum;
    QTreeWidgetItem* m_currentNode = nullptr;
    bool m_building = false;
};
