#pragma once
// The one QApplication of a widget test program, made on first use and kept until the
// program ends. Widget tests call EnsureWidgetApp() (in SetUp or SetUpTestSuite) rather
// than making an application of their own, so that the tests of several files share one
// program without a second application object. The toolkit's own texts are Japanese, as
// in the program.

#include "platform/forms/JapaneseQtTexts.h"

#include <QApplication>

inline QApplication* EnsureWidgetApp() {
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return existing;
    static int argc = 1;
    static char name[] = "km-test";
    static char* argv[] = {name, nullptr};
    auto* app = new QApplication(argc, argv);
    InstallJapaneseQtTexts();
    return app;
}
