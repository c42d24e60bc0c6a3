#include "platform/forms/ImeMode.h"

#include <QVariant>
#include <QWidget>

namespace {
const char* const kProperty = "kmImeMode";
} // namespace

void SetImeMode(QWidget* i_obWidget, ImeMode i_enMode) {
    if (!i_obWidget) return;
    // Qt 6.4 has no hint for a kana mode; the mode is kept on the box for the input
    // method to read, and only Disable changes what the box does.
    i_obWidget->setAttribute(Qt::WA_InputMethodEnabled, i_enMode != ImeMode::Disable);
    i_obWidget->setProperty(kProperty, static_cast<int>(i_enMode));
}

ImeMode InqImeMode(const QWidget* i_obWidget) {
    if (!i_obWidget) return ImeMode::NoControl;
    if (!i_obWidget->testAttribute(Qt::WA_InputMethodEnabled)) return ImeMode::Disable;
    const QVariant stored = i_obWidget->property(kProperty);
    const ImeMode mode = stored.isValid() ? static_cast<ImeMode>(stored.toInt()) : ImeMode::NoControl;
    return mode == ImeMode::Disable ? ImeMode::NoControl : mode;
}
