#pragma once
// 科目の詳細情報: shows one item and writes its name, code, flags and note list. Whether
// it is an item group stays as it was added. Changing a flag of an item group that holds
// items asks first, then gives the group's items the same five flags, row by row before
// the group's own row, all in one unit of work. ExecutedGuid is the item after a write.
// All member functions are to be called from the main thread only.

#include "masterdata/ItemDialogForm.h"

class Fom_ItemModifier : public ItemDialogForm {
    Q_OBJECT
public:
    explicit Fom_ItemModifier(QWidget* i_obOwner = nullptr);
    ~Fom_ItemModifier() override;

protected:
    bool LoadRecord() override;
    void CmdBtn_Ok_Click() override;

private:
    /// Asks before flags go to the group's items; true when there are none or the user agrees.
    bool ConfirmPush();
    /// The items' flags (when i_blPush) and the item's own row, in one unit of work; throws
    /// what the data layer throws.
    void Write(bool i_blPush);

    std::array<bool, FlagCount> m_loaded{};
};
