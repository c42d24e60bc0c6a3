#pragma once
// The plain texts of numbers and dates (as Value::toString writes them) put straight into a
// byte buffer, for the writers of large files that format a value per field without making
// a QString of each. Every function writes ASCII at `to` and returns the end of what it
// wrote; the caller makes the room (the most each can write is said with it).

#include <cstdint>

namespace PlainDigits {

/// The value of exactly `count` ASCII digits at `text`, or -1 when any of them is no digit.
inline int read(const char* text, int count) {
    int value = 0;
    for (int i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

/// Exactly `width` digits, leading zeros included (the value is not negative).
inline char* fixed(char* to, int value, int width) {
    for (int i = width - 1; i >= 0; --i, value /= 10)
        to[i] = char('0' + value % 10);
    return to + width;
}

/// A whole number as QString::number writes it: "-" and the digits; at most 20 bytes.
inline char* integer(char* to, int64_t value) {
    uint64_t magnitude = uint64_t(value);
    if (value < 0) {
        *to++ = '-';
        magnitude = 0 - magnitude;
    }
    char digits[20];
    int n = 0;
    do {
        digits[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (n > 0)
        *to++ = digits[--n];
    return to;
}

/// A currency amount of ten-thousandths as Currency::toPlainText writes it: "-1234.5", "0",
/// "0.0001" (no grouping, no trailing zeros after the point); at most 21 bytes.
inline char* amount(char* to, int64_t tenThousandths) {
    uint64_t magnitude = uint64_t(tenThousandths);
    if (tenThousandths < 0) {
        *to++ = '-';
        magnitude = 0 - magnitude;
    }
    to = integer(to, int64_t(magnitude / 10000));
    int fraction = int(magnitude % 10000);
    if (fraction == 0) return to;
    int width = 4;
    while (fraction % 10 == 0)
        fraction /= 10, --width;
    *to++ = '.';
    return fixed(to, fraction, width);
}

/// "yyyy/MM/dd" of a year from 1000 to 9999; 10 bytes.
inline char* date(char* to, int year, int month, int day) {
    to = fixed(to, year, 4);
    *to++ = '/';
    to = fixed(to, month, 2);
    *to++ = '/';
    return fixed(to, day, 2);
}

/// " HH:mm:ss" of the seconds of a day; 9 bytes.
inline char* time(char* to, int secondsOfDay) {
    *to++ = ' ';
    to = fixed(to, secondsOfDay / 3600, 2);
    *to++ = ':';
    to = fixed(to, secondsOfDay / 60 % 60, 2);
    *to++ = ':';
    return fixed(to, secondsOfDay % 60, 2);
}

} // namespace PlainDigits
