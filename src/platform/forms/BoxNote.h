#pragma once
// A short note under a text box that says why the box did not take what it was given (a
// key, a paste, an input method's text). It shows as a tool tip at the box's lower left
// and goes when the mouse or the keyboard moves on, as tool tips do.

class QString;
class QWidget;

void ShowBoxNote(QWidget* i_obBox, const QString& i_rstNote);
