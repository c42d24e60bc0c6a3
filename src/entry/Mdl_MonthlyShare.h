#pragma once
// How one amount of a monthly offering is shared over the months it pays for: every month
// gets the whole-yen quotient truncated toward zero, and the first month also gets what is
// left over (with the sign of the amount), so that the parts always add up to the amount.
// Used by the monthly offering dialog and the monthly offerings table alike.

#include "platform/Currency.h"

#include <vector>

namespace Mdl_MonthlyShare {

/// The parts of i_cuAmount (whole yen; a fraction of a yen is dropped toward zero) over
/// i_loCount months, in month order; empty when i_loCount is below 1. Any amount the money
/// box admits (14 characters) is exact.
std::vector<Currency> SplitAmount(Currency i_cuAmount, int32_t i_loCount);

} // namespace Mdl_MonthlyShare
