#pragma once
// The key rule of the period texts of the report option dialogs: digits and "/" up to ten
// characters ("yyyy/mm/dd"), Back Space and keys without a character always; a typed
// character replaces the selection, so the ten count what the text keeps of itself. The
// editing shortcuts (copy, cut, undo, redo, select all) work as in every box. A full-width
// digit or "／" that an input method types counts as its half-width form and is typed so.
// A character the rule refuses (年, 月, 日, an era name, a letter) is not typed, and a note
// under the text says what it takes.
// Text an input method commits goes in whole or not at all, never cut: one that reads as a
// whole date ("令和6年4月1日") goes in as a paste of it would; one written as a date that
// does not exist ("令和6年13月1日", "平成31年5月1日") or naming an era without a whole
// date is refused with a note that says so; from any other text the rule types its digits
// and "/" when they all fit, and the note tells what was left out or why nothing went in.
// A paste (the context menu, Ctrl+V or Shift+Insert, all alike) is not filtered, and the
// text reads it like any other.

#include <QDate>
#include <QString>

#include <optional>

class QEvent;
class QLineEdit;

/// Applies the rule to an event of i_obText: true when the event must go no further (a key or
/// a commit refused, or a full-width key typed here in its half-width form); a commit the
/// rule takes is changed to what it lets through and goes on to the text.
bool FilterPeriodTextEvent(QLineEdit* i_obText, QEvent* i_obEvent);

/// How a period text shows a day.
inline const QString PeriodDateFormat = QStringLiteral("yyyy/MM/dd");
/// The day a period text names; none when it names no day.
std::optional<QDate> ReadPeriodDate(const QString& i_rstText);

/// The note shown under a period text when it refuses a character.
QString PeriodTextFormNote();
