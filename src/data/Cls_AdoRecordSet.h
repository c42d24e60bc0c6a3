#pragma once
// One recordset that the wrapper opens itself on a caller's connection with an SQL
// text, with field handles by column name, reads that turn Null into a substitute,
// writes converted to the column's type and cut to its size, moves that stop at the
// ends, search, filter and the tree pass sorted by "Index". Each resident table
// module holds one for as long as it is open.

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/Value.h"

#include <vector>

class Cls_AdoRecordSet {
public:
    Cls_AdoRecordSet();
    /// Closes and releases the recordset when it is open.
    ~Cls_AdoRecordSet();
    Cls_AdoRecordSet(const Cls_AdoRecordSet&) = delete;
    Cls_AdoRecordSet& operator=(const Cls_AdoRecordSet&) = delete;

    /// Location 2 (server) or 3 (client); a type 0..3 given as an Integer or a Long. 2 once created.
    int SetCursor(int32_t i_loLocation, const Value& i_vrType = Value());
    int InqCursor(int32_t& o_rloLocation, int32_t& o_rloType) const;
    int Create(ado::ConnectionPtr& i_robCnc, const ado::Query& i_rstSql);
    int Term();
    int32_t DisconnectMode() const;
    int SetDisconnectMode(int32_t i_loMode);
    int BuildTreeInfo();
    int Requery();
    int32_t RecordNum() const;
    int MoveFirst();
    int MoveLast();
    int MovePrevious();
    int MoveNext();
    QString Sort() const;
    int SetSort(const QString& i_rstSort);
    int Search(const QString& i_rstSearch);
    QString Filter() const;
    /// The number of rows that pass the filter.
    int32_t SetFilter(const QString& i_rstFilter);
    int AddNew();
    int Update();
    int CancelUpdate();
    int Delete();
    /// The handle of the column of that exact name, or -1.
    int32_t OpenField(const QString& i_rstFieldName, const Value& i_rvrSubstitute = Value());
    int CloseField(const Value& i_vrFldHdl);
    bool IsFieldValueExist(int32_t i_loFldHdl) const;
    /// Characters for text columns (65535 for a memo), bytes for the others; 0 for a bad handle.
    int32_t FieldDefinedSize(int32_t i_loFldHdl) const;
    Value FieldSubstituteValue(int32_t i_loFldHdl) const;
    int SetFieldSubstituteValue(int32_t i_loFldHdl, const Value& i_vrValue);
    /// Reads the field of the current row into o_rvrValue; a Null gives "" to a String
    /// out value, else the substitute. The status as a Long 0 or 2.
    Value InqField(int32_t i_loFldHdl, Value& o_rvrValue) const;
    int SetField(int32_t i_loFldHdl, const Value& i_rvrValue);

    /// The recordset itself, for the few callers that need the layer below (none of the
    /// table modules); nullptr when not created.
    ado::RecordsetPtr RecordSet() const { return m_recordSet; }

private:
    struct FieldEntry {
        int fieldIndex = -1; // position in the recordset
        int32_t varType = -1;
        QString name;
        bool nullable = false;
        Value substitute;
        bool open = false;
    };

    int SetFieldNull(int32_t i_loFldHdl);
    int SetFieldBoolean(int32_t i_loFldHdl, const Value& i_rvrValue);
    int SetFieldLong(int32_t i_loFldHdl, const Value& i_rvrValue);
    int SetFieldCurrency(int32_t i_loFldHdl, const Value& i_rvrValue);
    int SetFieldDate(int32_t i_loFldHdl, const Value& i_rvrValue);
    int SetFieldString(int32_t i_loFldHdl, const Value& i_rvrValue, int32_t i_loLimit);
    int CloseRecordSet();
    bool IsValidOpenHandle(int32_t i_loFldHdl) const;
    /// Not both before the first and after the last row.
    bool HasRows() const;
    /// The recordset; throws ado::Error when the wrapper holds none (an operation that
    /// needs a created wrapper was called on one that is not).
    ado::Recordset& recordSet() const;
    /// The disconnected mode: attach the recordset to the kept connection when it has none,
    /// and detach it again afterwards.
    void attach();
    void detachWhenDisconnected();

    int32_t m_created = 0;
    ado::ConnectionPtr m_connection;
    ado::RecordsetPtr m_recordSet;
    int32_t m_cursorLocation = ado::adUseClient;
    int32_t m_cursorType = ado::adOpenStatic;
    const int32_t m_lockType = ado::adLockOptimistic;
    int32_t m_disconnectMode = 0;
    QString m_filter;
    bool m_editPending = false;
    std::vector<FieldEntry> m_fields;
};
