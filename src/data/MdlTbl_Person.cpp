/*
 * Every function here forwards to one MdlTbl_Resident built over PersonTable, passing a column
 * position from the enum below. The module's query sorts by "Pronunciation" under the JAPANESE
 * collation, and it opens thirteen columns by name. It is built with the tree pass on, so Open
 * also numbers the rows. The Set functions, AddNew, Update, Delete and BuildTreeInfo go through
 * MdlTbl_Resident, which records this module with the innermost open MdlTbl_Unit. A unit that ends
 * without Commit then makes this module read its table again.
 */
#include "data/MdlTbl_Person.h"

#include "data/MdlTbl_Resident.h"

namespace MdlTbl_Person {

namespace {

// Column positions, in the order the columns are opened.
enum Column : int {
    // Each position indexes the list of names in m(), so a new column goes at the same place in
    // both. ColGuid must stay first, because MdlTbl_Resident::Reread reads the key of the current
    // row from column 0.
    ColGuid,
    ColParentGuid,
    ColName,
    ColPronunciation,
    ColPostcode,
    ColAddress,
    ColTel,
    ColBirthday,
    ColExtinctionDay,
    ColNaturalFlag,
    ColNote,
    ColIndex,
    ColLevel
};

// The instance is built on the first call and lives for the whole run. Until Open succeeds it is
// closed, so every forwarder returns its closed result.
MdlTbl_Resident& m() {
    static MdlTbl_Resident s_module(
        QStringLiteral("SELECT * FROM \"PersonTable\" ORDER BY \"Pronunciation\" COLLATE JAPANESE"),
        {QStringLiteral("Guid"), QStringLiteral("ParentGuid"), QStringLiteral("Name"),
         QStringLiteral("Pronunciation"), QStringLiteral("Postcode"), QStringLiteral("Address"),
         QStringLiteral("Tel"), QStringLiteral("Birthday"), QStringLiteral("ExtinctionDay"),
         QStringLiteral("NaturalFlag"), QStringLiteral("Note"), QStringLiteral("Index"),
         QStringLiteral("Level")},
        true);
    // Callers never reach the instance itself, only these forwarders.
    return s_module;
}

} // namespace

bool IsOpen() {
    return m().IsOpen();
}
// Reopening closes any earlier recordset first. On success the connection is also kept for
// MdlTbl_Unit's default constructor.
int Open(ado::ConnectionPtr& i_robCnc) {
    return m().Open(i_robCnc);
}
int Close() {
    return m().Close();
}
int Requery() {
    return m().Requery();
}
// Runs the pass on demand, where Open runs it only once after the columns are found.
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
int MoveLast() {
    return m().MoveLast();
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
int InqPronunciation(QString& o_rstPronunciation) {
    return m().InqText(ColPronunciation, o_rstPronunciation);
}
int SetPronunciation(const QString& i_rstPronunciation) {
    return m().SetText(ColPronunciation, i_rstPronunciation);
}
int InqPostcode(QString& o_rstPostcode) {
    return m().InqText(ColPostcode, o_rstPostcode);
}
int SetPostcode(const QString& i_rstPostcode) {
    return m().SetText(ColPostcode, i_rstPostcode);
}
int InqAddress(QString& o_rstAddress) {
    return m().InqText(ColAddress, o_rstAddress);
}
int SetAddress(const QString& i_rstAddress) {
    return m().SetText(ColAddress, i_rstAddress);
}
int InqTel(QString& o_rstTel) {
    return m().InqText(ColTel, o_rstTel);
}
int SetTel(const QString& i_rstTel) {
    return m().SetText(ColTel, i_rstTel);
}
// A value that does not convert to the caller's type throws ado::Error instead of returning 2.
int InqBirthday(Value& o_rvrBirthday) {
    return m().InqValue(ColBirthday, o_rvrBirthday);
}
int SetBirthday(const Value& i_rvrBirthday) {
    return m().SetValue(ColBirthday, i_rvrBirthday);
}
int InqExtinctionDay(Value& o_rvrExtinctionDay) {
    return m().InqValue(ColExtinctionDay, o_rvrExtinctionDay);
}
int SetExtinctionDay(const Value& i_rvrExtinctionDay) {
    return m().SetValue(ColExtinctionDay, i_rvrExtinctionDay);
}
// On a row just begun with AddNew the flag is Null, which throws ado::Error instead of returning
// 2.
int InqNaturalFlag(bool& o_rblNaturalFlag) {
    return m().InqFlag(ColNaturalFlag, o_rblNaturalFlag);
}
int SetNaturalFlag(bool i_blNaturalFlag) {
    return m().SetFlag(ColNaturalFlag, i_blNaturalFlag);
}
int InqNote(QString& o_rstNote) {
    return m().InqText(ColNote, o_rstNote);
}
int SetNote(const QString& i_rstNote) {
    return m().SetText(ColNote, i_rstNote);
}
// A Null number, as on a row just begun with AddNew, throws ado::Error.
int InqIndex(int32_t& o_rloIndex) {
    return m().InqTree(ColIndex, o_rloIndex);
}
// BuildTreeInfo recomputes and stores "Index" and "Level", so a value set here lasts only until
// the next pass.
int SetIndex(int32_t i_loIndex) {
    return m().SetTree(ColIndex, i_loIndex);
}
int InqLevel(int32_t& o_rloLevel) {
    return m().InqTree(ColLevel, o_rloLevel);
}
int SetLevel(int32_t i_loLevel) {
    return m().SetTree(ColLevel, i_loLevel);
}

// Setters cut text to these sizes, so a caller can check a length before it writes.
int32_t NameDefinedSize() {
    return m().DefinedSize(ColName);
}
int32_t PronunciationDefinedSize() {
    return m().DefinedSize(ColPronunciation);
}
int32_t PostcodeDefinedSize() {
    return m().DefinedSize(ColPostcode);
}
int32_t AddressDefinedSize() {
    return m().DefinedSize(ColAddress);
}
int32_t TelDefinedSize() {
    return m().DefinedSize(ColTel);
}
int32_t NoteDefinedSize() {
    return m().DefinedSize(ColNote);
}

} // namespace MdlTbl_Person
