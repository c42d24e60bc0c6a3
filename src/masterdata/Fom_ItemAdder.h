#pragma once
// 新規科目の登録: a new item or item group under the root, or a bookable item under an
// item group, which then takes the group's flags. The target is the parent; ExecutedGuid
// is the new item's Guid, and the item table stays on the new row after a write.
// All member functions are to be called from the main thread only.

#include "masterdata/ItemDialogForm.h"

class Fom_ItemAdder : public ItemDialogForm {
    Q_OBJECT
public:
    explicit Fom_ItemAdder(QWidget* i_obOwner = nullptr);
    ~Fom_ItemAdder() override;

protected:
    bool LoadRecord() override;
    void CmdBtn_Ok_Click() override;

private:
    /// Fills the row AddNew started; 0, or 2 when a setter refused its value.
    int WriteNewRow(const QString& i_rstGuid);

    int32_t m_parentLevel = 0;
};
