/*
 * Formats a Value as text by a display pattern. Format asks FormatPattern whether the pattern is a
 * date or a number pattern and takes one of two paths. Date patterns become letter-run tokens and
 * literals; "m" turns into minutes by its neighbours, and each token is written from the date and
 * time of day. Number patterns pick a section of the ";"-split pattern by sign, zero or Null, and
 * parse it into places and flags. The magnitude becomes decimal digits (exact through __int128 for
 * currencies, through doubles otherwise), is laid into the places, and gets its sign last.
 */
#include "platform/Format.h"

#include "platform/FormatPattern.h"

#include <cmath>
#include <optional>
#include <QDate>
#include <QList>

namespace {

// --- pattern scanning shared by both kinds ---

// Splits at ";" outside quotes and escapes.
QStringList splitSections(const QString& pattern) {
    QStringList sections;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'"') quoted = !quoted;
        if (!quoted && c == u'\\' && i + 1 < pattern.size()) {
            current += c;
            current += pattern[++i];
            continue;
        }
        if (!quoted && c == u';') {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    // The last section is appended even when empty, so "1;1;0;" gives four sections and a pattern
    // with no ";" gives one.
    sections << current;
    return sections;
}

// --- dates ---

enum class DateTok {
    Literal,
    Y,
    YY,
    YYYY,
    M,
    MM,
    MMM,
    MMMM,
    D,
    DD,
    DDD,
    DDDD,
    DDDDD,
    DDDDDD,
    W,
    WW,
    Q,
    H,
    HH,
    N,
    NN,
    S,
    SS,
    TTTTT,
    AAA,
    AAAA,
    Minute,
    Minute2
};

struct DateToken {
    DateTok kind;
    QString text; // literal text
};

// Consumes a run of one letter as tokens ("yyy" is yy then y).
void appendDateRun(QList<DateToken>& out, QChar letter, qsizetype run) {
    // Greedy: each pass takes the longest token the letter allows and loops on the rest, so
    // "mmmmm" gives mmmm then m; q always takes one letter, so "qq" is two quarter tokens.
    while (run > 0) {
        DateTok k = DateTok::Literal;
        qsizetype used = 1;
        switch (letter.unicode()) {
        case u'y':
            // y has no three-letter form: four or more letters take yyyy, two or three take yy,
            // one takes y.
            if (run >= 4) {
                k = DateTok::YYYY;
                used = 4;
            } else if (run >= 2) {
                k = DateTok::YY;
                used = 2;
            } else
                k = DateTok::Y;
            break;
        case u'm': {
            static constexpr DateTok ms[] = {DateTok::M, DateTok::MM, DateTok::MMM, DateTok::MMMM};
            // m and d index their tables by the run length, capped at the longest form.
            used = std::min<qsizetype>(run, 4);
            k = ms[used - 1];
            break;
        }
        case u'd': {
            static constexpr DateTok ds[] = {DateTok::D,    DateTok::DD,    DateTok::DDD,
                                             DateTok::DDDD, DateTok::DDDDD, DateTok::DDDDDD};
            used = std::min<qsizetype>(run, 6);
            k = ds[used - 1];
            break;
        }
        case u'w':
            used = std::min<qsizetype>(run, 2);
            k = used == 2 ? DateTok::WW : DateTok::W;
            break;
        case u'q':
            k = DateTok::Q;
            break;
        case u'h':
            used = std::min<qsizetype>(run, 2);
            k = used == 2 ? DateTok::HH : DateTok::H;
            break;
        case u'n':
            used = std::min<qsizetype>(run, 2);
            k = used == 2 ? DateTok::NN : DateTok::N;
            break;
        case u's':
            used = std::min<qsizetype>(run, 2);
            k = used == 2 ? DateTok::SS : DateTok::S;
            break;
        default:
            break;
        }
        out.append({k, QString()});
        run -= used;
    }
}

// A quoted run (to the next quote, or the end when unclosed) and an escaped character become
// literal text, and adjacent literals merge into one token. aaa, aaaa and ttttt are recognised
// only at exactly that run length; any other run of a or t becomes literal, one character at a
// time.
QList<DateToken> tokenizeDate(const QString& pattern) {
    QList<DateToken> tokens;
    auto literal = [&tokens](const QString& text) {
        if (!tokens.isEmpty() && tokens.last().kind == DateTok::Literal)
            tokens.last().text += text;
        else
            tokens.append({DateTok::Literal, text});
    };
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == u'"') {
            const qsizetype end = pattern.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? pattern.size() : end;
            literal(pattern.mid(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        if (c == u'\\') {
            // A trailing backslash adds nothing; i steps past the end and the loop stops.
            if (i + 1 < pattern.size()) literal(pattern.mid(i + 1, 1));
            i += 2;
            continue;
        }
        const qsizetype run = FormatPattern::RunLength(pattern, i);
        const QChar lower = c.toLower();
        if (FormatPattern::IsDateLetter(c)) {
            appendDateRun(tokens, lower, run);
            i += run;
            continue;
        }
        if (lower == u'a' && (run == 3 || run == 4)) {
            tokens.append({run == 3 ? DateTok::AAA : DateTok::AAAA, QString()});
            i += run;
            continue;
        }
        if (lower == u't' && run == 5) {
            tokens.append({DateTok::TTTTT, QString()});
            i += run;
            continue;
        }
        literal(QString(c));
        ++i;
    }
    // "m" and "mm" right after an hour or right before seconds are minutes.
    int previous = -1;
    // previous is the index of the last non-literal token, since literals continue before it is
    // updated. So in "hh:mm" the ":" is passed over and mm follows an hour, while in "yyyy/mm/dd"
    // mm follows yyyy, comes before dd and stays a month.
    for (int i = 0; i < tokens.size(); ++i) {
        DateToken& t = tokens[i];
        if (t.kind == DateTok::Literal) continue;
        if (t.kind == DateTok::M || t.kind == DateTok::MM) {
            bool minutes = previous >= 0 &&
                           (tokens[previous].kind == DateTok::H || tokens[previous].kind == DateTok::HH);
            // The lookahead stops at the first non-literal token: "mm:ss" gives minutes, but in
            // "m/d hh:ss" m stays a month because d comes first.
            for (int j = i + 1; !minutes && j < tokens.size(); ++j) {
                if (tokens[j].kind == DateTok::Literal) continue;
                minutes = tokens[j].kind == DateTok::S || tokens[j].kind == DateTok::SS;
                break;
            }
            if (minutes) t.kind = t.kind == DateTok::M ? DateTok::Minute : DateTok::Minute2;
        }
        previous = i;
    }
    return tokens;
}

QString two(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Weekday with Sunday as 1.
int weekday(const QDate& d) {
    // QDate numbers Monday 1 to Sunday 7; % 7 makes Sunday 0, so the result runs Sunday 1 to
    // Saturday 7, and minus one indexes dayNames and kanjiDays.
    return d.dayOfWeek() % 7 + 1;
}

QString formatDate(const DateTime& value, const QString& pattern) {
    static const char* const monthNames[] = {"January",   "February", "March",    "April",
                                             "May",       "June",     "July",     "August",
                                             "September", "October",  "November", "December"};
    static const char* const dayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                           "Thursday", "Friday", "Saturday"};
    static const char16_t* const kanjiDays[] = {u"日", u"月", u"火", u"水", u"木", u"金", u"土"};

    const QDate date = value.date();
    // E.g. 45296 seconds since midnight give 12, 34 and 56.
    const int secs = value.secondsOfDay();
    const int hour = secs / 3600, minute = secs / 60 % 60, second = secs % 60;
    QString out;
    for (const DateToken& t : tokenizeDate(pattern)) {
        switch (t.kind) {
        case DateTok::Literal:
            out += t.text;
            break;
        case DateTok::Y:
            // y is the day of the year, not a year form.
            out += QString::number(date.dayOfYear());
            break;
        case DateTok::YY:
            out += two(date.year() % 100);
            break;
        case DateTok::YYYY:
            out += QString::number(date.year());
            break;
        case DateTok::M:
            out += QString::number(date.month());
            break;
        case DateTok::MM:
            out += two(date.month());
            break;
        case DateTok::MMM:
            out += QString::fromLatin1(monthNames[date.month() - 1]).left(3);
            break;
        case DateTok::MMMM:
            out += QString::fromLatin1(monthNames[date.month() - 1]);
            break;
        case DateTok::D:
            out += QString::number(date.day());
            break;
        case DateTok::DD:
            out += two(date.day());
            break;
        case DateTok::DDD:
            out += QString::fromLatin1(dayNames[weekday(date) - 1]).left(3);
            break;
        case DateTok::DDDD:
            out += QString::fromLatin1(dayNames[weekday(date) - 1]);
            break;
        case DateTok::DDDDD:
            out += QStringLiteral("%1/%2/%3").arg(date.year()).arg(two(date.month()), two(date.day()));
            break;
        case DateTok::DDDDDD:
            out += QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
            break;
        case DateTok::W:
            out += QString::number(weekday(date));
            break;
        case DateTok::WW: {
            // Weeks start on Sunday, and the week holding 1 January is week 1. E.g. when 1 January
            // is a Thursday (weekday 5), Sunday 4 January (day 4) gives (3 + 4) / 7 + 1 = 2.
            const int firstWeekday = weekday(QDate(date.year(), 1, 1));
            out += QString::number((date.dayOfYear() - 1 + firstWeekday - 1) / 7 + 1);
            break;
        }
        case DateTok::Q:
            out += QString::number((date.month() - 1) / 3 + 1);
            break;
        case DateTok::H:
            out += QString::number(hour);
            break;
        case DateTok::HH:
            out += two(hour);
            break;
        case DateTok::N:
        case DateTok::Minute:
            out += QString::number(minute);
            break;
        case DateTok::NN:
        case DateTok::Minute2:
            out += two(minute);
            break;
        case DateTok::S:
            out += QString::number(second);
            break;
        case DateTok::SS:
            out += two(second);
            break;
        case DateTok::TTTTT:
            // ttttt leaves the hour unpadded but pads minutes and seconds.
            out += QStringLiteral("%1:%2:%3").arg(hour).arg(two(minute), two(second));
            break;
        case DateTok::AAA:
            out += QString::fromUtf16(kanjiDays[weekday(date) - 1]);
            break;
        case DateTok::AAAA:
            out += QString::fromUtf16(kanjiDays[weekday(date) - 1]) + QStringLiteral("曜日");
            break;
        }
    }
    return out;
}

// --- numbers ---

enum class NumTok { Literal, IntPlace, Point, FracPlace, Percent };

struct NumToken {
    NumTok kind;
    QString text; // literal text
    QChar place;  // '0' or '#'
};

// What parseNumberSection learns of one section: the tokens renderNumber walks in order, plus the
// counts it needs to place digits.
struct NumSection {
    QList<NumToken> tokens;
    int intPlaces = 0;
    int firstIntZero = -1; // index among the integer places of the first "0"
    QString fracPlaces;    // the "0"/"#" of each decimal place
    // Set only by a "," that stands between two integer places.
    bool grouping = false;
    int thousandsScale = 0; // each "," right of the integer places divides by 1000
    bool percent = false;
    // Only the first "." is the point; a later "." and any "," after the point fall to literal
    // text.
    bool hasPoint = false;
};

NumSection parseNumberSection(const QString& section) {
    NumSection s;
    auto literal = [&s](const QString& text) {
        if (!s.tokens.isEmpty() && s.tokens.last().kind == NumTok::Literal)
            s.tokens.last().text += text;
        else
            s.tokens.append({NumTok::Literal, text, QChar()});
    };
    // Commas seen since the last integer place. closeIntegerPart, run at the point and at the end,
    // turns those trailing an integer place into thousands scaling, so in "#,##0," the last ","
    // divides by 1000 while the first groups. Commas before any place count for nothing.
    int pendingCommas = 0;
    auto closeIntegerPart = [&] {
        if (s.intPlaces > 0) s.thousandsScale += pendingCommas;
        pendingCommas = 0;
    };
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'"') {
            const qsizetype end = section.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? section.size() : end;
            literal(section.mid(i + 1, stop - i - 1));
            // i lands on the closing quote, or the end, and the loop's ++i steps past it.
            i = stop;
        } else if (c == u'\\') {
            if (i + 1 < section.size()) literal(section.mid(++i, 1));
        } else if (c == u'0' || c == u'#') {
            if (s.hasPoint) {
                s.tokens.append({NumTok::FracPlace, QString(), c});
                s.fracPlaces += c;
            } else {
                if (pendingCommas > 0 && s.intPlaces > 0) s.grouping = true;
                pendingCommas = 0;
                // Every integer place from the first "0" rightwards is forced, so "#,#00" shows at
                // least two digits.
                if (c == u'0' && s.firstIntZero < 0) s.firstIntZero = s.intPlaces;
                s.tokens.append({NumTok::IntPlace, QString(), c});
                ++s.intPlaces;
            }
        } else if (c == u'.' && !s.hasPoint) {
            closeIntegerPart();
            s.hasPoint = true;
            s.tokens.append({NumTok::Point, QString(), QChar()});
        } else if (c == u',' && !s.hasPoint) {
            ++pendingCommas;
        } else if (c == u'%') {
            // Each "%" writes a Percent token, but the value is scaled by 100 only once however
            // many there are.
            s.percent = true;
            s.tokens.append({NumTok::Percent, QString(), QChar()});
        } else {
            literal(QString(c));
        }
    }
    closeIntegerPart();
    return s;
}

