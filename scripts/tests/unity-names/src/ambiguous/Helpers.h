#pragma once

namespace km {
inline int helper(int x) {
    return x + 1;
}
} // namespace km
