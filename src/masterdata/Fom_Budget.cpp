/*
 * Edits the budget of each item in a tree. Selecting a node reads that item's flags and its budget
 * row into the amount and note boxes. A non-recordable node shows the sum of its direct children's
 * budgets instead. 確定 writes to, or creates, the single budget row of the item that is current in
 * the item module. The selected item is kept in the dialog's store under CurrentItem for the next
 * opening, while the window is recentred every time.
 */
#include "masterdata/Fom_Budget.h"

#include "data/Mdl_FailureText.h"
#include "data/Mdl_Guid.h"
#include "data/Mdl_Misc_Values.h"
#include "data/MdlTbl_Budget.h"
#include "data/MdlTbl_Item.h"
#include "data/MdlTbl_Unit.h"
#include "dialogs/Mdl_BuildView.h"
#include "dialogs/Mdl_FailureMessage.h"
#include "masterdata/Mdl_MasterForm.h"
#include "platform/Format.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MoneyKeyFilter.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTreeWidget>

#include <stdexcept>

using Mdl_MasterForm::GothicFace;
using Mdl_MasterForm::NewButton;
using Mdl_MasterForm::NewLabel;
using Mdl_MasterForm::NewLineBox;
using Mdl_MasterForm::NewNoteBox;
using Mdl_MasterForm::NoteText;
using Mdl_MasterForm::SetBoxEnabled;
using Mdl_MasterForm::SetTabOrder;
using Mdl_MasterForm::ShowNote;

namespace {

// Key into the dialog's stored values; the selected node survives from one opening to the next
// under it.
const QString kCurrentItem = QStringLiteral("CurrentItem");
// What an amount box shows for a sum that has no figure.
const QString kFailedAmount = QStringLiteral("###,###,###,###,###");

// A stored amount as plain digits; "" for none.
QString AmountText(const Value& i_vrAmount) {
    // A null or empty value, or one that is not a currency, shows as an empty box.
    if (i_vrAmount.isNull() || i_vrAmount.isEmpty()) return QString();
    const std::optional<Currency> amount = i_vrAmount.toCurrency();
    return amount ? amount->toPlainText() : QString();
}

} // namespace

Fom_Budget::Fom_Budget(QWidget* i_obOwner) : MasterDialogForm(i_obOwner) {
    setObjectName(QStringLiteral("Fom_Budget"));
    setWindowTitle(QStringLiteral("予算"));
    SetFixedClientSizeTwips(6705, 5370);

    m_treItem = new QTreeWidget(this);
    m_treItem->setObjectName(QStringLiteral("TreViw_Item"));
    m_treItem->setHeaderHidden(true);
    m_treItem->setFont(Forms::MakeFont(GothicFace(), 11.25, false));
    m_lblMoney = NewLabel(this, "Lbl_Money", QStringLiteral("予算："), true);
    m_txtMoney = NewLineBox(this, "TxtBox_Money", true);
    MoneyKeyFilter::Install(m_txtMoney);
    m_lblYen = NewLabel(this, "Lbl_Yen", QStringLiteral("円"), false);
    m_lblNote = NewLabel(this, "Lbl_Note", QStringLiteral("備考："), true);
    m_txtNote = NewNoteBox(this, "TxtBox_Note");
    m_cmdOk = NewButton(this, "CmdBtn_Ok", QStringLiteral("確定"));
    m_cmdCancel = NewButton(this, "CmdBtn_Cancel", QStringLiteral("閉じる"));

    Forms::PlaceTwips(m_treItem, 120, 120, 3360, 5130);
    Forms::PlaceTwips(m_lblMoney, 3600, 150, 1200, 360);
    Forms::PlaceTwips(m_txtMoney, 3600, 540, 2520, 420);
    Forms::PlaceTwips(m_lblYen, 6180, 570, 420, 360);
    Forms::PlaceTwips(m_lblNote, 3600, 1140, 1200, 360);
    Forms::PlaceTwips(m_txtNote, 3600, 1530, 2985, 2700);
    Forms::PlaceTwips(m_cmdOk, 3600, 4530, 1440, 600);
    Forms::PlaceTwips(m_cmdCancel, 5145, 4530, 1440, 600);

    AddImeBox(m_txtMoney, ImeMode::Disable);
    AddImeBox(m_txtNote, ImeMode::Hiragana);
    AddStoredTextBox(m_txtNote, m_lblNote); // the note goes into the backup file

    connect(m_treItem, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* i_obNode) {
        // The tree's own filling during Load is no click.
        if (State() == 2 && i_obNode != nullptr) TreViw_Item_NodeClick(i_obNode);
    });
    // Amount and note edits decide whether 確定 is enabled.
    connect(m_txtMoney, &QLineEdit::textChanged, this, &Fom_Budget::TxtBox_Money_Change);
    connect(m_txtNote, &QPlainTextEdit::textChanged, this, &Fom_Budget::TxtBox_Note_Change);
    connect(m_cmdOk, &QPushButton::clicked, this, &Fom_Budget::CmdBtn_Ok_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &DialogForm::Unload);
}

