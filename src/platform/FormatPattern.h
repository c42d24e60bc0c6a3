#pragma once
// Scanning of display patterns, shared by the text formatter and the workbook writer so
// both read a pattern the same way.

#include <QString>

#include <optional>

namespace FormatPattern {

/// A letter that stands for a date or time part (case-insensitive): y m d h n s w q.
bool IsDateLetter(QChar c);

/// Length of the run of the same letter (case-insensitive) starting at index i.
qsizetype RunLength(const QString& pattern, qsizetype i);

/// Whether the pattern formats dates: decided by its first digit place ("0", "#", "%")
/// or date part outside literals; nullopt when it has neither.
std::optional<bool> IsDatePattern(const QString& pattern);

} // namespace FormatPattern
