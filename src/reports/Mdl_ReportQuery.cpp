#include "reports/Mdl_ReportQuery.h"

#include "data/Mdl_Main.h"
#include "platform/ado/Connection.h"

namespace Mdl_ReportQuery {

int ForEachRow(const ado::Query& i_rQuery, const std::function<void(const ado::Statement&)>& i_obRow) {
    const ado::ConnectionPtr& connection = Mdl_Main::Connection();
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

QByteArray SortText(const ado::Statement& i_rRow, int i_loColumn) {
    return i_rRow.text(i_loColumn).toByteArray();
}

int CompareSortTexts(const QByteArray& i_rA, const QByteArray& i_rB) {
    if (i_rA.isNull() || i_rB.isNull()) return int(!i_rA.isNull()) - int(!i_rB.isNull());
    return QByteArrayView(i_rA).compare(i_rB);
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
