#pragma once
// The reading of a name as the user types it: the kana of the input method's composition
// just before it is committed, captured from the name box's input-method events and handed
// on in full-width katakana. An adder installs the capture on its name box; each key
// release without Shift, Ctrl or Alt (and not of Ctrl itself) and each commit puts the
// reading of the last commit into the hidden buffer box, whose change appends it to the
// reading box. A buffer that already holds the reading does not change, so one commit
// appends once. All functions are to be called from the main thread only.

#include <QString>

class QInputMethodEvent;
class QLineEdit;

namespace Mdl_Pronunciation {

/// The reading of the conversion committed last in a captured box, in full-width
/// katakana; "" when there is none (nothing committed since the composition began).
QString ImeResultReading();
/// The text with every occurrence of i_rstFind replaced, searched from the left,
/// case-sensitive; an empty i_rstFind replaces nothing.
QString ReplaceString(const QString& i_rstText, const QString& i_rstFind, const QString& i_rstReplacement);
/// A raw reading as it is handed on: NULs removed, blanks removed unless the text is one
/// blank, hiragana made katakana and half-width characters full-width.
QString CleanReading(const QString& i_rstRaw);
/// Hiragana to katakana, half-width katakana (with their voicing marks) and ASCII to
/// full width; everything else as it stands.
QString ToWideKatakana(const QString& i_rstText);
/// Follows one input-method event of a captured box: a composition remembers its kana,
/// a commit makes that kana the result reading.
void NoteInputMethodEvent(const QInputMethodEvent& i_robEvent);
/// Forgets the composition and the last reading, so that a box opened afresh does not
/// take the reading of a name typed elsewhere.
void ForgetReading();
/// Captures the readings typed into i_obName and passes them through i_obBuffer, whose
/// changes the caller appends to the reading box.
void InstallCapture(QLineEdit* i_obName, QLineEdit* i_obBuffer);
/// Appends the buffer's text at the end of the reading box, as typed text.
void AppendReading(QLineEdit* i_obPronunciation, const QString& i_rstReading);

} // namespace Mdl_Pronunciation
