/*
 * Gives the rest of the program BudgetTable through free functions that each forward to one
 * MdlTbl_Resident, built on first use from the table's query and its five column names. Each
 * accessor passes a Column value as the position of its column in that name list. The module is a
 * function-local static, so every caller shares its one recordset, current row and filter, and
 * Open has to succeed before the other calls act on any row.
 */
#include "data/MdlTbl_Budget.h"

#include "data/MdlTbl_Resident.h"

namespace MdlTbl_Budget {

namespace {

// Column positions, in the order the columns are opened.
enum Column : int { ColGuid, ColItemGuid, ColIncome, ColExpenditure, ColNote };

// Created on the first call and kept until the program ends. The name list must stay in the order
// of Column: ColNote, value 4, reaches the fifth name.
MdlTbl_Resident& m() {
    static MdlTbl_Resident s_module(QStringLiteral("SELECT * FROM \"BudgetTable\""),
                                    {QStringLiteral("Guid"), QStringLiteral("ItemGuid"),
                                     QStringLiteral("Income"), QStringLiteral("Expenditure"),
                                     QStringLiteral("Note")},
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
int Search(const QString& i_rstSearch) {
    return m().Search(i_rstSearch);
}
int32_t SetFilter(const QString& i_rstFilter) {
    return m().SetFilter(i_rstFilter);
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

int SetGuid(const QString& i_rstGuid) {
    return m().SetText(ColGuid, i_rstGuid);
}
int SetItemGuid(const QString& i_rstItemGuid) {
    return m().SetText(ColItemGuid, i_rstItemGuid);
}
int InqIncome(Value& o_rvrIncome) {
    return m().InqValue(ColIncome, o_rvrIncome);
}
int SetIncome(const Value& i_rvrIncome) {
    return m().SetValue(ColIncome, i_rvrIncome);
}
int InqExpenditure(Value& o_rvrExpenditure) {
    return m().InqValue(ColExpenditure, o_rvrExpenditure);
}
int SetExpenditure(const Value& i_rvrExpenditure) {
    return m().SetValue(ColExpenditure, i_rvrExpenditure);
}
int InqNote(QString& o_rstNote) {
    return m().InqText(ColNote, o_rstNote);
}
int SetNote(const QString& i_rstNote) {
    return m().SetText(ColNote, i_rstNote);
}

} // namespace MdlTbl_Budget
