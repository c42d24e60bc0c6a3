#pragma once
// A date as a Japanese user writes it in a box: year, month and day joined by "/", "-" or
// "." or written with 年, 月 and 日 ("2023/4/9", "2023.04.09", "2023年4月9日"), the year also
// counted in an era by its name or letter ("令和5年4月9日", "平成元年1月8日", "R5.4.9",
// "h31/4/30"). Full-width digits, letters and signs read as their half-width forms, and the
// one-character era signs (U+337B "㍻" and the like) as the era's name. Spaces may stand
// between the parts. The date must exist and, with an era, lie inside that era; a year
// without an era has at least three digits. The era table is the Gregorian one of
// Japanese calendars, from 明治 on 1868/10/23.

#include <QDate>
#include <QString>

#include <optional>

namespace WrittenDate {

/// What a text says as a date.
enum class Verdict {
    Date,       ///< it writes a date
    NoDate,     ///< it is not written as a date
    NoSuchDay,  ///< written as a date, but that day does not exist ("令和6年13月1日", "2023/2/29")
    OutsideEra, ///< an era's date before that era began or after it ended ("平成31年5月1日")
    EraPart,    ///< it names an era but writes no whole date ("令和6年7月")
};

struct Reading {
    Verdict verdict = Verdict::NoDate;
    QDate date;      ///< the date, with Date
    QString eraName; ///< the era the date is counted in, with OutsideEra
    QDate eraFirst;  ///< that era's first day, with OutsideEra
    QDate eraLast;   ///< that era's last day, with OutsideEra; invalid for the present era
};

/// What the text says, and why it is no date when it is none.
Reading Inspect(const QString& i_rstText);

/// The date the text writes, or nullopt when it writes none.
std::optional<QDate> Read(const QString& i_rstText);

} // namespace WrittenDate
