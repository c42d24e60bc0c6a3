#pragma once
// The facts of the fiscal year that nearly every window and report needs, read from
// the resident table modules by Sync; and the connection factory and test.

#include "platform/ado/Connection.h"
#include "platform/Value.h"

namespace Mdl_TableInfoCache {

/// True when the variable holds an open connection.
bool IsConnectionOpen(const ado::ConnectionPtr& i_robCnc);
/// Creates a connection in the empty variable and opens it; 0, or 2 (every error trapped
/// and noted in Mdl_LastRefusal). A failed open leaves the unopened connection in the variable.
int CreateConnection(ado::ConnectionPtr& io_robCnc, const QString& i_rstConnectionString);

/// Re-reads every value from the table modules; 0 or 2.
int Sync();
QString RootGroupName();
Currency TotalStartBalance();
/// The first day of fiscal month n; n = 0 (and n > 11) gives the start date.
DateTime MonthStartDate(int32_t i_loMonthIndex);
DateTime EndDate();
int32_t FiscalYear(const DateTime& i_dtDate);
/// 0..11 counted from the start month; days are not compared.
int32_t MonthIndex(const DateTime& i_dtDate);
/// The start date moved by n months, or the zero date outside the years 100 to 9999.
DateTime MonthOffsetDate(int32_t i_loOffset);
int32_t EntryMonthIndex();
int SetEntryMonthIndex(int32_t i_loMonthIndex);
int32_t EntryDay();
/// 1..31, else 2 and the old day kept.
int SetEntryDay(int32_t i_loDay);

} // namespace Mdl_TableInfoCache
