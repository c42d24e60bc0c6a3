#pragma once
// One row of LineItemTable held by the general entry and the change dialogs, which write
// the row themselves (checking the item's flags on their own): a new row to add, or an
// existing row read by its key and written back in place. Every write sets EntryDate to
// the present date and time. Results are 0 or 2; no database error leaves the class, and
// a refused write leaves the file as it was.
// All member functions are to be called from the main thread only.

#include "platform/ado/Recordset.h"
#include "platform/Value.h"

#include <QString>

class Cls_LineItemRecord {
public:
    /// The columns a dialog writes; Null where a column is to be empty. Amounts may be
    /// texts (the amount box's digits): the column converts them, and a text that is no
    /// amount makes the write fail.
    struct Row {
        QString Guid; ///< the key of a new row; not written back over an existing one
        DateTime TransactDate;
        QString AccountGuid;
        QString ItemGuid;
        Value OpponentGuid = Value::null();
        bool InsideFlag = false;
        Value Income = Value::null();
        Value Expenditure = Value::null();
        Value TargetDate = Value::null();
        Value Note = Value::null();
    };

    Cls_LineItemRecord();
    ~Cls_LineItemRecord();
    Cls_LineItemRecord(const Cls_LineItemRecord&) = delete;
    Cls_LineItemRecord& operator=(const Cls_LineItemRecord&) = delete;

    /// Prepares to add a row: 0, or 2 when the line-item module cannot open its recordset.
    int OpenNew();
    /// Reads the row with the key: 0 with the row held; 2 when there is no such row or the
    /// recordset does not open (nothing held then).
    int OpenRow(const QString& i_rstGuid);
    bool IsOpen() const;
    /// A column of the held row as stored (Null as Null); Null when no row is held.
    Value Field(const QString& i_rstColumn) const;
    /// Adds the row (after OpenNew) or writes the held row back (after OpenRow): 0, or 2
    /// and nothing written. An added row is held afterwards no more; OpenNew again.
    int Write(const Row& i_rRow);
    /// Lets go of the recordset; always 0.
    int Close();

private:
    ado::RecordsetPtr m_recordSet;
    bool m_existing = false;
};
