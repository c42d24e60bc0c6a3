#pragma once
// The database file's format: making a new file with the six empty tables, copying the
// rows of one recordset into another, and the test that the catalogue objects can be made.
// None of them shows a message.

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QString>

#include <functional>

namespace Mdl_AdoManager {

/// Writes the first rows of a new database file through the connection given (one unit of
/// work, committed by CreateDatabase): 0, or 2 to make nothing.
using Filler = std::function<int(ado::ConnectionPtr& io_robCnc)>;
/// Makes a new database file at the path with the six empty tables, and the filler's rows when
/// one is given. The one maker of every database file of the program: the file is built under
/// a name beside the path ("<path>.creating-" and eight hex digits), written without syncs and
/// synced once when whole, and takes the path by a rename that never replaces anything, after which the
/// folder is synced, so the file appears at the path only once it is complete and on disk. 2, with nothing
/// left on disk, when the path is empty, anything stands at it (a file, a folder, a link), anything stands at
/// its journal's name (SQLite would play a journal found there into the new file, or fail on whatever else
/// stands there: RollbackJournal), or the file cannot be made or filled.
int CreateDatabase(const QString& i_rstPath, const Filler& i_obFill = {});
/// The file name (no folder) of the database file whose unfinished build the name is, as
/// CreateDatabase names it (or that build's journal); "" for a name of any other form. What a
/// killed build left is found by this.
QString TargetOfUnfinished(const QString& i_rstFileName);
/// Appends every row of the source to the destination, column by column by name, in one
/// transaction on the destination's connection: 2 with nothing added when either is not open,
/// the destination has fewer columns, or a source column has no namesake there; else 0.
/// An error while adding rows reaches the caller, and the destination keeps none of them.
int CopyRecords(ado::RecordsetPtr& i_robSrcRcs, ado::RecordsetPtr& io_robDstRcs);
/// 0 when the catalogue, table and index objects can be made; else 2.
int Init();

} // namespace Mdl_AdoManager
