#pragma once
// The simple accounting report (会計報告書（簡易）) of a period of days: the income and the
// expenditure of every item used in the period (groups with the sums of their subtrees),
// the notes of the period's line items beside each item, the balances carried into and
// out of the period and the difference of income and expenditure. Main thread only.

#include "platform/DateTime.h"
#include "reportoutput/Cls_CellMatrix.h"

#include <memory>

namespace Mdl_EasyMonthlyReport {

/// Builds the report of the days from `i_dtStart` to `i_dtEnd` (whole days, both included;
/// swapped when the start is later) into a new page model stored in `o_rCellMatrix`.
/// 0 when complete, also for a period wholly outside the fiscal year, whose page only says
/// so; 2 when a query fails, a line item names an item outside the item tree, the tree
/// has no root or a sum overflows (the partly filled model then stays in `o_rCellMatrix`).
int BuildEasyMonthlyReport(std::shared_ptr<Cls_CellMatrix>& o_rCellMatrix, const DateTime& i_dtStart,
                           const DateTime& i_dtEnd);

} // namespace Mdl_EasyMonthlyReport
