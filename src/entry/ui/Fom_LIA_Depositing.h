#pragma once
// The transfer dialog 預金預け入れ: money from a cash-in-hand book into a bank book.
// Everything but the direction is TransferDialogForm's.

#include "entry/ui/TransferDialogForm.h"

class Fom_LIA_Depositing : public TransferDialogForm {
    Q_OBJECT
public:
    explicit Fom_LIA_Depositing(QWidget* i_obOwner = nullptr);
};
