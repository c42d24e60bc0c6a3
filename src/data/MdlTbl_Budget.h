#pragma once
// The budgets held resident for the whole run: BudgetTable, at most one row per
// bookable item, reached by Search or SetFilter on "ItemGuid".
// One recordset, one current row and one filter shared by every caller: a caller that
// walks or filters keeps the current "Guid", sets the filter back to "" and returns
// with Search on "Guid = " and that key. Results are 0 or 2 unless stated; every
// operation but IsOpen, Open and Close gives 2 (or its stated result) while closed.
// Reads of Null give "" to a text, 0 to a number and to an empty Value.

#include "platform/ado/Connection.h"
#include "platform/Value.h"

namespace MdlTbl_Budget {

bool IsOpen();
/// 0 when the table is open with every column; 2 otherwise, the module then closed.
int Open(ado::ConnectionPtr& i_robCnc);
/// Always 0, also when already closed.
int Close();
/// A find criterion such as "Guid = {...}", searched from the first row that passes the filter.
int Search(const QString& i_rstSearch);
/// Rows that pass the new filter ("" removes it); -1 when closed.
int32_t SetFilter(const QString& i_rstFilter);
int AddNew();
int Update();
int CancelUpdate();
int Delete();

/// The first 38 characters are stored.
int SetGuid(const QString& i_rstGuid);
/// The first 38 characters are stored.
int SetItemGuid(const QString& i_rstItemGuid);
/// The current type of o_rvrIncome decides the conversion; Empty takes the column's type.
int InqIncome(Value& o_rvrIncome);
/// Converted to the column's type, else 2; Null or "" stores Null where the column allows it.
int SetIncome(const Value& i_rvrIncome);
/// The current type of o_rvrExpenditure decides the conversion; Empty takes the column's type.
int InqExpenditure(Value& o_rvrExpenditure);
/// Converted to the column's type, else 2; Null or "" stores Null where the column allows it.
int SetExpenditure(const Value& i_rvrExpenditure);
int InqNote(QString& o_rstNote);
/// Cut to the column's size; "" stores Null.
int SetNote(const QString& i_rstNote);

} // namespace MdlTbl_Budget
