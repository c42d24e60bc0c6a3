#pragma once
// The monthly accounting report (会計報告書（月毎）): every income and expenditure item of
// the item tree with its budget, the result of one month and the cumulative result from
// the fiscal start, in sections with totals, the balances brought and carried forward and
// a grand total for each part. Main thread only.

#include "reportoutput/Cls_CellMatrix.h"

#include <cstdint>
#include <memory>

namespace Mdl_OfficialMonthlyReport {

/// Builds the report of fiscal month `i_loMonthIndex` (0 to 11 from the start month) into a
/// new page model stored in `o_rCellMatrix`. 0 when complete; 2 at once for a month outside
/// 0 to 11 (`o_rCellMatrix` untouched), and 2 on a failed query, a missing item root or an
/// overflowing total (the partly filled model then stays in `o_rCellMatrix`).
int BuildOfficialMonthlyReport(std::shared_ptr<Cls_CellMatrix>& o_rCellMatrix, int32_t i_loMonthIndex);

} // namespace Mdl_OfficialMonthlyReport
