/*
 * Builds a member tree from the person module and a flat list of special offering items from the
 * shared item module, then books one income with the chosen member as opponent. Load builds the
 * member tree first, then the item list, clears the item filter and sets up the date and amount
 * boxes. It then runs the item handler once by hand. Each later change of either tree's current
 * node stores that node's key so the choice carries over. 確定 passes every field to a
 * Cls_LineItemAdder and hands the result to FinishLineItem.
 */
#include "entry/ui/Fom_LIA_SpecialContribution.h"

#include "data/Mdl_FailureText.h"
#include "data/Mdl_Guid.h"
#include "data/MdlTbl_Item.h"
#include "data/MdlTbl_Person.h"
#include "dialogs/Mdl_BuildView.h"
#include "entry/Cls_LineItemAdder.h"
#include "platform/forms/Forms.h"
#include "platform/forms/JapaneseFonts.h"
#include "platform/forms/UpDownButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Bookable outside income that asks for an opponent and no month.
const QString kSpecialItemFilter =
    QStringLiteral("InsideFlag = FALSE AND RecordableFlag = TRUE AND PayFlag = FALSE "
                   "AND OpponentFlag = TRUE AND MonthlyFlag = FALSE");

} // namespace

Fom_LIA_SpecialContribution::Fom_LIA_SpecialContribution(QWidget* i_obOwner) : EntryDialogForm(i_obOwner) {
    setObjectName(QStringLiteral("Fom_LIA_SpecialContribution"));
    setWindowTitle(QStringLiteral("特別献金"));
    SetFixedClientSizeTwips(6570, 6465);

    m_treMember = new QTreeWidget(this);
    m_treMember->setObjectName(QStringLiteral("TreViw_Member"));
    m_treMember->setHeaderHidden(true);
    m_lblItem = new QLabel(QStringLiteral("科目："), this);
    m_lblItem->setObjectName(QStringLiteral("Lbl_Item"));
    m_lblItem->setFont(Forms::MakeFont(JapaneseFonts::PGothic, 11.25, true));
    m_treItem = new QTreeWidget(this);
    m_treItem->setObjectName(QStringLiteral("TreViw_Item"));
    m_treItem->setHeaderHidden(true);
    // The list is flat, so no expand marks are drawn at its left.
    m_treItem->setRootIsDecorated(false);

    Forms::PlaceTwips(m_lblDate, 120, 150, 960, 360);
    Forms::PlaceTwips(m_txtTransactYearMonth, 1200, 120, 1800, 420);
    Forms::PlaceTwips(m_updTransactYearMonth, 3000, 120, 255, 420);
    Forms::PlaceTwips(m_txtTransactDay, 3420, 120, 900, 420);
    Forms::PlaceTwips(m_updTransactDay, 4320, 120, 255, 420);
    Forms::PlaceTwips(m_treMember, 120, 660, 3480, 3600);
    Forms::PlaceTwips(m_lblItem, 3720, 660, 900, 360);
    Forms::PlaceTwips(m_treItem, 3720, 1020, 2730, 3240);
    Forms::PlaceTwips(m_lblMoney, 120, 4410, 960, 360);
    Forms::PlaceTwips(m_txtMoney, 1200, 4380, 2400, 420);
    Forms::PlaceTwips(m_lblYen, 3660, 4410, 420, 360);
    Forms::PlaceTwips(m_lblNote, 120, 4950, 960, 360);
    Forms::PlaceTwips(m_cmdRemark, 120, 5340, 1020, 390);
    Forms::PlaceTwips(m_txtNote, 1200, 4920, 3120, 1380);
    Forms::PlaceTwips(m_cmdOk, 4500, 4920, 1950, 600);
    Forms::PlaceTwips(m_cmdCancel, 4500, 5700, 1950, 600);

    connect(m_treItem, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* i_obNode) {
        if (State() == 2 && i_obNode != nullptr) TreViw_Item_NodeClick(i_obNode);
    });
    // As with the item list, the member tree's filling during Load is not a choice. A member is
    // stored only when State() is 2 and a node is given.
    connect(m_treMember, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* i_obNode) {
        if (State() == 2 && i_obNode != nullptr) TreViw_Member_NodeClick(i_obNode);
    });
    ConnectOk([this] { CmdBtn_Ok_Click(); });
}

bool Fom_LIA_SpecialContribution::Load() {
    SetTabOrder({m_txtTransactYearMonth, m_updTransactYearMonth, m_txtTransactDay, m_updTransactDay,
                 m_treMember, m_treItem, m_txtMoney, m_cmdRemark, m_txtNote, m_cmdOk, m_cmdCancel});
    BeginLoad();
    if (!MdlTbl_Item::IsOpen() || !MdlTbl_Person::IsOpen()) return false;

    // The member tree comes first. If it fails, the item filter has not been set yet, so nothing
    // needs resetting.
    if (!BuildMemberTree()) return false;
    // The result is held so the item filter is cleared even after a failed build. A clear that
    // returns 0 or less also fails the opening.
    const bool built = BuildItemList();
    // The item module is shared: its filter never outlives the opening, whatever happened.
    if (MdlTbl_Item::SetFilter(QString()) <= 0 || !built) return false;

    if (!SetupEntryBoxes()) return false;
    // The handler connected to the list skips changes while State() is not 2. So the preselected
    // item's key is stored and its boxes are opened here.
    TreViw_Item_NodeClick(m_treItem->currentItem());
    return true;
}

