/*
 * Shows the item tree with counts of bookable items and groups, and turns the chosen node into a
 * set of enabled Detail, Add and Delete buttons. Each button runs a dialog on the node's GUID; a
 * non-zero GUID coming back means a write. The tree is then patched in place from the row the
 * dialog left the item table's cursor on, rather than rebuilt. m_building keeps the selection
 * handler off while the tree is cleared, built or patched, and each such step ends with an
 * explicit node click so the buttons and m_currentNode stay in step. Closing the window gives
 * every row its Index and Level again.
 */
#include "masterdata/Fom_Item.h"

#include "data/Mdl_FailureText.h"
#include "data/Mdl_Guid.h"
#include "data/MdlTbl_Item.h"
#include "dialogs/Mdl_BuildView.h"
#include "masterdata/Fom_ItemAdder.h"
#include "masterdata/Fom_ItemDeleter.h"
#include "masterdata/Fom_ItemModifier.h"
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

// Node tags: a node tagged kItemRoot allows only Add, and nodes created by Add get kItem.
const QString kItemRoot = QStringLiteral("R");
const QString kItem = QStringLiteral("N");

// The code as the tree shows it: "" for none.
QString CodeText(const Value& i_vrCode) {
    // A null Value and an empty one both give "", so the node text shows no code either way.
    if (i_vrCode.isNull() || i_vrCode.isEmpty()) return QString();
    return i_vrCode.toString();
}

} // namespace

Fom_Item::Fom_Item(QWidget* i_obOwner) : MasterDialogForm(i_obOwner) {
    setObjectName(QStringLiteral("Fom_Item"));
    setWindowTitle(QStringLiteral("科目設定"));
    SetFixedClientSizeTwips(5445, 5895);

    m_treItem = new QTreeWidget(this);
    m_treItem->setObjectName(QStringLiteral("TreViw_Item"));
    m_treItem->setHeaderHidden(true);
    m_treItem->setFont(Forms::MakeFont(GothicFace(), 11.25, false));
    m_cmdDetail = NewButton(this, "CmdBtn_Detail", QStringLiteral("詳細"));
    m_cmdAdd = NewButton(this, "CmdBtn_Add", QStringLiteral("新規科目"));
    m_cmdDelete = NewButton(this, "CmdBtn_Delete", QStringLiteral("削除"));
    m_cmdCancel = NewButton(this, "CmdBtn_Cancel", QStringLiteral("閉じる"));
    m_lblNormalItemNum = NewLabel(this, "Lbl_NormalItemNum", QStringLiteral("科目数："), false);
    m_lblItemGroupNum = NewLabel(this, "Lbl_ItemGroupNum", QStringLiteral("グループ数："), false);

    Forms::PlaceTwips(m_treItem, 120, 120, 3585, 5100);
    Forms::PlaceTwips(m_cmdDetail, 3825, 120, 1500, 480);
    Forms::PlaceTwips(m_cmdAdd, 3825, 720, 1500, 480);
    Forms::PlaceTwips(m_cmdDelete, 3825, 1320, 1500, 480);
    Forms::PlaceTwips(m_cmdCancel, 3825, 4740, 1500, 480);
    Forms::PlaceTwips(m_lblNormalItemNum, 120, 5370, 1950, 360);
    Forms::PlaceTwips(m_lblItemGroupNum, 2160, 5370, 3165, 360);

    // The handler acts only in State 2 and not while m_building is set, so clearing, building and
    // patching the tree never click through intermediate selections; those paths run the click
    // themselves.
    connect(m_treItem, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* i_obNode) {
        if (!m_building && State() == 2 && i_obNode != nullptr) TreViw_Item_NodeClick(i_obNode);
    });
    connect(m_cmdDetail, &QPushButton::clicked, this, &Fom_Item::CmdBtn_Detail_Click);
    connect(m_cmdAdd, &QPushButton::clicked, this, &Fom_Item::CmdBtn_Add_Click);
    connect(m_cmdDelete, &QPushButton::clicked, this, &Fom_Item::CmdBtn_Delete_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &DialogForm::Unload);
}

Fom_Item::~Fom_Item() = default;

