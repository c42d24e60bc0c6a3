#pragma once
// The character code a key press types, as the key handlers of text boxes test it
// (Mdl_AsciiCode): the typed character, 8 for Backspace, and the control code of a
// Ctrl+letter shortcut (Ctrl+V is 22). Keys that type nothing (arrows, Delete, function
// keys) and the dialog keys Enter, Esc and Tab give 0: they are not the box's to filter.

class QKeyEvent;
class QString;

int KeyAscii(const QKeyEvent* i_obEvent);

/// True for the editing shortcuts that put no text into a box: copy, cut, undo, redo,
/// select all and deselect (Ctrl+C, Ctrl+X, Ctrl+Z, Ctrl+Y, Ctrl+A and their other keys).
/// A box that takes only some characters still lets these through, as every box does.
/// The paste keys are not among them: they put text in, and each box rules on that text.
bool IsEditingShortcut(const QKeyEvent* i_obEvent);

/// The text a key press types into a box, as the box itself would type it: the event's text
/// when it begins with a printable character and no Ctrl (with or without Shift) is held; empty
/// for every other key (Backspace, Delete, arrows, shortcuts, the dialog keys). An input
/// method may type several characters with one key.
QString TypedText(const QKeyEvent* i_obEvent);
