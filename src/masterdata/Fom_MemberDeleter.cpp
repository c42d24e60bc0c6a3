#include "masterdata/Fom_MemberDeleter.h"

#include "data/MdlTbl_NaturalPerson.h"
#include "data/MdlTbl_Person.h"
#include "data/MdlTbl_RelatedCount.h"
#include "data/MdlTbl_Unit.h"

Fom_MemberDeleter::Fom_MemberDeleter(QWidget* i_obOwner) : DeleterForm(i_obOwner) {
    setObjectName(QStringLiteral("Fom_MemberDeleter"));
    setWindowTitle(QStringLiteral("会員・グループの削除"));
}

bool Fom_MemberDeleter::FindRecord(QString& o_rstName) {
    const QString criterion = QStringLiteral("Guid = ") + Target();
    if (MdlTbl_Person::Search(criterion) != 0) {
        MdlTbl_Person::MoveFirst();
        return false;
    }
    bool natural = false;
    if (MdlTbl_Person::InqNaturalFlag(natural) != 0) return false;
    if (MdlTbl_Person::InqName(o_rstName) != 0) return false;
    if (!natural) return true;
    if (!MdlTbl_NaturalPerson::IsOpen()) return false;
    if (MdlTbl_NaturalPerson::Search(criterion) != 0) {
        MdlTbl_NaturalPerson::MoveFirst();
        return false;
    }
    return true;
}

QString Fom_MemberDeleter::NamePrefix() const {
    return QStringLiteral("会員・グループ名： ");
}

int32_t Fom_MemberDeleter::CountRelated(const QString& i_rstGuid) const {
    // A group with members counts them too: deleted, it would leave them outside the tree.
    return MdlTbl_RelatedCount::OfPerson(i_rstGuid);
}

void Fom_MemberDeleter::DeleteRecord() {
    bool natural = false;
    if (MdlTbl_Person::InqNaturalFlag(natural) != 0) return;

    // A member's two rows go together or not at all; a refusal leaves both, in the file
    // and in memory, and the dialog open.
    MdlTbl_Unit unit;
    if (MdlTbl_Person::Delete() != 0) return;
    if (natural && MdlTbl_NaturalPerson::Delete() != 0) return;
    unit.Commit();
    SetExecutedGuid(Target());
    Unload();
}
