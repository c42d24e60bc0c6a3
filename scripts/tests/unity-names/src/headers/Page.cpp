#include "Totals.h"

namespace km {
int pageTotal() {
    return total(2);
}
} // namespace km
