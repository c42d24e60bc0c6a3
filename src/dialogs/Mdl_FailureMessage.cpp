/*
 * Builds and shows the warning a window gives when an action failed: a lead line over a reason
 * that comes from a caught exception, from a given text, or from the refusal a data class last
 * noted.
 */
#include "dialogs/Mdl_FailureMessage.h"

#include "data/Mdl_FailureText.h"
#include "data/Mdl_LastRefusal.h"
#include "platform/forms/MsgBox.h"

namespace Mdl_FailureMessage {

QString RefusalText(const QString& i_rstLead, const std::exception& i_rException) {
    return i_rstLead + u'\n' + Mdl_FailureText::FailureReason(i_rException);
}

void ShowReason(QWidget* i_obOwner, const QString& i_rstLead, const QString& i_rstReason) {
    MsgBox::Warning(i_obOwner, i_rstLead + u'\n' + i_rstReason);
}

void ShowRefusal(QWidget* i_obOwner, const QString& i_rstLead, const std::exception& i_rException) {
    MsgBox::Warning(i_obOwner, RefusalText(i_rstLead, i_rException));
}

void ShowLastRefusal(QWidget* i_obOwner, const QString& i_rstLead) {
    // Take empties the noted refusal, so a second call shows the lead alone. A noted exception
    // that is no std::exception also falls through to the lead alone.
    if (const std::exception_ptr refusal = Mdl_LastRefusal::Take()) {
        try {
            std::rethrow_exception(refusal);
        } catch (const std::exception& e) {
            ShowRefusal(i_obOwner, i_rstLead, e);
            return;
        } catch (...) {
        }
    }
    MsgBox::Warning(i_obOwner, i_rstLead);
}

} // namespace Mdl_FailureMessage
