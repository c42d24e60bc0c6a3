#pragma once
// The key rule of the period texts of the report option dialogs: digits and "/" up to ten
// characters ("yyyy/mm/dd"), Back Space and keys without a character always.

class QEvent;
class QLineEdit;

/// True when i_obEvent is a key press that i_obText must not receive; the event is then accepted.
bool RefusePeriodTextKey(const QLineEdit* i_obText, QEvent* i_obEvent);
