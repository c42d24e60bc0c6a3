/*
 * Gives the rest of the program ItemTable through free functions that forward to one
 * function-local static MdlTbl_Resident, opened on a query sorted by Code with thirteen named
 * columns. Text columns go through InqText and SetText, Code through a Value, the six flags
 * through bool, and Level through InqTree and SetTree. Callers share its one recordset, current
 * row and filter. A walk is SetFilter, then MoveFirst and MoveNext, and RecordNum gives the count
 * of rows that pass the filter.
 */
#include "data/MdlTbl_Item.h"

#include "data/MdlTbl_Resident.h"

namespace MdlTbl_Item {

namespace {

// Column positions, in the order the columns are opened.
enum Column : int {
    // Each value is the position of the same-named column in m()'s list, from ColGuid 0 through
    // ColLevel 12. A column added to one list must be added at the same place in the other, or
    // every later accessor reaches its neighbour.
    ColGuid,
    ColParentGuid,
    ColName,
    ColCode,
    ColInsideFlag,
    ColOrdinaryFlag,
    ColPayFlag,
    ColRecordableFlag,
    ColOpponentFlag,
    ColMonthlyFlag,
    ColNote,
    ColIndex,
    ColLevel
};

MdlTbl_Resident& m() {
    // Rows arrive ordered by Code. The last argument is true here and false for the budget and
    // natural person tables, and only this module calls BuildTreeInfo, InqTree and SetTree.
    static MdlTbl_Resident s_module(
        QStringLiteral("SELECT * FROM \"ItemTable\" ORDER BY \"Code\""),
        {QStringLiteral("Guid"), QStringLiteral("ParentGuid"), QStringLiteral("Name"), QStringLiteral("Code"),
         QStringLiteral("InsideFlag"), QStringLiteral("OrdinaryFlag"), QStringLiteral("PayFlag"),
         QStringLiteral("RecordableFlag"), QStringLiteral("OpponentFlag"), QStringLiteral("MonthlyFlag"),
         QStringLiteral("Note"), QStringLiteral("Index"), QStringLiteral("Level")},
        true);
    return s_module;
}

} // namespace

bool IsOpen() {
    return m().IsOpen();
}
int Open(ado::ConnectionPtr& i_robCnc) {
    return m().Open(i_robCnc);
}
int Close() {
    return m().Close();
}
int Requery() {
    return m().Requery();
}
int BuildTreeInfo() {
    return m().BuildTreeInfo();
}
int32_t RecordNum() {
    return m().RecordNum();
}
int Search(const QString& i_rstSearch) {
    return m().Search(i_rstSearch);
}
int32_t SetFilter(const QString& i_rstFilter) {
    return m().SetFilter(i_rstFilter);
}
int MoveFirst() {
    return m().MoveFirst();
}
int MoveNext() {
    return m().MoveNext();
}
int AddNew() {
    return m().AddNew();
}
int Update() {
    return m().Update();
}
int CancelUpdate() {
    return m().CancelUpdate();
}
int Delete() {
    return m().Delete();
}

int InqGuid(QString& o_rstGuid) {
    return m().InqText(ColGuid, o_rstGuid);
}
int SetGuid(const QString& i_rstGuid) {
    return m().SetText(ColGuid, i_rstGuid);
}
int InqParentGuid(QString& o_rstParentGuid) {
    return m().InqText(ColParentGuid, o_rstParentGuid);
}
int SetParentGuid(const QString& i_rstParentGuid) {
    return m().SetText(ColParentGuid, i_rstParentGuid);
}
int InqName(QString& o_rstName) {
    return m().InqText(ColName, o_rstName);
}
int SetName(const QString& i_rstName) {
    return m().SetText(ColName, i_rstName);
}
int InqCode(Value& o_rvrCode) {
    return m().InqValue(ColCode, o_rvrCode);
}
int SetCode(const Value& i_rvrCode) {
    return m().SetValue(ColCode, i_rvrCode);
}
// The six flag pairs differ only in their Column value, so a wrong value reads or writes another
// flag with no error.
int InqInsideFlag(bool& o_rblInsideFlag) {
    return m().InqFlag(ColInsideFlag, o_rblInsideFlag);
}
int SetInsideFlag(bool i_blInsideFlag) {
    return m().SetFlag(ColInsideFlag, i_blInsideFlag);
}
int InqOrdinaryFlag(bool& o_rblOrdinaryFlag) {
    return m().InqFlag(ColOrdinaryFlag, o_rblOrdinaryFlag);
}
int SetOrdinaryFlag(bool i_blOrdinaryFlag) {
    return m().SetFlag(ColOrdinaryFlag, i_blOrdinaryFlag);
}
int InqPayFlag(bool& o_rblPayFlag) {
    return m().InqFlag(ColPayFlag, o_rblPayFlag);
}
int SetPayFlag(bool i_blPayFlag) {
    return m().SetFlag(ColPayFlag, i_blPayFlag);
}
int InqRecordableFlag(bool& o_rblRecordableFlag) {
    return m().InqFlag(ColRecordableFlag, o_rblRecordableFlag);
}
int SetRecordableFlag(bool i_blRecordableFlag) {
    return m().SetFlag(ColRecordableFlag, i_blRecordableFlag);
}
int InqOpponentFlag(bool& o_rblOpponentFlag) {
    return m().InqFlag(ColOpponentFlag, o_rblOpponentFlag);
}
int SetOpponentFlag(bool i_blOpponentFlag) {
    return m().SetFlag(ColOpponentFlag, i_blOpponentFlag);
}
int InqMonthlyFlag(bool& o_rblMonthlyFlag) {
    return m().InqFlag(ColMonthlyFlag, o_rblMonthlyFlag);
}
int SetMonthlyFlag(bool i_blMonthlyFlag) {
    return m().SetFlag(ColMonthlyFlag, i_blMonthlyFlag);
}
int InqNote(QString& o_rstNote) {
    return m().InqText(ColNote, o_rstNote);
}
int SetNote(const QString& i_rstNote) {
    return m().SetText(ColNote, i_rstNote);
}
// Level is the only column routed through InqTree and SetTree instead of the plain value calls.
int InqLevel(int32_t& o_rloLevel) {
    return m().InqTree(ColLevel, o_rloLevel);
}
int SetLevel(int32_t i_loLevel) {
    return m().SetTree(ColLevel, i_loLevel);
}

// These are the lengths that SetName and SetNote cut to, for callers that limit input before a
// write; 0 while closed.
int32_t NameDefinedSize() {
    return m().DefinedSize(ColName);
}
int32_t NoteDefinedSize() {
    return m().DefinedSize(ColNote);
}

} // namespace MdlTbl_Item
