#include "masterdata/Mdl_Pronunciation.h"

#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>

namespace Mdl_Pronunciation {

namespace {

// The kana of the composition under way, and the reading of the last commit.
QString s_composition;
QString s_result;

bool IsHalfWidthKana(QChar i_chChar) {
    return i_chChar.unicode() >= 0xFF61 && i_chChar.unicode() <= 0xFF9F;
}

// A composition text that is still the kana typed, not yet converted to kanji.
bool IsKanaText(const QString& i_rstText) {
    if (i_rstText.isEmpty()) return false;
    for (const QChar ch : i_rstText) {
        const char16_t c = ch.unicode();
        const bool kana = (c >= 0x3041 && c <= 0x309F) || (c >= 0x30A0 && c <= 0x30FF) ||
                          IsHalfWidthKana(ch) || c == 0x20 || c == 0x3000;
        if (!kana) return false;
    }
    return true;
}

// Watches a name box: input-method events for the reading, key releases to hand it on.
class CaptureFilter : public QObject {
public:
    CaptureFilter(QLineEdit* i_obName, QLineEdit* i_obBuffer) : QObject(i_obName), m_buffer(i_obBuffer) {}

protected:
    bool eventFilter(QObject* i_obWatched, QEvent* i_obEvent) override {
        if (i_obEvent->type() == QEvent::InputMethod) {
            const auto* event = static_cast<QInputMethodEvent*>(i_obEvent);
            NoteInputMethodEvent(*event);
            // A commit hands its reading on; a new composition empties the buffer, so that
            // the same reading committed again is appended again.
            if (!event->commitString().isEmpty() || !event->preeditString().isEmpty())
                m_buffer->setText(ImeResultReading());
        } else if (i_obEvent->type() == QEvent::KeyRelease) {
            const auto* event = static_cast<QKeyEvent*>(i_obEvent);
            const Qt::KeyboardModifiers held =
                event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
            if (held == Qt::NoModifier && event->key() != Qt::Key_Control)
                m_buffer->setText(ImeResultReading());
        }
        return QObject::eventFilter(i_obWatched, i_obEvent);
    }

private:
    QLineEdit* m_buffer;
};

} // namespace

QString ImeResultReading() {
    return CleanReading(s_result);
}

QString ReplaceString(const QString& i_rstText, const QString& i_rstFind, const QString& i_rstReplacement) {
    if (i_rstFind.isEmpty()) return i_rstText;
    QString result;
    qsizetype from = 0;
    for (qsizetype at = i_rstText.indexOf(i_rstFind, from, Qt::CaseSensitive); at >= 0;
         at = i_rstText.indexOf(i_rstFind, from, Qt::CaseSensitive)) {
        result += i_rstText.mid(from, at - from);
        result += i_rstReplacement;
        from = at + i_rstFind.size();
    }
    result += i_rstText.mid(from);
    return result;
}

QString CleanReading(const QString& i_rstRaw) {
    QString text = ReplaceString(i_rstRaw, QString(QChar(0)), QString());
    if (text != QStringLiteral(" ")) text = ReplaceString(text, QStringLiteral(" "), QString());
    return ToWideKatakana(text);
}

QString ToWideKatakana(const QString& i_rstText) {
    QString result;
    result.reserve(i_rstText.size());
    for (qsizetype i = 0; i < i_rstText.size();) {
        const QChar ch = i_rstText.at(i);
        const char16_t c = ch.unicode();
        if (IsHalfWidthKana(ch)) {
            // A run of half-width kana, so that a voicing mark joins the kana before it.
            qsizetype end = i;
            while (end < i_rstText.size() && IsHalfWidthKana(i_rstText.at(end)))
                ++end;
            result += i_rstText.mid(i, end - i).normalized(QString::NormalizationForm_KC);
            i = end;
            continue;
        }
        if (c >= 0x3041 && c <= 0x3096)
            result += QChar(char16_t(c + 0x60));
        else if (c == 0x309D || c == 0x309E)
            result += QChar(char16_t(c + 0x60));
        else if (c >= 0x21 && c <= 0x7E)
            result += QChar(char16_t(c + 0xFEE0));
        else if (c == 0x20)
            result += QChar(char16_t(0x3000));
        else
            result += ch;
        ++i;
    }
    return result;
}

void NoteInputMethodEvent(const QInputMethodEvent& i_robEvent) {
    const QString preedit = i_robEvent.preeditString();
    if (!i_robEvent.commitString().isEmpty()) {
        // The kana seen last; a commit of kana never converted is its own reading.
        s_result = !s_composition.isEmpty()                ? s_composition
                   : IsKanaText(i_robEvent.commitString()) ? i_robEvent.commitString()
                                                           : QString();
        s_composition.clear();
        if (IsKanaText(preedit)) s_composition = preedit;
        return;
    }
    if (preedit.isEmpty()) {
        // A composition given up: nothing was committed from it.
        s_composition.clear();
        return;
    }
    if (s_composition.isEmpty()) s_result.clear(); // a new composition begins
    if (IsKanaText(preedit)) s_composition = preedit;
}

void ForgetReading() {
    s_composition.clear();
    s_result.clear();
}

void InstallCapture(QLineEdit* i_obName, QLineEdit* i_obBuffer) {
    if (i_obName == nullptr || i_obBuffer == nullptr) return;
    i_obName->installEventFilter(new CaptureFilter(i_obName, i_obBuffer));
}

void AppendReading(QLineEdit* i_obPronunciation, const QString& i_rstReading) {
    if (i_obPronunciation == nullptr) return;
    i_obPronunciation->setCursorPosition(int(i_obPronunciation->text().size()));
    i_obPronunciation->insert(i_rstReading);
}

} // namespace Mdl_Pronunciation
