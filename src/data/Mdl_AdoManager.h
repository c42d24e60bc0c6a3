#pragma once
// The database file's format: making a new file with the six empty tables, copying the
// rows of one recordset into another, and the test that the catalogue objects can be made.
// None of them shows a message.

#include "platform/ado/Recordset.h"

#include <QString>

namespace Mdl_AdoManager {

/// Makes a new database file at the path with the six empty tables. 2 when the path is
/// empty, a file exists there, or the file cannot be made; then nothing is left on disk.
/// The file appears at the path only once it is complete; an existing file is never replaced.
int CreateDatabase(const QString& i_rstPath);
/// Appends every row of the source to the destination, column by column by name, in one
/// transaction on the destination's connection: 2 with nothing added when either is not open,
/// the destination has fewer columns, or a source column has no namesake there; else 0.
/// An error while adding rows reaches the caller, and the destination keeps none of them.
int CopyRecords(ado::RecordsetPtr& i_robSrcRcs, ado::RecordsetPtr& io_robDstRcs);
/// 0 when the catalogue, table and index objects can be made; else 2.
int Init();

} // namespace Mdl_AdoManager
