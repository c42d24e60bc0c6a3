#pragma once
// The key rule of the period texts of the report option dialogs: digits and "/" up to ten
// characters ("yyyy/mm/dd"), Back Space and keys without a character always; a typed
// character replaces the selection, so the ten count what the text keeps of itself. A
// full-width digit or "／" that an input method types counts as its half-width form and is
// typed so. Text an input method commits that reads as a whole date ("令和6年4月1日") goes in
// as a paste of it would; other committed text is typed character by character under the
// key rule. A character the rule refuses (年, 月, 日, an era name, a letter) is not typed,
// and a note under the text says what it takes. A paste (the context menu, Ctrl+V or
// Shift+Insert, all alike) is not filtered, and the text reads it like any other.

#include <QString>

class QEvent;
class QLineEdit;

/// Applies the rule to an event of i_obText: true when the event must go no further (a key
/// refused, or a full-width key typed here in its half-width form); a commit is trimmed to
/// what the rule lets through and goes on to the text.
bool FilterPeriodTextEvent(QLineEdit* i_obText, QEvent* i_obEvent);

/// The note shown under a period text when it refuses a character.
QString PeriodTextFormNote();
