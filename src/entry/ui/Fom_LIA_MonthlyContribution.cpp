/*
 * Books a member's monthly contribution under a monthly item, spread over target months of one 年度.
 * Load builds the member tree and the filtered item combo, and reads every already-paid month once
 * into m_paidMonths. RefreshPaidMonths then ticks and locks the months already paid for the
 * current member, item and year. That refresh runs on each change of member, item or year, and it
 * ends by re-evaluating 確定. On OK the amount is split over the ticked open months, and one line
 * item per month is written inside a single Cls_LineItemTransaction. Closing stores the year and
 * member for the next opening and clears the item module's filter.
 */
#include "entry/ui/Fom_LIA_MonthlyContribution.h"

#include "data/Mdl_FailureText.h"
#include "data/Mdl_Guid.h"
#include "data/Mdl_TableInfoCache.h"
#include "data/MdlTbl_Item.h"
#include "data/MdlTbl_LineItem.h"
#include "data/MdlTbl_LineItem_Queries.h"
#include "data/MdlTbl_Person.h"
#include "dialogs/Mdl_BuildView.h"
#include "dialogs/Mdl_FailureMessage.h"
#include "entry/Cls_LineItemAdder.h"
#include "entry/Cls_LineItemTransaction.h"
#include "entry/Mdl_MonthlyShare.h"
#include "platform/ado/Ado.h"
#include "platform/forms/Forms.h"
#include "platform/forms/JapaneseFonts.h"
#include "platform/forms/UpDownButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace {

// Bookable outside income that asks for an opponent and a target month.
const QString kMonthlyItemFilter =
    QStringLiteral("InsideFlag = FALSE AND RecordableFlag = TRUE AND PayFlag = FALSE "
                   "AND OpponentFlag = TRUE AND MonthlyFlag = TRUE");
// Store key of the 年度 shown by the year spin; it outlives the dialog, and TargetYear falls back to
// the year of the first fiscal month's start date.
const char* const kTargetYearKey = "TargetYear";
const int32_t kMinYear = 1900;

// The highest 年度 whose twelve months the date type can hold: a year that does not start
// in January ends in the next calendar year.
int32_t MaxYear() {
    // For example, with a start month of 4, 年度 9998 runs from April 9998 to March 9999, the last
    // one that fits.
    return Mdl_TableInfoCache::MonthStartDate(0).month() == 1 ? 9999 : 9998;
}

} // namespace

