#include "reportoutput/ui/PeriodTextKeys.h"

#include "platform/forms/KeyAscii.h"
#include "platform/HalfWidth.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

constexpr int kMaxLength = 10; // "yyyy/mm/dd"

bool IsPeriodCharacter(char16_t i_chCharacter) {
    return (i_chCharacter >= u'0' && i_chCharacter <= u'9') || i_chCharacter == u'/';
}

} // namespace

bool FilterPeriodTextEvent(QLineEdit* i_obText, QEvent* i_obEvent) {
    if (i_obEvent->type() == QEvent::InputMethod) {
        auto* input = static_cast<QInputMethodEvent*>(i_obEvent);
        if (input->commitString().isEmpty()) return false;
        // Each committed character as its key would be: the length counts what is kept.
        QString typed;
        for (const QChar c : input->commitString()) {
            const char16_t folded = HalfWidth::DigitOrSlash(c.unicode());
            if (i_obText->text().size() + typed.size() < kMaxLength && IsPeriodCharacter(folded))
                typed += QChar(folded);
        }
        input->setCommitString(typed, input->replacementStart(), input->replacementLength());
        return false;
    }
    if (i_obEvent->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(i_obEvent);
    // Ctrl+V pastes as Shift+Insert and the context menu do: the text reads what it is given.
    if (key->matches(QKeySequence::Paste)) return false;
    const int code = KeyAscii(key);
    if (code == 0 || code == 8) return false;
    const char16_t folded = HalfWidth::DigitOrSlash(char16_t(code));
    if (i_obText->text().size() < kMaxLength && IsPeriodCharacter(folded)) {
        if (folded == code) return false; // the text types it
        i_obText->insert(QString(QChar(folded)));
        i_obEvent->accept();
        return true;
    }
    i_obEvent->accept();
    return true;
}
