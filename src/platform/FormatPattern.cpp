/*
 * Reads pattern characters for both formatters: which letters are date parts, how long a run of
 * one letter is, and whether a pattern is a date pattern.
 */
#include "platform/FormatPattern.h"

namespace FormatPattern {

bool IsDateLetter(QChar c) {
    switch (c.toLower().unicode()) {
    case u'y':
    case u'm':
    case u'd':
    case u'h':
    case u'n':
    case u's':
    case u'w':
    case u'q':
        return true;
    default:
        return false;
    }
}

qsizetype RunLength(const QString& pattern, qsizetype i) {
    const QChar c = pattern[i].toLower();
    qsizetype j = i;
    while (j < pattern.size() && pattern[j].toLower() == c)
        ++j;
    return j - i;
}

std::optional<bool> IsDatePattern(const QString& pattern) {
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'"') {
            quoted = !quoted;
            continue;
        }
        if (quoted) continue;
        if (c == u'\\') {
            ++i;
            continue;
        }
        // Quoted text and escaped characters are skipped; the first digit place, "%" or date
        // letter decides.
        if (c == u'0' || c == u'#' || c == u'%') return false;
        if (IsDateLetter(c)) return true;
        const qsizetype run = RunLength(pattern, i);
        if ((c.toLower() == u'a' && (run == 3 || run == 4)) || (c.toLower() == u't' && run == 5)) return true;
    }
    return std::nullopt;
}

} // namespace FormatPattern
