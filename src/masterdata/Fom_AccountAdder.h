#pragma once
// 出納帳の新規作成: adds a cash book with a name, an opening balance, its kind (預金
// unless the user chooses 現金) and a note. Its start date is the one all cash books
// share, read from the cash book module's current row. ExecutedGuid gives the new cash
// book's Guid after 登録, else the zero GUID. The dialog takes no target.

#include "masterdata/AccountDialogForm.h"

class Fom_AccountAdder : public AccountDialogForm {
    Q_OBJECT
public:
    explicit Fom_AccountAdder(QWidget* i_obOwner = nullptr);

protected:
    bool Load() override;
    void Form_Activate() override;

private:
    void CmdBtn_Ok_Click();
};
