#include "Helpers.h"
#include "Limits.h"

namespace km {
int readerValue() {
    return helper(ROWS_PER_PAGE);
}
// The same alias as Member.cpp's, which may be repeated.
typedef int Id;
Id readerId() {
    return 1;
}
} // namespace km
