/*
 * Runs the member tree window: a tree of the person table with the root, groups and members, five
 * buttons and two count labels. Load fills the tree with the zero Guid passed as the node to
 * choose, then shows the counts. Each button opens a member, group or deletion dialog on
 * m_currentNode and reads back the Guid that dialog reports. Detail then rebuilds the whole tree
 * around that Guid, while add and delete patch one node in place. m_building mutes the tree's
 * currentItemChanged handler while the tree is filled or a node removed, so
 * TreViw_Member_NodeClick runs once, called explicitly. Closing a shown window runs one
 * BuildTreeInfo pass.
 */
#include "masterdata/Fom_Member.h"

#include "data/Mdl_FailureText.h"
#include "data/Mdl_Guid.h"
#include "data/MdlTbl_Person.h"
#include "dialogs/Mdl_BuildView.h"
#include "masterdata/Fom_MemberAdder.h"
#include "masterdata/Fom_MemberDeleter.h"
#include "masterdata/Fom_MemberGroupAdder.h"
#include "masterdata/Fom_MemberGroupModifier.h"
#include "masterdata/Fom_MemberModifier.h"
#include "masterdata/Mdl_MasterForm.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MsgBox.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

using Mdl_MasterForm::GothicFace;
using Mdl_MasterForm::NewButton;
using Mdl_MasterForm::NewLabel;
using Mdl_MasterForm::SetTabOrder;

namespace {

// The tags nodes carry: the root, a group and a member. The click handler and the detail and add
// handlers choose by them, and AddNode gives new nodes the group or member tag.
const QString kMemberRoot = QStringLiteral("R");
const QString kGroup = QStringLiteral("G");
const QString kPerson = QStringLiteral("P");

} // namespace

Fom_Member::Fom_Member(QWidget* i_obOwner) : MasterDialogForm(i_obOwner) {
    setObjectName(QStringLiteral("Fom_Member"));
    setWindowTitle(QStringLiteral("会員情報"));
    SetFixedClientSizeTwips(5130, 5715);

    m_treMember = new QTreeWidget(this);
    m_treMember->setObjectName(QStringLiteral("TreViw_Member"));
    m_treMember->setHeaderHidden(true);
    m_treMember->setFont(Forms::MakeFont(GothicFace(), 11.25, false));
    m_cmdDetail = NewButton(this, "CmdBtn_Detail", QStringLiteral("詳細"));
    m_cmdMemberAdd = NewButton(this, "CmdBtn_MemberAdd", QStringLiteral("新規会員"));
    m_cmdGroupAdd = NewButton(this, "CmdBtn_GroupAdd", QStringLiteral("新規グループ"));
    m_cmdDelete = NewButton(this, "CmdBtn_Delete", QStringLiteral("削除"));
    m_cmdCancel = NewButton(this, "CmdBtn_Cancel", QStringLiteral("閉じる"));
    m_lblMemberNum = NewLabel(this, "Lbl_MemberNum", QStringLiteral("会員数："), false);
    m_lblGroupNum = NewLabel(this, "Lbl_GroupNum", QStringLiteral("グループ数："), false);

    Forms::PlaceTwips(m_treMember, 120, 120, 3270, 4920);
    Forms::PlaceTwips(m_cmdDetail, 3510, 120, 1500, 480);
    Forms::PlaceTwips(m_cmdMemberAdd, 3510, 720, 1500, 480);
    Forms::PlaceTwips(m_cmdGroupAdd, 3510, 1320, 1500, 480);
    Forms::PlaceTwips(m_cmdDelete, 3510, 1920, 1500, 480);
    Forms::PlaceTwips(m_cmdCancel, 3510, 4560, 1500, 480);
    Forms::PlaceTwips(m_lblMemberNum, 120, 5190, 1950, 360);
    Forms::PlaceTwips(m_lblGroupNum, 2160, 5190, 2850, 360);

    connect(m_treMember, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* i_obNode) {
        // The tree's own filling is no click; the rebuild runs the click itself.
        if (!m_building && State() == 2 && i_obNode != nullptr) TreViw_Member_NodeClick(i_obNode);
    });
    connect(m_cmdDetail, &QPushButton::clicked, this, &Fom_Member::CmdBtn_Detail_Click);
    connect(m_cmdMemberAdd, &QPushButton::clicked, this, &Fom_Member::CmdBtn_MemberAdd_Click);
    connect(m_cmdGroupAdd, &QPushButton::clicked, this, &Fom_Member::CmdBtn_GroupAdd_Click);
    connect(m_cmdDelete, &QPushButton::clicked, this, &Fom_Member::CmdBtn_Delete_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &DialogForm::Unload);
}

Fom_Member::~Fom_Member() = default;

