#pragma once
// The half-width forms of full-width characters, one rule for every place that reads them:
// the boxes that take numbers and dates and the line breaking of report texts. The full-width
// forms of ASCII ("！" U+FF01 to "～" U+FF5E: "０" to "９", "－", "／", "，", "．", "（", "）",
// "％", the letters) give their ASCII characters, and the minus sign "−" (U+2212) gives "-".
// Nothing else is changed: the long vowel mark "ー" and the dashes are not read as a minus,
// since a typist may mean them.
//
// The boxes take only what they ask for: digits, and the minus or the slash besides.

#include <QString>

namespace HalfWidth {

/// The half-width form of a full-width ASCII character or of the minus sign; any other
/// character unchanged.
constexpr char16_t Character(char16_t i_chCharacter) {
    if (i_chCharacter >= u'\uFF01' && i_chCharacter <= u'\uFF5E') return char16_t(i_chCharacter - 0xFEE0);
    if (i_chCharacter == u'\u2212') return u'-';
    return i_chCharacter;
}

/// The half-width digit for a full-width one; any other character unchanged.
constexpr char16_t Digit(char16_t i_chCharacter) {
    const char16_t folded = Character(i_chCharacter);
    return folded >= u'0' && folded <= u'9' ? folded : i_chCharacter;
}

/// The half-width digit or "-" for a full-width one; any other character unchanged.
constexpr char16_t DigitOrMinus(char16_t i_chCharacter) {
    return Character(i_chCharacter) == u'-' ? u'-' : Digit(i_chCharacter);
}

/// The half-width digit or "/" for a full-width one; any other character unchanged.
constexpr char16_t DigitOrSlash(char16_t i_chCharacter) {
    return Character(i_chCharacter) == u'/' ? u'/' : Digit(i_chCharacter);
}

/// The text with every full-width digit and minus in its half-width form.
inline QString DigitsAndMinus(const QString& i_rstText) {
    QString folded = i_rstText;
    for (QChar& c : folded)
        c = QChar(DigitOrMinus(c.unicode()));
    return folded;
}

} // namespace HalfWidth
