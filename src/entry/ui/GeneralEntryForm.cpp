/*
 * Lays out the general entry screen around the base form's date, amount, note and button controls,
 * and ties what it shows to the item module's current item. The builders fill the item, member and
 * account trees and leave each on a selected node. ShowItem moves the item module to a chosen
 * item, and that item's five flags, read by InqItemFlags, decide which opponent tree, target pair
 * and amount caption appear. UpdateOkButton and CollectRow apply the same flag rules to the
 * current selections, so the item module must stand on the shown item when either runs.
 */
#include "entry/ui/GeneralEntryForm.h"

#include "data/Mdl_FailureText.h"
#include "data/Mdl_Guid.h"
#include "data/Mdl_Misc_Values.h"
#include "data/MdlTbl_Account.h"
#include "data/MdlTbl_Item.h"
#include "data/MdlTbl_Person.h"
#include "dialogs/Mdl_BuildView.h"
#include "entry/ui/EntryDialogForm.h"
#include "platform/forms/Forms.h"
#include "platform/forms/JapaneseFonts.h"
#include "platform/forms/UpDownButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

QLabel* NewCaption(QWidget* i_obParent, const char* i_stName, const QString& i_rstText) {
    auto* label = new QLabel(i_rstText, i_obParent);
    label->setObjectName(QString::fromLatin1(i_stName));
    label->setFont(Forms::MakeFont(JapaneseFonts::PGothic, 11.25, true));
    return label;
}

QTreeWidget* NewTree(QWidget* i_obParent, const char* i_stName) {
    auto* tree = new QTreeWidget(i_obParent);
    tree->setObjectName(QString::fromLatin1(i_stName));
    tree->setHeaderHidden(true);
    return tree;
}

// A key counts only when it is in GUID form and is not the zero GUID, so the account tree's
// zero-keyed placeholder is refused by CollectRow.
bool IsKey(const QString& i_rstGuid) {
    return Mdl_Guid::IsGuid(i_rstGuid) && !Mdl_Guid::IsZeroGuid(Value(i_rstGuid));
}

// Selects and shows the node a builder chose; false when there is none.
bool ShowSelected(QTreeWidget* i_obTree) {
    QTreeWidgetItem* selected = i_obTree->currentItem();
    if (selected == nullptr) return false;
    // Expanding and scrolling make the chosen node visible even when it lies deep in a collapsed
    // branch.
    selected->setExpanded(true);
    i_obTree->scrollToItem(selected);
    return true;
}

} // namespace