bool Fom_Member::Load() {
    SetTabOrder({m_treMember, m_cmdDetail, m_cmdMemberAdd, m_cmdGroupAdd, m_cmdDelete, m_cmdCancel});
    SetState(3);
    // A closed person table refuses the opening without a message, while a failed tree build names
    // its reason first.
    if (!MdlTbl_Person::IsOpen()) return false;
    if (RebuildTree(Mdl_Guid::ZeroGuid()) != 0) {
        TellOpeningFailed(Mdl_FailureText::MemberTreeFailureReason());
        return false;
    }
    // Opening succeeds only when the counts come back 0, which needs the unfiltered table to show
    // at least one row.
    return RefreshCounts() == 0;
}

void Fom_Member::Form_Activate() {
    m_treMember->setFocus(Qt::ActiveWindowFocusReason);
}

void Fom_Member::done(int i_inResult) {
    // The adders' Index and Level are provisional: one pass makes every row right again.
    // Its result is not looked at: a pass the file refuses leaves the provisional numbers,
    // which the next pass (the next closing, the next start) puts right, and the window
    // closes all the same.
    if (isVisible()) {
        try {
            // Any exception from the pass is swallowed here, so the base done below is always
            // reached.
            MdlTbl_Person::BuildTreeInfo();
        } catch (...) {
        }
    }
    MasterDialogForm::done(i_inResult);
}

// Each filter's result is taken as that filter's row count. Example: a root, two groups and five
// members, all at Level 0 or above, give 5 and 2, since the root's ParentGuid is the zero Guid.
int Fom_Member::RefreshCounts() {
    // Rows outside the tree (Level -1: their group is gone) are neither shown nor counted.
    const QString notRoot =
        QStringLiteral(" AND ParentGuid <> ") + Mdl_Guid::ZeroGuid() + QStringLiteral(" AND Level >= 0");
    const int32_t members = MdlTbl_Person::SetFilter(QStringLiteral("NaturalFlag = TRUE") + notRoot);
    const int32_t groups = MdlTbl_Person::SetFilter(QStringLiteral("NaturalFlag = FALSE") + notRoot);
    // The last, unfiltered call puts every row back in view for later searches. When it shows no
    // rows, 2 is returned and both labels keep their old text, though the two counts were already
    // read.
    if (MdlTbl_Person::SetFilter(QString()) < 1) return 2;
    m_lblMemberNum->setText(QStringLiteral("会員数：") + QString::number(members));
    m_lblGroupNum->setText(QStringLiteral("グループ数：") + QString::number(groups));
    return 0;
}

int Fom_Member::RebuildTree(const QString& i_rstGuid) {
    // A text that is no Guid returns 2 before the tree is touched.
    if (!Mdl_Guid::IsGuid(i_rstGuid)) return 2;
    m_building = true;
    // clear() deletes the tree's items, so the pointer to the old current node is dropped first.
    m_currentNode = nullptr;
    m_treMember->clear();
    // Every path out of the build resets m_building before returning, so the tree's handler is
    // never left muted.
    if (MdlTbl_Person::SetFilter(QString()) < 1) {
        m_building = false;
        return 2;
    }
    // The builder takes the Guid by non-const reference, so a copy is passed; its value afterwards
    // is not read.
    QString select = i_rstGuid;
    const int built = Mdl_BuildView::BuildPersonTree(m_treMember, select);
    m_building = false;
    if (built != 0) return 2;
    // The builder leaves its choice as the current item. Its change signal was muted, so the click
    // runs here, and a tree with no current item returns 2.
    QTreeWidgetItem* selected = m_treMember->currentItem();
    if (selected == nullptr) return 2;
    TreViw_Member_NodeClick(selected);
    selected->setExpanded(true);
    return 0;
}

void Fom_Member::TreViw_Member_NodeClick(QTreeWidgetItem* i_obNode) {
    // The node is recorded even when the lookup below fails; the buttons then keep their previous
    // enabled states.
    m_currentNode = i_obNode;
    if (i_obNode == nullptr) return;
    int32_t level = 0;
    // The search leaves the person table on the node's row, and the level read only has to
    // succeed.
    if (MdlTbl_Person::Search(QStringLiteral("Guid = ") + Mdl_BuildView::NodeKey(i_obNode)) != 0 ||
        MdlTbl_Person::InqLevel(level) != 0)
        return;
    const QString tag = Mdl_BuildView::NodeTag(i_obNode);
    m_cmdDetail->setEnabled(true);
    // The root can never be deleted, a group only while it has no child nodes, and a member
    // always.
    if (tag == kMemberRoot)
        m_cmdDelete->setEnabled(false);
    else if (tag == kGroup)
        m_cmdDelete->setEnabled(i_obNode->childCount() == 0);
    else
        m_cmdDelete->setEnabled(true);
}

bool Fom_Member::HasCurrentKey() const {
    return m_currentNode != nullptr && Mdl_Guid::IsGuid(Mdl_BuildView::NodeKey(m_currentNode));
}

