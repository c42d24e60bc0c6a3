/*
 * Runs the new cash book dialog. Load resets the result, fills the default inputs and shows the
 * shared fiscal period. A click on 登録 checks the input again and then adds one row in a unit of
 * work. Only a started and written row closes the dialog, and only a committed row sets
 * ExecutedGuid to the new Guid.
 */
#include "masterdata/Fom_AccountAdder.h"

#include "data/Mdl_Guid.h"
#include "data/MdlTbl_Account.h"
#include "data/MdlTbl_Unit.h"
#include "dialogs/Mdl_FailureMessage.h"
#include "masterdata/Mdl_MasterForm.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

Fom_AccountAdder::Fom_AccountAdder(QWidget* i_obOwner)
    : AccountDialogForm(i_obOwner, 4860, QStringLiteral("登録")) {
    setObjectName(QStringLiteral("Fom_AccountAdder"));
    setWindowTitle(QStringLiteral("出納帳の新規作成"));
    // The base class rechecks only on name edits, so amount edits are connected here to the same
    // test.
    connect(m_txtMoney, &QLineEdit::textChanged, this, [this] { UpdateOkButton(); });
    connect(m_cmdOk, &QPushButton::clicked, this, &Fom_AccountAdder::CmdBtn_Ok_Click);
}

bool Fom_AccountAdder::Load() {
    SetState(3);
    // The result is cleared first, so a load that fails or a dialog closed with キャンセル reports no
    // cash book.
    SetExecutedGuid(Mdl_Guid::ZeroGuid());
    if (!MdlTbl_Account::IsOpen()) return false;
    Mdl_MasterForm::SetTabOrder(
        {m_txtName, m_txtMoney, m_optCash, m_optBank, m_txtNote, m_cmdOk, m_cmdCancel});
    SetImeModes();

    m_txtName->clear();
    // The amount starts at "0", which passes CheckInput, so the empty name alone keeps 登録 disabled
    // until the user types one.
    m_txtMoney->setText(QStringLiteral("0"));
    m_txtNote->clear();
    UpdateOkButton();

    Value start;
    // The start date is read from the module's current row; a failed read or a value that is not a
    // date fails the load.
    if (MdlTbl_Account::InqStartDate(start) != 0) return false;
    const std::optional<DateTime> date = start.toDate();
    if (!date) return false;
    ShowPeriod(*date);

    m_optCash->setChecked(false);
    m_optBank->setChecked(true);
    return true;
}

void Fom_AccountAdder::Form_Activate() {
    m_txtName->setFocus(Qt::ActiveWindowFocusReason);
}

void Fom_AccountAdder::CmdBtn_Ok_Click() {
    SetExecutedGuid(Mdl_Guid::ZeroGuid());
    if (CheckInput() != 0) return;

    // Every cash book of the year starts on the same day.
    Value start;
    if (MdlTbl_Account::InqStartDate(start) != 0) return;
    // A new row that cannot be started, or a write the file refuses, leaves the dialog open
    // (the refusal said once); a value a setter refuses closes it without writing.
    bool started = false;
    const bool written = Attempt(Mdl_FailureMessage::kNotSaved, [&] {
        MdlTbl_Unit unit;
        // If AddNew fails, started stays false, so the dialog stays open even though Attempt
        // reports success.
        if (MdlTbl_Account::AddNew() != 0) return;
        started = true;
        const QString guid = Mdl_Guid::NewGuid();
        int refused = 0;
        // The results are OR-ed so that every setter runs and any nonzero refusal cancels the
        // whole row.
        refused |= MdlTbl_Account::SetGuid(guid);
        refused |= MdlTbl_Account::SetName(m_txtName->text());
        refused |= MdlTbl_Account::SetBankFlag(m_optBank->isChecked());
        refused |= MdlTbl_Account::SetBalance(Value(m_txtMoney->text()));
        refused |= MdlTbl_Account::SetStartDate(start);
        refused |= MdlTbl_Account::SetNote(NoteText());
        if (refused != 0) {
            // The new row is discarded. started is true, so the dialog then closes, and
            // ExecutedGuid is still the zero GUID.
            MdlTbl_Account::CancelUpdate();
            return;
        }
        MdlTbl_Account::Update();
        unit.Commit();
        // The Guid is reported only after Commit has returned.
        SetExecutedGuid(guid);
    });
    if (written && started) Unload();
}
