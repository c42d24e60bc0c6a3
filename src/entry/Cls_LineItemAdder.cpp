/*
 * Collects the values of one new LineItemTable row in members, refusing setter inputs that do not
 * convert. On Update it checks them against the chosen item's flags before adding the row through
 * a recordset opened by the line-item module. Init_AddNew must come first: it opens that recordset
 * and resets every value, and Update or CancelUpdate closes it. The check moves the item module's
 * current row to the chosen item and searches back to the one it held. Database errors are noted
 * in Mdl_LastRefusal and returned as 2.
 */
#include "entry/Cls_LineItemAdder.h"

#include "data/Mdl_Guid.h"
#include "data/Mdl_LastRefusal.h"
#include "data/Mdl_Misc_Values.h"
#include "data/MdlTbl_Account.h"
#include "data/MdlTbl_Item.h"
#include "data/MdlTbl_LineItem.h"
#include "data/MdlTbl_Person.h"
#include "data/ScopedRecordSet.h"
#include "platform/ado/Ado.h"

namespace {

// One row at most is read: the recordset only carries the fields through which the new
// row is added.
const ado::Query& AddQuery() {
    static const ado::Query s_query(QStringLiteral("SELECT * FROM \"LineItemTable\" LIMIT 1"));
    return s_query;
}

QString GuidCriterion(const QString& i_rstGuid) {
    // The key text goes into the search criterion as given, without quotes.
    return QStringLiteral("Guid = ") + i_rstGuid;
}

} // namespace

Cls_LineItemAdder::Cls_LineItemAdder() {
    // Until Init_AddNew, m_recordSet is empty, so Update and CancelUpdate return 2.
    Reset();
}

Cls_LineItemAdder::~Cls_LineItemAdder() {
    // Closes any recordset still held when the builder is dropped without Update or CancelUpdate.
    MdlTbl_LineItem::CloseRecordSet(m_recordSet);
}

void Cls_LineItemAdder::Reset() {
    m_transactDate = Value::null();
    // Account and item start at the zero GUID, which IsAllFieldReady refuses. The optional columns
    // start Null and are written as Null if never set.
    m_accountGuid = Mdl_Guid::ZeroGuid();
    m_itemGuid = Mdl_Guid::ZeroGuid();
    m_opponentGuid = Value::null();
    m_insideFlag = false;
    m_income = Value::null();
    m_expenditure = Value::null();
    m_targetDate = Value::null();
    m_note = Value::null();
}

int Cls_LineItemAdder::Init_AddNew(const QString& i_rstGuid) {
    if (!MdlTbl_Item::IsOpen() || !MdlTbl_Person::IsOpen() || !MdlTbl_Account::IsOpen()) return 2;
    if (!MdlTbl_LineItem::IsOpen() || !Mdl_Guid::IsGuid(i_rstGuid)) return 2;

    // A recordset from an earlier Init_AddNew is closed first, so a second call starts a fresh
    // row.
    MdlTbl_LineItem::CloseRecordSet(m_recordSet);
    // The open goes through a scoped holder and is released into the member only on success, so a
    // failed or throwing open leaves m_recordSet empty.
    ScopedRecordSet opened;
    try {
        if (MdlTbl_LineItem::OpenRecordSet(opened, AddQuery()) != 0) return 2;
    } catch (const ado::Error&) {
        Mdl_LastRefusal::Note();
        return 2;
    }
    m_recordSet = opened.release();
    m_guid = i_rstGuid;
    // Reset runs after the open, so values set before Init_AddNew are discarded.
    Reset();
    return 0;
}

int Cls_LineItemAdder::SetTransactDate(const Value& i_rvrTransact) {
    if (!Mdl_Misc::IsDateValue(i_rvrTransact)) return 2;
    // The converted date is stored, not the given value, so a value that only converts to a date
    // is written as a date.
    m_transactDate = Value(*i_rvrTransact.toDate());
    return 0;
}

int Cls_LineItemAdder::SetAccountGuid(const QString& i_rstGuid) {
    if (!Mdl_Guid::IsGuid(i_rstGuid)) return 2;
    m_accountGuid = i_rstGuid;
    return 0;
}

int Cls_LineItemAdder::SetItemGuid(const QString& i_rstGuid) {
    if (!Mdl_Guid::IsGuid(i_rstGuid)) return 2;
    m_itemGuid = i_rstGuid;
    return 0;
}

int Cls_LineItemAdder::SetOpponentGuid(const QString& i_rstGuid) {
    if (!Mdl_Guid::IsGuid(i_rstGuid)) return 2;
    m_opponentGuid = Value(i_rstGuid);
    return 0;
}

int Cls_LineItemAdder::SetIncome(const Value& i_rvrYen) {
    if (!Mdl_Misc::IsCurrencyValue(i_rvrYen)) return 2;
    m_income = Value(*i_rvrYen.toCurrency());
    return 0;
}

int Cls_LineItemAdder::SetExpenditure(const Value& i_rvrYen) {
    if (!Mdl_Misc::IsCurrencyValue(i_rvrYen)) return 2;
    m_expenditure = Value(*i_rvrYen.toCurrency());
    return 0;
}

int Cls_LineItemAdder::SetTargetDate(const Value& i_rvrTarget) {
    if (!Mdl_Misc::IsDateValue(i_rvrTarget)) return 2;
    m_targetDate = Value(*i_rvrTarget.toDate());
    return 0;
}

int Cls_LineItemAdder::SetNote(const QString& i_rstNote) {
    // Init_AddNew resets the note to Null, so a note never set or set to empty is written as Null.
    if (!i_rstNote.isEmpty()) m_note = Value(i_rstNote);
    return 0;
}