// A magnitude as decimal digits: the integer part without leading zeros ("" for 0) and
// exactly `decimals` fraction digits.
struct Digits {
    QString integer;
    QString fraction;
    bool isZero() const {
        for (QChar c : integer + fraction)
            if (c != u'0') return false;
        return true;
    }
};

// Left-pads with zeros until at least one integer digit remains, then cuts the last `decimals`
// digits off as the fraction; e.g. "5" with 2 decimals becomes "005", integer "" and fraction
// "05".
Digits splitDigits(const QString& all, int decimals) {
    QString padded = all;
    if (padded.size() <= decimals) padded = QString(decimals + 1 - padded.size(), u'0') + padded;
    Digits d;
    d.integer = padded.left(padded.size() - decimals);
    d.fraction = padded.right(decimals);
    while (d.integer.startsWith(u'0'))
        d.integer.remove(0, 1);
    return d;
}

// Given the rounded magnitude, which is not negative; digits are prepended from the units up.
QString int128ToText(__int128 v) {
    if (v == 0) return QStringLiteral("0");
    QString s;
    while (v > 0) {
        s.prepend(QChar(u'0' + int(v % 10)));
        v /= 10;
    }
    return s;
}

// Exact rounding (half away from zero) of a currency magnitude.
Digits currencyDigits(Currency c, int decimals, int percent, int thousandsScale) {
    // Exact fraction digits are capped at 17; places past that are filled with "0" after
    // splitting.
    constexpr int maxExact = 17;
    const int exact = std::min(decimals, maxExact);
    __int128 numerator = c.raw() < 0 ? -__int128(c.raw()) : __int128(c.raw());
    for (int i = 0; i < percent; ++i)
        numerator *= 100;
    for (int i = 0; i < exact; ++i)
        numerator *= 10;
    __int128 denominator = Currency::Scale;
    // At most six "," levels divide the value here.
    for (int i = 0; i < thousandsScale && i < 6; ++i)
        denominator *= 1000;
    // Adding half the denominator before the integer division rounds the magnitude half away from
    // zero. "%" and thousands scaling are applied before this, so the value is rounded only once.
    const __int128 rounded = (numerator + denominator / 2) / denominator;
    Digits d = splitDigits(int128ToText(rounded), exact);
    d.fraction += QString(decimals - exact, u'0');
    return d;
}

