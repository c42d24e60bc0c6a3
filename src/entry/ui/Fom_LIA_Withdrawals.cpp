/*
 * TransferDialogForm built with false, named and titled as 預金引き出し.
 */
#include "entry/ui/Fom_LIA_Withdrawals.h"

Fom_LIA_Withdrawals::Fom_LIA_Withdrawals(QWidget* i_obOwner) : TransferDialogForm(false, i_obOwner) {
    setObjectName(QStringLiteral("Fom_LIA_Withdrawals"));
    setWindowTitle(QStringLiteral("預金引き出し"));
}
