#pragma once
// A query of a report builder read straight through once: each result row is handed to the
// caller as the statement stands on it, and nothing is kept. The builders that fold many line
// items into a few figures read them this way rather than holding them in a recordset, and
// find a row's item by the key's stored bytes rather than by a string built for every row.
// Main thread only.

#include "platform/ado/Ado.h"
#include "platform/ado/Statement.h"
#include "platform/Currency.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Mdl_ReportQuery {

/// Runs the query on the shared connection and calls `i_obRow` for every result row, in the
/// order the query gives them; 0, or 2 when the shared connection is not open. An error of
/// the database, or one thrown by `i_obRow`, is thrown on to the caller.
int ForEachRow(const ado::Query& i_rQuery, const std::function<void(const ado::Statement&)>& i_obRow);

/// A stored amount (a line item's Income or Expenditure) as a currency value; zero for Null.
Currency AmountAt(const ado::Statement& i_rRow, int i_loColumn);

/// Stored texts kept past their row, all in one buffer: Keep copies a column's bytes (a Null
/// remembered as such) and gives a handle; Compare orders two handles as an ORDER BY of the
/// database does (Null first, then bytewise), View gives the bytes back.
class KeptTexts {
public:
    struct Handle {
        size_t offset = 0;
        qsizetype size = -1; ///< -1 for Null
    };
    Handle Keep(const ado::Statement& i_rRow, int i_loColumn);
    /// Below, at or above zero.
    int Compare(Handle i_a, Handle i_b) const;
    /// The kept bytes; a null view for Null.
    QByteArrayView View(Handle i_handle) const;

private:
    std::string m_bytes;
};

/// Positions (or any small numbers) by key, found from a key's stored bytes.
class KeyPositions {
public:
    /// The positions of the records by their `guid`.
    template <class Record> static KeyPositions OfGuids(const std::vector<Record>& i_rRecords) {
        KeyPositions keys;
        for (size_t i = 0; i < i_rRecords.size(); ++i)
            keys.Insert(i_rRecords[i].guid, i);
        return keys;
    }
    void Insert(const QString& i_rstKey, size_t i_szPosition) {
        m_positions.insert(i_rstKey.toUtf8(), i_szPosition);
    }
    /// The position of the key held in the row's column; none for a key not inserted or Null.
    std::optional<size_t> Find(const ado::Statement& i_rRow, int i_loColumn) const;

private:
    QHash<QByteArray, size_t> m_positions;
};

} // namespace Mdl_ReportQuery
