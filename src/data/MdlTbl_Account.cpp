/*
 * Exposes the resident AccountTable through free functions that forward to one MdlTbl_Resident
 * instance. The column accessors pass the column's position in the list the instance was built
 * with. The instance is created on first use and lives for the run, so every caller shares its
 * recordset, current row and filter.
 */
#include "data/MdlTbl_Account.h"

#include "data/MdlTbl_Resident.h"

namespace MdlTbl_Account {

namespace {

// Column positions, in the order the columns are opened.
enum Column : int { ColGuid, ColName, ColBankFlag, ColStartDate, ColBalance, ColNote };

// The Column positions index this name list, so a column added here must be added to the enum at
// the same place. The function-local static builds the instance once, on the first call.
MdlTbl_Resident& m() {
    static MdlTbl_Resident s_module(QStringLiteral("SELECT * FROM \"AccountTable\""),
                                    {QStringLiteral("Guid"), QStringLiteral("Name"),
                                     QStringLiteral("BankFlag"), QStringLiteral("StartDate"),
                                     QStringLiteral("Balance"), QStringLiteral("Note")},
                                    false);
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
int MovePrevious() {
    return m().MovePrevious();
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

// Text and flag accessors use fixed types, while start date and balance go through Value so that
// the caller's Value type chooses the conversion.
int InqGuid(QString& o_rstGuid) {
    return m().InqText(ColGuid, o_rstGuid);
}
int SetGuid(const QString& i_rstGuid) {
    return m().SetText(ColGuid, i_rstGuid);
}
int InqName(QString& o_rstName) {
    return m().InqText(ColName, o_rstName);
}
int SetName(const QString& i_rstName) {
    return m().SetText(ColName, i_rstName);
}
int InqBankFlag(bool& o_rblBankFlag) {
    return m().InqFlag(ColBankFlag, o_rblBankFlag);
}
int SetBankFlag(bool i_blBankFlag) {
    return m().SetFlag(ColBankFlag, i_blBankFlag);
}
int InqStartDate(Value& o_rvrStartDate) {
    return m().InqValue(ColStartDate, o_rvrStartDate);
}
int SetStartDate(const Value& i_rvrStartDate) {
    return m().SetValue(ColStartDate, i_rvrStartDate);
}
int InqBalance(Value& o_rvrBalance) {
    return m().InqValue(ColBalance, o_rvrBalance);
}
int SetBalance(const Value& i_rvrBalance) {
    return m().SetValue(ColBalance, i_rvrBalance);
}
int InqNote(QString& o_rstNote) {
    return m().InqText(ColNote, o_rstNote);
}
int SetNote(const QString& i_rstNote) {
    return m().SetText(ColNote, i_rstNote);
}

// The name column is the only one whose size is exposed.
int32_t NameDefinedSize() {
    return m().DefinedSize(ColName);
}

} // namespace MdlTbl_Account
