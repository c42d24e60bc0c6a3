#pragma once

// The same function as Sums.h's: two files that each include one of them meet both in one batch.
namespace km {
inline int total(int x) {
    return x + 2;
}
} // namespace km
