#pragma once
// The further data of members held resident for the whole run: NaturalPersonTable,
// one row under the same "Guid" as the member's PersonTable row, reached by Search.
// One recordset, one current row and one filter shared by every caller: a caller that
// walks or filters keeps the current "Guid", sets the filter back to "" and returns
// with Search on "Guid = " and that key. Results are 0 or 2 unless stated; every
// operation but IsOpen, Open and Close gives 2 (or its stated result) while closed.
// Reads of Null give "" to a text, 0 to a number and to an empty Value.

#include "platform/ado/Connection.h"
#include "platform/Value.h"

namespace MdlTbl_NaturalPerson {

bool IsOpen();
/// 0 when the table is open with every column; 2 otherwise, the module then closed.
int Open(ado::ConnectionPtr& i_robCnc);
/// Always 0, also when already closed.
int Close();
/// A find criterion such as "Guid = {...}", searched from the first row that passes the filter.
int Search(const QString& i_rstSearch);
int MoveFirst();
int AddNew();
int Update();
int CancelUpdate();
int Delete();

/// The first 38 characters are stored.
int SetGuid(const QString& i_rstGuid);
int InqMail(QString& o_rstMail);
/// Cut to the column's size; "" stores Null.
int SetMail(const QString& i_rstMail);
/// The current type of o_rvrBaptismalDay decides the conversion; Empty takes the column's type.
int InqBaptismalDay(Value& o_rvrBaptismalDay);
/// Converted to the column's type, else 2; Null or "" stores Null where the column allows it.
int SetBaptismalDay(const Value& i_rvrBaptismalDay);
int InqBaptismalPlace(QString& o_rstBaptismalPlace);
/// Cut to the column's size; "" stores Null.
int SetBaptismalPlace(const QString& i_rstBaptismalPlace);

/// Sizes in characters; 0 when closed.
int32_t MailDefinedSize();
int32_t BaptismalPlaceDefinedSize();

} // namespace MdlTbl_NaturalPerson
