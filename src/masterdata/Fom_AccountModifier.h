#pragma once
// 出納帳登録情報の変更: changes the name, kind, opening balance and note of the target
// cash book; its Guid and start date stay. The amount box always shows a plain number
// ("0" when emptied). ExecutedGuid gives the target after 更新, else the zero GUID.

#include "masterdata/AccountDialogForm.h"

class Fom_AccountModifier : public AccountDialogForm {
    Q_OBJECT
public:
    explicit Fom_AccountModifier(QWidget* i_obOwner = nullptr);

    /// The number that the text's leading sign and digits spell, as plain decimal text:
    /// "" and "-" give "0", "007" gives "7", "-0" gives "0".
    static QString NumericText(const QString& i_rstText);

protected:
    bool Load() override;
    void Form_Activate() override;

private:
    void TxtBox_Money_Change();
    void CmdBtn_Ok_Click();

    QString m_moneyShown;         ///< the amount box's text as last seen
    bool m_moneyStepping = false; ///< an undo or redo step of the box's own is under way
};
