#pragma once

#include "Helpers.h"

namespace km {
int readerValue();
} // namespace km
