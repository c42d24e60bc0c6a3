/*
 * Fills an item tree from the shared item module and books one expenditure on the chosen item. The
 * tree's filter admits outside payments that need no opponent and no month, plus the nodes under
 * the root. Load builds the tree, clears the filter, sets up the date and amount boxes and then
 * runs the node handler once by hand. From then on, each change of the current node runs the
 * handler, which stores the item key and opens the amount and note only for items that take
 * amounts. 確定 passes every field to a Cls_LineItemAdder and hands the result to FinishLineItem.
 */
#include "entry/ui/Fom_LIA_Payment.h"

#include "data/Mdl_FailureText.h"
#include "data/Mdl_Guid.h"
#include "data/MdlTbl_Item.h"
#include "dialogs/Mdl_BuildView.h"
#include "entry/Cls_LineItemAdder.h"
#include "platform/forms/Forms.h"
#include "platform/forms/UpDownButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Outside payments that ask for no opponent and no month, with the root of the tree.
const QString kPaymentItemFilter =
    QStringLiteral("(InsideFlag = FALSE AND PayFlag = TRUE AND OpponentFlag = FALSE AND "
                   "MonthlyFlag = FALSE) OR ParentGuid = ") +
    ado::ZeroGuid;

} // namespace

// The date, amount, note and button controls placed here are inherited. Only the item tree is made
// in this constructor, and every place is given in twips.
Fom_LIA_Payment::Fom_LIA_Payment(QWidget* i_obOwner) : EntryDialogForm(i_obOwner) {
    setObjectName(QStringLiteral("Fom_LIA_Payment"));
    setWindowTitle(QStringLiteral("支出"));
    SetFixedClientSizeTwips(6300, 5145);

    m_treItem = new QTreeWidget(this);
    m_treItem->setObjectName(QStringLiteral("TreViw_Item"));
    m_treItem->setHeaderHidden(true);

    Forms::PlaceTwips(m_lblDate, 120, 150, 960, 360);
    Forms::PlaceTwips(m_txtTransactYearMonth, 1200, 120, 1800, 420);
    Forms::PlaceTwips(m_updTransactYearMonth, 3000, 120, 255, 420);
    Forms::PlaceTwips(m_txtTransactDay, 3420, 120, 900, 420);
    Forms::PlaceTwips(m_updTransactDay, 4320, 120, 255, 420);
    Forms::PlaceTwips(m_treItem, 120, 660, 6060, 2280);
    Forms::PlaceTwips(m_lblMoney, 120, 3090, 960, 360);
    Forms::PlaceTwips(m_txtMoney, 1200, 3060, 2400, 420);
    Forms::PlaceTwips(m_lblYen, 3660, 3090, 420, 360);
    Forms::PlaceTwips(m_lblNote, 120, 3630, 960, 360);
    Forms::PlaceTwips(m_cmdRemark, 120, 4020, 1020, 390);
    Forms::PlaceTwips(m_txtNote, 1200, 3600, 3000, 1380);
    Forms::PlaceTwips(m_cmdOk, 4380, 3600, 1800, 600);
    Forms::PlaceTwips(m_cmdCancel, 4380, 4380, 1800, 600);

    connect(m_treItem, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* i_obNode) {
        // Only the user's choice: the tree's own filling during Load is not a click.
        if (State() == 2 && i_obNode != nullptr) TreViw_Item_NodeClick(i_obNode);
    });
    ConnectOk([this] { CmdBtn_Ok_Click(); });
}

bool Fom_LIA_Payment::Load() {
    SetTabOrder({m_txtTransactYearMonth, m_updTransactYearMonth, m_txtTransactDay, m_updTransactDay,
                 m_treItem, m_txtMoney, m_cmdRemark, m_txtNote, m_cmdOk, m_cmdCancel});
    BeginLoad();
    if (!MdlTbl_Item::IsOpen()) return false;

    // The result is held rather than returned at once, so the reset below also runs after a failed
    // build. A reset that returns 0 or less also fails the opening.
    const bool built = BuildItemTree();
    // The item module is shared: its filter never outlives the opening, whatever happened.
    if (MdlTbl_Item::SetFilter(QString()) <= 0 || !built) return false;

    if (!SetupEntryBoxes()) return false;
    // The connected handler ignores changes while State() is not 2. So the node that BuildItemTree
    // preselected is handled here, which sets the boxes and 確定 for it; BuildItemTree has already
    // made sure a current node exists.
    TreViw_Item_NodeClick(m_treItem->currentItem());
    return true;
}

