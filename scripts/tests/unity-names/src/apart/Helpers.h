#pragma once

namespace km {
namespace detail {
inline int one() {
    return 1;
}
} // namespace detail

inline int helper(int x) {
    using namespace detail; // in a function: it reaches nothing after it
    return x + one();
}
} // namespace km

// In a namespace no other file opens: it reaches no file after it.
namespace reading {
using namespace km::detail;
inline int two() {
    return one() + one();
}
} // namespace reading
