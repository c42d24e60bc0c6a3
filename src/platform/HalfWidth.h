#pragma once
// The half-width forms of the characters a Japanese input method types in place of the
// digits, the minus sign and the slash, for boxes that take numbers and dates: "０" to "９"
// (U+FF10 to U+FF19) give "0" to "9", the full-width hyphen-minus "－" (U+FF0D) and the
// minus sign "−" (U+2212) give "-", the full-width solidus "／" (U+FF0F) gives "/". Nothing
// else is changed: the long vowel mark "ー" and the dashes are not read as a minus, since a
// typist may mean them.

#include <QString>

namespace HalfWidth {

/// The half-width digit for a full-width one; any other character unchanged.
constexpr char16_t Digit(char16_t i_chCharacter) {
    if (i_chCharacter >= u'\uFF10' && i_chCharacter <= u'\uFF19')
        return char16_t(u'0' + (i_chCharacter - u'\uFF10'));
    return i_chCharacter;
}

/// The half-width digit or "-" for a full-width one; any other character unchanged.
constexpr char16_t DigitOrMinus(char16_t i_chCharacter) {
    if (i_chCharacter == u'\uFF0D' || i_chCharacter == u'\u2212') return u'-';
    return Digit(i_chCharacter);
}

/// The half-width digit or "/" for a full-width one; any other character unchanged.
constexpr char16_t DigitOrSlash(char16_t i_chCharacter) {
    if (i_chCharacter == u'\uFF0F') return u'/';
    return Digit(i_chCharacter);
}

/// The text with every full-width digit and minus in its half-width form.
inline QString DigitsAndMinus(const QString& i_rstText) {
    QString folded = i_rstText;
    for (QChar& c : folded)
        c = QChar(DigitOrMinus(c.unicode()));
    return folded;
}

} // namespace HalfWidth
