#pragma once
// 新規会員の登録: a new member, its PersonTable row and its NaturalPersonTable row under
// one new Guid, placed under the root or a group. The target is the group or root chosen
// first in the parent list; ExecutedGuid is the new member's Guid. The member's Level and
// Index are provisional until the member tree window closes.
// All member functions are to be called from the main thread only.

#include "masterdata/MemberDialogForm.h"

class Fom_MemberAdder : public MemberDialogForm {
    Q_OBJECT
public:
    explicit Fom_MemberAdder(QWidget* i_obOwner = nullptr);
    ~Fom_MemberAdder() override;

protected:
    bool LoadRecord() override;
    void CmdBtn_Ok_Click() override;

private:
    /// The two rows of 登録 in one unit of work; throws what the data layer throws.
    void Register(const QString& i_rstParent);

    int32_t m_targetLevel = 0;
    int32_t m_lastIndex = 0;
};
