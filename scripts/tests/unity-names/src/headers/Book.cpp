#include "Sums.h"

namespace km {
int bookTotal() {
    return total(1);
}
} // namespace km
