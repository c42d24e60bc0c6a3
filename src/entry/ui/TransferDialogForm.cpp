/*
 * Builds the two transfer dialogs and writes one transfer as two line items. Each of the four
 * combo boxes has a parallel key list, filled by FillList under a module filter that is cleared
 * again before Load goes on. A combo index maps to the same index in its key list, and SelectedKey
 * turns anything outside that list into the zero GUID. Load and the payout handler move the shared
 * modules, so ReturnToTarget puts the account module back on the target after Load and before
 * closing.
 */
#include "entry/ui/TransferDialogForm.h"

#include "data/Mdl_FailureText.h"
#include "data/Mdl_Guid.h"
#include "data/MdlTbl_Account.h"
#include "data/MdlTbl_Item.h"
#include "dialogs/Mdl_BuildView.h"
#include "entry/Cls_LineItemAdder.h"
#include "entry/Cls_LineItemTransaction.h"
#include "entry/ui/EntryDialogForm.h"
#include "platform/forms/Forms.h"
#include "platform/forms/JapaneseFonts.h"
#include "platform/forms/UpDownButton.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Both filters pick recordable items that have an opponent inside the books; PayFlag alone splits
// receipt items from payout items.
const QString kReceiptItems =
    QStringLiteral("InsideFlag = TRUE AND RecordableFlag = TRUE AND OpponentFlag = TRUE AND PayFlag = FALSE");
const QString kPayoutItems =
    QStringLiteral("InsideFlag = TRUE AND RecordableFlag = TRUE AND OpponentFlag = TRUE AND PayFlag = TRUE");
const QString kReceiptPlaceholder = QStringLiteral("＊入金科目 未登録＊");
const QString kPayoutPlaceholder = QStringLiteral("＊出金科目 未登録＊");

// A frame with a bold caption over controls in the dialog's regular font.
QGroupBox* NewFrame(QWidget* i_obParent, const char* i_stName, const QString& i_rstCaption) {
    auto* frame = new QGroupBox(i_rstCaption, i_obParent);
    frame->setObjectName(QString::fromLatin1(i_stName));
    frame->setFont(Forms::MakeFont(JapaneseFonts::PGothic, 11.25, true));
    return frame;
}

QLabel* NewFrameLabel(QGroupBox* i_obFrame, const char* i_stName, const QString& i_rstText) {
    auto* label = new QLabel(i_rstText, i_obFrame);
    label->setObjectName(QString::fromLatin1(i_stName));
    label->setFont(Forms::MakeFont(JapaneseFonts::PGothic, 11.25, false));
    return label;
}

QComboBox* NewList(QGroupBox* i_obFrame, const char* i_stName) {
    auto* list = new QComboBox(i_obFrame);
    list->setObjectName(QString::fromLatin1(i_stName));
    list->setFont(Forms::MakeFont(JapaneseFonts::PGothic, 11.25, false));
    list->setEditable(false);
    return list;
}

} // namespace

