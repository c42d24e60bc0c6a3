/*
 * Gives TransferDialogForm the flag true, and sets this dialog's object name and its title 預金預け入れ.
 */
#include "entry/ui/Fom_LIA_Depositing.h"

Fom_LIA_Depositing::Fom_LIA_Depositing(QWidget* i_obOwner) : TransferDialogForm(true, i_obOwner) {
    setObjectName(QStringLiteral("Fom_LIA_Depositing"));
    setWindowTitle(QStringLiteral("預金預け入れ"));
}
