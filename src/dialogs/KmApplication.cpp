#include "dialogs/KmApplication.h"

#include "data/Mdl_FailureText.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/RedoKey.h"

#include <QScopedValueRollback>

#include <utility>

namespace {

const QString kNotDone =
    QStringLiteral("操作を完了できませんでした。この操作による変更は保存されていません。");

int g_caught = 0;
bool g_showing = false;

KmApplication::Watcher& watcher() {
    static KmApplication::Watcher w;
    return w;
}

} // namespace

KmApplication::KmApplication(int& io_rArgc, char** io_pArgv) : QApplication(io_rArgc, io_pArgv) {
    InstallRedoKey(this);
}

bool KmApplication::notify(QObject* i_obReceiver, QEvent* i_obEvent) {
    try {
        return QApplication::notify(i_obReceiver, i_obEvent);
    } catch (const std::exception& e) {
        report(&e);
    } catch (...) {
        report(nullptr);
    }
    return false;
}

int KmApplication::CaughtCount() {
    return g_caught;
}

QString KmApplication::NetText(const std::exception* i_pException) {
    return kNotDone + u'\n' +
           (i_pException ? Mdl_FailureText::FailureReason(*i_pException)
                         : Mdl_FailureText::UnknownFailureReason());
}

void KmApplication::SetWatcher(Watcher i_obWatcher) {
    watcher() = std::move(i_obWatcher);
}

void KmApplication::report(const std::exception* i_pException) {
    ++g_caught;
    // One box at a time: a failure repeated while the user reads the first (a timer that
    // fails at every tick) is counted, not stacked.
    if (g_showing) return;
    const QString text = NetText(i_pException);
    if (watcher() && watcher()(text)) return;
    const QScopedValueRollback showing(g_showing, true);
    try {
        MsgBox::Warning(nullptr, text);
    } catch (...) {
        // Nothing more can be said; the loop goes on.
    }
}