TransferDialogForm::TransferDialogForm(bool i_blDeposit, QWidget* i_obOwner)
    : EntryDialogForm(i_obOwner), m_deposit(i_blDeposit) {
    SetFixedClientSizeTwips(m_deposit ? 7095 : 7110, 4470);

    m_frmBankAccount = NewFrame(this, "Frm_BankAccount", QStringLiteral("預金"));
    QLabel* bankAccount = NewFrameLabel(m_frmBankAccount, "Lbl_BankAccount", QStringLiteral("口座："));
    m_cmbBankAccount = NewList(m_frmBankAccount, "CmbBox_BankAccount");
    QLabel* bankItem = NewFrameLabel(m_frmBankAccount, "Lbl_BankItem", QStringLiteral("科目："));
    m_cmbBankItem = NewList(m_frmBankAccount, "CmbBox_BankItem");

    // The cash frame sits below the bank frame, so the arrow for a deposit points up from cash to
    // bank, and for a withdrawal it points down.
    auto* arrow = new QLabel(m_deposit ? QStringLiteral("↑") : QStringLiteral("↓"), this);
    arrow->setObjectName(QStringLiteral("Lbl_Arrow"));
    arrow->setFont(Forms::MakeFont(JapaneseFonts::PGothic, 18, true));
    arrow->setAlignment(Qt::AlignCenter);

    m_frmCashAccount = NewFrame(this, "Frm_CashAccount", QStringLiteral("現金"));
    QLabel* cashAccount = NewFrameLabel(m_frmCashAccount, "Lbl_CashAccount", QStringLiteral("口座："));
    m_cmbCashAccount = NewList(m_frmCashAccount, "CmbBox_CashAccount");
    QLabel* cashItem = NewFrameLabel(m_frmCashAccount, "Lbl_CashItem", QStringLiteral("科目："));
    m_cmbCashItem = NewList(m_frmCashAccount, "CmbBox_CashItem");

    // No note pick list in the transfer dialogs.
    m_cmdRemark->hide();

    Forms::PlaceTwips(m_lblDate, 120, 150, 960, 360);
    Forms::PlaceTwips(m_txtTransactYearMonth, 1200, 120, 1800, 420);
    Forms::PlaceTwips(m_updTransactYearMonth, 3000, 120, 255, 420);
    Forms::PlaceTwips(m_txtTransactDay, 3420, 120, 900, 420);
    Forms::PlaceTwips(m_updTransactDay, 4320, 120, 255, 420);
    Forms::PlaceTwips(m_frmBankAccount, 120, 660, 3780, 1440);
    Forms::PlaceTwips(bankAccount, 180, 420, 720, 360);
    Forms::PlaceTwips(m_cmbBankAccount, 900, 390, 2760, 420);
    Forms::PlaceTwips(bankItem, 180, 930, 720, 360);
    Forms::PlaceTwips(m_cmbBankItem, 900, 900, 2760, 420);
    Forms::PlaceTwips(arrow, 1620, 2100, 780, 540);
    Forms::PlaceTwips(m_frmCashAccount, 120, 2640, 3780, 1440);
    Forms::PlaceTwips(cashAccount, 180, 420, 720, 360);
    Forms::PlaceTwips(m_cmbCashAccount, 900, 390, 2760, 420);
    Forms::PlaceTwips(cashItem, 180, 930, 720, 360);
    Forms::PlaceTwips(m_cmbCashItem, 900, 900, 2760, 420);
    Forms::PlaceTwips(m_lblMoney, 4080, 690, 960, 360);
    Forms::PlaceTwips(m_txtMoney, 4080, 1050, 2460, 420);
    Forms::PlaceTwips(m_lblYen, 6600, 1080, 420, 360);
    Forms::PlaceTwips(m_lblNote, 4080, 1590, 960, 360);
    Forms::PlaceTwips(m_txtNote, 4080, 1950, 2880, 1140);
    Forms::PlaceTwips(m_cmdOk, 4080, 3300, 1380, 600);
    Forms::PlaceTwips(m_cmdCancel, 5580, 3300, 1380, 600);

    // The list of payout items leads the item module, so that it stands on the chosen item.
    QComboBox* payout = m_deposit ? m_cmbCashItem : m_cmbBankItem;
    // The cash side pays out in a deposit and the bank side pays out in a withdrawal; the captured
    // pointers refer to members of this form.
    QStringList* payoutKeys = m_deposit ? &m_cashItemGuids : &m_bankItemGuids;
    connect(payout, &QComboBox::currentIndexChanged, this, [payout, payoutKeys] {
        // A failed search is swallowed and leaves the item module where it was.
        // AddTransferLineItem searches for the item again before writing, so the rows do not rely
        // on this search.
        try {
            MdlTbl_Item::Search(GuidCriterion(SelectedKey(payout, *payoutKeys)));
        } catch (const ado::Error&) {
        }
    });
    ConnectOk([this] { CmdBtn_Ok_Click(); });
}

QString TransferDialogForm::SelectedKey(const QComboBox* i_obBox, const QStringList& i_rastKeys) {
    const int index = i_obBox->currentIndex();
    // An index of -1 (nothing chosen), or any index past the end of the key list, gives the zero
    // GUID, which AddTransferLineItem refuses with 2.
    return index >= 0 && index < i_rastKeys.size() ? i_rastKeys.at(index) : Mdl_Guid::ZeroGuid();
}

