#pragma once
// What the postcode and telephone boxes of the member dialogs take: digits and "-", in their
// half-width forms. A Japanese input method gives the minus key as "－" (full-width) or, in
// kana mode, as the long vowel mark "ー"; both, and the dashes, are a "-" here, since these
// boxes hold nothing but numbers. Text given at once (a paste, an input method's commit) is
// read as one number: the digits of two numbers or of a number and its remark are never
// joined into one, and the number goes in whole or not at all, since a cut number is
// another number. A text refused so is told why, with the box's caption and a number written
// right. A typed key is such a text of one character, so a key the box does not take is told
// why in the same words.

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

/// The box's text as it is stored: without the "-" a join typed after its last digit leaves
/// ("03-1234-5678 " typed gives "03-1234-5678-" in the box), and with one "-" where deleting
/// what lay between two left two, so that a number is never stored ending in "-" or with two
/// in a row, and a number typed ends as the same number pasted.
QString Stored(const QString& i_rstText);

/// A number box as its notes name it.
struct NumberBox {
    QString caption;   ///< "電話番号"
    QString example;   ///< a number written as the box takes it: "03-1234-5678"
    int32_t size = -1; ///< the most characters the box holds; -1: no limit
};

/// What a text given at once puts into a box that keeps i_rstKept of its own text (all but the
/// selection the text replaces), the text going in at i_inAt of it: the number it holds
/// (Given), whole; or nothing, with o_rstNote saying why. A text that begins with a join (a
/// "(", a ")", a blank) given just after a digit of the box is joined to it by "-", as a "-"
/// would be: so "(03)1234-5678", typed key by key or given at once, gives "03-1234-5678", and
/// a "(" or ")" typed alone after a digit gives "-". A text with no digit goes in not at all
/// otherwise (a "(" at the start); so does a number that would make the box too long.
/// The number never holds two "-" in a row: a "-" given next to a "-" of the box, or a join
/// given just after one, adds nothing and says nothing, so "03 -1234" and "03-(1234)-5678"
/// typed give "03-1234" and "03-1234-5678", as pasted.
/// A note quotes the number as read from the text, never with the "-" that joins it to the
/// digit before it; a join typed alone is said in words, a blank being unseen when quoted.
/// o_rstNote is empty when the number goes in, when it adds nothing, and when the text is empty.
QString Put(const QString& i_rstText, const QString& i_rstKept, qsizetype i_inAt, const NumberBox& i_rBox,
            QString& o_rstNote);

} // namespace Mdl_DigitsBoxText
