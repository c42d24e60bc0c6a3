#pragma once
// The items (科目) held resident for the whole run: ItemTable in tree order, children
// by "Code". Opening recomputes and stores every row's "Index" and "Level".
// One recordset, one current row and one filter shared by every caller: a caller that
// walks or filters keeps the current "Guid", sets the filter back to "" and returns
// with Search on "Guid = " and that key. Results are 0 or 2 unless stated; every
// operation but IsOpen, Open and Close gives 2 (or its stated result) while closed.
// Reads of Null give "" to a text, 0 to a number and to an empty Value.

#include "platform/ado/Connection.h"
#include "platform/Value.h"

namespace MdlTbl_Item {

bool IsOpen();
/// 0 when the table is open with every column; 2 otherwise, the module then closed.
int Open(ado::ConnectionPtr& i_robCnc);
/// Always 0, also when already closed.
int Close();
int Requery();
/// Re-reads the table, recomputes and stores "Index" and "Level", sorts by "Index".
int BuildTreeInfo();
/// Rows that pass the filter; 0 when closed.
int32_t RecordNum();
/// A find criterion such as "Guid = {...}", searched from the first row that passes the filter.
int Search(const QString& i_rstSearch);
/// Rows that pass the new filter ("" removes it); -1 when closed.
int32_t SetFilter(const QString& i_rstFilter);
int MoveFirst();
int MoveNext();
int AddNew();
int Update();
int CancelUpdate();
int Delete();

int InqGuid(QString& o_rstGuid);
/// The first 38 characters are stored.
int SetGuid(const QString& i_rstGuid);
int InqParentGuid(QString& o_rstParentGuid);
/// The first 38 characters are stored.
int SetParentGuid(const QString& i_rstParentGuid);
int InqName(QString& o_rstName);
/// Cut to the column's size; "" stores Null.
int SetName(const QString& i_rstName);
/// The current type of o_rvrCode decides the conversion; Empty takes the column's type.
int InqCode(Value& o_rvrCode);
/// Converted to the column's type, else 2; Null or "" stores Null where the column allows it.
int SetCode(const Value& i_rvrCode);
int InqInsideFlag(bool& o_rblInsideFlag);
int SetInsideFlag(bool i_blInsideFlag);
int InqOrdinaryFlag(bool& o_rblOrdinaryFlag);
int SetOrdinaryFlag(bool i_blOrdinaryFlag);
int InqPayFlag(bool& o_rblPayFlag);
int SetPayFlag(bool i_blPayFlag);
int InqRecordableFlag(bool& o_rblRecordableFlag);
int SetRecordableFlag(bool i_blRecordableFlag);
int InqOpponentFlag(bool& o_rblOpponentFlag);
int SetOpponentFlag(bool i_blOpponentFlag);
int InqMonthlyFlag(bool& o_rblMonthlyFlag);
int SetMonthlyFlag(bool i_blMonthlyFlag);
int InqNote(QString& o_rstNote);
/// Cut to the column's size; "" stores Null.
int SetNote(const QString& i_rstNote);
int InqLevel(int32_t& o_rloLevel);
int SetLevel(int32_t i_loLevel);

/// Sizes in characters (65535 for "Note"); 0 when closed.
int32_t NameDefinedSize();
int32_t NoteDefinedSize();

} // namespace MdlTbl_Item