Fom_Budget::~Fom_Budget() = default;

QString Fom_Budget::CurrentItemGuid() const {
    // If no item was stored yet, the zero GUID is passed, and BuildItemTree gets that as the node
    // to select.
    const QVariant stored = Store().Values.value(kCurrentItem);
    return stored.isValid() ? stored.toString() : Mdl_Guid::ZeroGuid();
}

bool Fom_Budget::Load() {
    SetTabOrder({m_treItem, m_txtMoney, m_txtNote, m_cmdOk, m_cmdCancel});
    SetImeModes();
    SetState(3);
    if (!MdlTbl_Budget::IsOpen() || !MdlTbl_Item::IsOpen()) return false;
    // Both filters are cleared so that earlier narrowing cannot hide rows. An item count below 1
    // fails the load.
    MdlTbl_Budget::SetFilter(QString());
    if (MdlTbl_Item::SetFilter(QString()) < 1) return false;

    QString select = CurrentItemGuid();
    QTreeWidgetItem* selected =
        Mdl_BuildView::BuildItemTree(m_treItem, select) == 0 ? m_treItem->currentItem() : nullptr;
    if (selected == nullptr) {
        TellOpeningFailed(Mdl_FailureText::ItemTreeFailureReason());
        return false;
    }
    selected->setExpanded(true);
    m_treItem->scrollToItem(selected);
    // Called directly because the signal handler ignores changes made while the state is 3 during
    // Load.
    TreViw_Item_NodeClick(selected);
    return true;
}

void Fom_Budget::PlaceOnLoad() {
    // Centred on the owner at every opening: the place of the last closing is forgotten.
    Store().Left = -1;
    Store().Top = -1;
    MasterDialogForm::PlaceOnLoad();
}

void Fom_Budget::Form_Activate() {
    m_treItem->setFocus(Qt::ActiveWindowFocusReason);
}

// The labels are enabled directly, while the boxes go through SetBoxEnabled.
void Fom_Budget::SetAmountControlsEnabled(bool i_blEnabled) {
    for (QWidget* label : std::initializer_list<QWidget*>{m_lblMoney, m_lblYen, m_lblNote})
        label->setEnabled(i_blEnabled);
    SetBoxEnabled(m_txtMoney, i_blEnabled);
    SetBoxEnabled(m_txtNote, i_blEnabled);
}

void Fom_Budget::TreViw_Item_NodeClick(QTreeWidgetItem* i_obNode) {
    m_txtMoney->clear();
    m_txtNote->clear();
    const QString key = Mdl_BuildView::NodeKey(i_obNode);
    Store().Values.insert(kCurrentItem, key);

    bool pay = false;
    bool recordable = false;
    // The search leaves the item module on this node. CmdBtn_Ok_Click reads its item from the
    // module's current row, not from the tree.
    if (MdlTbl_Item::Search(QStringLiteral("Guid = ") + key) == 0 && MdlTbl_Item::InqPayFlag(pay) == 0 &&
        MdlTbl_Item::InqRecordableFlag(recordable) == 0) {
        SetAmountControlsEnabled(recordable);
        // The total is shown only for non-recordable nodes whose tag is not "R".
        if (!recordable && Mdl_BuildView::NodeTag(i_obNode) != QStringLiteral("R")) {
            QString total;
            try {
                total = Format(Value(F_ItemTotalBudget(key, pay)), QStringLiteral("#,#"));
            } catch (const std::overflow_error&) {
                // Budgets that add up past the currency range have no figure to show.
                total = kFailedAmount;
            }
            m_txtMoney->setText(total);
        }
    } else {
        SetAmountControlsEnabled(false);
    }

    // An existing budget row wins over the total shown above. pay chooses between the expenditure
    // field and the income field.
    if (MdlTbl_Budget::Search(QStringLiteral("ItemGuid = ") + key) == 0) {
        Value amount;
        QString note;
        if ((pay ? MdlTbl_Budget::InqExpenditure(amount) : MdlTbl_Budget::InqIncome(amount)) == 0)
            m_txtMoney->setText(AmountText(amount));
        if (MdlTbl_Budget::InqNote(note) == 0) ShowNote(m_txtNote, note);
    }
    m_cmdOk->setEnabled(false);
}

