#pragma once
// Start-up's step before it opens the database file (Mdl_ImportExport::RecoverDatabaseFile):
// the books that a cut-short replacement, a user or a sync tool left beside a missing database
// file under another name are put back and the user told; where it is not certain which file
// holds them, the user chooses (Fom_RecoveryChoice). A journal left at the database's name is
// set aside before any file takes it, and said. A file another program holds, or a choice of
// none, stops start-up with nothing changed. Called from the main thread, with a QApplication
// made.

#include "platform/Mdl_Misc_Links.h"

#include <QString>

class QWidget;

namespace Mdl_Main {

/// True when start-up goes on (a file is at the database path again, or none is to be put
/// there); false when it stops, with the text to show in o_rstStop. The database path comes
/// resolved as start-up resolved it once. The splash window is hidden while the user chooses.
bool RecoverBooks(const Mdl_Misc::ResolvedPath& i_rDatabase, QWidget* i_obSplash, QString& o_rstStop);

} // namespace Mdl_Main
