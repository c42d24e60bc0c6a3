#include "Report.h"

namespace km {
int reportWidth() {
    return larger(3, 4);
}
} // namespace km