GeneralEntryForm::GeneralEntryForm(double i_dbMoneyPoints, QWidget* i_obOwner) : EntryDialogForm(i_obOwner) {
    SetFixedClientSizeTwips(9510, 5400);

    m_lblTargetDate = NewCaption(this, "Lbl_TargetDate", QStringLiteral("支払対象月："));
    m_txtTargetYear = new QLineEdit(this);
    m_txtTargetYear->setObjectName(QStringLiteral("TxtBox_TargetYear"));
    m_updTargetYear = new UpDownButton(this);
    m_updTargetYear->setObjectName(QStringLiteral("UpDwnBtn_TargetYear"));
    m_txtTargetMonth = new QLineEdit(this);
    m_txtTargetMonth->setObjectName(QStringLiteral("TxtBox_TargetMonth"));
    m_updTargetMonth = new UpDownButton(this);
    m_updTargetMonth->setObjectName(QStringLiteral("UpDwnBtn_TargetMonth"));
    // The target boxes are read-only and have no context menu, so their text changes only through
    // the up-down handlers below and SetupTargetPair.
    for (QLineEdit* box : {m_txtTargetYear, m_txtTargetMonth}) {
        box->setFont(Forms::MakeFont(JapaneseFonts::PGothic, 12, false));
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box->setReadOnly(true);
        box->setContextMenuPolicy(Qt::NoContextMenu);
    }
    AddSpinBox(m_txtTargetYear, m_updTargetYear);
    AddSpinBox(m_txtTargetMonth, m_updTargetMonth);
    AddImeBox(m_txtTargetYear, ImeMode::Disable);
    AddImeBox(m_txtTargetMonth, ImeMode::Disable);

    m_lblItem = NewCaption(this, "Lbl_Item", QStringLiteral("科目："));
    m_treItem = NewTree(this, "TreViw_Item");
    m_lblOpponent = NewCaption(this, "Lbl_Opponent", QStringLiteral("相手："));
    m_treMember = NewTree(this, "TreViw_Member");
    m_lblAccount = NewCaption(this, "Lbl_Account", QStringLiteral("口座："));
    m_treAccount = NewTree(this, "TreViw_Account");
    m_treAccount->setRootIsDecorated(false);
    m_txtMoney->setFont(Forms::MakeFont(JapaneseFonts::PGothic, i_dbMoneyPoints, false));

    Forms::PlaceTwips(m_lblDate, 120, 150, 960, 360);
    Forms::PlaceTwips(m_txtTransactYearMonth, 1080, 120, 1800, 420);
    Forms::PlaceTwips(m_updTransactYearMonth, 2880, 120, 255, 420);
    Forms::PlaceTwips(m_txtTransactDay, 3240, 120, 900, 420);
    Forms::PlaceTwips(m_updTransactDay, 4140, 120, 255, 420);
    Forms::PlaceTwips(m_lblTargetDate, 4800, 150, 1560, 360);
    Forms::PlaceTwips(m_txtTargetYear, 6360, 120, 1140, 420);
    Forms::PlaceTwips(m_updTargetYear, 7500, 120, 255, 420);
    Forms::PlaceTwips(m_txtTargetMonth, 7860, 120, 780, 420);
    Forms::PlaceTwips(m_updTargetMonth, 8640, 120, 255, 420);
    Forms::PlaceTwips(m_lblItem, 120, 630, 960, 360);
    Forms::PlaceTwips(m_treItem, 120, 990, 4560, 2760);
    // The opponent and account captions and trees share one rectangle. ShowItem shows at most one
    // pair, since the member tree needs Inside false and the account tree needs Inside true.
    Forms::PlaceTwips(m_lblOpponent, 4800, 630, 960, 360);
    Forms::PlaceTwips(m_treMember, 4800, 990, 4590, 2760);
    Forms::PlaceTwips(m_lblAccount, 4800, 630, 960, 360);
    Forms::PlaceTwips(m_treAccount, 4800, 990, 4590, 1800);
    Forms::PlaceTwips(m_lblMoney, 120, 3900, 1560, 360);
    Forms::PlaceTwips(m_txtMoney, 1680, 3870, 2460, 420);
    Forms::PlaceTwips(m_lblYen, 4200, 3900, 420, 360);
    Forms::PlaceTwips(m_lblNote, 120, 4440, 960, 360);
    Forms::PlaceTwips(m_cmdRemark, 120, 4830, 1020, 390);
    Forms::PlaceTwips(m_txtNote, 1680, 4410, 4500, 870);
    Forms::PlaceTwips(m_cmdOk, 6480, 4680, 1380, 600);
    Forms::PlaceTwips(m_cmdCancel, 8010, 4680, 1380, 600);

    connect(m_updTargetYear, &UpDownButton::valueChanged, this, [this](int i_inYear) {
        m_txtTargetYear->setText(QString::number(i_inYear) + QStringLiteral("年"));
        UpdateOkButton();
    });
    connect(m_updTargetMonth, &UpDownButton::valueChanged, this, [this](int i_inMonth) {
        m_txtTargetMonth->setText(QString::number(i_inMonth) + QStringLiteral("月"));
        UpdateOkButton();
    });
}

bool GeneralEntryForm::InqItemFlags(ItemFlags& o_rFlags) {
    // Return codes are ORed rather than short-circuited, so all five reads run even after one of
    // them fails; any nonzero code makes the result false.
    int failed = 0;
    failed |= MdlTbl_Item::InqInsideFlag(o_rFlags.Inside);
    failed |= MdlTbl_Item::InqRecordableFlag(o_rFlags.Recordable);
    failed |= MdlTbl_Item::InqOpponentFlag(o_rFlags.Opponent);
    failed |= MdlTbl_Item::InqMonthlyFlag(o_rFlags.Monthly);
    failed |= MdlTbl_Item::InqPayFlag(o_rFlags.Pay);
    return failed == 0;
}

