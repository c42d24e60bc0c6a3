#pragma once
// Opening, testing and closing recordsets and connections, the field-type mapping
// and the tree pass that derives "Index" and "Level". The procedures keep no state:
// the caller owns the variables they fill, test, close or empty.

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/Value.h"

namespace Mdl_Ado {

/// 0; 2 when the variable is empty.
int CloseConnection(ado::ConnectionPtr& io_robCnc);
bool IsRecordSetOpen(const ado::RecordsetPtr& i_robRcs);
/// Opens into an empty variable (server-side keyset cursor, optimistic lock). With the trap
/// flag an error becomes 2; without it, it reaches the caller.
int OpenRecordSet(ado::RecordsetPtr& io_robRcs, ado::ConnectionPtr& i_robCnc, const ado::Query& i_rstSource,
                  bool i_blTrapError);
/// As OpenRecordSet with a client-side cursor.
int OpenClientRecordSet(ado::RecordsetPtr& io_robRcs, ado::ConnectionPtr& i_robCnc,
                        const ado::Query& i_rstSource, bool i_blTrapError);
/// Always 0.
int CloseRecordSet(ado::RecordsetPtr& io_robRcs);
/// The value type code (3, 6, 7, 8, 11) of a column data type and its substitute for Null;
/// -1 for a type the program does not hold, o_rvrSubstitute then untouched.
int32_t InqFieldVarType(int32_t i_loDataType, Value& o_rvrSubstitute);
/// Recomputes "Index" and "Level" of every row reached from a root; 0, or 2 when not open.
int BuildTreeInfo(ado::RecordsetPtr& io_robRcs);

} // namespace Mdl_Ado
