#pragma once
// What the postcode and telephone boxes of the member dialogs take: digits and "-", in their
// half-width forms. A Japanese input method gives the minus key as "－" (full-width) or, in
// kana mode, as the long vowel mark "ー"; both, and the dashes, are a "-" here, since these
// boxes hold nothing but numbers. Text given at once (a paste, an input method's commit) is
// read as one number: the digits of two numbers or of a number and its remark are never
// joined into one, and the number goes in whole or not at all, since a cut number is
// another number. A text refused so is told why, with the box's caption. A typed key is such a
// text of one character, so a key the box does not take is told why in the same words.

#include <QString>

#include <cstdint>
#include <optional>

namespace Mdl_DigitsBoxText {

/// The character a typed key puts in the box: a digit or "-"; none for any other key.
std::optional<QChar> Key(QChar i_chTyped);

/// What a text given at once puts in the box. A text of digits and minus marks alone is
/// taken whole, each character as its key would be. Any other text gives the first number
/// it holds: from its first digit, groups of digits joined by "-", "(", ")" or blanks,
/// each join written "-", up to the first other character ("03-1234-5678 内線12" and
/// "(03)1234-5678" give "03-1234-5678"); a line break is a blank. A number whose groups are
/// joined by marks ends at a join of blanks alone, which starts the next number. Empty when
/// the text holds no digit.
QString Given(const QString& i_rstText);

/// What a text given at once puts into a box that keeps i_inKept characters of its own (all
/// but the selection it replaces) and holds at most i_loSize (-1: no limit): the number it
/// holds (Given), whole; or nothing, with o_rstNote saying why for the box named
/// i_rstCaption ("郵便番号"): the text holds no digit, or the box would grow too long.
/// o_rstNote is empty when the number goes in, and when the text is empty.
QString Put(const QString& i_rstText, qsizetype i_inKept, int32_t i_loSize, const QString& i_rstCaption,
            QString& o_rstNote);

} // namespace Mdl_DigitsBoxText
