#pragma once
// Why the last report build stopped, for the window that asked for the report: a builder
// notes the error it caught before it returns 2, and opens its queries through the two
// openers here, which note a refused query instead of letting its reason go. An integer
// overflow of an SQL sum is noted as an amount past the currency range. Main thread only.

#include "platform/ado/Recordset.h"

#include <exception>

namespace Mdl_ReportFailure {

/// Forgets the last noted error; the report menu calls it before every build.
void Clear();
/// Notes the exception being handled (call inside a catch block).
void Note();
/// The error noted since the last Clear, or null.
std::exception_ptr Last();

/// A client-side recordset on the shared connection, errors trapped: 0, or 2 with the
/// error noted and the variable emptied.
int OpenClientRecordSet(ado::RecordsetPtr& io_rRcs, const ado::Query& i_rQuery);
/// The same with a server-side (forward) recordset.
int OpenRecordSet(ado::RecordsetPtr& io_rRcs, const ado::Query& i_rQuery);

} // namespace Mdl_ReportFailure
