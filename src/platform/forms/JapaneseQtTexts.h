#pragma once
// The toolkit's own texts (file and print dialogs, the context menus of text boxes, the
// buttons of message boxes) in Japanese, whatever the system's locale: the program speaks
// Japanese throughout. Loads Qt's "qtbase" catalogue for Japanese from Qt's translations
// folder and makes Japanese the default locale, so that dates in file dialogs read Japanese.
// To be called from the main thread, after the application object is made.

#include <QString>

class QDateTime;
class QFileDialog;
class QFileInfo;
class QWidget;

/// Installs the catalogue once per process, and after it the print dialog's texts that the
/// catalogue lacks (JapanesePrintTexts.h); later calls only report. True when the Japanese
/// catalogue is installed (false when Qt's translations are not on the machine).
bool InstallJapaneseQtTexts();

/// Makes the file dialog (Qt's own, not the desktop's) show the sizes, types and dates of
/// its files in Japanese (its file list formats them by the system's locale and names the
/// types in English otherwise), in columns wide enough for them.
void ShowJapaneseFileDetails(QFileDialog* io_obDialog);

/// Gives every file dialog of Qt's own that opens over the window (the print dialog's "…"
/// button opens one for its output file) the details of ShowJapaneseFileDetails, for as
/// long as the window lives.
void ShowJapaneseFileDetailsOver(QWidget* io_obOwner);

/// The texts of the file list's columns: "74.5 KB"; "フォルダー", "CSV ファイル" or
/// "ファイル" (no suffix); "2026/12/14 15:17".
QString JapaneseFileSize(qint64 i_loBytes);
QString JapaneseFileType(const QFileInfo& i_rInfo);
QString JapaneseFileDate(const QDateTime& i_rdtModified);
