/*
 * Holds the program's single connection and database path, and opens and closes the database and
 * the table modules in a fixed order. SetDatabasePath must come first, because OpenDatabase builds
 * the connection string from the path. OpenTables then opens each table module on that same
 * connection and finally syncs the table info cache. Term closes the table modules before the
 * connection.
 */
#include "data/Mdl_Main.h"

#include "data/Mdl_Ado.h"
#include "data/Mdl_AdoManager.h"
#include "data/Mdl_TableInfoCache.h"
#include "data/MdlTbl_Account.h"
#include "data/MdlTbl_Budget.h"
#include "data/MdlTbl_Item.h"
#include "data/MdlTbl_LineItem.h"
#include "data/MdlTbl_NaturalPerson.h"
#include "data/MdlTbl_Person.h"
#include "platform/Mdl_Misc_Links.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace Mdl_Main {

namespace {

QString& databasePath() {
    static QString s_path;
    return s_path;
}

} // namespace

ado::ConnectionPtr& Connection() {
    static ado::ConnectionPtr s_connection;
    return s_connection;
}

QString DatabasePath() {
    return databasePath();
}

void SetDatabasePath(const QString& i_rstPath) {
    databasePath() = i_rstPath;
}

// Returns 2 when the connection cannot be made or when Init cannot make the catalogue objects.
int OpenDatabase() {
    if (Mdl_TableInfoCache::CreateConnection(
            Connection(), QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + DatabasePath()) !=
        0)
        return 2;
    if (Mdl_AdoManager::Init() != 0) return 2;
    return 0;
}

bool IsDatabaseWritable() {
    if (!Connection() || Connection()->state() != ado::adStateOpen) return false;
    // SQLite opens a write-protected file for reading only, without a word.
    if (Connection()->isReadOnly()) return false;
    // SQLite writes its journal beside the file a link leads to, not beside the link.
    const QFileInfo file(Mdl_Misc::RealFilePath(DatabasePath()));
    // Both the real file and its folder must be writable. A connection that opened for writing
    // still counts as not writable when the folder refuses the journal.
    return file.isWritable() && QFileInfo(file.absolutePath()).isWritable();
}

// The result of CloseConnection (2 for an empty variable) is ignored, so this always returns 0.
int CloseDatabase() {
    Mdl_Ado::CloseConnection(Connection());
    return 0;
}

int OpenTables() {
    // The splash window paints and its tick count runs only while events are pumped.
    using Step = int (*)();
    static const Step steps[] = {
        [] { return MdlTbl_LineItem::Open(Connection()); },
        [] { return MdlTbl_Account::Open(Connection()); },
        [] { return MdlTbl_Budget::Open(Connection()); },
        [] { return MdlTbl_Item::Open(Connection()); },
        [] { return MdlTbl_Person::Open(Connection()); },
        [] { return MdlTbl_NaturalPerson::Open(Connection()); },
        [] { return Mdl_TableInfoCache::Sync(); },
    };
    // The first failing step returns 2 at once. The later steps never run, and the modules already
    // opened stay open.
    for (const Step step : steps) {
        if (step() != 0) return 2;
        QCoreApplication::processEvents();
    }
    return 0;
}

// Stops at the first module that fails to close and leaves the modules after it open.
int CloseTables() {
    if (MdlTbl_Account::Close() != 0) return 2;
    if (MdlTbl_Budget::Close() != 0) return 2;
    if (MdlTbl_Item::Close() != 0) return 2;
    if (MdlTbl_Person::Close() != 0) return 2;
    if (MdlTbl_NaturalPerson::Close() != 0) return 2;
    return 0;
}

// When closing a table fails, Term returns 2 without closing the connection.
int Term() {
    if (CloseTables() != 0) return 2;
    return CloseDatabase();
}

} // namespace Mdl_Main
