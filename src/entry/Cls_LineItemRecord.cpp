/*
 * Holds one LineItemTable recordset in one of two modes. OpenNew opens it for adding. OpenRow
 * reads the row with a given key and sets m_existing, so that Write updates that row in place and
 * Field can read its columns. Every open first closes what was held and closes again on failure,
 * so a failed open leaves nothing held.
 */
#include "entry/Cls_LineItemRecord.h"

#include "data/Mdl_LastRefusal.h"
#include "data/MdlTbl_LineItem.h"
#include "platform/ado/Ado.h"

Cls_LineItemRecord::Cls_LineItemRecord() = default;

Cls_LineItemRecord::~Cls_LineItemRecord() {
    Close();
}

int Cls_LineItemRecord::Close() {
    MdlTbl_LineItem::CloseRecordSet(m_recordSet);
    m_existing = false;
    return 0;
}

bool Cls_LineItemRecord::IsOpen() const {
    return m_recordSet && m_recordSet->state() == ado::adStateOpen;
}

int Cls_LineItemRecord::OpenNew() {
    Close();
    try {
        if (MdlTbl_LineItem::OpenRecordSet(
                m_recordSet, ado::Query(QStringLiteral("SELECT * FROM \"LineItemTable\" LIMIT 1"))) != 0) {
            Close();
            return 2;
        }
    } catch (const ado::Error&) {
        Mdl_LastRefusal::Note();
        Close();
        return 2;
    }
    return 0;
}

int Cls_LineItemRecord::OpenRow(const QString& i_rstGuid) {
    Close();
    try {
        if (MdlTbl_LineItem::OpenRecordSet(
                m_recordSet, ado::Query(QStringLiteral("SELECT * FROM \"LineItemTable\" WHERE \"Guid\" = ?"),
                                        {i_rstGuid})) != 0 ||
            !m_recordSet->hasCurrentRow()) {
            Close();
            return 2;
        }
    } catch (const ado::Error&) {
        Mdl_LastRefusal::Note();
        Close();
        return 2;
    }
    m_existing = true;
    return 0;
}

Value Cls_LineItemRecord::Field(const QString& i_rstColumn) const {
    // After OpenNew, Field always gives Null, because m_existing is false.
    if (!m_existing || !IsOpen() || !m_recordSet->hasCurrentRow()) return Value::null();
    const int index = m_recordSet->fieldIndex(i_rstColumn);
    // An unknown column name gives an index below zero, and so Null.
    return index >= 0 ? m_recordSet->value(index) : Value::null();
}

int Cls_LineItemRecord::Write(const Row& i_rRow) {
    if (!IsOpen()) return 2;
    ado::Recordset& rs = *m_recordSet;
    try {
        // Only a new row gets addNew and the key; an existing row keeps its own Guid.
        if (!m_existing) {
            rs.addNew();
            rs.setValue(QStringLiteral("Guid"), Value(i_rRow.Guid));
        }
        rs.setValue(QStringLiteral("TransactDate"), Value(i_rRow.TransactDate));
        rs.setValue(QStringLiteral("EntryDate"), Value(DateTime::now()));
        rs.setValue(QStringLiteral("AccountGuid"), Value(i_rRow.AccountGuid));
        rs.setValue(QStringLiteral("ItemGuid"), Value(i_rRow.ItemGuid));
        rs.setValue(QStringLiteral("OpponentGuid"), i_rRow.OpponentGuid);
        rs.setValue(QStringLiteral("InsideFlag"), Value(i_rRow.InsideFlag));
        rs.setValue(QStringLiteral("Income"), i_rRow.Income);
        rs.setValue(QStringLiteral("Expenditure"), i_rRow.Expenditure);
        rs.setValue(QStringLiteral("TargetDate"), i_rRow.TargetDate);
        rs.setValue(QStringLiteral("Note"), i_rRow.Note);
        rs.update();
    } catch (const ado::Error&) {
        Mdl_LastRefusal::Note();
        // A value the column refuses, a row changed behind our back, a read-only file.
        try {
            // The cancel runs only while an edit is pending and its own error is swallowed, so the
            // held row stays as read and the recordset stays open.
            if (rs.editMode() != ado::adEditNone) rs.cancelUpdate();
        } catch (const ado::Error&) {
        }
        return 2;
    }
    // A new row is let go after the add. An existing row stays held, so Field shows the written
    // values and Write can run again.
    if (!m_existing) Close();
    return 0;
}
