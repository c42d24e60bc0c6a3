#pragma once
// The key rule of the period texts of the report option dialogs: digits and "/" up to ten
// characters ("yyyy/mm/dd"), Back Space and keys without a character always. A full-width
// digit or "／" that an input method types counts as its half-width form and is typed so;
// text an input method commits is typed character by character under the same rule, the
// rest of it dropped. 年, 月, 日 and era names are not typed: a date written so reaches the
// text by a paste (the context menu, Ctrl+V or Shift+Insert, all alike and not filtered), and
// is read like any other.

class QEvent;
class QLineEdit;

/// Applies the rule to an event of i_obText: true when the event must go no further (a key
/// refused, or a full-width key typed here in its half-width form); a commit is trimmed to
/// what the rule lets through and goes on to the text.
bool FilterPeriodTextEvent(QLineEdit* i_obText, QEvent* i_obEvent);
