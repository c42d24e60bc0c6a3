#pragma once
// The item tree of a database made from the data of the program's first version. That
// version booked every budget and amount under an old item number (1 to 23) and a sub-kind
// (0 to 4), which have no counterpart in this version's items. MakeItemTable12 writes one
// fixed tree of 45 items (the root, 9 groups and 35 bookable items) and fills the map from
// each pair to the key of the item that takes its amounts. Used by Mdl_AccountDataImport12
// before it reads the first line of a version-1 file. Shows no message.

#include "platform/ado/Connection.h"

#include <array>
#include <QString>

namespace Mdl_ItemDataImport12 {

inline constexpr int FirstOldItem = 1;
inline constexpr int LastOldItem = 23;
inline constexpr int LastSubKind = 4;

/// The text of a map cell whose pair no item takes.
inline const QString NoItem = QStringLiteral("0");

/// The old-item map: first index the old item number 1 to 23 (index 0 belongs to no old
/// item and stays "0"), second index the sub-kind 0 to 4. Each cell holds the 38-character
/// key of the item that takes the pair's amounts, or NoItem.
using ItemGuidMap = std::array<std::array<QString, LastSubKind + 1>, LastOldItem + 1>;

/// Sets every cell of the map to "0", then writes the 45 items into ItemTable through the
/// open connection (the caller's; a work database whose item table is empty) in one unit
/// of work, each with a new key (the root's first, in row order), and stores the keys in
/// the map: 34 cells name 33 items (old item 4 sends sub-kinds 0 and 1 to 1400 "繰入金").
/// Index and Level are not written: the tree pass derives them when the table is opened.
/// 0 on success; 2 when no new key can be made or the database refuses a row: then no row
/// of the tree stays and every cell holds "0". LastError() tells why.
int MakeItemTable12(ado::ConnectionPtr& i_robCnc, ItemGuidMap& o_rastItemGuid);
/// Why the last MakeItemTable12 failed; "" after a success.
QString LastError();

} // namespace Mdl_ItemDataImport12
