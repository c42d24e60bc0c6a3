#pragma once
// Refusing an input method's committed text in a one-line box so that the box stays as it
// was. Qt's box removes its selection as soon as an input method begins composing in it, so
// a box that refuses the commit that ends the composition puts back what it held when the
// composition began: its text, selection and cursor. A box that rules on commits calls
// Refuse for an event whose commit it refuses, and Watch for every other input-method event,
// before the box sees it.
// All functions are to be called from the main thread only.

class QInputMethodEvent;
class QLineEdit;

namespace InputMethodCommit {

/// Notes what i_obBox holds when i_obEvent, which goes on to the box, begins a composition,
/// and forgets it when the event ends one (a commit taken, or a composition given up).
void Watch(QLineEdit* i_obBox, const QInputMethodEvent* i_obEvent);

/// Ends the composition in i_obBox with nothing put in and leaves the box as it was before the
/// composition began (or as it is, when the commit came without one), its undo steps kept. The
/// refused event must go no further: the caller's event filter returns true.
void Refuse(QLineEdit* i_obBox);

/// Ends the composition in i_obBox with nothing put in, leaving the box as the composition left
/// it (a selection it took away stays away): what goes in instead is the caller's to insert.
void End(QLineEdit* i_obBox);

/// True while an input method composes in i_obBox (as far as Watch has seen).
bool IsComposing(const QLineEdit* i_obBox);

} // namespace InputMethodCommit
