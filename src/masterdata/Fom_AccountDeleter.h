#pragma once
// 出納帳の削除: deletes the active cash book, the current row of the cash book module,
// when no line item is on it and none names it as opponent (the other half of a
// transfer). The main window runs it with the active cash book's Guid; after a deletion
// the module's cursor stays on the deleted row's place, without a current row.

#include "masterdata/DeleterForm.h"

class Fom_AccountDeleter : public DeleterForm {
    Q_OBJECT
public:
    explicit Fom_AccountDeleter(QWidget* i_obOwner = nullptr);

protected:
    bool FindRecord(QString& o_rstName) override;
    QString NamePrefix() const override;
    int32_t CountRelated(const QString& i_rstGuid) const override;
    void DeleteRecord() override;
};
