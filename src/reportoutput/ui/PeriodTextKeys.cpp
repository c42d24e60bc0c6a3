#include "reportoutput/ui/PeriodTextKeys.h"

#include "startup/ui/KeyAscii.h"

#include <QKeyEvent>
#include <QLineEdit>

bool RefusePeriodTextKey(const QLineEdit* i_obText, QEvent* i_obEvent) {
    if (i_obEvent->type() != QEvent::KeyPress) return false;
    const int code = KeyAscii(static_cast<QKeyEvent*>(i_obEvent));
    if (code == 0 || code == 8) return false;
    const bool allowed = i_obText->text().size() < 10 && ((code >= '0' && code <= '9') || code == '/');
    if (allowed) return false;
    i_obEvent->accept();
    return true;
}
