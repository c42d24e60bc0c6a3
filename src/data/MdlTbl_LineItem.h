#pragma once
// Access to LineItemTable, which grows with every entry and is never held resident:
// the column check made when the tables are opened, recordsets opened on a caller's
// query (server-side keyset cursor, optimistic lock) into the caller's variable, and
// commands. The module keeps its own reference to the shared connection, taken by
// Open and replaced by the next Open; it holds no recordset of its own.

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

namespace MdlTbl_LineItem {

/// 2 when the connection is not open (nothing kept). Otherwise keeps it and checks that
/// LineItemTable has its eleven columns: 0 when it has, 2 when it has not or is missing.
int Open(ado::ConnectionPtr& i_robCnc);
/// True once an Open was given an open connection; whether that one is still open is not tested.
bool IsOpen();
/// 2 for an empty query or a connection that is not open, the variable untouched. Otherwise
/// closes the variable's recordset and opens a new one into it: 0, or 2 when it does not
/// open. An error of the database (a query it refuses) reaches the caller.
int OpenRecordSet(ado::RecordsetPtr& io_robRcs, const ado::Query& i_rstSql);
/// Closes the recordset when it is open and empties the variable; always 0.
int CloseRecordSet(ado::RecordsetPtr& io_robRcs);
/// Runs one command: 0; 2 for an empty command or a connection that is not open. An
/// error of the database reaches the caller.
int Execute(const ado::Query& i_rstSql);

} // namespace MdlTbl_LineItem