// The stored item key picks the node. With no matching item (a count below 1), the tree holds only
// a placeholder keyed with the zero GUID. Returns false, with the reason noted for the user, when
// the tree cannot be built or ends without a current node.
bool Fom_LIA_Payment::BuildItemTree() {
    QString select = CurrentItemGuid();
    if (MdlTbl_Item::SetFilter(kPaymentItemFilter) < 1) {
        m_treItem->clear();
        QTreeWidgetItem* placeholder =
            Mdl_BuildView::AddNode(m_treItem, nullptr, Mdl_Guid::ZeroGuid(),
                                   QStringLiteral("＊＊支出科目が未登録です＊＊"), QStringLiteral("R"));
        m_treItem->setCurrentItem(placeholder);
    } else if (Mdl_BuildView::BuildItemTree(m_treItem, select) != 0) {
        NoteOpeningFailure(Mdl_FailureText::ItemTreeFailureReason());
        return false;
    }
    QTreeWidgetItem* selected = m_treItem->currentItem();
    if (selected == nullptr) {
        NoteOpeningFailure(Mdl_FailureText::ItemTreeFailureReason());
        return false;
    }
    selected->setExpanded(true);
    m_treItem->scrollToItem(selected);
    return true;
}

// Everything is disabled first, so a failed read, or an item that takes no amount such as a group,
// leaves the amount and note closed. 確定 is reworked only once the item has been read.
void Fom_LIA_Payment::TreViw_Item_NodeClick(QTreeWidgetItem* i_obNode) {
    for (QWidget* control : std::initializer_list<QWidget*>{m_lblMoney, m_lblYen, m_lblNote, m_cmdRemark})
        control->setEnabled(false);
    SetBoxEnabled(m_txtMoney, false);
    SetBoxEnabled(m_txtNote, false);

    const QString key = Mdl_BuildView::NodeKey(i_obNode);
    // The key is kept even for the placeholder, so Form_Activate later sees the zero GUID and
    // moves the focus to the cancel button.
    SetStoredGuid("CurrentItem", key);
    // The placeholder names no item: everything stays disabled.
    if (MdlTbl_Item::Search(QStringLiteral("Guid = ") + key) != 0) return;
    bool recordable = false;
    if (MdlTbl_Item::InqRecordableFlag(recordable) != 0) return;

    if (recordable) {
        for (QWidget* control : std::initializer_list<QWidget*>{m_lblMoney, m_lblYen, m_lblNote, m_cmdRemark})
            control->setEnabled(true);
        SetBoxEnabled(m_txtMoney, true);
        SetBoxEnabled(m_txtNote, true);
    }
    UpdateOkButton();
}

// Reads the recordable flag of the item module's current record, the one that the last Search in
// TreViw_Item_NodeClick found. 確定 is switched off first, so a failed read leaves it off.
int Fom_LIA_Payment::UpdateOkButton() {
    m_cmdOk->setEnabled(false);
    bool recordable = false;
    if (MdlTbl_Item::InqRecordableFlag(recordable) != 0) return 2;
    m_cmdOk->setEnabled(HasAmount() && recordable);
    return 0;
}

void Fom_LIA_Payment::Form_Activate() {
    // Load stored this key from the current node. A zero GUID here therefore means a node keyed
    // with the zero GUID, such as the placeholder, and the cancel button takes the focus.
    if (Mdl_Guid::IsZeroGuid(Value(CurrentItemGuid())))
        m_cmdCancel->setFocus(Qt::ActiveWindowFocusReason);
    else
        m_treItem->setFocus(Qt::ActiveWindowFocusReason);
}

void Fom_LIA_Payment::CmdBtn_Ok_Click() {
    const QString target = Target();
    QTreeWidgetItem* node = m_treItem->currentItem();
    if (Mdl_Guid::IsZeroGuid(Value(target)) || node == nullptr) return;

    const QString item = Mdl_BuildView::NodeKey(node);
    const DateTime date = EntryDate().Date_();
    const QString guid = Mdl_Guid::NewGuid();
    const QString note = NoteText();

    Cls_LineItemAdder adder;
    if (adder.Init_AddNew(guid) != 0) return TellRefusal();
    // Each setter's status is ORed in. Every setter still runs, and any nonzero status makes
    // FinishLineItem receive false.
    int refused = 0;
    refused |= adder.SetTransactDate(Value(date));
    refused |= adder.SetAccountGuid(target);
    refused |= adder.SetItemGuid(item);
    refused |= adder.SetExpenditure(Value(m_txtMoney->text()));
    refused |= adder.SetNote(note);
    FinishLineItem(adder, refused == 0, guid);
}