void Fom_Member::CmdBtn_Detail_Click() {
    if (!HasCurrentKey()) return;
    const QString key = Mdl_BuildView::NodeKey(m_currentNode);
    QString executed;
    // A member node opens the member dialog; any other tag, a group or the root, opens the group
    // dialog.
    if (Mdl_BuildView::NodeTag(m_currentNode) == kPerson) {
        Fom_MemberModifier dialog(this);
        executed = RunDialog(&dialog, key);
    } else {
        Fom_MemberGroupModifier dialog(this);
        executed = RunDialog(&dialog, key);
    }
    // The dialogs shown here set their Guid only after a committed write, so a zero result leaves
    // the tree as it is.
    if (Mdl_Guid::IsZeroGuid(Value(executed))) return;
    // The tree is rebuilt rather than patched, because the write may have moved the node under
    // another parent. When the rebuild fails, the window closes.
    if (RebuildTree(executed) != 0) {
        Unload();
        return;
    }
    RefreshCounts();
}

void Fom_Member::CmdBtn_MemberAdd_Click() {
    if (!HasCurrentKey()) return;
    QTreeWidgetItem* target = m_currentNode;
    // From a chosen member, the walk climbs to its group or root, so the new member goes beside
    // it. A chosen group or root is the target itself.
    while (target != nullptr && Mdl_BuildView::NodeTag(target) == kPerson)
        target = target->parent();
    if (target == nullptr) return;

    Fom_MemberAdder dialog(this);
    const QString executed = RunDialog(&dialog, Mdl_BuildView::NodeKey(target));
    if (!Mdl_Guid::IsZeroGuid(Value(executed))) {
        QString name;
        QString parentGuid;
        // The name and parent come from the person table's current row as the adder left it. When
        // a read fails or the parent is not in the tree, no node is added, but the counts below
        // still refresh.
        if (MdlTbl_Person::InqName(name) == 0 && MdlTbl_Person::InqParentGuid(parentGuid) == 0) {
            if (QTreeWidgetItem* parent = Mdl_BuildView::FindNode(m_treMember, parentGuid)) {
                QTreeWidgetItem* node = Mdl_BuildView::AddNode(m_treMember, parent, executed, name, kPerson);
                m_treMember->scrollToItem(node);
            }
        }
    }
    // The counts refresh even when the dialog wrote nothing.
    RefreshCounts();
    // A group that now holds a member can no longer be deleted.
    TreViw_Member_NodeClick(m_currentNode);
}

void Fom_Member::CmdBtn_GroupAdd_Click() {
    if (!HasCurrentKey()) return;
    QString root;
    // The group adder's target is always the root row, the one whose ParentGuid is the zero Guid,
    // whatever node is chosen. The chosen node only has to have a key.
    if (MdlTbl_Person::Search(QStringLiteral("ParentGuid = ") + Mdl_Guid::ZeroGuid()) != 0 ||
        MdlTbl_Person::InqGuid(root) != 0)
        return;

    Fom_MemberGroupAdder dialog(this);
    const QString executed = RunDialog(&dialog, root);
    if (Mdl_Guid::IsZeroGuid(Value(executed))) return;
    QString name;
    if (MdlTbl_Person::InqName(name) == 0) {
        if (QTreeWidgetItem* rootNode = Mdl_BuildView::FindNode(m_treMember, root)) {
            QTreeWidgetItem* node = Mdl_BuildView::AddNode(m_treMember, rootNode, executed,
                                                           Mdl_BuildView::PersonText(name, false), kGroup);
            m_treMember->scrollToItem(node);
        }
    }
    RefreshCounts();
    // Besides the delete button, this search puts the person table back on the chosen node's row,
    // which the root search above had moved.
    TreViw_Member_NodeClick(m_currentNode);
}

void Fom_Member::CmdBtn_Delete_Click() {
    if (!HasCurrentKey()) return;
    Fom_MemberDeleter dialog(this);
    const QString executed = RunDialog(&dialog, Mdl_BuildView::NodeKey(m_currentNode));
    if (Mdl_Guid::IsZeroGuid(Value(executed))) return;

    // The previous sibling, else the parent, else none.
    QTreeWidgetItem* next = nullptr;
    QTreeWidgetItem* parent = m_currentNode->parent();
    const int index =
        parent ? parent->indexOfChild(m_currentNode) : m_treMember->indexOfTopLevelItem(m_currentNode);
    if (index > 0)
        next = parent ? parent->child(index - 1) : m_treMember->topLevelItem(index - 1);
    else
        next = parent;

    // The handler stays muted while the item is deleted and the next one made current, so the
    // click below runs once.
    m_building = true;
    delete Mdl_BuildView::FindNode(m_treMember, executed);
    if (next != nullptr) m_treMember->setCurrentItem(next);
    m_building = false;
    // Clicking next replaces m_currentNode, which would otherwise still point to the deleted item.
    // With no next node it becomes null.
    TreViw_Member_NodeClick(next);
    RefreshCounts();
}
