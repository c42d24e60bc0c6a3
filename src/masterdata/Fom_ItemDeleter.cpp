#include "masterdata/Fom_ItemDeleter.h"

#include "data/MdlTbl_Item.h"

Fom_ItemDeleter::Fom_ItemDeleter(QWidget* i_obOwner) : DeleterForm(i_obOwner, 2340) {
    setObjectName(QStringLiteral("Fom_ItemDeleter"));
    setWindowTitle(QStringLiteral("科目の削除"));
}

bool Fom_ItemDeleter::FindRecord(QString& o_rstName) {
    if (!MdlTbl_Item::IsOpen()) return false;
    if (MdlTbl_Item::Search(QStringLiteral("Guid = ") + Target()) != 0) {
        MdlTbl_Item::MoveFirst();
        return false;
    }
    return MdlTbl_Item::InqName(o_rstName) == 0;
}

QString Fom_ItemDeleter::NamePrefix() const {
    return QStringLiteral("科目名： ");
}

ado::Query Fom_ItemDeleter::CountQuery(const QString& i_rstGuid) const {
    return ado::Query(
        QStringLiteral("SELECT COUNT(\"ItemGuid\") FROM \"LineItemTable\" WHERE \"ItemGuid\" = ?"),
        {Value(i_rstGuid)});
}

void Fom_ItemDeleter::DeleteRecord() {
    if (MdlTbl_Item::Delete() != 0) return;
    SetExecutedGuid(Target());
    Unload();
}
