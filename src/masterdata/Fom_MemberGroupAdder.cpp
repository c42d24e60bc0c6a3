/*
 * Adds a member group: one PersonTable row under the root, with NaturalFlag false. LoadRecord
 * refuses a zero target and reads the last row's Index. It also requires the target row to be at
 * Level 0 before it clears the name boxes and builds the parent list. CmdBtn_Ok_Click writes the
 * row inside Attempt with Level target plus one, that is 1, and Index one past the last.
 */
#include "masterdata/Fom_MemberGroupAdder.h"

#include "data/Mdl_Guid.h"
#include "data/MdlTbl_Person.h"
#include "data/MdlTbl_Unit.h"
#include "dialogs/Mdl_FailureMessage.h"

#include <QLineEdit>

Fom_MemberGroupAdder::Fom_MemberGroupAdder(QWidget* i_obOwner) : MemberDialogForm(i_obOwner, false, true) {
    setObjectName(QStringLiteral("Fom_MemberGroupAdder"));
    setWindowTitle(QStringLiteral("新規グループの登録"));
}

Fom_MemberGroupAdder::~Fom_MemberGroupAdder() = default;

bool Fom_MemberGroupAdder::LoadRecord() {
    if (!MdlTbl_Person::IsOpen() || Mdl_Guid::IsZeroGuid(Value(TargetGuid()))) return false;
    MdlTbl_Person::MoveLast();
    // Example: a last Index of 41 gives the new group an Index of 42.
    if (MdlTbl_Person::InqIndex(m_lastIndex) != 0) return false;
    if (MdlTbl_Person::Search(QStringLiteral("Guid = ") + TargetGuid()) != 0) {
        MdlTbl_Person::MoveFirst();
        return false;
    }
    // Groups stand only directly under the root.
    if (MdlTbl_Person::InqLevel(m_targetLevel) != 0 || m_targetLevel != 0) return false;
    m_txtName->clear();
    m_txtPronunciation->clear();
    return BuildParentList(1, QString(), TargetGuid());
}

void Fom_MemberGroupAdder::CmdBtn_Ok_Click() {
    if (CheckInput() != 0) return;
    const QString parent = ChosenParent();
    if (parent.isEmpty()) return;
    // A refused write leaves the dialog open with the user's input, and nothing pending.
    bool started = false;
    const bool written = Attempt(Mdl_FailureMessage::kNotSaved, [&] {
        const QString guid = Mdl_Guid::NewGuid();
        MdlTbl_Unit unit;
        if (MdlTbl_Person::AddNew() != 0) return;
        started = true;
        // All setters run, and any refusal cancels the new row; no Guid is set.
        int refused = 0;
        refused |= MdlTbl_Person::SetGuid(guid);
        refused |= MdlTbl_Person::SetParentGuid(parent);
        refused |= SetPersonColumns();
        refused |= MdlTbl_Person::SetNaturalFlag(false);
        refused |= MdlTbl_Person::SetLevel(m_targetLevel + 1);
        refused |= MdlTbl_Person::SetIndex(m_lastIndex + 1);
        if (refused != 0) {
            MdlTbl_Person::CancelUpdate();
            return;
        }
        MdlTbl_Person::Update();
        unit.Commit();
        SetExecutedGuid(guid);
    });
    // A new row that could not be started leaves the dialog open; a refused value closes it.
    if (written && started) Unload();
}
