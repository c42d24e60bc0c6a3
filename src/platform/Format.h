#pragma once
// Turns a value into text by a display pattern, as the program's windows and reports
// write their patterns: number patterns ("#,##0", "#,###", "#0.収入合計",
// "(#,##0);(-#,##0)", "1;1;0;") and date patterns ("yyyy/mm/dd", "m/d", "mm月",
// "yyyy年m月d日", "yyyymmddhhmmss").
//
// Number patterns: "0" a digit always shown, "#" a digit shown when significant, ","
// between digit places groups the integer digits by three (a "," right of the last
// integer place divides by 1000), "." the decimal point (always shown when present),
// "%" multiplies by 100; up to four sections separated by ";" for positive, negative,
// zero and Null values (an empty section falls back to the first; only the first
// section puts a "-" before negative numbers). Rounding is half away from zero.
//
// Date patterns: y (day of year), yy, yyyy, m, mm (minutes right after an hour or
// right before seconds), mmm, mmmm, d, dd, ddd, dddd, ddddd (yyyy/mm/dd), dddddd
// (yyyy年m月d日), w (weekday, Sunday 1), ww (week of the year, Sunday first, the week
// of 1 January the first), q, h, hh, n, nn, s, ss, ttttt (h:nn:ss), aaa and aaaa
// (Japanese weekday), letters case-insensitive.
//
// Both: "\x" and "..." give literal text; every other character stands for itself.
// Whether a pattern is a date or a number pattern is decided by its first digit place
// ("0", "#") or date letter. A text value is read as a date for a date pattern and as
// a number for a number pattern; a text that cannot be read comes back unchanged.
// Null gives "" (or the fourth section of a number pattern); an empty pattern gives the
// value's plain text.

#include "platform/Value.h"

#include <QString>

QString Format(const Value& value, const QString& pattern);
