#pragma once

// The function of the name Limits.h's macro has, which only Budget.cpp reads: in one batch
// after Budget.cpp its definition below is expanded away.
namespace km {
inline int larger(int a, int b) {
    return a < b ? b : a;
}
} // namespace km
