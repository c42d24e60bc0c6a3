/*
 * Adds one ItemTable row under the target parent. LoadRecord reads the parent's name, flags and
 * Level to preset the form. The OK click opens a unit, starts a row with AddNew, fills it through
 * WriteNewRow and commits it. The new row's GUID is reported only after the commit.
 */
#include "masterdata/Fom_ItemAdder.h"

#include "data/Mdl_Guid.h"
#include "data/MdlTbl_Item.h"
#include "data/MdlTbl_Unit.h"
#include "dialogs/Mdl_FailureMessage.h"
#include "masterdata/Mdl_MasterForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

Fom_ItemAdder::Fom_ItemAdder(QWidget* i_obOwner) : ItemDialogForm(i_obOwner, true) {
    setObjectName(QStringLiteral("Fom_ItemAdder"));
    setWindowTitle(QStringLiteral("新規科目の登録"));
}

Fom_ItemAdder::~Fom_ItemAdder() = default;

bool Fom_ItemAdder::LoadRecord() {
    if (!MdlTbl_Item::IsOpen()) return false;
    // When the parent is missing, the cursor goes back to the first row and the dialog refuses to
    // open.
    if (MdlTbl_Item::Search(QStringLiteral("Guid = ") + TargetGuid()) != 0) {
        MdlTbl_Item::MoveFirst();
        return false;
    }
    QString name;
    bool inside = false, ordinary = false, pay = false, recordable = false, opponent = false, monthly = false;
    if (MdlTbl_Item::InqName(name) != 0 || MdlTbl_Item::InqInsideFlag(inside) != 0 ||
        MdlTbl_Item::InqOrdinaryFlag(ordinary) != 0 || MdlTbl_Item::InqPayFlag(pay) != 0 ||
        MdlTbl_Item::InqRecordableFlag(recordable) != 0 || MdlTbl_Item::InqOpponentFlag(opponent) != 0 ||
        MdlTbl_Item::InqMonthlyFlag(monthly) != 0 || MdlTbl_Item::InqLevel(m_parentLevel) != 0)
        return false;
    // Nothing goes below an item inside a group.
    if (m_parentLevel >= 2) return false;
    m_lblParent->setText(QStringLiteral("親科目 ： ") + name);
    m_txtName->clear();
    m_txtCode->clear();
    m_txtNote->clear();
    ShowFlag(Inside, inside);
    ShowFlag(Ordinary, ordinary);
    ShowFlag(Pay, pay);
    ShowFlag(Opponent, opponent);
    ShowFlag(Monthly, monthly);
    // The new row is preset as bookable. Under a parent at Level 1 or more, the flags stay locked
    // to the parent's.
    ShowFlag(Recordable, true);
    if (m_parentLevel >= 1) LockFlags();
    return true;
}

void Fom_ItemAdder::CmdBtn_Ok_Click() {
    if (!InputAcceptable()) return;
    // A new row that cannot be started, or a write the file refuses, leaves the dialog open
    // (the refusal said once); a value a setter refuses closes it without writing.
    bool started = false;
    const bool written = Attempt(Mdl_FailureMessage::kNotSaved, [&] {
        MdlTbl_Unit unit;
        if (MdlTbl_Item::AddNew() != 0) return;
        started = true;
        const QString guid = Mdl_Guid::NewGuid();
        if (WriteNewRow(guid) != 0) {
            MdlTbl_Item::CancelUpdate();
            return;
        }
        MdlTbl_Item::Update();
        unit.Commit();
        // Set only after Commit, so a reported GUID always names a stored row.
        SetExecutedGuid(guid);
    });
    if (written && started) Unload();
}

int Fom_ItemAdder::WriteNewRow(const QString& i_rstGuid) {
    // Every setter runs even after one refuses; ORing their codes gives 2 if any refused.
    int refused = 0;
    refused |= MdlTbl_Item::SetGuid(i_rstGuid);
    refused |= MdlTbl_Item::SetParentGuid(TargetGuid());
    refused |= MdlTbl_Item::SetName(m_txtName->text());
    refused |= MdlTbl_Item::SetCode(CodeValue());
    refused |= MdlTbl_Item::SetInsideFlag(FlagValue(Inside));
    refused |= MdlTbl_Item::SetOrdinaryFlag(FlagValue(Ordinary));
    refused |= MdlTbl_Item::SetPayFlag(FlagValue(Pay));
    refused |= MdlTbl_Item::SetRecordableFlag(FlagValue(Recordable));
    refused |= MdlTbl_Item::SetOpponentFlag(FlagValue(Opponent));
    refused |= MdlTbl_Item::SetMonthlyFlag(FlagValue(Monthly));
    refused |= MdlTbl_Item::SetNote(Mdl_MasterForm::NoteText(m_txtNote));
    // The new row sits one level below its parent, so a parent at Level 1 gives Level 2. Index is
    // not written here.
    refused |= MdlTbl_Item::SetLevel(m_parentLevel + 1);
    return refused;
}
