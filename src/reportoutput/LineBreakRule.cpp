#include "reportoutput/LineBreakRule.h"

#include "platform/HalfWidth.h"

namespace LineBreakRule {

namespace {

// Every character is read in its half-width form: "１２，３４５" and "－" are the figure and
// the sign that "12,345" and "-" are.
QChar folded(QChar c) {
    return QChar(HalfWidth::Character(c.unicode()));
}

bool isIn(QChar c, QStringView set) {
    return set.contains(c);
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\u3000' || c == u'\r' || c == u'\n';
}

// Signs that stand before the digits of an amount.
bool isSign(QChar c) {
    return isIn(c, u"+-\u25B3\u25B2\u00A5\uFFE5");
}

// Characters that hold together with their like: ASCII words, figures, date texts.
bool isTight(QChar c) {
    return isAsciiLetter(c) || isDigit(c) || isSign(c) || isIn(c, u",./()%:#&'_@");
}

// Characters a figure or a date text is made of.
bool isFigureCharacter(QChar c) {
    return isDigit(c) || isSign(c) || isIn(c, u",./()%\u5186");
}

// Closing marks that never begin a line, opening marks that never end one.
bool neverBeginsALine(QChar c) {
    return isIn(c, u",.)%\u3001\u3002\u300D\u300F\u3011");
}
bool neverEndsALine(QChar c) {
    return isIn(c, u"(\u300C\u300E\u3010\u00A5\uFFE5");
}

bool heldTogether(QChar before, QChar after) {
    if (before.isHighSurrogate() && after.isLowSurrogate()) return true;
    if (isSpace(before) || isSpace(after)) return false;
    // Groups in parentheses one after another, as "(内)(-1,500)", are tokens of their own.
    if (before == u')' && after == u'(') return false;
    if (isTight(before) && isTight(after)) return true;
    if (after == u'円' && isDigit(before)) return true;
    if (neverBeginsALine(after) || neverEndsALine(before)) return true;
    return isSign(before) && isDigit(after);
}

// A comma between the months of a date text, "4/5(4,5,6)": one or two digits follow it,
// then another comma or the closing parenthesis (the commas of an amount have three).
bool isListComma(QStringView text, qsizetype pos) {
    if (folded(text[pos]) != u',') return false;
    qsizetype end = pos + 1;
    while (end < text.size() && end - pos <= 3 && isDigit(folded(text[end])))
        ++end;
    const qsizetype digits = end - pos - 1;
    return digits >= 1 && digits <= 2 && end < text.size() && isIn(folded(text[end]), u",)");
}

} // namespace

bool MayBreakAt(QStringView i_text, qsizetype i_pos) {
    if (i_pos <= 0 || i_pos >= i_text.size()) return true;
    return !heldTogether(folded(i_text[i_pos - 1]), folded(i_text[i_pos]));
}

namespace {

// Where a figure too long to be read drawn smaller breaks: after the last comma of an amount
// that the line holds (after its first one where the line holds none), so that its opening
// marks and first digits stand on this line; i_end where it has no such comma.
qsizetype breakInLongFigure(QStringView i_text, qsizetype i_figureStart, qsizetype i_end, qsizetype i_fit) {
    qsizetype first = -1, last = -1;
    for (qsizetype pos = i_figureStart + 1; pos + 1 < i_end; ++pos) {
        if (folded(i_text[pos]) != u',' || !isDigit(folded(i_text[pos - 1])) ||
            !isDigit(folded(i_text[pos + 1])))
            continue;
        if (first < 0) first = pos;
        if (pos + 1 <= i_fit) last = pos;
    }
    if (last >= 0) return last + 1;
    return first >= 0 ? first + 1 : i_end;
}

// Where a line breaks in a token that begins it and alone is wider than the line: at the
// width, but never inside a figure that can be read whole.
qsizetype breakInWideToken(QStringView i_text, qsizetype i_fit, qsizetype i_readableFit) {
    const qsizetype size = i_text.size();
    const auto figureCharacter = [&](qsizetype pos) { return isFigureCharacter(folded(i_text[pos])); };
    if (!figureCharacter(i_fit - 1) || !figureCharacter(i_fit)) return i_fit;
    bool digit = isDigit(folded(i_text[i_fit - 1]));
    qsizetype figureStart = i_fit - 1;
    while (figureStart > 0 && figureCharacter(figureStart - 1) && !MayBreakAt(i_text, figureStart)) {
        --figureStart;
        digit = digit || isDigit(folded(i_text[figureStart]));
    }
    qsizetype figureEnd = i_fit;
    while (figureEnd < size && figureCharacter(figureEnd) &&
           (figureEnd == i_fit || !MayBreakAt(i_text, figureEnd))) {
        digit = digit || isDigit(folded(i_text[figureEnd]));
        ++figureEnd;
    }
    if (!digit) return i_fit;
    // Opening marks before the figure ("「△１，０００円") stay with it: it begins the line.
    qsizetype opening = figureStart;
    while (opening > 0 && neverEndsALine(folded(i_text[opening - 1])) && !MayBreakAt(i_text, opening))
        --opening;
    if (opening > 0) return figureStart;
    // The months of a date text too long for the line continue on the next line after a
    // comma, rather than the whole text being drawn too small to read.
    for (qsizetype comma = i_fit - 1; comma > 0; --comma)
        if (isListComma(i_text, comma)) return comma + 1;
    // A figure that with its closing marks is longer than can be read drawn smaller breaks.
    qsizetype closed = figureEnd;
    while (closed < size && neverBeginsALine(folded(i_text[closed])) && !MayBreakAt(i_text, closed))
        ++closed;
    if (closed > i_readableFit) return breakInLongFigure(i_text, figureStart, figureEnd, i_fit);
    // Spaces after the figure end its line rather than begin the next.
    while (figureEnd < size && isIn(i_text[figureEnd], u" \u3000"))
        ++figureEnd;
    return figureEnd;
}

} // namespace

qsizetype LineLength(QStringView i_text, qsizetype i_fit, qsizetype i_readableFit) {
    const qsizetype size = i_text.size();
    if (i_fit >= size) return size;
    if (i_fit < 1) return size > 0 ? 1 : 0;
    if (MayBreakAt(i_text, i_fit)) return i_fit;
    // The start of the token the width cuts: the line ends before it unless it begins the line.
    qsizetype start = i_fit - 1;
    while (start > 0 && !MayBreakAt(i_text, start))
        --start;
    if (start > 0) return start;
    // A token wider than the line. The closing marks after where it breaks stay with what
    // they close, the line drawn a little smaller, as a figure alone is: they never begin
    // the next line.
    qsizetype length = breakInWideToken(i_text, i_fit, i_readableFit);
    while (length < size && neverBeginsALine(folded(i_text[length])) && !MayBreakAt(i_text, length))
        ++length;
    return length;
}

bool IsWholeFigure(QStringView i_line) {
    // Spaces the line ends with stand after the figure, not in it.
    qsizetype end = i_line.size();
    while (end > 0 && isSpace(i_line[end - 1]))
        --end;
    for (qsizetype i = 1; i < end; ++i)
        if (MayBreakAt(i_line, i)) return false;
    // The marks that open and close the figure ("「△１，０００円」") hold to it.
    const auto mark = [&](qsizetype pos, bool closing) {
        const QChar c = folded(i_line[pos]);
        return !isFigureCharacter(c) && (closing ? neverBeginsALine(c) : neverEndsALine(c));
    };
    while (end > 0 && mark(end - 1, true))
        --end;
    qsizetype begin = 0;
    while (begin < end && mark(begin, false))
        ++begin;
    bool digit = false;
    for (qsizetype i = begin; i < end; ++i) {
        const QChar c = folded(i_line[i]);
        if (!isFigureCharacter(c)) return false;
        digit = digit || isDigit(c);
    }
    return digit;
}

} // namespace LineBreakRule