Digits doubleDigits(double v, int decimals, int percent, int thousandsScale) {
    v = std::fabs(v);
    for (int i = 0; i < percent; ++i)
        v *= 100;
    for (int i = 0; i < thousandsScale; ++i)
        v /= 1000;
    const double scaled = v * std::pow(10.0, decimals);
    // While the scaled value stays below 9e15 every integer is exact in a double, so std::round
    // (half away from zero) into an int64 is used. Past that, QString::number prints at most 30
    // decimals and the rest is padded with zeros.
    if (decimals <= 15 && scaled < 9e15)
        return splitDigits(QString::number(int64_t(std::round(scaled))), decimals);
    const QString text = QString::number(v, 'f', std::min(decimals, 30));
    const qsizetype point = text.indexOf(u'.');
    Digits d;
    d.integer = point < 0 ? text : text.left(point);
    d.fraction = point < 0 ? QString() : text.mid(point + 1);
    d.fraction += QString(decimals - d.fraction.size(), u'0');
    // A "0" integer part is emptied, as splitDigits gives "" for zero.
    if (d.integer == u"0") d.integer.clear();
    return d;
}

QString renderNumber(const NumSection& s, const Digits& d) {
    QString digits = d.integer;
    // minimal counts the forced places: all places from the first "0" rightwards. E.g. "#,##0"
    // with 0 shows "0", while "#,###" shows nothing for the integer part.
    const int minimal = s.firstIntZero < 0 ? 0 : s.intPlaces - s.firstIntZero;
    if (digits.size() < minimal) digits = QString(minimal - digits.size(), u'0') + digits;
    const int count = int(digits.size());

    int keep = int(s.fracPlaces.size()); // decimal places shown: trailing "#" places drop zeros
    // E.g. "0.0#" with fraction "50" keeps one place and shows ".5"; with "53" it keeps both.
    while (keep > 0 && s.fracPlaces[keep - 1] == u'#' && d.fraction[keep - 1] == u'0')
        --keep;

    QString out;
    // fromRight counts from the units digit. A "," follows each digit at a multiple of three when
    // grouping is on, so "#,##0" with 1234567 gives 1,234,567.
    auto emitDigit = [&](int fromRight) {
        if (fromRight >= count) return;
        out += digits[count - 1 - fromRight];
        if (s.grouping && fromRight > 0 && fromRight % 3 == 0) out += u',';
    };
    int place = 0, fracIndex = 0;
    for (const NumToken& t : s.tokens) {
        switch (t.kind) {
        case NumTok::Literal:
            out += t.text;
            break;
        case NumTok::IntPlace: {
            const int own = s.intPlaces - 1 - place;
            // The leftmost place first writes every digit the places have no room for, so "0" with
            // 123 still shows 123.
            if (place == 0)
                for (int r = count - 1; r > own; --r)
                    emitDigit(r); // digits beyond the places
            emitDigit(own);
            ++place;
            break;
        }
        case NumTok::Point:
            // With no integer places, as in ".00", the integer digits are written just before the
            // point so none is lost; zero writes nothing there.
            if (s.intPlaces == 0)
                for (int r = count - 1; r >= 0; --r)
                    emitDigit(r);
            out += u'.';
            break;
        case NumTok::FracPlace:
            if (fracIndex < keep) out += d.fraction[fracIndex];
            ++fracIndex;
            break;
        case NumTok::Percent:
            out += u'%';
            break;
        }
    }
    return out;
}

