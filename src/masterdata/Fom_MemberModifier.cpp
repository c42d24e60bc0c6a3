/*
 * Edits a member across its PersonTable and NaturalPersonTable rows. LoadRecord needs both tables
 * open and both rows found. It builds the parent list, or hides it for a row without a parent,
 * then fills the person columns, mail, baptismal day and place. CmdBtn_Ok_Click checks the input
 * and runs Write inside Attempt, and closes when Attempt reports success.
 */
#include "masterdata/Fom_MemberModifier.h"

#include "data/Mdl_Guid.h"
#include "data/MdlTbl_NaturalPerson.h"
#include "data/MdlTbl_Person.h"
#include "data/MdlTbl_Unit.h"
#include "dialogs/Mdl_FailureMessage.h"

#include <QLineEdit>

Fom_MemberModifier::Fom_MemberModifier(QWidget* i_obOwner) : MemberDialogForm(i_obOwner, true, false) {
    setObjectName(QStringLiteral("Fom_MemberModifier"));
    setWindowTitle(QStringLiteral("会員の詳細情報"));
}

Fom_MemberModifier::~Fom_MemberModifier() = default;

bool Fom_MemberModifier::LoadRecord() {
    if (!MdlTbl_Person::IsOpen() || !MdlTbl_NaturalPerson::IsOpen()) return false;
    const QString criterion = QStringLiteral("Guid = ") + TargetGuid();
    if (MdlTbl_Person::Search(criterion) != 0) {
        MdlTbl_Person::MoveFirst();
        return false;
    }
    // Both rows must exist; a member missing its natural-person row does not open.
    if (MdlTbl_NaturalPerson::Search(criterion) != 0) {
        MdlTbl_NaturalPerson::MoveFirst();
        return false;
    }
    if (MdlTbl_Person::InqParentGuid(m_loadedParent) != 0) return false;
    if (!Mdl_Guid::IsZeroGuid(Value(m_loadedParent))) {
        if (!BuildParentList(2, QString(), m_loadedParent)) return false;
        // The parent list moves the person table, so the member's row is searched again before it
        // is shown and written.
        if (MdlTbl_Person::Search(criterion) != 0) return false;
    } else {
        HideParentList();
    }
    if (!ShowPersonColumns()) return false;
    QString mail, place;
    Value baptismalDay{QString()}; // a missing date reads as ""
    if (MdlTbl_NaturalPerson::InqMail(mail) != 0 ||
        MdlTbl_NaturalPerson::InqBaptismalDay(baptismalDay) != 0 ||
        MdlTbl_NaturalPerson::InqBaptismalPlace(place) != 0)
        return false;
    m_txtMail->setText(mail);
    // DateText turns the stored day, possibly the empty value, into the box's text.
    m_txtBaptismalDay->setText(DateText(baptismalDay));
    m_txtBaptismalPlace->setText(place);
    return true;
}

void Fom_MemberModifier::CmdBtn_Ok_Click() {
    if (CheckInput() != 0) return;
    const QString parent = ChosenParent();
    if (parent.isEmpty()) return;
    // A refused write (another program holding the file, or having changed the member
    // meanwhile) leaves the dialog open with the user's input, both rows as they were.
    if (Attempt(Mdl_FailureMessage::kNotSaved, [&] { Write(parent); })) Unload();
}

void Fom_MemberModifier::Write(const QString& i_rstParent) {
    // Both rows, and the tree's numbers after a move, change together or not at all.
    MdlTbl_Unit unit;
    // All five setters run before one check. Any refusal cancels both rows and returns without a
    // Guid.
    int refused = 0;
    refused |= MdlTbl_Person::SetParentGuid(i_rstParent);
    refused |= SetPersonColumns();
    refused |= MdlTbl_NaturalPerson::SetMail(m_txtMail->text());
    refused |= MdlTbl_NaturalPerson::SetBaptismalDay(DateValue(m_txtBaptismalDay));
    refused |= MdlTbl_NaturalPerson::SetBaptismalPlace(m_txtBaptismalPlace->text());
    if (refused != 0) {
        MdlTbl_Person::CancelUpdate();
        MdlTbl_NaturalPerson::CancelUpdate();
        return;
    }
    MdlTbl_Person::Update();
    MdlTbl_NaturalPerson::Update();
    // Example: moving a member from one group to another runs the pass before the commit. Saving
    // without a move does not.
    if (i_rstParent != m_loadedParent) MdlTbl_Person::BuildTreeInfo();
    unit.Commit();
    SetExecutedGuid(TargetGuid());
}
