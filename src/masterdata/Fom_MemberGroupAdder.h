#pragma once
// 新規グループの登録: a new member group under the root, its PersonTable row alone. The
// target must be the root; ExecutedGuid is the new group's Guid.
// All member functions are to be called from the main thread only.

#include "masterdata/MemberDialogForm.h"

class Fom_MemberGroupAdder : public MemberDialogForm {
    Q_OBJECT
public:
    explicit Fom_MemberGroupAdder(QWidget* i_obOwner = nullptr);
    ~Fom_MemberGroupAdder() override;

protected:
    bool LoadRecord() override;
    void CmdBtn_Ok_Click() override;

private:
    int32_t m_targetLevel = 0;
    int32_t m_lastIndex = 0;
};
