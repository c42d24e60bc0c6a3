/*
 * Reads a report query on the shared connection one row at a time, and gives the builders two
 * helpers that work on a row's stored bytes. KeptTexts copies texts into one growing buffer and
 * hands back offset handles. KeyPositions looks a key up without building a QString for each row.
 */
#include "reports/Mdl_ReportQuery.h"

#include "data/Mdl_Main.h"
#include "platform/ado/Connection.h"

#include <string_view>

namespace Mdl_ReportQuery {

int ForEachRow(const ado::Query& i_rQuery, const std::function<void(const ado::Statement&)>& i_obRow) {
    const ado::ConnectionPtr& connection = Mdl_Main::Connection();
    // The check comes first, so a closed or missing connection returns 2 before the callback ever
    // runs.
    if (!connection || connection->state() != ado::adStateOpen) return 2;
    ado::Statement statement(*connection, i_rQuery.sql);
    statement.bind(i_rQuery.params);
    while (statement.next())
        i_obRow(statement);
    return 0;
}

Currency AmountAt(const ado::Statement& i_rRow, int i_loColumn) {
    // The amount columns hold integers (ten-thousandths) or Null, as their check demands.
    return Currency::fromRaw(i_rRow.integer(i_loColumn));
}

KeptTexts::Handle KeptTexts::Keep(const ado::Statement& i_rRow, int i_loColumn) {
    const QByteArrayView text = i_rRow.text(i_loColumn);
    if (text.isNull()) return Handle{};
    // The handle is an offset, not a pointer, so it stays valid when later appends move the
    // buffer; an empty non-Null text gets size 0.
    const Handle kept{m_bytes.size(), text.size()};
    m_bytes.append(text.data(), size_t(text.size()));
    return kept;
}

int KeptTexts::Compare(Handle i_a, Handle i_b) const {
    // When either side is Null: both Null gives 0, Null against a text gives -1, and a text
    // against Null gives 1.
    if (i_a.size < 0 || i_b.size < 0) return int(i_a.size >= 0) - int(i_b.size >= 0);
    const std::string_view a(m_bytes.data() + i_a.offset, size_t(i_a.size));
    return a.compare(std::string_view(m_bytes.data() + i_b.offset, size_t(i_b.size)));
}

QByteArrayView KeptTexts::View(Handle i_handle) const {
    // The view points into the buffer and holds only until a later Keep may reallocate it.
    if (i_handle.size < 0) return {};
    return QByteArrayView(m_bytes.data() + i_handle.offset, i_handle.size);
}

std::optional<size_t> KeyPositions::Find(const ado::Statement& i_rRow, int i_loColumn) const {
    const QByteArrayView key = i_rRow.text(i_loColumn);
    if (key.isNull()) return std::nullopt;
    // A view of the statement's bytes, not a copy.
    const auto found = m_positions.constFind(QByteArray::fromRawData(key.data(), key.size()));
    if (found == m_positions.cend()) return std::nullopt;
    return *found;
}

} // namespace Mdl_ReportQuery
