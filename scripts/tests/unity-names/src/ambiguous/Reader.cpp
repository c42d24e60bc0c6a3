#include "Reader.h"

namespace km {
int readerValue() {
    return helper(1);
}
} // namespace km
