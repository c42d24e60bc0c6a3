/*
 * Adds a new member: a PersonTable row and a NaturalPersonTable row that share one new Guid.
 * LoadRecord needs both tables open and the target row found at Level 0 or 1. It then clears the
 * name boxes and builds the parent list. CmdBtn_Ok_Click checks the input, takes the chosen parent
 * and runs Register inside Attempt. Register sets the new rows' Level one below the target and
 * their Index one past the last row.
 */
#include "masterdata/Fom_MemberAdder.h"

#include "data/Mdl_Guid.h"
#include "data/MdlTbl_NaturalPerson.h"
#include "data/MdlTbl_Person.h"
#include "data/MdlTbl_Unit.h"
#include "dialogs/Mdl_FailureMessage.h"
#include "masterdata/Mdl_MasterForm.h"

#include <QLineEdit>
#include <QPlainTextEdit>

Fom_MemberAdder::Fom_MemberAdder(QWidget* i_obOwner) : MemberDialogForm(i_obOwner, true, true) {
    setObjectName(QStringLiteral("Fom_MemberAdder"));
    setWindowTitle(QStringLiteral("新規会員の登録"));
}

Fom_MemberAdder::~Fom_MemberAdder() = default;

bool Fom_MemberAdder::LoadRecord() {
    if (!MdlTbl_Person::IsOpen() || !MdlTbl_NaturalPerson::IsOpen()) return false;
    MdlTbl_Person::MoveLast();
    // The last row's Index is read, and the new member takes one more. Example: a last Index of 41
    // gives 42.
    if (MdlTbl_Person::InqIndex(m_lastIndex) != 0) return false;
    if (MdlTbl_Person::Search(QStringLiteral("Guid = ") + TargetGuid()) != 0) {
        MdlTbl_Person::MoveFirst();
        return false;
    }
    // A target at Level 2 or more is refused. A group at Level 1 makes the member's Level 2.
    if (MdlTbl_Person::InqLevel(m_targetLevel) != 0 || m_targetLevel >= 2) return false;
    m_txtName->clear();
    m_txtPronunciation->clear();
    return BuildParentList(2, QString(), TargetGuid());
}

void Fom_MemberAdder::CmdBtn_Ok_Click() {
    if (CheckInput() != 0) return;
    const QString parent = ChosenParent();
    // An empty parent choice writes nothing and leaves the dialog open.
    if (parent.isEmpty()) return;
    // A refused write leaves the dialog open with the user's input, and nothing pending.
    Attempt(Mdl_FailureMessage::kNotSaved, [&] { Register(parent); });
}

void Fom_MemberAdder::Register(const QString& i_rstParent) {
    const QString guid = Mdl_Guid::NewGuid();
    // A member is both rows or neither.
    MdlTbl_Unit unit;
    if (MdlTbl_Person::AddNew() != 0) return;
    // When the second row cannot be started, the first one is cancelled, so neither stays pending.
    if (MdlTbl_NaturalPerson::AddNew() != 0) {
        MdlTbl_Person::CancelUpdate();
        return;
    }
    // Every setter runs, and the results are OR'ed into one check. Any refusal cancels both rows
    // and closes the dialog without a Guid.
    int refused = 0;
    refused |= MdlTbl_Person::SetGuid(guid);
    refused |= MdlTbl_Person::SetParentGuid(i_rstParent);
    refused |= SetPersonColumns();
    refused |= MdlTbl_Person::SetNaturalFlag(true);
    refused |= MdlTbl_NaturalPerson::SetGuid(guid);
    refused |= MdlTbl_NaturalPerson::SetMail(m_txtMail->text());
    refused |= MdlTbl_NaturalPerson::SetBaptismalDay(DateValue(m_txtBaptismalDay));
    refused |= MdlTbl_NaturalPerson::SetBaptismalPlace(m_txtBaptismalPlace->text());
    refused |= MdlTbl_Person::SetLevel(m_targetLevel + 1);
    refused |= MdlTbl_Person::SetIndex(m_lastIndex + 1);
    if (refused != 0) {
        MdlTbl_Person::CancelUpdate();
        MdlTbl_NaturalPerson::CancelUpdate();
        Unload();
        return;
    }
    MdlTbl_Person::Update();
    MdlTbl_NaturalPerson::Update();
    // The commit comes only after both rows are updated.
    unit.Commit();
    SetExecutedGuid(guid);
    Unload();
}
