#pragma once
// グループの詳細情報: shows a member group, or the root itself, and writes its changes
// into its PersonTable row. A group stays under the root; the root keeps no parent.
// ExecutedGuid is the target after a write.
// All member functions are to be called from the main thread only.

#include "masterdata/MemberDialogForm.h"

class Fom_MemberGroupModifier : public MemberDialogForm {
    Q_OBJECT
public:
    explicit Fom_MemberGroupModifier(QWidget* i_obOwner = nullptr);
    ~Fom_MemberGroupModifier() override;

protected:
    bool LoadRecord() override;
    void CmdBtn_Ok_Click() override;

private:
    QString m_loadedParent;
};
