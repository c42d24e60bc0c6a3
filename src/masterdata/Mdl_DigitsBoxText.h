#pragma once
// What the postcode and telephone boxes of the member dialogs take: digits and "-", in their
// half-width forms. A Japanese input method gives the minus key as "－" (full-width) or, in
// kana mode, as the long vowel mark "ー"; both, and the dashes, are a "-" here, since these
// boxes hold nothing but numbers. Text given at once (a paste, an input method's commit) is
// read as one number: the digits of two numbers or of a number and its remark are never
// joined into one.

#include <QString>

#include <optional>

namespace Mdl_DigitsBoxText {

/// The character a typed key puts in the box: a digit or "-"; none for any other key.
std::optional<QChar> Key(QChar i_chTyped);

/// What a text given at once puts in the box. A text of digits and minus marks alone is
/// taken whole, each character as its key would be. Any other text gives the first number
/// it holds: from its first digit, groups of digits joined by "-", "(", ")" or blanks,
/// each join written "-", up to the first other character ("03-1234-5678 内線12" and
/// "(03)1234-5678" give "03-1234-5678"). A number whose groups are joined by marks ends at
/// a join of blanks alone, which starts the next number. Empty when the text holds no digit.
QString Given(const QString& i_rstText);

} // namespace Mdl_DigitsBoxText
