/*
 * Runs the 取引データ入力 dialog that writes one new line item onto the target cash book. Load builds the
 * item, member and account trees around the GUIDs kept in Store() and restores the target month.
 * After Load, tree changes drive the handlers. 確定 gathers the row through CollectRow, gives it a
 * fresh GUID and writes it. Every close stores the target month and the chosen account for the
 * next opening.
 */
#include "entry/ui/Fom_LineItemAdder.h"

#include "data/Mdl_Guid.h"
#include "data/Mdl_TableInfoCache.h"
#include "data/MdlTbl_Account.h"
#include "data/MdlTbl_Item.h"
#include "data/MdlTbl_Person.h"
#include "dialogs/Mdl_BuildView.h"
#include "platform/forms/UpDownButton.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Keys in Store() for values kept between openings; the item's key is the literal in
// TreViw_Item_NodeClick.
const char* const kMember = "CurrentMember";
const char* const kAccount = "CurrentAccount";
const QString kTargetYear = QStringLiteral("TargetYear");
const QString kTargetMonth = QStringLiteral("TargetMonth");

} // namespace

Fom_LineItemAdder::Fom_LineItemAdder(QWidget* i_obOwner) : GeneralEntryForm(12, i_obOwner) {
    setObjectName(QStringLiteral("Fom_LineItemAdder"));
    setWindowTitle(QStringLiteral("取引データ入力"));

    // Handlers run only while State() is 2 and a node is current, so null nodes from a cleared
    // tree never reach them.
    connect(m_treItem, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* i_obNode) {
        if (State() == 2 && i_obNode != nullptr) TreViw_Item_NodeClick(i_obNode);
    });
    connect(m_treMember, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* i_obNode) {
        if (State() == 2 && i_obNode != nullptr) TreViw_Member_NodeClick(i_obNode);
    });
    ConnectOk([this] { CmdBtn_Ok_Click(); });
}

bool Fom_LineItemAdder::Load() {
    SetTabOrder({m_txtTransactYearMonth, m_updTransactYearMonth, m_txtTransactDay, m_updTransactDay,
                 m_txtTargetYear, m_updTargetYear, m_txtTargetMonth, m_updTargetMonth, m_treItem, m_treMember,
                 m_treAccount, m_txtMoney, m_cmdRemark, m_txtNote, m_cmdOk, m_cmdCancel});
    BeginLoad();
    if (!MdlTbl_Item::IsOpen() || !MdlTbl_Person::IsOpen() || !MdlTbl_Account::IsOpen()) return false;

    if (!BuildItemTree(CurrentItemGuid())) return false;
    if (!BuildMemberTree(StoredGuid(kMember))) return false;
    // A zero target GUID leaves no cash book to book on, so Load fails before the account tree is
    // built.
    if (Mdl_Guid::IsZeroGuid(Value(Target()))) return false;
    if (!BuildAccountTree(StoredGuid(kAccount))) return false;
    if (!SetupEntryBoxes()) return false;

    // The target month of the last use; the fiscal start's at first use.
    const DateTime start = Mdl_TableInfoCache::MonthStartDate(0);
    // Stored values fall back to the fiscal start; a year outside 1900–9999 resets the month too,
    // e.g. a stored 0 gives the start's year and month.
    int year = Store().Values.value(kTargetYear, start.year()).toInt();
    int month = Store().Values.value(kTargetMonth, start.month()).toInt();
    if (year < 1900 || year > 9999) {
        year = start.year();
        month = start.month();
    }
    SetupTargetPair(year, month);

    // Load calls the item handler itself so the first item is shown with empty fields; 確定 still
    // starts disabled, whatever UpdateOkButton decided.
    TreViw_Item_NodeClick(m_treItem->currentItem());
    m_txtMoney->clear();
    m_txtNote->clear();
    m_cmdOk->setEnabled(false);
    return true;
}

void Fom_LineItemAdder::TreViw_Item_NodeClick(QTreeWidgetItem* i_obNode) {
    SetStoredGuid("CurrentItem", Mdl_BuildView::NodeKey(m_treItem->currentItem()));
    ShowItem(i_obNode);
    // Every item starts a new amount and note.
    m_txtMoney->clear();
    m_txtNote->clear();
    UpdateOkButton();
}

void Fom_LineItemAdder::TreViw_Member_NodeClick(QTreeWidgetItem* i_obNode) {
    // Positions MdlTbl_Person on the chosen member before its GUID is kept.
    MdlTbl_Person::Search(QStringLiteral("Guid = ") + Mdl_BuildView::NodeKey(i_obNode));
    SetStoredGuid(kMember, Mdl_BuildView::NodeKey(m_treMember->currentItem()));
}

void Fom_LineItemAdder::Form_Activate() {
    if (Mdl_Guid::IsZeroGuid(Value(CurrentItemGuid()))) {
        m_cmdCancel->setFocus(Qt::ActiveWindowFocusReason);
        return;
    }
    // A visible opponent tree ends with the focus.
    m_treItem->setFocus(Qt::ActiveWindowFocusReason);
    if (!m_treMember->isHidden()) m_treMember->setFocus(Qt::ActiveWindowFocusReason);
    if (!m_treAccount->isHidden()) m_treAccount->setFocus(Qt::ActiveWindowFocusReason);
}

void Fom_LineItemAdder::CmdBtn_Ok_Click() {
    Cls_LineItemRecord::Row row;
    if (!CollectRow(row)) return;
    row.Guid = Mdl_Guid::NewGuid();
    // The line item always lands on Target(), replacing whatever account CollectRow set.
    row.AccountGuid = Target();

    Cls_LineItemRecord record;
    // On a failed open or write the dialog stays open, and no executed GUID is set.
    if (record.OpenNew() != 0 || record.Write(row) != 0) return TellRefusal();
    SetExecutedGuid(row.Guid);
    Unload();
}

void Fom_LineItemAdder::BeforeQueryUnload() {
    // Saved on every close, cancel included; the account is saved only when a node is current.
    Store().Values.insert(kTargetYear, m_updTargetYear->value());
    Store().Values.insert(kTargetMonth, m_updTargetMonth->value());
    if (m_treAccount->currentItem() != nullptr)
        SetStoredGuid(kAccount, Mdl_BuildView::NodeKey(m_treAccount->currentItem()));
}
