/*
 * Edits a member group, or the root, in its PersonTable row. A row with a parent gets the parent
 * list; the root, whose parent is the zero Guid, hides it. CmdBtn_Ok_Click writes the parent and
 * the person columns to the loaded row inside one unit. It runs the tree pass only when the parent
 * changed.
 */
#include "masterdata/Fom_MemberGroupModifier.h"

#include "data/Mdl_Guid.h"
#include "data/MdlTbl_Person.h"
#include "data/MdlTbl_Unit.h"
#include "dialogs/Mdl_FailureMessage.h"

Fom_MemberGroupModifier::Fom_MemberGroupModifier(QWidget* i_obOwner)
    : MemberDialogForm(i_obOwner, false, false) {
    setObjectName(QStringLiteral("Fom_MemberGroupModifier"));
    setWindowTitle(QStringLiteral("グループの詳細情報"));
}

Fom_MemberGroupModifier::~Fom_MemberGroupModifier() = default;

bool Fom_MemberGroupModifier::LoadRecord() {
    const QString criterion = QStringLiteral("Guid = ") + TargetGuid();
    if (MdlTbl_Person::Search(criterion) != 0) {
        MdlTbl_Person::MoveFirst();
        return false;
    }
    if (MdlTbl_Person::InqParentGuid(m_loadedParent) != 0) return false;
    if (!Mdl_Guid::IsZeroGuid(Value(m_loadedParent))) {
        if (!BuildParentList(1, TargetGuid(), m_loadedParent)) return false;
        // Building the parent list moves the person table, so the group's row is searched again
        // before its columns are shown and later written.
        if (MdlTbl_Person::Search(criterion) != 0) return false;
    } else {
        HideParentList();
    }
    return ShowPersonColumns();
}

void Fom_MemberGroupModifier::CmdBtn_Ok_Click() {
    if (CheckInput() != 0) return;
    const QString parent = ChosenParent();
    if (parent.isEmpty()) return;
    // A refused write leaves the dialog open with the user's input, the group as it was.
    const bool written = Attempt(Mdl_FailureMessage::kNotSaved, [&] {
        MdlTbl_Unit unit;
        int refused = 0;
        refused |= MdlTbl_Person::SetParentGuid(parent);
        refused |= SetPersonColumns();
        if (refused != 0) {
            MdlTbl_Person::CancelUpdate();
            return;
        }
        MdlTbl_Person::Update();
        // The pass runs inside the unit before the commit, only after a move. A plain rename
        // leaves every Index and Level as they are.
        if (parent != m_loadedParent) MdlTbl_Person::BuildTreeInfo();
        unit.Commit();
        SetExecutedGuid(TargetGuid());
    });
    if (written) Unload();
}
