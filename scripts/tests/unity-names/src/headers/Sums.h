#pragma once

namespace km {
inline int total(int x) {
    return x + 1;
}
} // namespace km
