#pragma once
// The queries of the cash book report and the user's wish for a balance column, which
// the report menu sets before every build. Main thread only.

#include "platform/ado/Recordset.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <QStringList>

namespace Mdl_LineItenReport {

/// Stores whether the next cash book report is to show the running balance; 0.
int SetEnableBalance(bool i_blFlag);
/// The stored wish; False when the program starts.
bool EnableBalance();
/// Opens the line items of one cash book whose item takes amounts, with the item's and the
/// opponent's names, ordered by transaction date, entry date and target date. Dates are
/// texts ("" = open side, else a date; the ends count to their last second). A key list
/// narrows the rows to its keys; an empty list or one of zero keys only narrows nothing.
/// 0, or 2 when the query cannot be opened.
int OpenReportRecordSet(ado::RecordsetPtr& io_rRcs, const QString& i_rstAccountGuid,
                        const QString& i_rstTransactDateStart, const QString& i_rstTransactDateEnd,
                        const QStringList& i_rastItemGuid, const QStringList& i_rastOpponentGuid,
                        const QString& i_rstTargetDateStart, const QString& i_rstTargetDateEnd);
/// The cash book's name and the balance brought over from the previous year (Null read as
/// "" and 0); 0, or 2 when no cash book has the key or the query fails.
int InqAccount(QString& o_rstName, Currency& o_rcyBalance, const QString& i_rstAccountGuid);
/// Income less expenditure of the line items dated before the day `i_dtDate` of the cash book
/// (of every cash book for an empty key); 0, or 2 when the query fails.
int InqCarryForward(Currency& o_rcyAmount, const DateTime& i_dtDate, const QString& i_rstAccountGuid);

} // namespace Mdl_LineItenReport
