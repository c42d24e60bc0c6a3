#pragma once
// The initial rows of a new database file: the root of the member tree, the default
// tree of 57 items with their codes and flags, and one cash book for the current
// April-to-March year. The rows carry no "Index" or "Level": the tree pass fills them
// when the table modules open.

#include "platform/ado/Recordset.h"
#include "platform/DateTime.h"

#include <QDate>
#include <QString>

namespace Mdl_MakeInitialMdb {

/// Creates the database file at the path with its six tables and initial rows
/// (Mdl_AdoManager::CreateDatabase, whose refusals it shares: a path where anything stands,
/// a name a rollback journal waits for): 0, or 2 with nothing left on disk.
int MakeInitialMdb(const QString& i_rstPath);
/// Each adds its table's rows through a recordset opened on that table; 2, with nothing
/// written, when the variable holds no open recordset or a key cannot be made.
int MakeInitialPersonTable(ado::RecordsetPtr& io_robRcs);
int MakeInitialItemTable(ado::RecordsetPtr& io_robRcs);
int MakeInitialAccountTable(ado::RecordsetPtr& io_robRcs);
/// The cash book's start: 1 April of the year in which the April-to-March year of the
/// given day began.
DateTime FiscalStartDate(const QDate& i_dtToday);

} // namespace Mdl_MakeInitialMdb
