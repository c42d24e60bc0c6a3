#include "masterdata/Fom_AccountDeleter.h"

#include "data/Mdl_Guid.h"
#include "data/MdlTbl_Account.h"
#include "data/MdlTbl_RelatedCount.h"
#include "data/MdlTbl_Unit.h"

Fom_AccountDeleter::Fom_AccountDeleter(QWidget* i_obOwner) : DeleterForm(i_obOwner) {
    setObjectName(QStringLiteral("Fom_AccountDeleter"));
    setWindowTitle(QStringLiteral("出納帳の削除"));
}

bool Fom_AccountDeleter::FindRecord(QString& o_rstName) {
    if (!MdlTbl_Account::IsOpen()) return false;
    // The main window keeps the module on the active cash book, whose Guid it passes. The
    // line items are counted for the target and the current row is deleted: they must be
    // the same cash book, or one with line items could go.
    QString current;
    if (MdlTbl_Account::InqGuid(current) != 0 || current != Target()) return false;
    return MdlTbl_Account::InqName(o_rstName) == 0;
}

QString Fom_AccountDeleter::NamePrefix() const {
    return QStringLiteral("口座名： ");
}

int32_t Fom_AccountDeleter::CountRelated(const QString& i_rstGuid) const {
    return MdlTbl_RelatedCount::OfAccount(i_rstGuid);
}

void Fom_AccountDeleter::DeleteRecord() {
    MdlTbl_Unit unit;
    if (MdlTbl_Account::Delete() == 0) {
        unit.Commit();
        SetExecutedGuid(Target());
    } else {
        MdlTbl_Account::CancelUpdate();
        SetExecutedGuid(Mdl_Guid::ZeroGuid());
    }
    Unload();
}
