/*
 * Reads a date typed as text, with either a Gregorian year or a Japanese era year, and reports why
 * when it reads none. Inspect normalizes the text and matches it against one pattern. It turns an
 * era year into a Gregorian one through the era table, then checks that the day exists and lies
 * inside the era. Read keeps only a found date.
 */
#include "platform/WrittenDate.h"

#include <QRegularExpression>

namespace WrittenDate {

namespace {

struct Era {
    QStringView name;
    char16_t letter;
    QDate first;
    QDate last; // invalid for the present era
};

// Matches an era by its full name or by its single letter in either case, so "h" finds 平成.
const Era* FindEra(QStringView i_rstSign) {
    static const Era eras[] = {
        {u"明治", u'M', QDate(1868, 10, 23), QDate(1912, 7, 29)},
        {u"大正", u'T', QDate(1912, 7, 30), QDate(1926, 12, 24)},
        {u"昭和", u'S', QDate(1926, 12, 25), QDate(1989, 1, 7)},
        {u"平成", u'H', QDate(1989, 1, 8), QDate(2019, 4, 30)},
        {u"令和", u'R', QDate(2019, 5, 1), QDate()},
    };
    for (const Era& era : eras)
        if (i_rstSign == era.name || (i_rstSign.size() == 1 && i_rstSign.front().toUpper() == era.letter))
            return &era;
    return nullptr;
}

// An era named by its name anywhere, or by its letter before a number at the start.
bool NamesEra(const QString& i_rstNormalized) {
    static const QRegularExpression sign(QStringLiteral(R"(明治|大正|昭和|平成|令和|^\s*[MTSHRmtshr]\s*\d)"));
    return sign.match(i_rstNormalized).hasMatch();
}

} // namespace

Reading Inspect(const QString& i_rstText) {
    // NFKC turns full-width digits, letters, "／", "．" and "－" half-width and the era signs
    // into the era names; the minus sign U+2212 has no such form and is taken here.
    QString text = i_rstText.normalized(QString::NormalizationForm_KC);
    text.replace(QChar(0x2212), QLatin1Char('-'));
    static const QRegularExpression form(QStringLiteral(
        R"(^\s*(?:(明治|大正|昭和|平成|令和|[MTSHRmtshr])\s*)?(\d{1,4}|元)\s*)"
        R"((?:年\s*(\d{1,2})\s*月\s*(\d{1,2})\s*日?|[-/.]\s*(\d{1,2})\s*[-/.]\s*(\d{1,2}))\s*$)"));
    const QRegularExpressionMatch match = form.match(text);
    Reading reading;
    if (!match.hasMatch()) {
        // Text that fails the full pattern becomes EraPart only when it still names an era;
        // otherwise it stays NoDate.
        if (NamesEra(text)) reading.verdict = Verdict::EraPart;
        return reading;
    }

    const Era* era = match.hasCaptured(1) ? FindEra(match.capturedView(1)) : nullptr;
    const QStringView yearText = match.capturedView(2);
    const bool firstYear = yearText == u"元";
    // 元 counts only together with an era, so "元年4月1日" on its own is NoDate.
    if (firstYear && !era) return reading;
    int year = firstYear ? 1 : yearText.toInt();
    if (era) {
        // Year 0 of an era, as in "令和0年1月1日", is a day that does not exist.
        if (year < 1) {
            reading.verdict = Verdict::NoSuchDay;
            return reading;
        }
        // Converts the era year to a Gregorian one: 令和5 gives 5 + 2019 - 1 = 2023, and 平成元 gives 1
        // + 1989 - 1 = 1989.
        year += era->first.year() - 1;
    } else if (year < 100) {
        return reading;
    }
    // Groups 3 and 4 hold the month and day in the 年月日 form; groups 5 and 6 hold them in the
    // separator form.
    const bool kanji = match.hasCaptured(3);
    const int month = match.capturedView(kanji ? 3 : 5).toInt();
    const int day = match.capturedView(kanji ? 4 : 6).toInt();
    const QDate date(year, month, day);
    if (!date.isValid()) {
        reading.verdict = Verdict::NoSuchDay;
        return reading;
    }
    // 平成31年5月1日 becomes 2019/5/1, which falls after 平成's last day of 2019/4/30, so the verdict is
    // OutsideEra.
    if (era && (date < era->first || (era->last.isValid() && date > era->last))) {
        reading.verdict = Verdict::OutsideEra;
        reading.eraName = era->name.toString();
        reading.eraFirst = era->first;
        reading.eraLast = era->last;
        return reading;
    }
    reading.verdict = Verdict::Date;
    reading.date = date;
    return reading;
}

std::optional<QDate> Read(const QString& i_rstText) {
    const Reading reading = Inspect(i_rstText);
    if (reading.verdict != Verdict::Date) return std::nullopt;
    return reading.date;
}

} // namespace WrittenDate
