#pragma once
// The application's help file: the manual that the help menu opens with the desktop's
// opener. Start-up sets it when it finds the manual beside the program; empty otherwise.
// All functions are to be called from the main thread only.

#include <QString>

namespace Forms {

/// The full path of the help file, or "" when the program has none.
QString HelpFile();
void SetHelpFile(const QString& i_rstPath);

} // namespace Forms
