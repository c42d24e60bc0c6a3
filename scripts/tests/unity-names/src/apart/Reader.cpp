#include "Helpers.h"

namespace km {
int readerValue() {
    return helper(1);
}
// The same alias as Member.cpp's, which may be repeated.
typedef int Id;
Id readerId() {
    return 1;
}
} // namespace km
