#pragma once
// The application's help file: the manual that the help menu opens with the desktop's
// opener. Start-up sets it when it finds the manual beside the program; empty otherwise.
// All functions are to be called from the main thread only.

#include <QString>

namespace Forms {

/// The full path of the help file, or "" when the program has none.
QString HelpFile();
void SetHelpFile(const QString& i_rstPath);

/// The caption and text the user reads when no program of the desktop took the help file:
/// that the manual could not be opened, and where it lies, so that it can be opened by hand.
QString HelpFileNotOpenedTitle();
QString HelpFileNotOpenedText(const QString& i_rstPath);

} // namespace Forms
