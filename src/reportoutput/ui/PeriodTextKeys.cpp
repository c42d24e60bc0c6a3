#include "reportoutput/ui/PeriodTextKeys.h"

#include "platform/DateTime.h"
#include "platform/forms/KeyAscii.h"
#include "platform/HalfWidth.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>

namespace {

constexpr int kMaxLength = 10; // "yyyy/mm/dd"

bool IsPeriodCharacter(char16_t i_chCharacter) {
    return (i_chCharacter >= u'0' && i_chCharacter <= u'9') || i_chCharacter == u'/';
}

// The characters of i_rstText the rule types, half-width, as many as fit beside what the text
// keeps (typing replaces the selection); o_blDropped tells whether any other character was met.
QString PeriodCharactersThatFit(const QLineEdit* i_obText, const QString& i_rstText, bool& o_blDropped) {
    const qsizetype kept = i_obText->text().size() - i_obText->selectedText().size();
    QString typed;
    o_blDropped = false;
    for (const QChar c : i_rstText) {
        const char16_t folded = HalfWidth::DigitOrSlash(c.unicode());
        if (!IsPeriodCharacter(folded))
            o_blDropped = true;
        else if (kept + typed.size() < kMaxLength)
            typed += QChar(folded);
    }
    return typed;
}

// Shows the note under the text.
void TellPeriodTextForm(QLineEdit* i_obText) {
    QToolTip::showText(i_obText->mapToGlobal(QPoint(0, i_obText->height())), PeriodTextFormNote(), i_obText);
}

} // namespace

bool FilterPeriodTextEvent(QLineEdit* i_obText, QEvent* i_obEvent) {
    if (i_obEvent->type() == QEvent::InputMethod) {
        auto* input = static_cast<QInputMethodEvent*>(i_obEvent);
        const QString commit = input->commitString();
        if (commit.isEmpty()) return false;
        bool dropped = false;
        const QString typed = PeriodCharactersThatFit(i_obText, commit, dropped);
        // A whole date written the Japanese way goes in as a paste of it would.
        if (dropped && DateTime::parse(commit)) return false;
        input->setCommitString(typed, input->replacementStart(), input->replacementLength());
        if (dropped) TellPeriodTextForm(i_obText);
        return false;
    }
    if (i_obEvent->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(i_obEvent);
    // Ctrl+V pastes as Shift+Insert and the context menu do: the text reads what it is given.
    if (key->matches(QKeySequence::Paste)) return false;
    const int code = KeyAscii(key);
    if (code == 0 || code == 8) return false;
    i_obEvent->accept();
    bool dropped = false;
    const QString typed = PeriodCharactersThatFit(i_obText, QString(QChar(char16_t(code))), dropped);
    // A character that is no part of the form is refused with a word; control keys silently.
    if (dropped && code >= 0x20) TellPeriodTextForm(i_obText);
    if (typed.isEmpty()) return true;
    if (typed.at(0).unicode() == code) return false; // the text types it
    i_obText->insert(typed);
    return true;
}

QString PeriodTextFormNote() {
    return QStringLiteral("日付は数字と「/」で「2024/04/01」のように入力してください。");
}
