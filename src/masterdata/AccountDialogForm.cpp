/*
 * Lays out the controls that the add and change dialogs for cash books share, at fixed twip
 * positions. The client height comes from the subclass, and the note box takes any height above
 * 4860 twips. Name edits recheck the input through UpdateOkButton; each subclass connects the
 * amount box itself. CheckInput is the single test for a writable input. ShowPeriod and NoteText
 * give subclasses the period display and the note in its stored form.
 */
#include "masterdata/AccountDialogForm.h"

#include "data/Mdl_Misc_Values.h"
#include "data/Mdl_TableInfoCache.h"
#include "data/MdlTbl_Account.h"
#include "masterdata/Mdl_MasterForm.h"
#include "platform/Format.h"
#include "platform/forms/Forms.h"
#include "platform/forms/JapaneseFonts.h"
#include "platform/forms/MoneyKeyFilter.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using Mdl_MasterForm::GothicFace;
using Mdl_MasterForm::NewButton;
using Mdl_MasterForm::NewLabel;
using Mdl_MasterForm::NewLineBox;
using Mdl_MasterForm::NewNoteBox;

AccountDialogForm::AccountDialogForm(QWidget* i_obOwner, int32_t i_loHeight, const QString& i_rstOkCaption)
    : MasterDialogForm(i_obOwner) {
    // Only the height varies: the adder passes 4860 twips and the modifier 5355.
    SetFixedClientSizeTwips(5985, i_loHeight);
    const QFont bold = Forms::MakeFont(GothicFace(), 11.25, true);

    m_lblName = NewLabel(this, "Lbl_Name", QStringLiteral("口座名："), true);
    m_txtName = NewLineBox(this, "TxtBox_Name", false);
    m_lblMoney = NewLabel(this, "Lbl_Money", QStringLiteral("前年度繰越金："), true);
    m_txtMoney = NewLineBox(this, "TxtBox_Money", true);
    MoneyKeyFilter::Install(m_txtMoney);
    m_lblYen = NewLabel(this, "Lbl_Yen", QStringLiteral("円"), false);
    m_frmBankFlag = new QGroupBox(QStringLiteral("口座タイプ"), this);
    m_frmBankFlag->setObjectName(QStringLiteral("Frm_BankFlag"));
    m_frmBankFlag->setFont(bold);
    m_optCash = new QRadioButton(QStringLiteral("現金"), m_frmBankFlag);
    m_optCash->setObjectName(QStringLiteral("aOptBtn_Bank(0)"));
    m_optBank = new QRadioButton(QStringLiteral("預金"), m_frmBankFlag);
    m_optBank->setObjectName(QStringLiteral("aOptBtn_Bank(1)"));
    for (QRadioButton* option : {m_optCash, m_optBank})
        option->setFont(Forms::MakeFont(GothicFace(), 11.25, false));
    // The two options stand in the frame's layout, inside the margins the frame keeps for
    // its caption and border, so that no line of the frame crosses them.
    auto* options = new QHBoxLayout(m_frmBankFlag);
    options->setContentsMargins(0, 0, 0, 0);
    // The cash option starts 1500 twips in from the frame's content edge, and the bank option
    // follows 420 twips later.
    options->addSpacing(Forms::TwipsToPixelsX(1500));
    options->addWidget(m_optCash);
    options->addSpacing(Forms::TwipsToPixelsX(420));
    options->addWidget(m_optBank);
    // The trailing stretch keeps both options to the left however wide the frame is.
    options->addStretch();
    m_lblDate = NewLabel(this, "Lbl_Date", QStringLiteral("会計期間："), true);
    m_lblStartDate = NewLabel(this, "Lbl_StartDate", QString(), true);
    m_lblEndDate = NewLabel(this, "Lbl_EndDate", QString(), true);
    for (QLabel* date : {m_lblStartDate, m_lblEndDate})
        date->setFont(Forms::MakeFont(JapaneseFonts::Gothic, 12, true));
    m_lblNote = NewLabel(this, "Lbl_Note", QStringLiteral("備考："), true);
    m_txtNote = NewNoteBox(this, "TxtBox_Note");
    m_cmdOk = NewButton(this, "CmdBtn_Ok", i_rstOkCaption);
    m_cmdCancel = NewButton(this, "CmdBtn_Cancel", QStringLiteral("キャンセル"));

    Forms::PlaceTwips(m_lblName, 180, 210, 1620, 360);
    Forms::PlaceTwips(m_txtName, 1860, 180, 3945, 420);
    Forms::PlaceTwips(m_lblMoney, 180, 750, 1620, 360);
    Forms::PlaceTwips(m_txtMoney, 1860, 720, 2400, 420);
    Forms::PlaceTwips(m_lblYen, 4320, 750, 420, 360);
    Forms::PlaceTwips(m_frmBankFlag, 180, 1230, 5625, 840);
    Forms::PlaceTwips(m_lblDate, 180, 2130, 1620, 360);
    Forms::PlaceTwips(m_lblStartDate, 1860, 2130, 3945, 360);
    Forms::PlaceTwips(m_lblEndDate, 1860, 2520, 3945, 360);
    Forms::PlaceTwips(m_lblNote, 180, 3030, 1620, 360);
    // At 4860 the note is 1020 twips high and ends at 4020, 120 above the buttons. At 5355 it is
    // 1515 high, so the note box absorbs the whole extra height.
    Forms::PlaceTwips(m_txtNote, 1860, 3000, 3945, i_loHeight - 4860 + 1020);
    // The buttons sit 720 twips above the bottom and are 540 high, which leaves a 180-twip margin
    // below them.
    Forms::PlaceTwips(m_cmdOk, 1860, i_loHeight - 720, 1800, 540);
    Forms::PlaceTwips(m_cmdCancel, 4005, i_loHeight - 720, 1800, 540);

    AddImeBox(m_txtName, ImeMode::Hiragana);
    // The amount box gets ImeMode::Disable; the two text boxes get Hiragana.
    AddImeBox(m_txtMoney, ImeMode::Disable);
    AddImeBox(m_txtNote, ImeMode::Hiragana);

    // Only the name is connected here. Each subclass decides how a change to the amount rechecks
    // the input.
    connect(m_txtName, &QLineEdit::textChanged, this, [this] { UpdateOkButton(); });
    connect(m_cmdCancel, &QPushButton::clicked, this, &DialogForm::Unload);

    // The texts that go into the backup file, tested by 登録 and 更新 in this order.
    AddStoredTextBox(m_txtName, m_lblName);
    AddStoredTextBox(m_txtNote, m_lblNote);
}

