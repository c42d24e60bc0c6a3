/*
 * Gives memberId through Limits.h's macros: smaller(2, 40) yields 2.
 */
#include "Limits.h"

namespace km {
using Id = int;
Id memberId() {
    return smaller(2, ROWS_PER_PAGE);
}
} // namespace km
