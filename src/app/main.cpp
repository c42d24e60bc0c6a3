// The program's entry point: the application object, the Japanese font substitutions and
// the toolkit's own texts in Japanese, then start-up, which shows the main window or ends
// with its message. The event loop runs while the main window is open; closing it ends
// the program. The application object holds the last-resort net for failures that escape
// a window (dialogs/KmApplication.h).

#include "app/launch/Mdl_Main_Startup.h"
#include "dialogs/KmApplication.h"
#include "mainwindow/Fom_AccountBook.h"
#include "platform/forms/JapaneseFonts.h"
#include "platform/forms/JapaneseQtTexts.h"

int main(int argc, char** argv) {
    KmApplication app(argc, argv);
    InstallJapaneseFontSubstitutes();
    InstallJapaneseQtTexts();
    if (Mdl_Main::Main() != 0) return 1;
    const int code = QApplication::exec();
    // A window closed just before the loop ended may still wait for its deferred deletion.
    delete Mdl_Main::MainWindow();
    return code;
}
