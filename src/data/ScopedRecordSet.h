#pragma once
// A recordset variable that closes itself (through Mdl_Ado::CloseRecordSet) when its scope
// ends, on every exit path, a thrown error included. It stands wherever a function opens a
// recordset for its own use; release() hands an open recordset on to a longer-lived owner.

#include "data/Mdl_Ado.h"
#include "platform/ado/Recordset.h"

#include <utility>

class ScopedRecordSet {
public:
    ScopedRecordSet() = default;
    ~ScopedRecordSet() { Mdl_Ado::CloseRecordSet(m_recordSet); }
    ScopedRecordSet(const ScopedRecordSet&) = delete;
    ScopedRecordSet& operator=(const ScopedRecordSet&) = delete;

    /// The variable itself, for the procedures that open, test or close it.
    operator ado::RecordsetPtr&() { return m_recordSet; }
    operator const ado::RecordsetPtr&() const { return m_recordSet; }
    ado::RecordsetPtr& get() { return m_recordSet; }
    ado::Recordset* operator->() const { return m_recordSet.get(); }
    ado::Recordset& operator*() const { return *m_recordSet; }
    explicit operator bool() const { return m_recordSet != nullptr; }

    /// The recordset, left open, the holder emptied.
    ado::RecordsetPtr release() { return std::exchange(m_recordSet, nullptr); }

private:
    ado::RecordsetPtr m_recordSet;
};
