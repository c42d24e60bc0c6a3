#pragma once
// A short note under a text box that says why the box did not take what it was given (a
// key, a paste, a drop, an input method's text). It shows as a tool tip at the box's lower
// left and goes when the mouse or the keyboard moves on, as tool tips do, and as soon as the
// box takes input again. A note quotes what it was given with BoxNoteQuote.
// All functions are to be called from the main thread only.

class QString;
class QWidget;

void ShowBoxNote(QWidget* i_obBox, const QString& i_rstNote);
/// Hides the note when the one on screen is i_obBox's; another box's note stays.
void HideBoxNote(const QWidget* i_obBox);
/// Takes any note (any tool tip) off the screen at once; a tool tip hidden otherwise fades for
/// a moment.
void HideBoxNotes();
/// A given text as a note quotes it: in 「」, on one line (each run of blanks and line breaks
/// one blank), and short: past 20 UTF-16 units it is cut between two characters as the
/// reader sees them (never inside a surrogate pair or before a combining mark) and ends in "…".
QString BoxNoteQuote(const QString& i_rstGiven);