bool Cls_LineItemAdder::ReadItemFlags(bool& o_rblInsideFlag, bool& o_rblRecordableFlag,
                                      bool& o_rblOpponentFlag, bool& o_rblMonthlyFlag) {
    QString current;
    // The item module's current key is saved so that its row can be restored. Having no current
    // item, or the zero key, gives false.
    if (MdlTbl_Item::InqGuid(current) != 0 || Mdl_Guid::IsZeroGuid(Value(current))) return false;

    // A key text that is no GUID cannot name an item: the search refuses it as it
    // refuses an unknown key, and the module returns to its row.
    try {
        if (MdlTbl_Item::Search(GuidCriterion(m_itemGuid)) != 0) return false;
    } catch (const ado::Error&) {
        // The result of the search back is not checked; the refusal ends in false either way.
        MdlTbl_Item::Search(GuidCriterion(current));
        return false;
    }

    bool payFlag = false;
    int failed = 0;
    // Results are combined with OR, so every flag is read even after one read fails, and any
    // failure makes the result false.
    failed |= MdlTbl_Item::InqInsideFlag(o_rblInsideFlag);
    failed |= MdlTbl_Item::InqRecordableFlag(o_rblRecordableFlag);
    failed |= MdlTbl_Item::InqPayFlag(payFlag);
    failed |= MdlTbl_Item::InqOpponentFlag(o_rblOpponentFlag);
    failed |= MdlTbl_Item::InqMonthlyFlag(o_rblMonthlyFlag);

    // Every path after a successful search reaches this search back, so the item module ends on
    // the row it had.
    const int back = MdlTbl_Item::Search(GuidCriterion(current));
    return back == 0 && failed == 0;
}

bool Cls_LineItemAdder::IsAllFieldReady() {
    if (!m_recordSet || m_recordSet->state() != ado::adStateOpen) return false;
    // A zero GUID here means the setter was never called or was given the zero key.
    if (Mdl_Guid::IsZeroGuid(Value(m_accountGuid)) || Mdl_Guid::IsZeroGuid(Value(m_itemGuid))) return false;
    if (m_transactDate.isNull()) return false;

    bool insideFlag = false;
    bool recordableFlag = false;
    bool opponentFlag = false;
    bool monthlyFlag = false;
    if (!ReadItemFlags(insideFlag, recordableFlag, opponentFlag, monthlyFlag)) return false;

    if (!recordableFlag) return false;
    // InsideFlag is copied before the remaining checks, so it is set even when a later check
    // refuses the row.
    m_insideFlag = insideFlag;
    // A transfer between the books always names the other book.
    if (insideFlag && !opponentFlag) return false;
    // An item that asks for an opponent needs one that is neither Null nor the zero GUID.
    if (opponentFlag && (m_opponentGuid.isNull() || Mdl_Guid::IsZeroGuid(m_opponentGuid))) return false;
    // An item that asks for a month needs a TargetDate.
    if (monthlyFlag && m_targetDate.isNull()) return false;
    return true;
}

int Cls_LineItemAdder::Update() {
    // The check runs again here, so calling Update directly cannot write a row the item's flags
    // refuse.
    if (!IsAllFieldReady()) return 2;

    ado::Recordset& rs = *m_recordSet;
    try {
        rs.addNew();
        rs.setValue(QStringLiteral("Guid"), Value(m_guid));
        // EntryDate is always the time of writing; no setter gives it.
        rs.setValue(QStringLiteral("EntryDate"), Value(DateTime::now()));
        rs.setValue(QStringLiteral("TransactDate"), m_transactDate);
        rs.setValue(QStringLiteral("AccountGuid"), Value(m_accountGuid));
        rs.setValue(QStringLiteral("ItemGuid"), Value(m_itemGuid));
        rs.setValue(QStringLiteral("OpponentGuid"), m_opponentGuid);
        rs.setValue(QStringLiteral("InsideFlag"), Value(m_insideFlag));
        rs.setValue(QStringLiteral("Income"), m_income);
        rs.setValue(QStringLiteral("Expenditure"), m_expenditure);
        rs.setValue(QStringLiteral("TargetDate"), m_targetDate);
        rs.setValue(QStringLiteral("Note"), m_note);
        rs.update();
    } catch (const ado::Error&) {
        Mdl_LastRefusal::Note();
        // A refused value, a locked or read-only file: the row is abandoned and the builder
        // stays prepared, so that nothing half-written remains.
        try {
            // cancelUpdate runs only while an edit is pending. An error from the cancel is
            // swallowed, so the refusal already noted stays the one recorded.
            if (rs.editMode() != ado::adEditNone) rs.cancelUpdate();
        } catch (const ado::Error&) {
        }
        // The recordset stays open on failure, so the caller may change values and call Update
        // again, or call CancelUpdate.
        return 2;
    }
    // After a successful add the recordset is closed; another row needs Init_AddNew again.
    MdlTbl_LineItem::CloseRecordSet(m_recordSet);
    return 0;
}

int Cls_LineItemAdder::CancelUpdate() {
    // A recordset that is closed or was never opened gives 2.
    if (!m_recordSet || m_recordSet->state() != ado::adStateOpen) return 2;
    try {
        if (m_recordSet->editMode() != ado::adEditNone) m_recordSet->cancelUpdate();
    } catch (const ado::Error&) {
    }
    MdlTbl_LineItem::CloseRecordSet(m_recordSet);
    return 0;
}
