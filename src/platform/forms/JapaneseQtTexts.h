#pragma once
// The toolkit's own texts (file and print dialogs, the context menus of text boxes, the
// buttons of message boxes) in Japanese, whatever the system's locale: the program speaks
// Japanese throughout. Loads Qt's "qtbase" catalogue for Japanese from Qt's translations
// folder and makes Japanese the default locale, so that dates in file dialogs read Japanese.
// To be called from the main thread, after the application object is made.

class QFileDialog;

/// Installs the catalogue once per process; later calls only report. True when the
/// Japanese catalogue is installed (false when Qt's translations are not on the machine).
bool InstallJapaneseQtTexts();

/// Makes the file dialog (Qt's own, not the desktop's) show the sizes and dates of its
/// files in Japanese: its file list formats them by the system's locale otherwise.
void ShowJapaneseFileDetails(QFileDialog* io_obDialog);
