/*
 * Splits an amount into whole-yen monthly parts and adds the remainder to the first part.
 */
#include "entry/Mdl_MonthlyShare.h"

namespace Mdl_MonthlyShare {

std::vector<Currency> SplitAmount(Currency i_cuAmount, int32_t i_loCount) {
    std::vector<Currency> parts;
    if (i_loCount < 1) return parts;
    const int64_t yen = i_cuAmount.raw() / Currency::Scale;
    const int64_t part = yen / i_loCount; // C++ division truncates toward zero
    // Example: -1000 over 3 gives a part of -333 and a remainder of -1, so -334, -333, -333.
    const int64_t remainder = yen - part * i_loCount;
    parts.assign(size_t(i_loCount), Currency::fromYen(part));
    parts.front() = Currency::fromYen(part + remainder);
    return parts;
}

} // namespace Mdl_MonthlyShare
