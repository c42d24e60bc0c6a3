#pragma once
// 科目の削除: deletes an item or an item group on which no line item is booked. The item
// tree window runs it on the selected node and offers it only for an item or for a group
// without items. The item's budget row stays.

#include "masterdata/DeleterForm.h"

class Fom_ItemDeleter : public DeleterForm {
    Q_OBJECT
public:
    explicit Fom_ItemDeleter(QWidget* i_obOwner = nullptr);

protected:
    bool FindRecord(QString& o_rstName) override;
    QString NamePrefix() const override;
    int32_t CountRelated(const QString& i_rstGuid) const override;
    void DeleteRecord() override;
};
