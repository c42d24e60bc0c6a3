#pragma once
// The transfer dialog 預金引き出し: money from a bank book into a cash-in-hand book.
// Everything but the direction is TransferDialogForm's.

#include "entry/ui/TransferDialogForm.h"

class Fom_LIA_Withdrawals : public TransferDialogForm {
    Q_OBJECT
public:
    explicit Fom_LIA_Withdrawals(QWidget* i_obOwner = nullptr);
};
