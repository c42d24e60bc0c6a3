#pragma once
// The rule of the period texts of the report option dialogs, behind each text's InputGate and
// so the same on every route (a key, a paste by any route, a drop, an input method's commit):
// - a text that reads as a whole date ("2024/7/1", "２０２４年７月１日", "令和6年7月1日")
//   replaces the text's date, whatever was selected (digits and "/" half-width, a date
//   written otherwise as it is given);
// - a text written as a date that does not exist ("令和6年13月1日", "平成31年5月1日") or
//   naming an era without a whole date goes in not at all, and the note says why;
// - digits and "/" (a full-width digit or "／" counts as its half-width form) go in over the
//   selection as their keys would, whole, while the text then holds at most ten characters
//   ("yyyy/mm/dd"); past ten nothing goes in, and the note says so; once they make the text a
//   whole date naming a day that does not exist ("2027/04/31", "2026/14/31"), they go in (a
//   date is typed a character at a time) and the note names that day, but for a month or day
//   just typed as "0", which is on its way ("2027/03/31", its "03" retyped, is "2027/0/31");
// - digits and "/" that would make a date written with 年, 月 and 日 into no date go in not
//   at all, and the note says what fits: that the day does not exist, that an era's date is
//   written whole ("平成31年4月日" given a digit after 日), or what the text takes;
// - anything else ("abc", 年 typed alone) goes in not at all, and the note says what the text
//   takes.
// Blanks and line breaks around a text given at once are not part of it.

#include "platform/forms/InputGate.h"

#include <QDate>
#include <QString>

#include <optional>

class QFont;
class QLineEdit;

/// What a text given to a period text does to it.
InputGate::Ruling PeriodTextRuling(const QLineEdit& i_rText, const QString& i_rstGiven,
                                   InputGate::Route i_enRoute);

/// How a period text shows a day.
inline const QString PeriodDateFormat = QStringLiteral("yyyy/MM/dd");
/// The day a period text names; none when it names no day.
std::optional<QDate> ReadPeriodDate(const QString& i_rstText);

/// The note naming the day a text written whole as a date names when that day does not exist
/// ("2027/04/31", "平成31年5月1日"); empty for any other text, a date on its way too ("2027/0").
QString PeriodNoSuchDayNote(const QString& i_rstText);

/// The note shown under a period text when it refuses a text that is no part of a date.
QString PeriodTextFormNote();

/// The date a period text is wide enough to show whole in its own font: a date written with
/// 年, 月 and 日 in full-width digits. A longer text is drawn smaller (WholeTextBox).
QString PeriodTextWidthSample();