// Clears any filter on the person module and builds the whole member tree, with the stored member
// key picking the node. A refused filter fails at once. A failed build or a missing current node
// fails with the reason noted for the user.
bool Fom_LIA_SpecialContribution::BuildMemberTree() {
    if (MdlTbl_Person::SetFilter(QString()) <= 0) return false;
    QString select = CurrentMemberGuid();
    QTreeWidgetItem* selected =
        Mdl_BuildView::BuildPersonTree(m_treMember, select) == 0 ? m_treMember->currentItem() : nullptr;
    if (selected == nullptr) {
        NoteOpeningFailure(Mdl_FailureText::MemberTreeFailureReason());
        return false;
    }
    selected->setExpanded(true);
    m_treMember->scrollToItem(selected);
    return true;
}

// The filter admits only bookable items and adds no root, so every node is a bookable item. With
// none (a count below 1), only a placeholder keyed with the zero GUID is shown.
bool Fom_LIA_SpecialContribution::BuildItemList() {
    QString select = CurrentItemGuid();
    if (MdlTbl_Item::SetFilter(kSpecialItemFilter) < 1) {
        m_treItem->clear();
        QTreeWidgetItem* placeholder =
            Mdl_BuildView::AddNode(m_treItem, nullptr, Mdl_Guid::ZeroGuid(),
                                   QStringLiteral("＊＊ 該当科目が未登録です ＊＊"), QStringLiteral("R"));
        m_treItem->setCurrentItem(placeholder);
    } else if (Mdl_BuildView::BuildFlatItemTree(m_treItem, select) != 0) {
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

// Boxes are only ever opened here, never closed. The filter lets in bookable items alone, so any
// node that Search finds may take an amount. The placeholder's zero key fails the search and opens
// nothing.
void Fom_LIA_SpecialContribution::TreViw_Item_NodeClick(QTreeWidgetItem* i_obNode) {
    const QString key = Mdl_BuildView::NodeKey(i_obNode);
    SetStoredGuid("CurrentItem", key);
    if (MdlTbl_Item::Search(QStringLiteral("Guid = ") + key) != 0) return;
    SetBoxEnabled(m_txtMoney, true);
    SetBoxEnabled(m_txtNote, true);
    m_cmdRemark->setEnabled(true);
}

void Fom_LIA_SpecialContribution::TreViw_Member_NodeClick(QTreeWidgetItem* i_obNode) {
    SetStoredGuid("CurrentMember", Mdl_BuildView::NodeKey(i_obNode));
}

// No item check is needed, since every listed item passed the bookable filter.
int Fom_LIA_SpecialContribution::UpdateOkButton() {
    m_cmdOk->setEnabled(HasAmount());
    return 0;
}

void Fom_LIA_SpecialContribution::Form_Activate() {
    // Load stored this key from the current node, so a zero key means the placeholder is shown.
    // Otherwise the focus starts on the member tree, where the first choice is made.
    if (Mdl_Guid::IsZeroGuid(Value(CurrentItemGuid())))
        m_cmdCancel->setFocus(Qt::ActiveWindowFocusReason);
    else
        m_treMember->setFocus(Qt::ActiveWindowFocusReason);
}

void Fom_LIA_SpecialContribution::CmdBtn_Ok_Click() {
    const QString target = Target();
    QTreeWidgetItem* itemNode = m_treItem->currentItem();
    QTreeWidgetItem* memberNode = m_treMember->currentItem();
    // Nothing is written unless there is a target cash book and both trees have a current node.
    if (Mdl_Guid::IsZeroGuid(Value(target)) || itemNode == nullptr || memberNode == nullptr) return;

    const QString item = Mdl_BuildView::NodeKey(itemNode);
    const QString member = Mdl_BuildView::NodeKey(memberNode);
    const DateTime date = EntryDate().Date_();
    const QString guid = Mdl_Guid::NewGuid();
    const QString note = NoteText();

    Cls_LineItemAdder adder;
    if (adder.Init_AddNew(guid) != 0) return TellRefusal();
    // Statuses are ORed, so every setter runs. Any refusal, the opponent's included, makes
    // FinishLineItem receive false.
    int refused = 0;
    refused |= adder.SetTransactDate(Value(date));
    refused |= adder.SetAccountGuid(target);
    refused |= adder.SetItemGuid(item);
    refused |= adder.SetOpponentGuid(member);
    refused |= adder.SetIncome(Value(m_txtMoney->text()));
    refused |= adder.SetNote(note);
    FinishLineItem(adder, refused == 0, guid);
}
