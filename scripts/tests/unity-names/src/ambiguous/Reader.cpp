#include "Helpers.h"

namespace km {
int readerValue() {
    return helper(1);
}
} // namespace km
