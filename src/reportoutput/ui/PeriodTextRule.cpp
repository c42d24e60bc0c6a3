#include "reportoutput/ui/PeriodTextKeys.h"

#include "platform/DateTime.h"
#include "platform/forms/BoxNote.h"
#include "platform/forms/InputMethodCommit.h"
#include "platform/forms/KeyAscii.h"
#include "platform/HalfWidth.h"
#include "platform/WrittenDate.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

constexpr int kMaxLength = 10; // "yyyy/mm/dd"

bool IsPeriodCharacter(char16_t i_chCharacter) {
    return (i_chCharacter >= u'0' && i_chCharacter <= u'9') || i_chCharacter == u'/';
}

// What the text keeps of itself when something is typed: all but the selection.
qsizetype KeptLength(const QLineEdit* i_obText) {
    return i_obText->text().size() - i_obText->selectedText().size();
}

// The characters of i_rstText the rule types, half-width; o_blDropped tells whether any
// other character was met.
QString PeriodCharacters(const QString& i_rstText, bool& o_blDropped) {
    QString typed;
    o_blDropped = false;
    for (const QChar c : i_rstText) {
        const char16_t folded = HalfWidth::DigitOrSlash(c.unicode());
        if (IsPeriodCharacter(folded))
            typed += QChar(folded);
        else
            o_blDropped = true;
    }
    return typed;
}

QString LongDate(const QDate& i_dtDate) {
    return i_dtDate.toString(QStringLiteral("yyyy年M月d日"));
}

// Why a committed text written as a date goes in not at all; empty when it is no such text.
QString DateRefusal(const QString& i_rstCommit) {
    const WrittenDate::Reading reading = WrittenDate::Inspect(i_rstCommit);
    const QString noSuchDay = QStringLiteral("「%1」という日付はありません。").arg(i_rstCommit.trimmed());
    switch (reading.verdict) {
    case WrittenDate::Verdict::NoSuchDay:
        return noSuchDay;
    case WrittenDate::Verdict::OutsideEra:
        // The era's date names a day of the calendar, but the era did not count it.
        if (reading.eraLast.isValid())
            return noSuchDay +
                   QStringLiteral("%1は%2から%3までです。")
                       .arg(reading.eraName, LongDate(reading.eraFirst), LongDate(reading.eraLast));
        return noSuchDay +
               QStringLiteral("%1は%2からです。").arg(reading.eraName, LongDate(reading.eraFirst));
    case WrittenDate::Verdict::EraPart:
        return QStringLiteral("元号の日付は「令和6年4月1日」のように、年月日をまとめて入力してください。");
    case WrittenDate::Verdict::Date:
    case WrittenDate::Verdict::NoDate:
        break;
    }
    return QString();
}

QString TooLongNote(const QString& i_rstGiven, qsizetype i_inLength) {
    return QStringLiteral("日付は%1文字までです。「%2」を入れると%3文字になるため、入力できません。")
        .arg(kMaxLength)
        .arg(i_rstGiven)
        .arg(i_inLength);
}

// Rules on a committed text: the text to put in (empty when nothing goes in) and the note
// to show (empty for none).
QString RuleOnCommit(const QLineEdit* i_obText, const QString& i_rstCommit, QString& o_rstNote) {
    o_rstNote.clear();
    bool dropped = false;
    const QString typed = PeriodCharacters(i_rstCommit, dropped);
    if (dropped) {
        // A whole date written the Japanese way goes in as a paste of it would.
        if (DateTime::parse(i_rstCommit)) return i_rstCommit;
        o_rstNote = DateRefusal(i_rstCommit);
        if (!o_rstNote.isEmpty()) return QString();
    }
    const qsizetype length = KeptLength(i_obText) + typed.size();
    if (length > kMaxLength) {
        o_rstNote = TooLongNote(i_rstCommit, length);
        return QString();
    }
    if (dropped) o_rstNote = PeriodTextFormNote();
    return typed;
}

} // namespace

bool FilterPeriodTextEvent(QLineEdit* i_obText, QEvent* i_obEvent) {
    if (i_obEvent->type() == QEvent::InputMethod) {
        auto* input = static_cast<QInputMethodEvent*>(i_obEvent);
        const QString commit = input->commitString();
        QString note;
        const QString put = commit.isEmpty() ? QString() : RuleOnCommit(i_obText, commit, note);
        if (!note.isEmpty()) ShowBoxNote(i_obText, note);
        if (!commit.isEmpty() && put.isEmpty()) {
            InputMethodCommit::Refuse(i_obText);
            return true;
        }
        if (put != commit) input->setCommitString(put, input->replacementStart(), input->replacementLength());
        InputMethodCommit::Watch(i_obText, input);
        return false;
    }
    if (i_obEvent->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(i_obEvent);
    // Ctrl+V pastes as Shift+Insert and the context menu do: the text reads what it is given.
    if (key->matches(QKeySequence::Paste) || IsEditingShortcut(key)) return false;
    const int code = KeyAscii(key);
    if (code == 0 || code == 8) return false;
    i_obEvent->accept();
    bool dropped = false;
    const QString typed = PeriodCharacters(QString(QChar(char16_t(code))), dropped);
    // A character that is no part of the form is refused with a word; control keys silently.
    if (dropped) {
        if (code >= 0x20) ShowBoxNote(i_obText, PeriodTextFormNote());
        return true;
    }
    if (KeptLength(i_obText) >= kMaxLength) return true;
    if (typed.at(0).unicode() == code) return false; // the text types it
    i_obText->insert(typed);
    return true;
}

QString PeriodTextFormNote() {
    return QStringLiteral("日付は数字と「/」で「2024/04/01」のように入力してください。");
}

std::optional<QDate> ReadPeriodDate(const QString& i_rstText) {
    const std::optional<DateTime> parsed = DateTime::parse(i_rstText);
    if (!parsed) return std::nullopt;
    return parsed->date();
}