// Reads a value as a number for a number pattern: exact for everything but doubles and dates.
struct Number {
    std::optional<Currency> exact;
    double approximate = 0;
    bool isNegative() const { return exact ? exact->raw() < 0 : approximate < 0; }
    bool isZero() const { return exact ? exact->raw() == 0 : approximate == 0; }
};

// Double and Date values read as doubles and are refused when not finite. A string is read as an
// exact Currency first and as a double only when that fails. Every other type goes through
// toCurrency. A refusal makes formatNumber return the value's plain text.
std::optional<Number> readNumber(const Value& v) {
    Number n;
    switch (v.type()) {
    case VarType::Double:
    case VarType::Date: {
        const auto d = v.toDouble();
        if (!d || !std::isfinite(*d)) return std::nullopt;
        n.approximate = *d;
        return n;
    }
    case VarType::String: {
        if (const auto c = Currency::parse(v.asString())) {
            n.exact = c;
            return n;
        }
        const auto d = v.toDouble();
        if (!d) return std::nullopt;
        n.approximate = *d;
        return n;
    }
    default:
        n.exact = v.toCurrency();
        if (!n.exact) return std::nullopt;
        return n;
    }
}

QString formatNumber(const Value& value, const QString& pattern) {
    const QStringList sections = splitSections(pattern);
    // Null uses only the fourth section; with fewer sections it gives "".
    if (value.isNull()) {
        if (sections.size() < 4) return QString();
        return renderNumber(parseNumberSection(sections[3]), Digits());
    }
    const auto number = readNumber(value);
    if (!number) return value.toString();

    QString section = sections[0];
    bool autoSign = number->isNegative();
    // Zero is tested before negative, and on the unrounded value, so -0.004 under "0.00;(0.00)"
    // takes the negative section and shows (0.00). A missing or empty section keeps the first,
    // with its automatic sign.
    if (number->isZero() && sections.size() >= 3 && !sections[2].isEmpty()) {
        section = sections[2];
        autoSign = false;
    } else if (number->isNegative() && sections.size() >= 2 && !sections[1].isEmpty()) {
        section = sections[1];
        autoSign = false;
    }
    const NumSection s = parseNumberSection(section);
    const int decimals = int(s.fracPlaces.size());
    const int percent = s.percent ? 1 : 0;
    const Digits d = number->exact ? currencyDigits(*number->exact, decimals, percent, s.thousandsScale)
                                   : doubleDigits(number->approximate, decimals, percent, s.thousandsScale);
    const QString text = renderNumber(s, d);
    // No "-" goes before digits that are all zero, so -0.004 under "0.00" shows 0.00.
    return autoSign && !d.isZero() ? u'-' + text : text;
}

} // namespace

QString Format(const Value& value, const QString& pattern) {
    if (pattern.isEmpty()) return value.toString();
    // A pattern with neither digit places nor date letters, such as "abc", is a date pattern only
    // when the value is a Date.
    const bool isDate = FormatPattern::IsDatePattern(pattern).value_or(value.type() == VarType::Date);
    if (!isDate) return formatNumber(value, pattern);

    // Null gives ""; a value that cannot be read as a date comes back as its plain text.
    if (value.isNull()) return QString();
    const auto date = value.toDate();
    if (!date) return value.toString();
    // A date uses only the first section; the rest of the pattern is ignored.
    return formatDate(*date, splitSections(pattern)[0]);
}
