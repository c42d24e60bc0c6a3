#pragma once
// Members and groups held resident for the whole run: PersonTable in tree order,
// children in Japanese reading order. Opening recomputes and stores every row's
// "Index" and "Level".
// One recordset, one current row and one filter shared by every caller: a caller that
// walks or filters keeps the current "Guid", sets the filter back to "" and returns
// with Search on "Guid = " and that key. Results are 0 or 2 unless stated; every
// operation but IsOpen, Open and Close gives 2 (or its stated result) while closed.
// Reads of Null give "" to a text, 0 to a number and to an empty Value.

#include "platform/ado/Connection.h"
#include "platform/Value.h"

namespace MdlTbl_Person {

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
int MoveLast();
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
int InqPronunciation(QString& o_rstPronunciation);
/// Cut to the column's size; "" stores Null.
int SetPronunciation(const QString& i_rstPronunciation);
int InqPostcode(QString& o_rstPostcode);
/// Cut to the column's size; "" stores Null.
int SetPostcode(const QString& i_rstPostcode);
int InqAddress(QString& o_rstAddress);
/// Cut to the column's size; "" stores Null.
int SetAddress(const QString& i_rstAddress);
int InqTel(QString& o_rstTel);
/// Cut to the column's size; "" stores Null.
int SetTel(const QString& i_rstTel);
/// The current type of o_rvrBirthday decides the conversion; Empty takes the column's type.
int InqBirthday(Value& o_rvrBirthday);
/// Converted to the column's type, else 2; Null or "" stores Null where the column allows it.
int SetBirthday(const Value& i_rvrBirthday);
/// The current type of o_rvrExtinctionDay decides the conversion; Empty takes the column's type.
int InqExtinctionDay(Value& o_rvrExtinctionDay);
/// Converted to the column's type, else 2; Null or "" stores Null where the column allows it.
int SetExtinctionDay(const Value& i_rvrExtinctionDay);
int InqNaturalFlag(bool& o_rblNaturalFlag);
int SetNaturalFlag(bool i_blNaturalFlag);
int InqNote(QString& o_rstNote);
/// Cut to the column's size; "" stores Null.
int SetNote(const QString& i_rstNote);
int InqIndex(int32_t& o_rloIndex);
int SetIndex(int32_t i_loIndex);
int InqLevel(int32_t& o_rloLevel);
int SetLevel(int32_t i_loLevel);

/// Sizes in characters (65535 for "Note"); 0 when closed.
int32_t NameDefinedSize();
int32_t PronunciationDefinedSize();
int32_t PostcodeDefinedSize();
int32_t AddressDefinedSize();
int32_t TelDefinedSize();
int32_t NoteDefinedSize();

} // namespace MdlTbl_Person