Fom_LIA_MonthlyContribution::Fom_LIA_MonthlyContribution(QWidget* i_obOwner) : EntryDialogForm(i_obOwner) {
    setObjectName(QStringLiteral("Fom_LIA_MonthlyContribution"));
    setWindowTitle(QStringLiteral("月定献金"));
    SetFixedClientSizeTwips(6675, 6105);
    const QFont bold = Forms::MakeFont(JapaneseFonts::PGothic, 11.25, true);

    m_lblItem = new QLabel(QStringLiteral("科目："), this);
    m_lblItem->setObjectName(QStringLiteral("Lbl_Item"));
    m_lblItem->setFont(bold);
    m_cmbItem = new QComboBox(this);
    m_cmbItem->setObjectName(QStringLiteral("CmbBox_Item"));
    m_treMember = new QTreeWidget(this);
    m_treMember->setObjectName(QStringLiteral("TreViw_Member"));
    m_treMember->setHeaderHidden(true);
    m_frmTarget = new QGroupBox(QStringLiteral("支払対象月"), this);
    m_frmTarget->setObjectName(QStringLiteral("Frm_Target"));
    m_frmTarget->setFont(bold);
    m_lblTargetYear = new QLabel(QStringLiteral("年度："), m_frmTarget);
    m_lblTargetYear->setObjectName(QStringLiteral("Lbl_TargetYear"));
    m_lblTargetYear->setFont(Forms::MakeFont(JapaneseFonts::PGothic, 11.25, false));
    m_txtTargetYear = new QLineEdit(m_frmTarget);
    m_txtTargetYear->setObjectName(QStringLiteral("TxtBox_TargetYear"));
    m_txtTargetYear->setFont(Forms::MakeFont(JapaneseFonts::PGothic, 11.25, false));
    m_txtTargetYear->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_txtTargetYear->setReadOnly(true);
    m_txtTargetYear->setContextMenuPolicy(Qt::NoContextMenu);
    m_updTargetYear = new UpDownButton(m_frmTarget);
    m_updTargetYear->setObjectName(QStringLiteral("UpDwnBtn_TargetYear"));
    m_updTargetYear->setFocusPolicy(Qt::ClickFocus);
    // Box i stands for month index i of the fiscal year (0 is the first month), not a calendar
    // month; Load gives the captions.
    for (int i = 0; i < 12; ++i) {
        auto* box = new QCheckBox(m_frmTarget);
        box->setObjectName(QStringLiteral("ChkBox_TargetMonth%1").arg(i));
        box->setFont(Forms::MakeFont(JapaneseFonts::Gothic, 11.25, false));
        box->setFocusPolicy(Qt::ClickFocus);
        m_chkTargetMonth[size_t(i)] = box;
        // stateChanged also fires on a tick set from code, as in TxtBox_Money_Change;
        // RefreshPaidMonths blocks it while it resets all twelve boxes.
        connect(box, &QCheckBox::stateChanged, this, [this, i] { ChkBox_TargetMonth_Click(i); });
    }

    Forms::PlaceTwips(m_lblDate, 120, 150, 960, 360);
    Forms::PlaceTwips(m_txtTransactYearMonth, 1200, 120, 1800, 420);
    Forms::PlaceTwips(m_updTransactYearMonth, 3000, 120, 255, 420);
    Forms::PlaceTwips(m_txtTransactDay, 3420, 120, 900, 420);
    Forms::PlaceTwips(m_updTransactDay, 4320, 120, 255, 420);
    Forms::PlaceTwips(m_lblItem, 120, 690, 960, 360);
    Forms::PlaceTwips(m_cmbItem, 1200, 660, 5340, 420);
    Forms::PlaceTwips(m_treMember, 120, 1200, 3000, 3060);
    Forms::PlaceTwips(m_frmTarget, 3240, 1140, 3300, 3120);
    Forms::PlaceTwips(m_lblTargetYear, 150, 420, 840, 360);
    Forms::PlaceTwips(m_txtTargetYear, 1000, 390, 1200, 420);
    Forms::PlaceTwips(m_updTargetYear, 2200, 390, 255, 420);
    for (int i = 0; i < 12; ++i)
        Forms::PlaceTwips(m_chkTargetMonth[size_t(i)], 150 + (i % 3) * 1050, 1020 + (i / 3) * 500, 1000, 390);
    Forms::PlaceTwips(m_lblMoney, 120, 4470, 960, 360);
    Forms::PlaceTwips(m_txtMoney, 1200, 4440, 2400, 420);
    Forms::PlaceTwips(m_lblYen, 3660, 4470, 420, 360);
    Forms::PlaceTwips(m_lblNote, 120, 5010, 960, 360);
    Forms::PlaceTwips(m_cmdRemark, 120, 5400, 1020, 390);
    Forms::PlaceTwips(m_txtNote, 1200, 4980, 3120, 1020);
    Forms::PlaceTwips(m_cmdOk, 4500, 4440, 2040, 600);
    Forms::PlaceTwips(m_cmdCancel, 4500, 5400, 2040, 600);

    // The year box takes the date boxes' behaviour: locked text, Delete dropped, Up and Down step
    // m_updTargetYear.
    AddSpinBox(m_txtTargetYear, m_updTargetYear);
    AddImeBox(m_txtTargetYear, ImeMode::Disable);

    // BuildItemCombo blocks this signal while it refills the combo, so only user choices and
    // Load's explicit call run the handler.
    connect(m_cmbItem, &QComboBox::currentIndexChanged, this, [this] { CmbBox_Item_Click(); });
    // Ignored while loading (State 3), and for a null node; Load refreshes the months itself after
    // the build.
    connect(m_treMember, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* i_obNode) {
        if (State() == 2 && i_obNode != nullptr) TreViw_Member_NodeClick(i_obNode);
    });
    // No State check here: Load sets the value with the signal blocked, then calls the handler
    // directly.
    connect(m_updTargetYear, &UpDownButton::valueChanged, this,
            &Fom_LIA_MonthlyContribution::UpDwnBtn_TargetYear_Change);
    // After the frame's own handler, which has already cut the text and updated 確定.
    connect(m_txtMoney, &QLineEdit::textChanged, this, &Fom_LIA_MonthlyContribution::TxtBox_Money_Change);
    // ConnectOk wraps the click with the note-character check and the refusal reporting.
    ConnectOk([this] { CmdBtn_Ok_Click(); });
}