Currency Fom_Budget::F_ItemTotalBudget(const QString& i_rstGuid, bool i_blPay) {
    Currency total;
    // The filter narrows the shared module; it goes whatever happens, also when the sum
    // leaves the currency range.
    const auto clear = qScopeGuard([] { MdlTbl_Item::SetFilter(QString()); });
    // SetFilter returns the number of direct children, and the loop visits each one by MoveNext.
    // Grandchildren are not added.
    const int32_t children = MdlTbl_Item::SetFilter(QStringLiteral("ParentGuid = ") + i_rstGuid);
    for (int32_t i = 0; i < children; ++i) {
        QString child;
        if (MdlTbl_Item::InqGuid(child) == 0 &&
            MdlTbl_Budget::Search(QStringLiteral("ItemGuid = ") + child) == 0) {
            Value amount;
            const int read =
                i_blPay ? MdlTbl_Budget::InqExpenditure(amount) : MdlTbl_Budget::InqIncome(amount);
            // Children with budgets of 100, empty and 250 give 350. A read failure or an empty
            // amount adds nothing, and a value that is not a currency adds 0.
            if (read == 0 && !amount.isNull() && !amount.isEmpty())
                total += amount.toCurrency().value_or(Currency());
        }
        MdlTbl_Item::MoveNext();
    }
    return total;
}

bool Fom_Budget::AmountReadable() const {
    const QString text = m_txtMoney->text();
    // An empty box counts as readable, so a note can be saved with no amount.
    return text.isEmpty() || Mdl_Misc::IsCurrencyValue(Value(text));
}

void Fom_Budget::TxtBox_Money_Change() {
    // Emptying the box alone is no reason to store; a lone minus sign can never be stored.
    if (!m_txtMoney->text().isEmpty()) m_cmdOk->setEnabled(AmountReadable());
}

void Fom_Budget::TxtBox_Note_Change() {
    // Any note edit enables 確定 while the amount can be stored.
    m_cmdOk->setEnabled(AmountReadable());
}

void Fom_Budget::CmdBtn_Ok_Click() {
    QString item;
    bool pay = false;
    bool recordable = false;
    if (MdlTbl_Item::InqGuid(item) != 0 || MdlTbl_Item::InqPayFlag(pay) != 0 ||
        MdlTbl_Item::InqRecordableFlag(recordable) != 0)
        return;
    // Only recordable items with a real Guid get a budget row.
    if (!recordable || Mdl_Guid::IsZeroGuid(Value(item))) return;

    const QString amount = m_txtMoney->text();
    // The note is taken once, before the unit of work starts.
    const QString note = NoteText(m_txtNote);
    // A write the file refuses leaves 確定 enabled and the user's amount in its box, the
    // budget as it was (said once).
    bool started = true;
    const bool written = Attempt(Mdl_FailureMessage::kNotSaved, [&] {
        MdlTbl_Unit unit;
        // A failed search means the item has no row yet. On success the module sits on the
        // existing row, and the setters below edit it.
        if (MdlTbl_Budget::Search(QStringLiteral("ItemGuid = ") + item) != 0) {
            // One row per item: a new one only when the item has none.
            const QString guid = Mdl_Guid::NewGuid();
            if (MdlTbl_Budget::AddNew() != 0) {
                // If AddNew fails, started is false, so 確定 stays enabled even though Attempt
                // returns.
                started = false;
                return;
            }
            MdlTbl_Budget::SetGuid(guid);
        }
        int refused = 0;
        refused |= MdlTbl_Budget::SetItemGuid(item);
        refused |=
            pay ? MdlTbl_Budget::SetExpenditure(Value(amount)) : MdlTbl_Budget::SetIncome(Value(amount));
        refused |= MdlTbl_Budget::SetNote(note);
        if (refused != 0) {
            // The pending edits on the row are discarded, and no commit happens.
            MdlTbl_Budget::CancelUpdate();
            return;
        }
        MdlTbl_Budget::Update();
        unit.Commit();
    });
    // 確定 is disabled only when the write ran, until the next edit enables it again.
    if (written && started) m_cmdOk->setEnabled(false);
}