bool GeneralEntryForm::BuildItemTree(const QString& i_rstItemGuid) {
    QString select = i_rstItemGuid;
    // The filter is cleared before building so the tree holds every item; a negative result stops
    // the opening before any build.
    if (MdlTbl_Item::SetFilter(QString()) < 0) return false;
    if (Mdl_BuildView::BuildItemTree(m_treItem, select) != 0 || !ShowSelected(m_treItem)) {
        NoteOpeningFailure(Mdl_FailureText::ItemTreeFailureReason());
        return false;
    }
    // After the build, the filters of both the item and person modules are cleared again, and each
    // call must return a positive result or the opening fails.
    return MdlTbl_Item::SetFilter(QString()) > 0 && MdlTbl_Person::SetFilter(QString()) > 0;
}

bool GeneralEntryForm::BuildMemberTree(const QString& i_rstMemberGuid) {
    QString select = i_rstMemberGuid;
    if (Mdl_BuildView::BuildPersonTree(m_treMember, select) == 0 && ShowSelected(m_treMember)) return true;
    NoteOpeningFailure(Mdl_FailureText::MemberTreeFailureReason());
    return false;
}

bool GeneralEntryForm::BuildAccountTree(const QString& i_rstAccountGuid) {
    // With at most one account record there is no other cash book to offer. The tree gets one
    // selected placeholder keyed with the zero GUID, which keeps 確定 disabled and makes CollectRow
    // refuse a transfer item.
    if (MdlTbl_Account::RecordNum() <= 1) {
        m_treAccount->clear();
        QTreeWidgetItem* placeholder = Mdl_BuildView::AddNode(m_treAccount, nullptr, Mdl_Guid::ZeroGuid(),
                                                              QStringLiteral("＊＊ 口座が未登録です ＊＊"));
        m_treAccount->setCurrentItem(placeholder);
    } else {
        QString select = i_rstAccountGuid;
        if (Mdl_BuildView::BuildOtherAccountTree(m_treAccount, select) != 0) {
            NoteOpeningFailure(Mdl_FailureText::AccountListFailureReason());
            return false;
        }
    }
    // Both branches end here, so a tree left without a current node is reported with the same
    // reason as a failed build.
    if (ShowSelected(m_treAccount)) return true;
    NoteOpeningFailure(Mdl_FailureText::AccountListFailureReason());
    return false;
}

void GeneralEntryForm::SetupTargetPair(int i_inYear, int i_inMonth) {
    m_updTargetYear->setRange(1900, 9999);
    m_updTargetYear->setValue(i_inYear);
    m_updTargetMonth->setRange(1, 12);
    m_updTargetMonth->setValue(i_inMonth);
    // The change handlers write the texts only when a value changed.
    m_txtTargetYear->setText(QString::number(m_updTargetYear->value()) + QStringLiteral("年"));
    m_txtTargetMonth->setText(QString::number(m_updTargetMonth->value()) + QStringLiteral("月"));
}

DateTime GeneralEntryForm::TargetDate() const {
    return DateTime::fromDate(QDate(m_updTargetYear->value(), m_updTargetMonth->value(), 1));
}

