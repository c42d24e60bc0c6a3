#include "reportoutput/ui/PeriodTextRule.h"

#include "platform/DateTime.h"
#include "platform/forms/BoxNote.h"
#include "platform/HalfWidth.h"
#include "platform/WrittenDate.h"

#include <QLineEdit>

namespace {

constexpr int kMaxLength = 10; // "yyyy/mm/dd"

bool IsPeriodCharacter(char16_t i_chCharacter) {
    return (i_chCharacter >= u'0' && i_chCharacter <= u'9') || i_chCharacter == u'/';
}

// The text's digits and "/" half-width; empty when it holds any other character or none.
QString PeriodCharacters(const QString& i_rstText) {
    QString typed;
    for (const QChar c : i_rstText) {
        const char16_t folded = HalfWidth::DigitOrSlash(c.unicode());
        if (!IsPeriodCharacter(folded)) return QString();
        typed += QChar(folded);
    }
    return typed;
}

QString LongDate(const QDate& i_dtDate) {
    return i_dtDate.toString(QStringLiteral("yyyy年M月d日"));
}

// Why a text written as a date goes in not at all; empty when it is no such text.
QString DateRefusal(const QString& i_rstGiven) {
    const WrittenDate::Reading reading = WrittenDate::Inspect(i_rstGiven);
    const QString noSuchDay = QStringLiteral("%1という日付はありません。").arg(BoxNoteQuote(i_rstGiven));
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
    return QStringLiteral("日付は%1文字までです。%2を入れると%3文字になるため、入力できません。")
        .arg(kMaxLength)
        .arg(BoxNoteQuote(i_rstGiven))
        .arg(i_inLength);
}

} // namespace

InputGate::Ruling PeriodTextRuling(const QLineEdit& i_rText, const QString& i_rstGiven,
                                   InputGate::Route i_enRoute) {
    using Ruling = InputGate::Ruling;
    const QString given = i_enRoute == InputGate::Route::Key ? i_rstGiven : i_rstGiven.trimmed();
    const QString typed = PeriodCharacters(given);
    // A date of digits and "/" stands as its keys would type it; one written otherwise as given.
    if (!given.isEmpty() && ReadPeriodDate(given)) return Ruling::Replaced(typed.isEmpty() ? given : typed);
    if (const QString refusal = DateRefusal(given); !refusal.isEmpty()) return Ruling::Refused(refusal);
    if (typed.isEmpty()) return Ruling::Refused(PeriodTextFormNote());
    // Typed characters replace the selection: the ten count what the text keeps of itself.
    const qsizetype length = i_rText.text().size() - i_rText.selectedText().size() + typed.size();
    if (length > kMaxLength) return Ruling::Refused(TooLongNote(given, length));
    // Digits and "/" change a date written otherwise ("令和6年7月1日") only into another date:
    // "令和6年7月1日5" would be neither a date nor the start of one.
    // A day that does not exist is named as such, as when the whole date is given at once.
    const QString kept = InputGate::TextAfterInsert(i_rText, QString());
    const QString after = InputGate::TextAfterInsert(i_rText, typed);
    if (PeriodCharacters(kept).size() != kept.size() && !ReadPeriodDate(after)) {
        const QString refusal = DateRefusal(after);
        return Ruling::Refused(refusal.isEmpty() ? PeriodTextFormNote() : refusal);
    }
    // A date is typed a character at a time, so digits and "/" go in; once the text is a whole
    // date naming a day that does not exist, the note says so ("2027/04/31"). A text on its way
    // to a date ("2027/0") says nothing.
    // A month or day just typed as "0" alone is on its way to "04" ("2027/03/31", its "03"
    // retyped, is "2027/0/31" for a moment).
    const qsizetype end =
        (i_rText.hasSelectedText() ? i_rText.selectionStart() : i_rText.cursorPosition()) + typed.size();
    const bool zeroOnItsWay = end > 0 && after[end - 1] == u'0' && (end == 1 || after[end - 2] == u'/') &&
                              (end == after.size() || after[end] == u'/');
    InputGate::Ruling ruling = Ruling::Inserted(typed);
    if (!zeroOnItsWay) ruling.note = PeriodNoSuchDayNote(after);
    return ruling;
}

QString PeriodNoSuchDayNote(const QString& i_rstText) {
    const WrittenDate::Verdict verdict = WrittenDate::Inspect(i_rstText).verdict;
    if (verdict != WrittenDate::Verdict::NoSuchDay && verdict != WrittenDate::Verdict::OutsideEra)
        return QString();
    return DateRefusal(i_rstText);
}

QString PeriodTextFormNote() {
    return QStringLiteral("日付は数字と「/」で「2024/04/01」のように入力してください。");
}

std::optional<QDate> ReadPeriodDate(const QString& i_rstText) {
    const std::optional<DateTime> parsed = DateTime::parse(i_rstText);
    if (!parsed) return std::nullopt;
    return parsed->date();
}

QString PeriodTextWidthSample() {
    return QStringLiteral("２０２４年７月１日");
}
