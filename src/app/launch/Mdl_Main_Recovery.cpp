/*
 * Runs start-up's recovery step and turns its result into start-up's answer. A stop hands its
 * message back to the caller with nothing shown. The user's choice of file is asked with the
 * splash hidden, and the splash is shown again afterwards only if it was visible before.
 */
#include "app/launch/Mdl_Main_Recovery.h"

#include "app/launch/Fom_RecoveryChoice.h"
#include "interchange/Mdl_ImportExport_Recovery.h"
#include "platform/forms/MsgBox.h"

#include <QWidget>

namespace Mdl_Main {

bool RecoverBooks(const Mdl_Misc::ResolvedPath& i_rDatabase, QWidget* i_obSplash, QString& o_rstStop) {
    const Mdl_ImportExport::Recovery recovery = Mdl_ImportExport::RecoverDatabaseFile(
        i_rDatabase, [i_obSplash](const QString& i_rstLead, const auto& i_rstCandidates) {
            // The splash window must not cover the question.
            const bool splashShown = i_obSplash && i_obSplash->isVisible();
            if (splashShown) i_obSplash->hide();
            const int chosen = Fom_RecoveryChoice::Ask(i_rstLead, i_rstCandidates);
            if (splashShown) i_obSplash->show();
            return chosen;
        });
    if (recovery.Stop) {
        o_rstStop = recovery.Message;
        return false;
    }
    // A completed recovery that has something to tell is shown here, and start-up goes on.
    if (!recovery.Message.isEmpty()) MsgBox::Notice(nullptr, recovery.Message);
    return true;
}

} // namespace Mdl_Main
