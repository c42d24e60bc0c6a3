/*
 * Reads key presses the way text-box handlers need them: a character code, whether the key is a
 * standard editing shortcut that types nothing, and the text the press types. Each function
 * answers 0, false or empty for a null event.
 */
#include "platform/forms/KeyAscii.h"

#include <QKeyEvent>

int KeyAscii(const QKeyEvent* i_obEvent) {
    if (!i_obEvent) return 0;
    const int key = i_obEvent->key();
    switch (key) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 0;
    case Qt::Key_Backspace:
        return 8;
    default:
        break;
    }
    const Qt::KeyboardModifiers mods = i_obEvent->modifiers();
    // Ctrl+letter gives its control code, e.g. Ctrl+V: Key_V - Key_A + 1 = 22; with Alt also held,
    // the press falls through to the event's text.
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        return key - Qt::Key_A + 1;
    const QString text = i_obEvent->text();
    return text.isEmpty() ? 0 : text.at(0).unicode();
}

bool IsEditingShortcut(const QKeyEvent* i_obEvent) {
    if (!i_obEvent) return false;
    for (const QKeySequence::StandardKey key :
         {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Undo, QKeySequence::Redo,
          QKeySequence::SelectAll, QKeySequence::Deselect})
        if (i_obEvent->matches(key)) return true;
    return false;
}

QString TypedText(const QKeyEvent* i_obEvent) {
    if (!i_obEvent) return QString();
    const Qt::KeyboardModifiers mods =
        i_obEvent->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    if (mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier)) return QString();
    const QString text = i_obEvent->text();
    if (text.isEmpty()) return QString();
    const QChar first = text.at(0);
    if (first.isPrint() || first.isHighSurrogate() || first.category() == QChar::Other_PrivateUse ||
        first.category() == QChar::Other_Format)
        return text;
    return QString();
}
