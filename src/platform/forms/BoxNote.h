#pragma once
// A short note under a text box that says why the box did not take what it was given (a
// key, a paste, a drop, an input method's text). It looks like a tool tip at the box's lower
// left, but stays until the user moves on: it goes at the next key or click anywhere, when the
// box's window is left or closed, when the box takes input again, and after as long as a tool
// tip would stay. A note is read whole: one wider than half the screen wraps. A click on a
// note closes it; it reaches what lies beneath only where that is a box to type in (the next
// box takes the caret there), never a button, list, tree or grid, which the click leaves as
// it was. Escape closes the note alone, not the dialog. A note quotes what it was given with
// BoxNoteQuote.
// All functions are to be called from the main thread only.

class QString;
class QWidget;

/// Shows the note under i_obBox, in place of any other note.
void ShowBoxNote(QWidget* i_obBox, const QString& i_rstNote);
/// Hides the note when the one on screen is i_obBox's; another box's note stays.
void HideBoxNote(const QWidget* i_obBox);
/// Hides any note.
void HideBoxNotes();
/// The text of the note on screen; empty when none is shown.
QString ShownBoxNote();
/// A given text as a note quotes it: in 「」, on one line (each run of blanks and line breaks
/// one blank), and short: past 20 UTF-16 units it is cut between two characters as the
/// reader sees them (never inside a surrogate pair or before a combining mark) and ends in "…".
QString BoxNoteQuote(const QString& i_rstGiven);