int32_t Fom_LIA_MonthlyContribution::TargetYear() const {
    const QVariant stored = Store().Values.value(QString::fromLatin1(kTargetYearKey));
    return stored.isValid() ? stored.toInt() : Mdl_TableInfoCache::MonthStartDate(0).year();
}

bool Fom_LIA_MonthlyContribution::Load() {
    // The month boxes and the year spin take focus only by click, so they are left out of this
    // chain; the Right key from the year box reaches the months.
    QList<QWidget*> order{m_txtTransactYearMonth,
                          m_updTransactYearMonth,
                          m_txtTransactDay,
                          m_updTransactDay,
                          m_cmbItem,
                          m_treMember,
                          m_txtTargetYear,
                          m_txtMoney,
                          m_cmdRemark,
                          m_txtNote,
                          m_cmdOk,
                          m_cmdCancel};
    // Chains each widget to the next, from the first date box to 閉じる.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    BeginLoad();
    // Both the item and the person modules must be open before anything is built.
    if (!MdlTbl_Item::IsOpen() || !MdlTbl_Person::IsOpen()) return false;
    // Read before the views are built; on failure ReadPaidMonths shows its own 警告 and the opening
    // stops.
    if (!ReadPaidMonths()) return false;

    if (!BuildMemberTree()) return false;
    // Kept in a flag rather than returned at once, so the filter below is cleared even when the
    // build failed.
    const bool built = BuildItemCombo();
    // The item module is shared: its filter never outlives the opening, whatever happened.
    if (MdlTbl_Item::SetFilter(QString()) <= 0 || !built) return false;
    // When the combo has rows but no current one, the first row is chosen silently, and the
    // handler then runs once on purpose.
    if (m_cmbItem->count() > 0 && m_cmbItem->currentIndex() < 0) {
        const QSignalBlocker block(m_cmbItem);
        m_cmbItem->setCurrentIndex(0);
    }
    // Stores CurrentItem and enables the inputs only when that item can be found in the item
    // module.
    CmbBox_Item_Click();

    if (!SetupEntryBoxes()) return false;

    {
        // The range is set before the value, so a stored year is held within 1900 to MaxYear.
        const QSignalBlocker block(m_updTargetYear);
        m_updTargetYear->setRange(kMinYear, MaxYear());
        m_updTargetYear->setValue(TargetYear());
    }
    // Called directly so the box text and the ticks follow the spin, whether or not the blocked
    // setValue changed the value.
    UpDwnBtn_TargetYear_Change(m_updTargetYear->value());

    for (int i = 0; i < 12; ++i) {
        // A caption is the calendar month of each fiscal month: with an April start, index 0 is 4月
        // and index 9 is 1月.
        QString caption =
            QString::number(Mdl_TableInfoCache::MonthStartDate(i).month()) + QStringLiteral("月");
        // Blank-padded so that the captions line up in the fixed-pitch font.
        if (caption.size() == 2) caption.prepend(QLatin1Char(' '));
        // For example, 4月 becomes " 4月", while 12月 stays as it is.
        m_chkTargetMonth[size_t(i)]->setText(caption);
    }
    m_txtMoney->clear();
    m_txtNote->clear();
    // Runs last, because the ticks depend on the year and the member set above.
    RefreshPaidMonths();
    // Needed because RefreshPaidMonths returns before UpdateOkButton when no item was found.
    m_cmdOk->setEnabled(false);
    return m_treMember->currentItem() != nullptr;
}

