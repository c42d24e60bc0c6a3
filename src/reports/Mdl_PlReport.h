#pragma once
// The statement of income and expenditure (収支決算書) of the whole fiscal year for a
// choice of cash books: every level-1 item of the item tree (transfer items left out)
// with its budget, its result and the difference, each including its descendants, in
// sections with subtotals, the balances brought in and carried out, and a grand total
// for each part. Main thread only.

#include "reportoutput/Cls_CellMatrix.h"

#include <memory>
#include <QStringList>

namespace Mdl_PlReport {

/// Builds the statement for the cash books whose keys `i_astAccountGuids` holds (an empty
/// list means every cash book; a key given twice counts once) into a new page model stored
/// in `o_rCellMatrix`. 0 when complete; 2 when a key names no cash book, a query fails, the
/// item tree has no root or a total overflows (the partly filled model then stays in
/// `o_rCellMatrix`).
int BuildPlReport(std::shared_ptr<Cls_CellMatrix>& o_rCellMatrix, const QStringList& i_astAccountGuids);

} // namespace Mdl_PlReport
