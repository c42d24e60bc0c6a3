/*
 * Deletes the ItemTable row named by the target GUID, giving DeleterForm the name, the related
 * count and the delete step. The deletion is committed in a unit, and the GUID is reported before
 * the dialog closes.
 */
#include "masterdata/Fom_ItemDeleter.h"

#include "data/MdlTbl_Item.h"
#include "data/MdlTbl_RelatedCount.h"
#include "data/MdlTbl_Unit.h"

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

int32_t Fom_ItemDeleter::CountRelated(const QString& i_rstGuid) const {
    // An item group with items counts them too: deleted, it would leave them outside the tree.
    return MdlTbl_RelatedCount::OfItem(i_rstGuid);
}

void Fom_ItemDeleter::DeleteRecord() {
    MdlTbl_Unit unit;
    // A refused delete ends without Commit and leaves the dialog open.
    if (MdlTbl_Item::Delete() != 0) return;
    unit.Commit();
    SetExecutedGuid(Target());
    Unload();
}