bool Fom_LIA_MonthlyContribution::BuildMemberTree() {
    // With the person filter cleared, every person is listed.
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

bool Fom_LIA_MonthlyContribution::BuildItemCombo() {
    // The blocker stops CmbBox_Item_Click from running on a half-built list.
    const QSignalBlocker block(m_cmbItem);
    m_cmbItem->clear();
    m_itemGuids.clear();
    // Without a monthly item, the one placeholder row with the zero GUID keeps the rows and
    // m_itemGuids aligned; CmbBox_Item_Click then disables the inputs.
    if (MdlTbl_Item::SetFilter(kMonthlyItemFilter) < 1) {
        m_cmbItem->addItem(QStringLiteral("＊科目未登録＊"));
        m_itemGuids << Mdl_Guid::ZeroGuid();
        return true;
    }
    QString select = CurrentItemGuid();
    // BuildItemCombo fills m_itemGuids in row order and selects the row of `select`.
    if (Mdl_BuildView::BuildItemCombo(m_cmbItem, m_itemGuids, select) == 0) return true;
    NoteOpeningFailure(Mdl_FailureText::ItemTreeFailureReason());
    return false;
}

void Fom_LIA_MonthlyContribution::SetInputsEnabled(bool i_blEnabled) {
    m_treMember->setEnabled(i_blEnabled);
    // The year box uses plain setEnabled; the amount and the note go through SetBoxEnabled for
    // their colours.
    m_txtTargetYear->setEnabled(i_blEnabled);
    for (QCheckBox* box : m_chkTargetMonth)
        box->setEnabled(i_blEnabled);
    SetBoxEnabled(m_txtMoney, i_blEnabled);
    m_cmdRemark->setEnabled(i_blEnabled);
    SetBoxEnabled(m_txtNote, i_blEnabled);
}

void Fom_LIA_MonthlyContribution::CmbBox_Item_Click() {
    const int index = m_cmbItem->currentIndex();
    // Guards the -1 index of an empty combo and any row without a key.
    if (index < 0 || index >= m_itemGuids.size()) return;
    const QString key = m_itemGuids.at(index);
    SetStoredGuid("CurrentItem", key);
    const bool found =
        !Mdl_Guid::IsZeroGuid(Value(key)) && MdlTbl_Item::Search(QStringLiteral("Guid = ") + key) == 0;
    SetInputsEnabled(found);
    // Enabling opened every month box, so the paid ones are locked again here.
    if (found) RefreshPaidMonths();
}

void Fom_LIA_MonthlyContribution::TreViw_Member_NodeClick(QTreeWidgetItem* i_obNode) {
    // Stored at once, so the next opening selects this member even if closing finds no node.
    SetStoredGuid("CurrentMember", Mdl_BuildView::NodeKey(i_obNode));
    RefreshPaidMonths();
}

void Fom_LIA_MonthlyContribution::UpDwnBtn_TargetYear_Change(int i_inValue) {
    // Changing the year re-reads the ticks from m_paidMonths without a new query.
    m_txtTargetYear->setText(QString::number(i_inValue));
    RefreshPaidMonths();
}

bool Fom_LIA_MonthlyContribution::ReadPaidMonths() {
    m_paidMonths.clear();
    try {
        for (const MdlTbl_LineItem::PaidMonth& row : MdlTbl_LineItem::InqPaidMonths())
            m_paidMonths[row.opponentGuid + row.itemGuid].append(row.targetDate);
    } catch (const std::exception& e) {
        // Cleared so a map read only in part is never used.
        m_paidMonths.clear();
        Mdl_FailureMessage::ShowRefusal(this, Mdl_FailureMessage::kNotRead, e);
        return false;
    }
    return true;
}

void Fom_LIA_MonthlyContribution::RefreshPaidMonths() {
    const QString item = CurrentItemGuid();
    QTreeWidgetItem* node = m_treMember->currentItem();
    // Without an item or a member the boxes keep whatever state they had.
    if (Mdl_Guid::IsZeroGuid(Value(item)) || node == nullptr) return;

    // paid[i] is true when a row for this member and item has a target date in the chosen 年度 at
    // month index i; for example, a target in 2024's third fiscal month with the year at 2024 sets
    // paid[2].
    std::array<bool, 12> paid{};
    const auto found = m_paidMonths.constFind(Mdl_BuildView::NodeKey(node) + item);
    if (found != m_paidMonths.cend()) {
        const int32_t year = m_updTargetYear->value();
        for (const DateTime& target : *found)
            if (Mdl_TableInfoCache::FiscalYear(target) == year)
                paid[size_t(Mdl_TableInfoCache::MonthIndex(target))] = true;
    }

    for (size_t i = 0; i < 12; ++i) {
        // Blocked so that resetting twelve boxes does not run UpdateOkButton twelve times; it runs
        // once below.
        const QSignalBlocker block(m_chkTargetMonth[i]);
        m_chkTargetMonth[i]->setEnabled(!paid[i]);
        // Paid months come out ticked and locked, and all others unticked and open, so any ticks
        // the user made are dropped.
        m_chkTargetMonth[i]->setChecked(paid[i]);
    }
    UpdateOkButton();
}

// Paid months are ticked but disabled, so only months newly chosen are counted.
int32_t Fom_LIA_MonthlyContribution::ChosenCount() const {
    int32_t count = 0;
    for (const QCheckBox* box : m_chkTargetMonth)
        if (box->isEnabled() && box->isChecked()) ++count;
    return count;
}

void Fom_LIA_MonthlyContribution::ChkBox_TargetMonth_Click(int) {
    UpdateOkButton();
}

// Always returns 0; 確定 needs an amount and at least one open month ticked.
int Fom_LIA_MonthlyContribution::UpdateOkButton() {
    m_cmdOk->setEnabled(HasAmount() && ChosenCount() > 0);
    return 0;
}

void Fom_LIA_MonthlyContribution::TxtBox_Money_Change() {
    // With no open month chosen, any non-empty text ticks the first unticked box; paid boxes are
    // already ticked, so with months 0 and 1 paid, box 2 is ticked.
    if (!m_txtMoney->text().isEmpty() && ChosenCount() == 0) {
        for (QCheckBox* box : m_chkTargetMonth) {
            if (!box->isChecked()) {
                box->setChecked(true);
                break;
            }
        }
    }
    UpdateOkButton();
}

void Fom_LIA_MonthlyContribution::FocusFirstOpenMonth() {
    for (QCheckBox* box : m_chkTargetMonth) {
        if (box->isEnabled()) {
            box->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

// The member tree is disabled when no monthly item was found; 閉じる takes the focus then.
void Fom_LIA_MonthlyContribution::Form_Activate() {
    if (m_treMember->isEnabled())
        m_treMember->setFocus(Qt::ActiveWindowFocusReason);
    else
        m_cmdCancel->setFocus(Qt::ActiveWindowFocusReason);
}

bool Fom_LIA_MonthlyContribution::eventFilter(QObject* i_obWatched, QEvent* i_obEvent) {
    // Right in the year box is consumed here; every other key goes on to the frame's filter for
    // Delete, Up and Down.
    if (i_obWatched == m_txtTargetYear && i_obEvent->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(i_obEvent)->key() == Qt::Key_Right) {
        FocusFirstOpenMonth();
        return true;
    }
    return EntryDialogForm::eventFilter(i_obWatched, i_obEvent);
}

void Fom_LIA_MonthlyContribution::CmdBtn_Ok_Click() {
    const QString target = Target();
    QTreeWidgetItem* node = m_treMember->currentItem();
    const int index = m_cmbItem->currentIndex();
    // Each check below returns without a message; 確定 is normally disabled in these cases.
    if (Mdl_Guid::IsZeroGuid(Value(target)) || node == nullptr || index < 0 || index >= m_itemGuids.size())
        return;
    // Positions the person and item modules on the chosen rows; MdlTbl_Item::InqPayFlag in
    // AddMonthLineItem reads the row the item module stands on.
    if (MdlTbl_Person::Search(QStringLiteral("Guid = ") + Mdl_BuildView::NodeKey(node)) != 0) return;
    if (MdlTbl_Item::Search(QStringLiteral("Guid = ") + m_itemGuids.at(index)) != 0) return;
    const std::optional<Currency> amount = Value(m_txtMoney->text()).toCurrency();
    const int32_t count = ChosenCount();
    if (m_txtMoney->text().isEmpty() || !amount || count == 0) return;

    // parts holds one share per chosen month and is used in month-index order.
    const std::vector<Currency> parts = Mdl_MonthlyShare::SplitAmount(*amount, count);
    // Every month of the entry is kept, or none: a refused month leaves no half entry.
    Cls_LineItemTransaction unit;
    if (!unit.IsActive()) return TellRefusal();
    // Holds the GUID of the last month row written, which becomes ExecutedGuid.
    QString last;
    size_t n = 0;
    // Skips the same boxes that ChosenCount skips, so n ends at count and never passes the end of
    // parts.
    for (int32_t i = 0; i < 12; ++i) {
        const QCheckBox* box = m_chkTargetMonth[size_t(i)];
        if (!box->isEnabled() || !box->isChecked()) continue;
        if (AddMonthLineItem(i, parts[n++], last) != 0) return TellRefusal();
    }
    // The dialog takes the key and closes only after the commit; every refusal leaves it open.
    if (unit.Commit() != 0) return TellRefusal();
    SetExecutedGuid(last);
    Unload();
}

int Fom_LIA_MonthlyContribution::AddMonthLineItem(int32_t i_loIndex, Currency i_cuAmount,
                                                  QString& o_rstGuid) {
    // The start of fiscal month i in the cached year, moved by whole years to the chosen 年度: for
    // example, a cached 2024 with the spin at 2026 turns April 2024 into April 2026.
    DateTime target = Mdl_TableInfoCache::MonthStartDate(i_loIndex);
    const int32_t shift = m_updTargetYear->value() - Mdl_TableInfoCache::FiscalYear(target);
    if (shift != 0) target = target.addYears(shift);

    // The pay flag of the item the module stands on picks the side: expenditure when set,
    // otherwise income.
    bool payFlag = false;
    MdlTbl_Item::InqPayFlag(payFlag);
    const QString guid = Mdl_Guid::NewGuid();
    Cls_LineItemAdder adder;
    if (adder.Init_AddNew(guid) != 0) return 2;
    // The refusals are OR-ed together so every setter runs; any refusal cancels this row.
    int refused = 0;
    // Every month row gets the same transaction date; only the target date differs.
    refused |= adder.SetTransactDate(Value(EntryDate().Date_()));
    refused |= adder.SetAccountGuid(Target());
    refused |= adder.SetItemGuid(CurrentItemGuid());
    refused |= adder.SetOpponentGuid(Mdl_BuildView::NodeKey(m_treMember->currentItem()));
    refused |= adder.SetTargetDate(Value(target));
    refused |= payFlag ? adder.SetExpenditure(Value(i_cuAmount)) : adder.SetIncome(Value(i_cuAmount));
    refused |= adder.SetNote(NoteText());
    if (refused != 0) {
        adder.CancelUpdate();
        return 2;
    }
    // A refused Update returns 2, and the caller then tells the refusal without committing.
    if (adder.Update() != 0) return 2;
    // Set only once the row is written.
    o_rstGuid = guid;
    return 0;
}

// Every closing keeps the year and the member for the next opening, and clears the item filter
// again because the item module is shared.
void Fom_LIA_MonthlyContribution::BeforeQueryUnload() {
    Store().Values.insert(QString::fromLatin1(kTargetYearKey), m_updTargetYear->value());
    if (QTreeWidgetItem* node = m_treMember->currentItem(); node != nullptr)
        SetStoredGuid("CurrentMember", Mdl_BuildView::NodeKey(node));
    MdlTbl_Item::SetFilter(QString());
}