AccountDialogForm::~AccountDialogForm() = default;

int AccountDialogForm::CheckInput() const {
    const QString name = m_txtName->text();
    // The length is counted in UTF-16 units of the QString. An empty name and an over-long name
    // both give 2.
    if (name.isEmpty() || name.size() > MdlTbl_Account::NameDefinedSize()) return 2;
    // A lone minus sign is no amount: writing it would fail and lose the input.
    const QString money = m_txtMoney->text();
    // An empty box also gives 2. The check goes through Value so that it follows the same currency
    // rule as the stored balance.
    if (money.isEmpty() || !Mdl_Misc::IsCurrencyValue(Value(money))) return 2;
    return 0;
}

int AccountDialogForm::UpdateOkButton() {
    // The OK button reflects CheckInput at every call, and the result is always 0.
    m_cmdOk->setEnabled(CheckInput() == 0);
    return 0;
}

void AccountDialogForm::ShowPeriod(const DateTime& i_dtStart) {
    // The start date comes from the caller, while the end date always comes from the table info
    // cache, so both dialogs show the same fiscal year end.
    m_lblStartDate->setText(Format(Value(i_dtStart), QStringLiteral("yyyy年mm月dd日から")));
    m_lblEndDate->setText(Format(Value(Mdl_TableInfoCache::EndDate()), QStringLiteral("yyyy年mm月dd日まで")));
}

QString AccountDialogForm::NoteText() const {
    // The note box's text is converted by the shared helper, so every master dialog stores notes
    // alike.
    return Mdl_MasterForm::NoteText(m_txtNote);
}
