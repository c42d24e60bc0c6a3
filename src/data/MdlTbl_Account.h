#pragma once
// The cash books held resident for the whole run: AccountTable in the order the
// database keeps it. The main window keeps the current row on the active cash book.
// One recordset, one current row and one filter shared by every caller: a caller that
// walks or filters keeps the current "Guid", sets the filter back to "" and returns
// with Search on "Guid = " and that key. Results are 0 or 2 unless stated; every
// operation but IsOpen, Open and Close gives 2 (or its stated result) while closed.
// Reads of Null give "" to a text, 0 to a number and to an empty Value.

#include "platform/ado/Connection.h"
#include "platform/Value.h"

namespace MdlTbl_Account {

bool IsOpen();
/// 0 when the table is open with every column; 2 otherwise, the module then closed.
int Open(ado::ConnectionPtr& i_robCnc);
/// Always 0, also when already closed.
int Close();
/// Rows that pass the filter; 0 when closed.
int32_t RecordNum();
/// A find criterion such as "Guid = {...}", searched from the first row that passes the filter.
int Search(const QString& i_rstSearch);
/// Rows that pass the new filter ("" removes it); -1 when closed.
int32_t SetFilter(const QString& i_rstFilter);
int MoveFirst();
int MoveNext();
int MovePrevious();
int AddNew();
int Update();
int CancelUpdate();
int Delete();

int InqGuid(QString& o_rstGuid);
/// The first 38 characters are stored.
int SetGuid(const QString& i_rstGuid);
int InqName(QString& o_rstName);
/// Cut to the column's size; "" stores Null.
int SetName(const QString& i_rstName);
int InqBankFlag(bool& o_rblBankFlag);
int SetBankFlag(bool i_blBankFlag);
/// The current type of o_rvrStartDate decides the conversion; Empty takes the column's type.
int InqStartDate(Value& o_rvrStartDate);
/// Converted to the column's type, else 2; Null or "" stores Null where the column allows it.
int SetStartDate(const Value& i_rvrStartDate);
/// The current type of o_rvrBalance decides the conversion; Empty takes the column's type.
int InqBalance(Value& o_rvrBalance);
/// Converted to the column's type, else 2; Null or "" stores Null where the column allows it.
int SetBalance(const Value& i_rvrBalance);
int InqNote(QString& o_rstNote);
/// Cut to the column's size; "" stores Null.
int SetNote(const QString& i_rstNote);

/// Sizes in characters; 0 when closed.
int32_t NameDefinedSize();

} // namespace MdlTbl_Account
