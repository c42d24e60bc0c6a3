#pragma once
// 会員の詳細情報: shows one member and writes its changes into its PersonTable and
// NaturalPersonTable rows, including a move to another group, after which the tree pass
// runs at once. The target is the member; ExecutedGuid is the target after a write.
// All member functions are to be called from the main thread only.

#include "masterdata/MemberDialogForm.h"

class Fom_MemberModifier : public MemberDialogForm {
    Q_OBJECT
public:
    explicit Fom_MemberModifier(QWidget* i_obOwner = nullptr);
    ~Fom_MemberModifier() override;

protected:
    bool LoadRecord() override;
    void CmdBtn_Ok_Click() override;

private:
    /// The two rows of 更新 in one unit of work; throws what the data layer throws.
    void Write(const QString& i_rstParent);

    QString m_loadedParent;
};