bool Fom_Item::Load() {
    SetTabOrder({m_treItem, m_cmdDetail, m_cmdAdd, m_cmdDelete, m_cmdCancel});
    // State 3 keeps the selection handler idle through the build below.
    SetState(3);
    if (!MdlTbl_Item::IsOpen()) return false;
    // The zero GUID leaves the choice of node to RebuildTree. A failed build is reported with the
    // tree failure reason, while a closed table fails without a message.
    if (RebuildTree(Mdl_Guid::ZeroGuid()) != 0) {
        TellOpeningFailed(Mdl_FailureText::ItemTreeFailureReason());
        return false;
    }
    // A count that cannot be shown also fails the opening.
    return RefreshCounts() == 0;
}

void Fom_Item::Form_Activate() {
    m_treItem->setFocus(Qt::ActiveWindowFocusReason);
}

void Fom_Item::done(int i_inResult) {
    // The adder writes no Index: one pass gives every row its Index and Level. Its result
    // is not looked at: a pass the file refuses is made by the next closing or start.
    if (isVisible()) {
        // A throw from the pass is swallowed, so the dialog still closes through
        // MasterDialogForm::done.
        try {
            MdlTbl_Item::BuildTreeInfo();
        } catch (...) {
        }
    }
    MasterDialogForm::done(i_inResult);
}

int Fom_Item::RefreshCounts() {
    // Rows outside the tree (Level -1: their group is gone) are neither shown nor counted.
    const QString notRoot =
        QStringLiteral(" AND ParentGuid <> ") + Mdl_Guid::ZeroGuid() + QStringLiteral(" AND Level >= 0");
    // SetFilter's result is used as the row count. The text is "RecordableFlag = TRUE AND
    // ParentGuid <> " plus the zero GUID plus " AND Level >= 0", so rows whose parent is the zero
    // GUID drop out.
    const int32_t items = MdlTbl_Item::SetFilter(QStringLiteral("RecordableFlag = TRUE") + notRoot);
    const int32_t groups = MdlTbl_Item::SetFilter(QStringLiteral("RecordableFlag = FALSE") + notRoot);
    // The filter is cleared before returning because the item module is shared. No rows once
    // cleared gives 2, and the labels keep their old text.
    if (MdlTbl_Item::SetFilter(QString()) < 1) return 2;
    m_lblNormalItemNum->setText(QStringLiteral("科目数：") + QString::number(items));
    m_lblItemGroupNum->setText(QStringLiteral("グループ数：") + QString::number(groups));
    return 0;
}

int Fom_Item::RebuildTree(const QString& i_rstGuid) {
    if (!Mdl_Guid::IsGuid(i_rstGuid)) return 2;
    // m_currentNode is dropped before clear() deletes the items it could point to.
    m_building = true;
    m_currentNode = nullptr;
    m_treItem->clear();
    // Every early exit resets m_building; otherwise the selection handler would stay off.
    if (MdlTbl_Item::SetFilter(QString()) < 1) {
        m_building = false;
        return 2;
    }
    QString select = i_rstGuid;
    const int built = Mdl_BuildView::BuildItemTree(m_treItem, select);
    m_building = false;
    if (built != 0) return 2;
    QTreeWidgetItem* selected = m_treItem->currentItem();
    // With no current item the tree stays built but m_currentNode is null, so every button handler
    // stops at HasCurrentKey.
    if (selected == nullptr) return 2;
    m_currentNode = selected;
    // The handler was suppressed during the build, so the click runs here to set the buttons and
    // m_currentNode.
    TreViw_Item_NodeClick(selected);
    selected->setExpanded(true);
    return 0;
}

void Fom_Item::TreViw_Item_NodeClick(QTreeWidgetItem* i_obNode) {
    // All three buttons are disabled first, so a null node or an unreadable row leaves none
    // enabled and m_currentNode unchanged.
    m_cmdAdd->setEnabled(false);
    m_cmdDelete->setEnabled(false);
    m_cmdDetail->setEnabled(false);
    if (i_obNode == nullptr) return;
    bool recordable = false;
    int32_t level = 0;
    if (MdlTbl_Item::Search(QStringLiteral("Guid = ") + Mdl_BuildView::NodeKey(i_obNode)) != 0 ||
        MdlTbl_Item::InqRecordableFlag(recordable) != 0 || MdlTbl_Item::InqLevel(level) != 0)
        return;
    m_currentNode = i_obNode;
    // The root allows only Add. A bookable item allows Delete and Detail. A group allows Add while
    // its Level is below 2 (Level 1 yes, Level 2 no, as the adder refuses), and Delete only when
    // it has no child nodes.
    if (Mdl_BuildView::NodeTag(i_obNode) == kItemRoot) {
        m_cmdAdd->setEnabled(true);
    } else if (recordable) {
        m_cmdDelete->setEnabled(true);
        m_cmdDetail->setEnabled(true);
    } else {
        m_cmdAdd->setEnabled(level < 2);
        m_cmdDelete->setEnabled(i_obNode->childCount() == 0);
        m_cmdDetail->setEnabled(true);
    }
}