bool TransferDialogForm::Load() {
    SetTabOrder({m_txtTransactYearMonth, m_updTransactYearMonth, m_txtTransactDay, m_updTransactDay,
                 m_cmbBankAccount, m_cmbBankItem, m_cmbCashAccount, m_cmbCashItem, m_txtMoney, m_txtNote,
                 m_cmdOk, m_cmdCancel});
    BeginLoad();
    // Both modules must be open before FillList sets any filter on them.
    if (!MdlTbl_Item::IsOpen() || !MdlTbl_Account::IsOpen()) return false;
    if (!SetupEntryBoxes()) return false;

    // Receipt items go on the side the money enters: the bank list for a deposit and the cash list
    // for a withdrawal. Payout items go on the other side.
    const List receipt{m_deposit ? m_cmbBankItem : m_cmbCashItem,
                       m_deposit ? &m_bankItemGuids : &m_cashItemGuids, true, kReceiptItems,
                       kReceiptPlaceholder};
    const List payout{m_deposit ? m_cmbCashItem : m_cmbBankItem,
                      m_deposit ? &m_cashItemGuids : &m_bankItemGuids, true, kPayoutItems,
                      kPayoutPlaceholder};
    const List lists[] = {
        receipt,
        payout,
        {m_cmbBankAccount, &m_bankAccountGuids, false, QStringLiteral("BankFlag = TRUE"),
         QStringLiteral("＊預金口座 未登録＊")},
        {m_cmbCashAccount, &m_cashAccountGuids, false, QStringLiteral("BankFlag = FALSE"),
         QStringLiteral("＊現金口座 未登録＊")},
    };
    // anyEmpty gathers over every list. The loop stops at the first list that fails, but
    // ReturnToTarget still runs before the failure is returned.
    bool anyEmpty = false;
    bool filled = true;
    for (const List& list : lists) {
        filled = FillList(list, anyEmpty);
        if (!filled) break;
    }
    // The main window keeps the cash book module on the active cash book; the lists moved it.
    ReturnToTarget();
    if (!filled) return false;

    // When any list holds its placeholder, the amount and note stay disabled. 確定 always starts off
    // until an amount is entered.
    SetBoxEnabled(m_txtMoney, !anyEmpty);
    SetBoxEnabled(m_txtNote, !anyEmpty);
    m_cmdOk->setEnabled(false);
    return true;
}

bool TransferDialogForm::FillList(const List& i_rList, bool& io_rblAnyEmpty) {
    // One function pointer picks the module, so the filter set here and the reset below reach the
    // same module.
    int32_t (*setFilter)(const QString&) = i_rList.item ? MdlTbl_Item::SetFilter : MdlTbl_Account::SetFilter;
    bool built = true;
    // Any result below 1 takes the placeholder branch: a single entry whose key list holds only
    // the zero GUID, so that choice can never produce a row.
    if (setFilter(i_rList.filter) >= 1) {
        QString none = Mdl_Guid::ZeroGuid();
        built = (i_rList.item ? Mdl_BuildView::BuildItemCombo(i_rList.box, *i_rList.keys, none)
                              : Mdl_BuildView::BuildAccountCombo(i_rList.box, *i_rList.keys, none)) == 0;
    } else {
        i_rList.box->clear();
        i_rList.box->addItem(i_rList.placeholder);
        *i_rList.keys = QStringList{Mdl_Guid::ZeroGuid()};
        io_rblAnyEmpty = true;
    }
    // A failed build is noted, but the filter is still cleared before false is returned. A failed
    // reset fails the opening even when the list was built.
    if (!built)
        NoteOpeningFailure(i_rList.item ? Mdl_FailureText::ItemTreeFailureReason()
                                        : Mdl_FailureText::AccountListFailureReason());
    // The modules are shared: their filters never outlive the opening.
    if (setFilter(QString()) <= 0 || !built) return false;
    // Passing through -1 makes the index change to 0 even when the builder had already left it at
    // 0. This fires the payout handler, which puts the item module on the first payout item.
    i_rList.box->setCurrentIndex(-1);
    i_rList.box->setCurrentIndex(0);
    return true;
}

void TransferDialogForm::ReturnToTarget() {
    try {
        MdlTbl_Account::Search(GuidCriterion(Target()));
    } catch (const ado::Error&) {
        // A target that is no key stands on no cash book.
    }
}

