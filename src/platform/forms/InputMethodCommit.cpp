#include "platform/forms/InputMethodCommit.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QVariant>

namespace InputMethodCommit {

namespace {

// The box's own property that holds what it held when the composition began: its text, the
// start and length of its selection (-1 and 0 for none) and its cursor.
constexpr const char* kBefore = "km_beforeComposition";

} // namespace

void Watch(QLineEdit* i_obBox, const QInputMethodEvent* i_obEvent) {
    const bool composing = i_obBox->property(kBefore).isValid();
    if (!i_obEvent->preeditString().isEmpty()) {
        if (composing) return;
        i_obBox->setProperty(kBefore,
                             QVariantList{i_obBox->text(), i_obBox->selectionStart(),
                                          int(i_obBox->selectedText().size()), i_obBox->cursorPosition()});
    } else if (composing) {
        i_obBox->setProperty(kBefore, QVariant());
    }
}

void Refuse(QLineEdit* i_obBox) {
    const QVariantList before = i_obBox->property(kBefore).toList();
    if (before.size() != 4) return; // no composition: the box has not changed
    End(i_obBox);
    const QString text = before[0].toString();
    // The composition took the selection away as one undo step of its own: undoing it keeps
    // the box's earlier steps, which setting the text would forget.
    if (i_obBox->text() != text && i_obBox->isUndoAvailable()) i_obBox->undo();
    if (i_obBox->text() != text) i_obBox->setText(text);
    if (const int start = before[1].toInt(); start >= 0)
        i_obBox->setSelection(start, before[2].toInt());
    else
        i_obBox->setCursorPosition(before[3].toInt());
}

void End(QLineEdit* i_obBox) {
    if (!IsComposing(i_obBox)) return;
    i_obBox->setProperty(kBefore, QVariant());
    // An event without composition or commit ends the composition the box shows.
    QInputMethodEvent end;
    QCoreApplication::sendEvent(i_obBox, &end);
}

bool IsComposing(const QLineEdit* i_obBox) {
    return i_obBox->property(kBefore).isValid();
}

} // namespace InputMethodCommit
