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

/// The date the text writes, or nullopt when it writes none.
std::optional<QDate> Read(const QString& i_rstText);

} // namespace WrittenDate
