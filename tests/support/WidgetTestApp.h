#pragma once
// The one QApplication of a widget test program, made on first use and kept until the
// program ends. Widget tests call EnsureWidgetApp() (in SetUp or SetUpTestSuite) rather
// than making an application of their own, so that the tests of several files share one
// program without a second application object. The toolkit's own texts are Japanese, as
// in the program.
//
// It is the program's own application object, with the last-resort net in its event
// dispatch. A failure that reaches the net fails the running test (no box is shown), unless
// the test holds an ExpectNetCatch: then the net's box is shown as in the program, which the
// test answers through MsgBox::SetResponder.

#include "dialogs/KmApplication.h"
#include "platform/forms/JapaneseQtTexts.h"

#include <gtest/gtest.h>

namespace widget_test_detail {
inline int& expectedDepth() {
    static int depth = 0;
    return depth;
}
} // namespace widget_test_detail

inline QApplication* EnsureWidgetApp() {
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return existing;
    static int argc = 1;
    static char name[] = "km-test";
    static char* argv[] = {name, nullptr};
    KmApplication::SetWatcher([](const QString& text) {
        if (widget_test_detail::expectedDepth() > 0) return false;
        ADD_FAILURE() << "the application's last-resort net caught a failure: " << text.toStdString();
        return true;
    });
    auto* app = new KmApplication(argc, argv);
    InstallJapaneseQtTexts();
    return app;
}

/// While it lives, a failure reaching the net is what the test expects; caught() counts them.
class ExpectNetCatch {
public:
    ExpectNetCatch() : m_start(KmApplication::CaughtCount()) { ++widget_test_detail::expectedDepth(); }
    ~ExpectNetCatch() { --widget_test_detail::expectedDepth(); }
    ExpectNetCatch(const ExpectNetCatch&) = delete;
    ExpectNetCatch& operator=(const ExpectNetCatch&) = delete;
    int caught() const { return KmApplication::CaughtCount() - m_start; }

private:
    int m_start;
};
