#pragma once
// The report of received offerings (受領報告書) of one month: on the left, for each monthly
// offering item, the persons who gave in the month in groups by the first kana of their
// reading, each with the days of the gifts and their target months; on the right, the
// special offerings of the month by day, item and person with amount and note. Main
// thread only.

#include "reportoutput/Cls_CellMatrix.h"

#include <cstdint>
#include <memory>

namespace Mdl_DonationAcceptReport {

/// Builds the report of fiscal month `i_loMonthIndex` (0 to 11 from the start month; the
/// month of the transaction dates) into a new page model stored in `o_rCellMatrix`. 0 when
/// complete, also when it only says that there is nothing to list; 2 at once for a month
/// outside 0 to 11 (`o_rCellMatrix` untouched), and 2 when a query fails (the partly filled
/// model then stays in `o_rCellMatrix`).
int BuildDonationAcceptReport(std::shared_ptr<Cls_CellMatrix>& o_rCellMatrix, int32_t i_loMonthIndex);

} // namespace Mdl_DonationAcceptReport
