#include "masterdata/Fom_AccountModifier.h"

#include "data/Mdl_Guid.h"
#include "data/MdlTbl_Account.h"
#include "data/MdlTbl_Unit.h"
#include "dialogs/Mdl_FailureMessage.h"
#include "masterdata/Mdl_MasterForm.h"
#include "platform/Currency.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>

#include <utility>

Fom_AccountModifier::Fom_AccountModifier(QWidget* i_obOwner)
    : AccountDialogForm(i_obOwner, 5355, QStringLiteral("更新")) {
    setObjectName(QStringLiteral("Fom_AccountModifier"));
    setWindowTitle(QStringLiteral("出納帳登録情報の変更"));
    connect(m_txtMoney, &QLineEdit::textChanged, this, &Fom_AccountModifier::TxtBox_Money_Change);
    connect(m_cmdOk, &QPushButton::clicked, this, &Fom_AccountModifier::CmdBtn_Ok_Click);
}

QString Fom_AccountModifier::NumericText(const QString& i_rstText) {
    // The longest leading part of sign, digits and one decimal point.
    qsizetype end = 0;
    if (end < i_rstText.size() && i_rstText[end] == u'-') ++end;
    bool point = false;
    while (end < i_rstText.size() && (i_rstText[end].isDigit() || (!point && i_rstText[end] == u'.'))) {
        if (i_rstText[end] == u'.') point = true;
        ++end;
    }
    const std::optional<Currency> number = Currency::parse(i_rstText.left(end));
    return number ? number->toPlainText() : QStringLiteral("0");
}

bool Fom_AccountModifier::Load() {
    SetState(3);
    SetExecutedGuid(Mdl_Guid::ZeroGuid());
    Mdl_MasterForm::SetTabOrder(
        {m_txtName, m_txtMoney, m_optCash, m_optBank, m_txtNote, m_cmdOk, m_cmdCancel});
    SetImeModes();
    if (!MdlTbl_Account::IsOpen()) return false;

    QString target = TargetGuid();
    if (target.isEmpty()) target = Mdl_Guid::ZeroGuid();
    QString name;
    QString note;
    Value balance;
    bool bank = false;
    Value start;
    if (MdlTbl_Account::Search(QStringLiteral("Guid = ") + target) != 0) return false;
    if (MdlTbl_Account::InqName(name) != 0) return false;
    if (MdlTbl_Account::InqBalance(balance) != 0) return false;
    if (MdlTbl_Account::InqNote(note) != 0) return false;
    if (MdlTbl_Account::InqBankFlag(bank) != 0) return false;
    if (MdlTbl_Account::InqStartDate(start) != 0) return false;
    const std::optional<DateTime> date = start.toDate();
    if (!date) return false;

    m_txtName->setText(name);
    m_txtMoney->setText(balance.isNull() || balance.isEmpty() ? QString() : balance.toString());
    TxtBox_Money_Change();
    Mdl_MasterForm::ShowNote(m_txtNote, note);
    m_optBank->setChecked(bank);
    m_optCash->setChecked(!bank);
    ShowPeriod(*date);
    UpdateOkButton();
    return true;
}

void Fom_AccountModifier::Form_Activate() {
    m_cmdCancel->setFocus(Qt::ActiveWindowFocusReason);
}

void Fom_AccountModifier::TxtBox_Money_Change() {
    const QString before = std::exchange(m_moneyShown, m_txtMoney->text());
    // Emptied by an undo or a redo (an edit leaves nothing to redo): the step goes on past the
    // box's own "0", back to what the box held before it was emptied, or forward to that "0".
    if (m_moneyShown.isEmpty() && m_txtMoney->isRedoAvailable() && !m_moneyStepping) {
        const QScopedValueRollback stepping(m_moneyStepping, true);
        if (before == QLatin1String("0"))
            m_txtMoney->undo();
        else
            m_txtMoney->redo();
        if (!m_txtMoney->text().isEmpty()) return;
    }
    const QString normal = NumericText(m_txtMoney->text());
    if (m_txtMoney->text() != normal) {
        // Put in as an edit, so that undo brings back what was there; a "0" put so is the box's
        // own, which what the user puts in next replaces.
        m_txtMoney->selectAll();
        m_txtMoney->insert(normal);
        if (normal == QLatin1String("0")) m_txtMoney->setModified(false);
    }
    UpdateOkButton();
}

void Fom_AccountModifier::CmdBtn_Ok_Click() {
    SetExecutedGuid(Mdl_Guid::ZeroGuid());
    if (CheckInput() != 0) return;

    // The row Load found is still current: the dialog is modal. A write the file refuses
    // leaves the dialog open (said once), the cash book as it was.
    const bool written = Attempt(Mdl_FailureMessage::kNotSaved, [&] {
        MdlTbl_Unit unit;
        int refused = 0;
        refused |= MdlTbl_Account::SetName(m_txtName->text());
        refused |= MdlTbl_Account::SetBankFlag(m_optBank->isChecked());
        refused |= MdlTbl_Account::SetBalance(Value(m_txtMoney->text()));
        refused |= MdlTbl_Account::SetNote(NoteText());
        if (refused != 0) {
            MdlTbl_Account::CancelUpdate();
            return;
        }
        MdlTbl_Account::Update();
        unit.Commit();
        SetExecutedGuid(TargetGuid());
    });
    if (written) Unload();
}
