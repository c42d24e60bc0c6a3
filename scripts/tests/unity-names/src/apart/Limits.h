#ifndef KM_APART_LIMITS_H
#define KM_APART_LIMITS_H

// Read by Member.cpp and Reader.cpp, the two files that use its macros.
#define ROWS_PER_PAGE 40
// A macro that takes arguments replaces only calls: Writer.cpp's constant of that name stays.
#define smaller(a, b) ((a) < (b) ? (a) : (b))

#endif
