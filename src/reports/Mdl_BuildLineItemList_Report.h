#pragma once
// The cash book report (出納帳): the line items of one cash book by transaction date,
// narrowed by period, items, opponents and target month, with a running balance when the
// user wishes it and nothing but the period narrows the rows. Main thread only.

#include "reportoutput/Cls_CellMatrix.h"

#include <memory>
#include <QStringList>

namespace Mdl_BuildLineItemList {

/// Builds the report into a new page model stored in `o_rCellMatrix` (only on 0). Dates are
/// "" (open side) or texts the date parser reads; the key lists hold the zero key alone for
/// "every item / opponent" (an empty list is completed to that in place). 0 also when no
/// line item matches (a page with a message); 2, the model untouched, for a key that is no
/// cash book, a text that is no date, a reversed period or target range, a failed query or
/// an overflowing amount.
int BuildLineItemReport(std::shared_ptr<Cls_CellMatrix>& o_rCellMatrix, const QString& i_rstAccountGuid,
                        const QString& i_rstTransactDateStart, const QString& i_rstTransactDateEnd,
                        QStringList& io_rastItemGuid, QStringList& io_rastOpponentGuid,
                        const QString& i_rstTargetDateStart, const QString& i_rstTargetDateEnd);

} // namespace Mdl_BuildLineItemList
