#pragma once
// Income, expenditure and opening and closing balances of the twelve months of the
// fiscal year, chained from the year's opening balance. The figures of the last
// calculation stay in the module until the next one; the monthly accounting report
// reads them after its own calculation. Main thread only.

#include "platform/ado/Statement.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"
#include "reports/Mdl_ReportQuery.h"

#include <array>
#include <cstdint>
#include <string>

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

/// The same calculation fed by a builder that reads the year's line items for figures of
/// its own: it hands each line item of the year to Add and stores the months at the end,
/// so the year is read once. Errors are thrown (a query, an overflow).
class MonthSums {
public:
    /// Reads which items are income items; 2 when the shared connection is not open.
    int Begin(const DateTime& i_dtStart);
    /// The first and the last second of the year.
    DateTime First() const { return m_first; }
    DateTime Last() const { return m_last; }
    /// Adds a line item (no transfer) dated within the year from the row's columns; one
    /// whose item is missing counts nowhere.
    void Add(const ado::Statement& i_rRow, int i_loItemColumn, int i_loDateColumn, int i_loIncomeColumn,
             int i_loExpenditureColumn);
    /// Stores the months, chained from the opening balance, as the last calculation.
    void Store(Currency i_cyStartBalance) const;

private:
    Mdl_ReportQuery::KeyPositions m_incomeItem; // 1 for an income item, 0 for the others
    DateTime m_first, m_last;
    std::array<std::string, 12> m_lastSecond; // of each month, as stored
    std::array<Currency, 12> m_inOfIncome{}, m_outOfIncome{}, m_inOfOther{}, m_outOfOther{};
};

} // namespace Mdl_MonthlyBalance
