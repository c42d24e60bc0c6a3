#include "entry/ui/Fom_LineItemModifier.h"

#include "data/Mdl_Guid.h"
#include "data/Mdl_TableInfoCache.h"
#include "data/MdlTbl_Account.h"
#include "data/MdlTbl_Item.h"
#include "data/MdlTbl_Person.h"
#include "dialogs/Mdl_BuildView.h"
#include "entry/Mdl_TransferNotice.h"
#include "entry/ui/EntryDialogForm.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/UpDownButton.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

Fom_LineItemModifier::Fom_LineItemModifier(QWidget* i_obOwner) : GeneralEntryForm(11.25, i_obOwner) {
    setObjectName(QStringLiteral("Fom_LineItemModifier"));
    setWindowTitle(QStringLiteral("取引データ変更"));

    connect(m_treItem, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* i_obNode) {
        if (State() != 2 || i_obNode == nullptr) return;
        ShowItem(i_obNode);
        UpdateOkButton();
    });
    connect(m_treMember, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* i_obNode) {
        if (State() == 2 && i_obNode != nullptr) TreViw_Member_NodeClick(i_obNode);
    });
    connect(m_treAccount, &QTreeWidget::currentItemChanged, this, [this] {
        if (State() == 2) UpdateOkButton();
    });
    ConnectOk([this] { CmdBtn_Ok_Click(); });
}

bool Fom_LineItemModifier::ReadRow(QString& o_rstItemGuid, QString& o_rstMemberGuid,
                                   QString& o_rstAccountGuid, DateTime& o_rdtTransact, DateTime& o_rdtTarget,
                                   QString& o_rstMoney, QString& o_rstNote) {
    if (m_record.OpenRow(Target()) != 0) return false;

    o_rstItemGuid = m_record.Field(QStringLiteral("ItemGuid")).toString();
    o_rstMemberGuid = Mdl_Guid::ZeroGuid();
    o_rstAccountGuid = Mdl_Guid::ZeroGuid();
    const Value opponent = m_record.Field(QStringLiteral("OpponentGuid"));
    if (!opponent.isNull()) {
        const Value inside = m_record.Field(QStringLiteral("InsideFlag"));
        (inside.toBool().value_or(false) ? o_rstAccountGuid : o_rstMemberGuid) = opponent.toString();
    }

    // The row's item decides which amount column is its amount; the item module goes back.
    QString noted;
    bool payFlag = false;
    if (MdlTbl_Item::InqGuid(noted) != 0) return false;
    if (MdlTbl_Item::Search(GuidCriterion(o_rstItemGuid)) != 0 || MdlTbl_Item::InqPayFlag(payFlag) != 0)
        return false;
    if (MdlTbl_Item::Search(GuidCriterion(noted)) != 0) return false;

    const Value transact = m_record.Field(QStringLiteral("TransactDate"));
    o_rdtTransact = transact.isNull() ? DateTime() : transact.toDate().value_or(DateTime());
    const Value target = m_record.Field(QStringLiteral("TargetDate"));
    o_rdtTarget = target.isNull() ? o_rdtTransact : target.toDate().value_or(o_rdtTransact);

    const Value amount = m_record.Field(payFlag ? QStringLiteral("Expenditure") : QStringLiteral("Income"));
    o_rstMoney = amount.isNull() ? QString() : amount.toCurrency().value_or(Currency()).toPlainText();
    o_rstNote = m_record.Field(QStringLiteral("Note")).toString();
    o_rstNote.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return true;
}

bool Fom_LineItemModifier::Load() {
    SetTabOrder({m_txtTransactYearMonth, m_updTransactYearMonth, m_txtTransactDay, m_updTransactDay,
                 m_txtTargetYear, m_updTargetYear, m_txtTargetMonth, m_updTargetMonth, m_treItem, m_treMember,
                 m_treAccount, m_txtMoney, m_cmdRemark, m_txtNote, m_cmdOk, m_cmdCancel});
    BeginLoad();
    if (!MdlTbl_Item::IsOpen() || !MdlTbl_Person::IsOpen() || !MdlTbl_Account::IsOpen()) return false;

    QString item, member, account, money, note;
    DateTime transact, target;
    // The row's month and day, in the current fiscal year.
    const bool loaded = ReadRow(item, member, account, transact, target, money, note) &&
                        SetupDatePair(Mdl_TableInfoCache::MonthIndex(transact), transact.day()) &&
                        BuildItemTree(item) && BuildMemberTree(member) && BuildAccountTree(account);
    if (!loaded) {
        // The dialog will not be shown: nothing keeps the row.
        m_record.Close();
        return false;
    }
    SetupTargetPair(target.year(), target.month());

    ShowItem(m_treItem->currentItem());
    UpdateOkButton();
    m_txtMoney->setText(money);
    m_txtNote->setPlainText(note);
    m_cmdOk->setEnabled(false);
    return true;
}

void Fom_LineItemModifier::TreViw_Member_NodeClick(QTreeWidgetItem* i_obNode) {
    if (MdlTbl_Person::Search(GuidCriterion(Mdl_BuildView::NodeKey(i_obNode))) == 0) UpdateOkButton();
}

void Fom_LineItemModifier::Form_Activate() {
    m_cmdCancel->setFocus(Qt::ActiveWindowFocusReason);
}

void Fom_LineItemModifier::CmdBtn_Ok_Click() {
    Cls_LineItemRecord::Row row;
    if (!CollectRow(row)) return;
    QString account;
    if (MdlTbl_Account::InqGuid(account) != 0 || Mdl_Guid::IsZeroGuid(Value(account))) return;
    row.AccountGuid = account;
    // The other side of a transfer is read before the write, while this row still matches it,
    // and again after it: the same row is still the other side only when nothing it mirrors
    // moved; a row the user already changed to the new values is the other side now.
    const Mdl_TransferNotice::Mirrored before = Mdl_TransferNotice::MirroredOf(m_record);
    const std::optional<MdlTbl_LineItem::TransferSide> sideBefore = HeldTransferSide();
    if (m_record.Write(row) != 0) return TellRefusal();
    SetExecutedGuid(Target());
    // The other side is read again only when a value it mirrors moved.
    const Mdl_TransferNotice::Mirrored now = Mdl_TransferNotice::MirroredOf(m_record);
    const bool moved = now != before;
    const QString notice = Mdl_TransferNotice::ChangeText(
        sideBefore, sideBefore && moved && now.IsTransfer() ? HeldTransferSide() : std::nullopt, moved,
        now.IsTransfer());
    if (!notice.isEmpty()) MsgBox::Notice(this, notice);
    Unload();
}

std::optional<MdlTbl_LineItem::TransferSide> Fom_LineItemModifier::HeldTransferSide() const {
    try {
        return MdlTbl_LineItem::InqTransferSide(Target());
    } catch (const std::exception&) {
        // A file that cannot be read here refuses the write that follows as well, and says so.
        return std::nullopt;
    }
}

void Fom_LineItemModifier::BeforeQueryUnload() {
    m_record.Close();
}
