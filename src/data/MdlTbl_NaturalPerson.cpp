/*
 * Gives the rest of the program NaturalPersonTable through free functions that forward to one
 * function-local static MdlTbl_Resident, opened on the whole table with four named columns. Every
 * caller shares its one recordset and current row. A caller finds a row with Search or starts at
 * MoveFirst, and a new row starts with AddNew. Setter changes are kept by Update or dropped by
 * CancelUpdate. The Mail and BaptismalPlace sizes are offered so input can be cut before a write.
 */
#include "data/MdlTbl_NaturalPerson.h"

#include "data/MdlTbl_Resident.h"

namespace MdlTbl_NaturalPerson {

namespace {

// Column positions, in the order the columns are opened.
enum Column : int { ColGuid, ColMail, ColBaptismalDay, ColBaptismalPlace };

// The name list must keep the order of Column: ColBaptismalPlace, value 3, reaches the fourth
// name.
MdlTbl_Resident& m() {
    static MdlTbl_Resident s_module(QStringLiteral("SELECT * FROM \"NaturalPersonTable\""),
                                    {QStringLiteral("Guid"), QStringLiteral("Mail"),
                                     QStringLiteral("BaptismalDay"), QStringLiteral("BaptismalPlace")},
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
int MoveFirst() {
    return m().MoveFirst();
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
int InqMail(QString& o_rstMail) {
    return m().InqText(ColMail, o_rstMail);
}
int SetMail(const QString& i_rstMail) {
    return m().SetText(ColMail, i_rstMail);
}
int InqBaptismalDay(Value& o_rvrBaptismalDay) {
    return m().InqValue(ColBaptismalDay, o_rvrBaptismalDay);
}
int SetBaptismalDay(const Value& i_rvrBaptismalDay) {
    return m().SetValue(ColBaptismalDay, i_rvrBaptismalDay);
}
int InqBaptismalPlace(QString& o_rstBaptismalPlace) {
    return m().InqText(ColBaptismalPlace, o_rstBaptismalPlace);
}
int SetBaptismalPlace(const QString& i_rstBaptismalPlace) {
    return m().SetText(ColBaptismalPlace, i_rstBaptismalPlace);
}

int32_t MailDefinedSize() {
    return m().DefinedSize(ColMail);
}
int32_t BaptismalPlaceDefinedSize() {
    return m().DefinedSize(ColBaptismalPlace);
}

} // namespace MdlTbl_NaturalPerson