void TransferDialogForm::Form_Activate() {
    // Focus goes to the first list when entry is possible, and to the cancel button when an empty
    // list has disabled the amount box.
    if (m_txtMoney->isEnabled())
        m_cmbBankAccount->setFocus(Qt::ActiveWindowFocusReason);
    else
        m_cmdCancel->setFocus(Qt::ActiveWindowFocusReason);
}

int TransferDialogForm::UpdateOkButton() {
    // The lists need no check here: an empty list disables the amount box in Load, and a
    // placeholder's zero key is refused when writing.
    m_cmdOk->setEnabled(HasAmount());
    return 0;
}

int TransferDialogForm::AddTransferLineItem(const QString& i_rstAccountGuid, const QString& i_rstOpponentGuid,
                                            const QString& i_rstItemGuid, const Currency& i_rcuYen) {
    // Any empty or zero-GUID key, such as a placeholder's key or SelectedKey's result with nothing
    // chosen, refuses the row before any module is touched.
    for (const QString& key : {i_rstAccountGuid, i_rstOpponentGuid, i_rstItemGuid})
        if (key.isEmpty() || Mdl_Guid::IsZeroGuid(Value(key))) return 2;

    bool payFlag = false;
    // The item module is moved to the item so its PayFlag can be read; a failed search or read
    // refuses the row.
    if (MdlTbl_Item::Search(GuidCriterion(i_rstItemGuid)) != 0 || MdlTbl_Item::InqPayFlag(payFlag) != 0)
        return 2;
    const DateTime date = EntryDate().Date_();
    const QString guid = Mdl_Guid::NewGuid();
    if (Mdl_Guid::IsZeroGuid(Value(guid))) return 2;

    Cls_LineItemAdder adder;
    if (adder.Init_AddNew(guid) != 0) return 2;
    adder.SetTransactDate(Value(date));
    adder.SetAccountGuid(i_rstAccountGuid);
    adder.SetItemGuid(i_rstItemGuid);
    adder.SetOpponentGuid(i_rstOpponentGuid);
    // In a deposit of 1000, the cash row carries a payout item (PayFlag true) and gets Expenditure
    // 1000 with the bank book as opponent. The bank row carries a receipt item and gets Income
    // 1000 with the cash book as opponent.
    if (payFlag)
        adder.SetExpenditure(Value(i_rcuYen));
    else
        adder.SetIncome(Value(i_rcuYen));
    adder.SetNote(NoteText());
    if (adder.Update() != 0) return 2;

    // The two books come from the BankFlag TRUE and BankFlag FALSE lists, so at most one of the
    // two rows lies on the target and sets ExecutedGuid.
    if (i_rstAccountGuid == Target()) SetExecutedGuid(guid);
    return 0;
}

void TransferDialogForm::CmdBtn_Ok_Click() {
    // When the text does not convert to a Currency, the dialog stays as it is and shows no
    // message.
    const std::optional<Currency> amount = Value(m_txtMoney->text()).toCurrency();
    if (!amount) return;
    const QString cash = SelectedKey(m_cmbCashAccount, m_cashAccountGuids);
    const QString bank = SelectedKey(m_cmbBankAccount, m_bankAccountGuids);

    // Both rows or neither: half a transfer would put the books out of balance.
    Cls_LineItemTransaction unit;
    // Without an active transaction nothing is written, and the user is told of the refusal.
    if (!unit.IsActive()) return TellRefusal();
    // Both rows are attempted even if the first fails, and only both results together with Commit
    // decide whether the transfer is kept. On failure, ExecutedGuid, which the cash row may
    // already have set, is reset to zero.
    const int cashRow = AddTransferLineItem(cash, bank, SelectedKey(m_cmbCashItem, m_cashItemGuids), *amount);
    const int bankRow = AddTransferLineItem(bank, cash, SelectedKey(m_cmbBankItem, m_bankItemGuids), *amount);
    if (cashRow == 0 && bankRow == 0 && unit.Commit() == 0) {
        Unload();
        return;
    }
    // Nothing was kept: the dialog stays open as it is.
    SetExecutedGuid(Mdl_Guid::ZeroGuid());
    TellRefusal();
}

void TransferDialogForm::BeforeQueryUnload() {
    // Runs before the dialog closes, so the account module is left on the target that Load's lists
    // moved it away from.
    ReturnToTarget();
}
