#include "masterdata/Fom_MemberDeleter.h"

#include "data/MdlTbl_NaturalPerson.h"
#include "data/MdlTbl_Person.h"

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

ado::Query Fom_MemberDeleter::CountQuery(const QString& i_rstGuid) const {
    return ado::Query(
        QStringLiteral("SELECT COUNT(\"OpponentGuid\") FROM \"LineItemTable\" WHERE \"OpponentGuid\" = ?"),
        {Value(i_rstGuid)});
}

void Fom_MemberDeleter::DeleteRecord() {
    bool natural = false;
    if (MdlTbl_Person::InqNaturalFlag(natural) != 0) return;

    // The member's details go only with the member: when its PersonTable row stays, so
    // does its NaturalPersonTable row.
    const bool personDeleted = MdlTbl_Person::Delete() == 0;
    const bool naturalDeleted = !natural || (personDeleted && MdlTbl_NaturalPerson::Delete() == 0);
    if (!personDeleted || !naturalDeleted) {
        MdlTbl_Person::CancelUpdate();
        if (natural) MdlTbl_NaturalPerson::CancelUpdate();
        return;
    }
    if (MdlTbl_Person::Update() != 0) return;
    if (natural && MdlTbl_NaturalPerson::Update() != 0) return;
    SetExecutedGuid(Target());
    Unload();
}
