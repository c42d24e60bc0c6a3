/*
 * Key-code tests and the amount box's key filter. FilterMoneyKey handles the minus key itself,
 * turning it into a sign toggle on the returned text. It then lets only Backspace or a digit
 * through while the text is still short.
 */
#include "platform/Mdl_AsciiCode.h"

namespace Mdl_AsciiCode {

namespace {
constexpr int kBackSpace = 8;
constexpr int kMinus = 45;
/// Typing stops once the text has this many characters (a leading minus counts).
constexpr int kMaxMoneyLength = 14;
} // namespace

bool IsBackSpace(int i_inKeyAscii) {
    return i_inKeyAscii == kBackSpace;
}

bool IsDigit(int i_inKeyAscii) {
    return i_inKeyAscii >= '0' && i_inKeyAscii <= '9';
}

bool IsAlphabet(int i_inKeyAscii, bool i_blLowerOnly) {
    if (i_inKeyAscii >= 'a' && i_inKeyAscii <= 'z') return true;
    return !i_blLowerOnly && i_inKeyAscii >= 'A' && i_inKeyAscii <= 'Z';
}

QString FilterMoneyKey(int& io_rinKeyAscii, const QString& i_rstText) {
    QString result = i_rstText;
    if (io_rinKeyAscii == kMinus) {
        io_rinKeyAscii = 0;
        // Example: for text "-12" and key 45 the result is "12", and for "12" it is "-12"; an
        // empty text stays empty and the key is still swallowed.
        if (i_rstText.startsWith(QLatin1Char('-'))) return i_rstText.mid(1);
        if (!i_rstText.isEmpty()) result = QLatin1Char('-') + i_rstText;
    }
    if (!IsBackSpace(io_rinKeyAscii)) {
        if (i_rstText.size() >= kMaxMoneyLength || !IsDigit(io_rinKeyAscii)) io_rinKeyAscii = 0;
    }
    return result;
}

QString CutAfterMinus(const QString& i_rstText) {
    // The search starts at index 1 so a leading sign is kept: "-12-3" gives "-12", and "12" has no
    // later minus and comes back whole.
    const qsizetype minus = i_rstText.indexOf(QLatin1Char('-'), 1);
    return minus > 0 ? i_rstText.left(minus) : i_rstText;
}

} // namespace Mdl_AsciiCode
