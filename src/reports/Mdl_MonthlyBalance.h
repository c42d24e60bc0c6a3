#pragma once
// Income, expenditure and opening and closing balances of the twelve months of the
// fiscal year, chained from the year's opening balance. The figures of the last
// calculation stay in the module until the next one; the monthly accounting report
// reads them after its own calculation. Main thread only.

#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <cstdint>

namespace Mdl_MonthlyBalance {

/// Computes month 0 to 11 from the fiscal start `i_dtStart` (month i runs from the start
/// plus i months to one second before the start plus i + 1 months) and the opening
/// balance; only line items that are no transfer between own cash books count. The
/// income of a month is income less expenditure booked on income items, its
/// expenditure is expenditure less income booked on expenditure items, so that every
/// closing balance equals opening + all income - all expenditure. 0, or 2 when a query
/// fails or a sum overflows (the months before the failing one keep their new values).
int CalcMonthlyBalance(const DateTime& i_dtStart, Currency i_cyStartBalance);
/// The opening balance of month 0 to 11 of the last calculation; 0 outside.
Currency StartBalance(int32_t i_loMonth);
/// The closing balance of month 0 to 11 of the last calculation; 0 outside.
Currency EndBalance(int32_t i_loMonth);
/// Income and expenditure of month 0 to 11 of the last calculation; 0 outside.
Currency MonthlyIncome(int32_t i_loMonth);
Currency MonthlyExpenditure(int32_t i_loMonth);

} // namespace Mdl_MonthlyBalance
