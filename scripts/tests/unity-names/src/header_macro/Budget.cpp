/*
 * Gives the larger of spent and planned through Limits.h's macro larger.
 */
#include "Limits.h"

namespace km {
int budget(int spent, int planned) {
    return larger(spent, planned);
}
} // namespace km
