#pragma once

namespace book {
inline int total(int x) {
    return x + 1;
}
} // namespace book

// At file scope: in one batch it reaches every file after the one that includes this header.
using namespace book;