bool Fom_Item::HasCurrentKey() const {
    return m_currentNode != nullptr && Mdl_Guid::IsGuid(Mdl_BuildView::NodeKey(m_currentNode));
}

bool Fom_Item::CurrentRowText(QString& o_rstText) {
    QString name;
    Value code{QString()}; // a text reads no code as ""
    bool recordable = false;
    // Reads the row under the item table's cursor, so it must follow a dialog that leaves the
    // cursor on the written row.
    if (MdlTbl_Item::InqName(name) != 0 || MdlTbl_Item::InqCode(code) != 0 ||
        MdlTbl_Item::InqRecordableFlag(recordable) != 0)
        return false;
    o_rstText = Mdl_BuildView::ItemText(name, CodeText(code), recordable);
    return true;
}

void Fom_Item::CmdBtn_Detail_Click() {
    if (!HasCurrentKey()) return;
    Fom_ItemModifier dialog(this);
    const QString executed = RunDialog(&dialog, Mdl_BuildView::NodeKey(m_currentNode));
    // A zero GUID back means nothing was written, and the node stays as it was.
    if (Mdl_Guid::IsZeroGuid(Value(executed))) return;
    QString text;
    if (CurrentRowText(text)) m_currentNode->setText(0, text);
    RefreshCounts();
    // Clicked again so the buttons follow any flags the dialog changed.
    TreViw_Item_NodeClick(m_currentNode);
}

void Fom_Item::CmdBtn_Add_Click() {
    if (!HasCurrentKey()) return;
    Fom_ItemAdder dialog(this);
    const QString executed = RunDialog(&dialog, Mdl_BuildView::NodeKey(m_currentNode));
    if (Mdl_Guid::IsZeroGuid(Value(executed))) return;
    QString text;
    // The adder leaves the cursor on the new row, so this text is the new item's. If the row can't
    // be read, it gets no node until the next rebuild.
    if (!CurrentRowText(text)) return;
    // m_building keeps setCurrentItem from firing the handler before the parent is expanded; the
    // click follows explicitly.
    m_building = true;
    QTreeWidgetItem* node = Mdl_BuildView::AddNode(m_treItem, m_currentNode, executed, text, kItem);
    m_currentNode->setExpanded(true);
    m_treItem->setCurrentItem(node);
    m_building = false;
    m_treItem->scrollToItem(node);
    TreViw_Item_NodeClick(node);
    RefreshCounts();
}

void Fom_Item::CmdBtn_Delete_Click() {
    if (!HasCurrentKey()) return;
    Fom_ItemDeleter dialog(this);
    const QString executed = RunDialog(&dialog, Mdl_BuildView::NodeKey(m_currentNode));
    if (Mdl_Guid::IsZeroGuid(Value(executed))) return;

    // The previous sibling, else the parent, else none.
    QTreeWidgetItem* parent = m_currentNode->parent();
    // The neighbour is found before the delete, while the node still has its place. For example,
    // index 2 under a parent gives child 1, index 0 gives the parent, and the first top-level node
    // gives none.
    const int index =
        parent ? parent->indexOfChild(m_currentNode) : m_treItem->indexOfTopLevelItem(m_currentNode);
    QTreeWidgetItem* next = parent;
    if (index > 0) next = parent ? parent->child(index - 1) : m_treItem->topLevelItem(index - 1);

    m_building = true;
    QTreeWidgetItem* removed = Mdl_BuildView::FindNode(m_treItem, executed);
    // The node found by the reported GUID is deleted with its children. m_currentNode is cleared
    // first when it is that node, so it cannot dangle.
    if (removed == m_currentNode) m_currentNode = nullptr;
    delete removed;
    if (next != nullptr) m_treItem->setCurrentItem(next);
    m_building = false;
    // A null next leaves every button disabled, and leaves m_currentNode null when the deleted
    // node was current.
    TreViw_Item_NodeClick(next);
    RefreshCounts();
}
