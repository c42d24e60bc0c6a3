#include "dialogs/Mdl_FailureMessage.h"

#include "data/Mdl_FailureText.h"
#include "platform/forms/MsgBox.h"

namespace Mdl_FailureMessage {

QString RefusalText(const QString& i_rstLead, const std::exception& i_rException) {
    return i_rstLead + u'\n' + Mdl_FailureText::FailureReason(i_rException);
}

void ShowRefusal(QWidget* i_obOwner, const QString& i_rstLead, const std::exception& i_rException) {
    MsgBox::Warning(i_obOwner, RefusalText(i_rstLead, i_rException));
}

} // namespace Mdl_FailureMessage
