#pragma once
// Key-code tests for the key handlers of text boxes, and the two filters every amount
// box uses so that an amount is typed as digits only, with at most one leading minus.
// A key code is the 16-bit character code a typed key produces; a handler that sets it
// to 0 swallows the key.

#include <QString>

namespace Mdl_AsciiCode {

/// True for 8 (Backspace).
bool IsBackSpace(int i_inKeyAscii);
/// True for "0" to "9" (48 to 57); full-width digits are not digits here.
bool IsDigit(int i_inKeyAscii);
/// True for "a" to "z", and for "A" to "Z" unless i_blLowerOnly.
bool IsAlphabet(int i_inKeyAscii, bool i_blLowerOnly);
/// The amount box's key rule: returns the box's new text and sets io_rinKeyAscii to 0 when
/// the key is not to be typed. Backspace passes; a digit passes while the text has at most
/// 13 characters; the minus key is never typed but toggles a leading minus sign on a
/// non-empty text; every other key is swallowed.
QString FilterMoneyKey(int& io_rinKeyAscii, const QString& i_rstText);
/// The text cut before the first "-" that is not its first character.
QString CutAfterMinus(const QString& i_rstText);

} // namespace Mdl_AsciiCode