void GeneralEntryForm::ShowItem(QTreeWidgetItem* i_obNode) {
    // The item module is moved to the node's key first, so the flag and parent reads below, and
    // later UpdateOkButton and CollectRow, all describe this item.
    MdlTbl_Item::Search(GuidCriterion(Mdl_BuildView::NodeKey(i_obNode)));
    ItemFlags flags;
    InqItemFlags(flags);
    QString parent;
    MdlTbl_Item::InqParentGuid(parent);

    // Recordable and Opponent together show the member tree when Inside is false and the account
    // tree when it is true; if either flag is false, neither tree shows. The target pair needs
    // Recordable and Monthly.
    const bool member = flags.Recordable && flags.Opponent && !flags.Inside;
    const bool account = flags.Recordable && flags.Opponent && flags.Inside;
    const bool target = flags.Recordable && flags.Monthly;
    m_lblOpponent->setVisible(member);
    m_treMember->setVisible(member);
    m_lblAccount->setVisible(account);
    m_treAccount->setVisible(account);
    for (QWidget* control : std::initializer_list<QWidget*>{m_lblTargetDate, m_txtTargetYear, m_updTargetYear,
                                                            m_txtTargetMonth, m_updTargetMonth})
        control->setVisible(target);
    for (QWidget* control : std::initializer_list<QWidget*>{m_lblMoney, m_lblYen, m_lblNote, m_cmdRemark})
        control->setEnabled(flags.Recordable);
    SetBoxEnabled(m_txtMoney, flags.Recordable);
    SetBoxEnabled(m_txtNote, flags.Recordable);

    // A root item, whose parent is the zero GUID, gets the plain caption. Below the root, Pay
    // picks expenditure or income, which matches the column CollectRow fills.
    if (Mdl_Guid::IsZeroGuid(Value(parent)))
        m_lblMoney->setText(QStringLiteral("金額："));
    else
        m_lblMoney->setText(flags.Pay ? QStringLiteral("金額(支出)：") : QStringLiteral("金額(収入)："));
}

int GeneralEntryForm::UpdateOkButton() {
    ItemFlags flags;
    // When the flags cannot be read, 確定 is left as it was.
    if (!InqItemFlags(flags)) return 0;
    bool complete = HasAmount() && flags.Recordable;
    // A recordable transfer item (Opponent and Inside) that has an amount still needs an account
    // node with a nonzero key, so the placeholder keeps 確定 off. A member-opponent item only needs
    // some current node.
    if (complete && flags.Opponent) {
        if (flags.Inside) {
            const QTreeWidgetItem* node = m_treAccount->currentItem();
            complete = node != nullptr && !Mdl_Guid::IsZeroGuid(Value(Mdl_BuildView::NodeKey(node)));
        } else {
            complete = m_treMember->currentItem() != nullptr;
        }
    }
    m_cmdOk->setEnabled(complete);
    return 0;
}

bool GeneralEntryForm::CollectRow(Cls_LineItemRecord::Row& o_rRow) const {
    // An empty item module has no current item whose flags could apply.
    if (MdlTbl_Item::RecordNum() <= 0) return false;
    ItemFlags flags;
    if (!InqItemFlags(flags) || !flags.Recordable) return false;
    // The item key comes from the tree's current node, while the flags come from the item module
    // that ShowItem moved to that same node.
    const QString item = Mdl_BuildView::NodeKey(m_treItem->currentItem());
    if (!IsKey(item)) return false;
    Value opponent = Value::null();
    if (flags.Opponent) {
        // Inside picks the account tree and otherwise the member tree, the same choice ShowItem
        // made visible. Without Opponent, OpponentGuid stays Null.
        const QTreeWidget* tree = flags.Inside ? m_treAccount : m_treMember;
        if (tree->currentItem() == nullptr) return false;
        const QString key = Mdl_BuildView::NodeKey(tree->currentItem());
        if (!IsKey(key)) return false;
        opponent = Value(key);
    }

    const Value amount = Mdl_Misc::TextToFieldValue(m_txtMoney->text());
    o_rRow.TransactDate = EntryDate().Date_();
    o_rRow.ItemGuid = item;
    o_rRow.OpponentGuid = opponent;
    o_rRow.InsideFlag = flags.Inside;
    // The amount fills exactly one column: Expenditure for a paying item and Income otherwise,
    // with the other column left Null.
    o_rRow.Income = flags.Pay ? Value::null() : amount;
    o_rRow.Expenditure = flags.Pay ? amount : Value::null();
    // Only a monthly item stores a target date, always day 1 of the pair's month. Other items
    // store Null even when the pair holds values.
    o_rRow.TargetDate = flags.Monthly ? Value(TargetDate()) : Value::null();
    o_rRow.Note = Mdl_Misc::TextToFieldValue(NoteText());
    return true;
}
