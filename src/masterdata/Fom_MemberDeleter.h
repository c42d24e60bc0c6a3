#pragma once
// 会員・グループの削除: deletes a member (its PersonTable and NaturalPersonTable rows) or
// a member group (its PersonTable row) that no line item names as opponent. The member
// tree window runs it on the selected node and offers it only for a member or for a
// group without members.

#include "masterdata/DeleterForm.h"

class Fom_MemberDeleter : public DeleterForm {
    Q_OBJECT
public:
    explicit Fom_MemberDeleter(QWidget* i_obOwner = nullptr);

protected:
    bool FindRecord(QString& o_rstName) override;
    QString NamePrefix() const override;
    int32_t CountRelated(const QString& i_rstGuid) const override;
    void DeleteRecord() override;
};
