#pragma once
// The program-wide database state: the path of the database file, the one shared
// connection, and the steps that open and close the database and the table modules
// at start-up, at shutdown and around a replacement of the database file.
// All functions are to be called from the main thread only.

#include "platform/ado/Connection.h"

#include <QString>

namespace Mdl_Main {

/// The one shared connection; empty (nullptr) while none is made.
ado::ConnectionPtr& Connection();
/// The full path of the database file; set once by start-up before anything opens it.
QString DatabasePath();
void SetDatabasePath(const QString& i_rstPath);

/// Opens the shared connection on the database file and checks that the catalogue can
/// be used; 0 or 2. The connection variable must be empty.
int OpenDatabase();
/// True when the open database file and its folder can be written (the journal is made
/// beside the file); false while no connection is open.
bool IsDatabaseWritable();
/// Closes the shared connection and empties it; always 0.
int CloseDatabase();
/// Opens the line-item module and the five table modules on the shared connection, then
/// refills the fiscal-year cache, pumping events after each step; at the first step that
/// fails, 2 (what opened stays open).
int OpenTables();
/// Closes the five table modules; 2 at the first that fails, the rest left open.
int CloseTables();
/// Shutdown: the table modules, then the connection; 2 (connection left open) when the
/// modules do not close.
int Term();

} // namespace Mdl_Main
