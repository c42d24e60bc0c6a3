#include "masterdata/Fom_MemberGroupAdder.h"

#include "data/Mdl_Guid.h"
#include "data/MdlTbl_Person.h"

#include <QLineEdit>

Fom_MemberGroupAdder::Fom_MemberGroupAdder(QWidget* i_obOwner) : MemberDialogForm(i_obOwner, false, true) {
    setObjectName(QStringLiteral("Fom_MemberGroupAdder"));
    setWindowTitle(QStringLiteral("新規グループの登録"));
}

Fom_MemberGroupAdder::~Fom_MemberGroupAdder() = default;

bool Fom_MemberGroupAdder::LoadRecord() {
    if (!MdlTbl_Person::IsOpen() || Mdl_Guid::IsZeroGuid(Value(TargetGuid()))) return false;
    MdlTbl_Person::MoveLast();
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
    const QString guid = Mdl_Guid::NewGuid();
    if (MdlTbl_Person::AddNew() != 0) return;
    int refused = 0;
    refused |= MdlTbl_Person::SetGuid(guid);
    refused |= MdlTbl_Person::SetParentGuid(parent);
    refused |= SetPersonColumns();
    refused |= MdlTbl_Person::SetNaturalFlag(false);
    refused |= MdlTbl_Person::SetLevel(m_targetLevel + 1);
    refused |= MdlTbl_Person::SetIndex(m_lastIndex + 1);
    if (refused != 0) {
        MdlTbl_Person::CancelUpdate();
    } else {
        MdlTbl_Person::Update();
        SetExecutedGuid(guid);
    }
    Unload();
}
