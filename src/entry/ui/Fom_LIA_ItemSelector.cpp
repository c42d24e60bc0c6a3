/*
 * Lets the user pick one item from a flat tree of the item module's rows, and returns its key. Two
 * values in Store() link the steps. CurrentItem follows the tree's current node and also
 * preselects that item at the next opening. SelectedItem is reset to the zero GUID by Load and
 * receives CurrentItem only when OK is clicked. Load builds the tree before the window shows; when
 * the rows cannot be listed it stops and notes a reason for TellOpeningFailed.
 */
#include "entry/ui/Fom_LIA_ItemSelector.h"

#include "data/Mdl_FailureText.h"
#include "data/Mdl_Guid.h"
#include "data/MdlTbl_Item.h"
#include "dialogs/Mdl_BuildView.h"
#include "platform/forms/Forms.h"
#include "platform/forms/JapaneseFonts.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Store key of the result that SelectedItemGuid reads; only CmdBtn_Ok_Click writes a value other
// than the zero GUID.
const QString kSelected = QStringLiteral("SelectedItem");
// Store key of the node the user stands on; it outlives the dialog, so it is also the preselection
// at the next opening.
const QString kCurrent = QStringLiteral("CurrentItem");

} // namespace

Fom_LIA_ItemSelector::Fom_LIA_ItemSelector(QWidget* i_obOwner) : DialogForm(i_obOwner) {
    setObjectName(QStringLiteral("Fom_LIA_ItemSelector"));
    setWindowTitle(QStringLiteral("科目の選択"));
    SetFixedClientSizeTwips(3150, 1965);
    const QFont bold = Forms::MakeFont(JapaneseFonts::PGothic, 11.25, true);

    m_lblComment = new QLabel(QStringLiteral("科目を選択してください。"), this);
    m_lblComment->setObjectName(QStringLiteral("Lbl_Comment"));
    m_lblComment->setFont(bold);
    m_treItem = new QTreeWidget(this);
    m_treItem->setObjectName(QStringLiteral("TreViw_Item"));
    m_treItem->setHeaderHidden(true);
    m_treItem->setRootIsDecorated(false);
    m_cmdOk = new QPushButton(QStringLiteral("OK"), this);
    m_cmdOk->setObjectName(QStringLiteral("CmdBtn_Ok"));
    m_cmdOk->setFont(bold);
    m_cmdCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    m_cmdCancel->setObjectName(QStringLiteral("CmdBtn_Cancel"));
    m_cmdCancel->setFont(bold);
    // Enter clicks the focused button only.
    for (QPushButton* button : {m_cmdOk, m_cmdCancel}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    Forms::PlaceTwips(m_lblComment, 120, 60, 2910, 330);
    Forms::PlaceTwips(m_treItem, 120, 420, 2910, 930);
    Forms::PlaceTwips(m_cmdOk, 330, 1440, 1110, 420);
    Forms::PlaceTwips(m_cmdCancel, 1620, 1440, 1410, 420);
    // Tab runs tree, OK, Cancel, the same order as the controls on screen.
    setTabOrder(m_treItem, m_cmdOk);
    setTabOrder(m_cmdOk, m_cmdCancel);

    // While Load builds the tree (State 3) the builder's selection changes are ignored; Load
    // records the selected node's key itself once the build succeeded.
    connect(m_treItem, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* i_obNode) {
        if (State() == 2) TreViw_Item_NodeClick(i_obNode);
    });
    connect(m_cmdOk, &QPushButton::clicked, this, &Fom_LIA_ItemSelector::CmdBtn_Ok_Click);
    // Cancel writes nothing, so SelectedItem keeps the zero GUID that Load put there.
    connect(m_cmdCancel, &QPushButton::clicked, this, &DialogForm::Unload);
    SetState(2);
}

QString Fom_LIA_ItemSelector::SelectedItemGuid() const {
    const QVariant value = Store().Values.value(kSelected);
    // Before any value was stored (first opening of the run) both getters give the zero GUID.
    return value.isValid() ? value.toString() : Mdl_Guid::ZeroGuid();
}

QString Fom_LIA_ItemSelector::CurrentItem() const {
    const QVariant value = Store().Values.value(kCurrent);
    return value.isValid() ? value.toString() : Mdl_Guid::ZeroGuid();
}

void Fom_LIA_ItemSelector::SetCurrentItem(const QString& i_rstGuid) {
    Store().Values.insert(kCurrent, i_rstGuid);
}

bool Fom_LIA_ItemSelector::Load() {
    SetState(3);
    // Reset first: a dialog that does not open has chosen nothing.
    Store().Values.insert(kSelected, Mdl_Guid::ZeroGuid());
    m_treItem->clear();
    // Nothing to choose from: the caller offers the choice only among two items or more.
    if (!MdlTbl_Item::IsOpen() || MdlTbl_Item::RecordNum() < 1) return false;
    QString select = CurrentItem();
    // Rows that cannot be read, or none under the top item (a file without it).
    if (MdlTbl_Item::MoveFirst() != 0 || Mdl_BuildView::BuildFlatItemTree(m_treItem, select) != 0 ||
        m_treItem->currentItem() == nullptr) {
        // The noted reason is what TellOpeningFailed later shows over the opener.
        NoteOpeningFailure(Mdl_FailureText::ItemTreeFailureReason());
        return false;
    }
    QTreeWidgetItem* selected = m_treItem->currentItem();
    m_treItem->scrollToItem(selected);
    // CurrentItem becomes the key of the node the tree really shows, so OK returns that item even
    // when the user never moves.
    SetCurrentItem(Mdl_BuildView::NodeKey(selected));
    return true;
}

void Fom_LIA_ItemSelector::TellOpeningFailed(QWidget* i_obOpener) {
    // Uses the reason noted in Load; after an opening that finished nothing was noted.
    TellNotedOpeningFailure(i_obOpener);
}

void Fom_LIA_ItemSelector::showEvent(QShowEvent* i_obEvent) {
    DialogForm::showEvent(i_obEvent);
    // Focus starts on OK, after the base handler, so the item Load preselected can be accepted
    // from the keyboard at once.
    m_cmdOk->setFocus(Qt::ActiveWindowFocusReason);
}

void Fom_LIA_ItemSelector::TreViw_Item_NodeClick(QTreeWidgetItem* i_obNode) {
    // A null node, as when the tree is cleared, maps to the zero GUID.
    SetCurrentItem(i_obNode != nullptr ? Mdl_BuildView::NodeKey(i_obNode) : Mdl_Guid::ZeroGuid());
}

void Fom_LIA_ItemSelector::CmdBtn_Ok_Click() {
    // The only place SelectedItem takes a real key: the node current at the click.
    Store().Values.insert(kSelected, CurrentItem());
    Unload();
}
