#pragma once
// Builds and checks one new row of LineItemTable and adds it. The payment, offering and
// transfer dialogs write their line items only through this class: Init_AddNew with the
// new key, the setters in any order, then Update (which checks the row against the flags
// of its item and writes it with the present date and time as EntryDate) or CancelUpdate.
// Results are 0 or 2; nothing is written until Update returns 0, and no database error
// leaves the class: it becomes 2.
// The readiness check moves the shared item module's cursor and puts it back.
// All member functions are to be called from the main thread only.

#include "platform/ado/Recordset.h"
#include "platform/Value.h"

#include <QString>

class Cls_LineItemAdder {
public:
    Cls_LineItemAdder();
    ~Cls_LineItemAdder();
    Cls_LineItemAdder(const Cls_LineItemAdder&) = delete;
    Cls_LineItemAdder& operator=(const Cls_LineItemAdder&) = delete;

    /// Prepares a new row keyed by i_rstGuid (38 characters) with every value reset. 2,
    /// changing nothing, unless the item, member and cash book modules are open and the
    /// line-item module holds its connection; 2 also when the recordset does not open
    /// (the builder then holds none).
    int Init_AddNew(const QString& i_rstGuid);
    /// A date, or a value that converts to one; else 2 and the previous value stays.
    int SetTransactDate(const Value& i_rvrTransact);
    /// 38 characters, else 2; the zero GUID is accepted here and refused by the check.
    int SetAccountGuid(const QString& i_rstGuid);
    int SetItemGuid(const QString& i_rstGuid);
    int SetOpponentGuid(const QString& i_rstGuid);
    /// A currency amount or a value that converts to one ("-200" does, "" and "12a" do not).
    int SetIncome(const Value& i_rvrYen);
    int SetExpenditure(const Value& i_rvrYen);
    /// As SetTransactDate, for TargetDate.
    int SetTargetDate(const Value& i_rvrTarget);
    /// A non-empty text is stored; an empty one leaves the note as it was. Always 0.
    int SetNote(const QString& i_rstNote);

    /// True when the row may be written: cash book, item and date given, the item bookable,
    /// an opponent where the item asks for one (always for a transfer item), a target date
    /// where it asks for a month. Copies the item's InsideFlag into the row.
    bool IsAllFieldReady();
    /// Writes the row and closes the recordset: 0; 2 and nothing written when the check
    /// fails, when nothing is prepared or when the database refuses the row.
    int Update();
    /// Abandons the prepared row and closes the recordset: 0; 2 when nothing is prepared.
    int CancelUpdate();

private:
    bool ReadItemFlags(bool& o_rblInsideFlag, bool& o_rblRecordableFlag, bool& o_rblOpponentFlag,
                       bool& o_rblMonthlyFlag);
    void Reset();

    ado::RecordsetPtr m_recordSet;
    QString m_guid;
    Value m_transactDate;
    QString m_accountGuid;
    QString m_itemGuid;
    Value m_opponentGuid;
    bool m_insideFlag = false;
    Value m_income;
    Value m_expenditure;
    Value m_targetDate;
    Value m_note;
};
