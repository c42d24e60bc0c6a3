// The work file and the replacement of the database file (Mdl_ImportExport.h).
#include "interchange/Mdl_ImportExport.h"

#include "data/Mdl_Ado.h"
#include "data/Mdl_AdoManager.h"
#include "data/Mdl_Main.h"
#include "data/Mdl_TableInfoCache.h"
#include "startup/Mdl_Misc_Files.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Mdl_ImportExport {

namespace {

const QString WorkFileName = QStringLiteral("Temp.mdb");
const QString ConnectionPrefix = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=");

QString& programFolder() {
    static QString s_folder;
    return s_folder;
}

// SQLite's rollback journal beside a database file. One left behind by a crash would be
// played back into whatever file next takes the name, so it goes with its file.
QString journalOf(const QString& i_rstPath) {
    return i_rstPath + QStringLiteral("-journal");
}

bool removeFile(const QString& i_rstPath) {
    return !QFileInfo::exists(i_rstPath) || QFile::remove(i_rstPath);
}

// The table modules and the shared connection; the connection variable is empty afterwards.
void closeAll() {
    Mdl_Main::CloseTables();
    Mdl_Main::CloseDatabase();
}

// Opens the connection and the table modules on the database path. Whatever fails here, an
// error of the database included, gives false with everything closed again.
bool openAll() {
    Mdl_Main::CloseDatabase(); // a failed open leaves its unopened connection in the variable
    bool opened = false;
    try {
        opened = Mdl_Main::OpenDatabase() == 0 && Mdl_Main::OpenTables() == 0;
    } catch (...) {
        opened = false;
    }
    if (!opened) closeAll();
    return opened;
}

// After a replacement that did not happen, the old file is at the database path again.
SwapOutcome reopenOld(SwapOutcome i_enOutcome) {
    return openAll() ? i_enOutcome : SwapOutcome::NotReopened;
}

} // namespace

QString MakeBackupFileName(const QString& i_rstPath) {
    if (i_rstPath.isEmpty()) return QString();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    // A "." in a folder's name is no extension.
    const qsizetype slash = i_rstPath.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = i_rstPath.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash) return i_rstPath + stamp;
    return i_rstPath.left(dot) + stamp + i_rstPath.mid(dot);
}

void SetProgramFolder(const QString& i_rstFolder) {
    programFolder() = i_rstFolder;
}

QString WorkFilePath() {
    QString folder = programFolder();
    if (folder.isEmpty())
        folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    const QString nearest = Mdl_Misc::NearestFolder(folder);
    if (nearest.isEmpty()) return QString();
    return nearest.endsWith(QLatin1Char('/')) ? nearest + WorkFileName
                                              : nearest + QLatin1Char('/') + WorkFileName;
}

int DeleteWorkFile() {
    const QString work = WorkFilePath();
    if (work.isEmpty()) return 2;
    const bool removed = removeFile(work);
    return removeFile(journalOf(work)) && removed ? 0 : 2;
}

int OpenWorkDatabase(ado::ConnectionPtr& o_robWorkCnc) {
    if (o_robWorkCnc) return 2;
    const QString work = WorkFilePath();
    if (work.isEmpty() || Mdl_Misc::IsFileLocked(work)) return 2;
    if (DeleteWorkFile() != 0) return 2;
    if (Mdl_AdoManager::CreateDatabase(work) != 0) return 2;
    if (Mdl_TableInfoCache::CreateConnection(o_robWorkCnc, ConnectionPrefix + work) != 0) {
        Mdl_Ado::CloseConnection(o_robWorkCnc); // also empties the variable
        return 2;
    }
    return 0;
}

SwapOutcome SwapDatabase(const QString& i_rstPath) {
    const QString database = Mdl_Main::DatabasePath();
    if (database.isEmpty() || !Mdl_Misc::IsFileExist(i_rstPath) || Mdl_Misc::IsFileLocked(i_rstPath))
        return SwapOutcome::Refused;

    closeAll();
    // A file another program holds open can still be renamed here, and that program would go
    // on writing to the dated file: its hold counts as a refused rename.
    if (Mdl_Misc::IsFileLocked(database)) return reopenOld(SwapOutcome::DatabaseInUse);
    const QString dated = MakeBackupFileName(database);
    if (Mdl_Misc::RenameFile(database, dated) != 0) return reopenOld(SwapOutcome::NotRenamed);
    if (Mdl_Misc::RenameFile(i_rstPath, database) != 0) {
        if (Mdl_Misc::RenameFile(dated, database) != 0) return SwapOutcome::NotReopened;
        return reopenOld(SwapOutcome::NotRenamed);
    }
    if (openAll()) return SwapOutcome::Replaced;

    // The new file is no database the program can run on: the old one goes back.
    if (Mdl_Misc::RenameFile(database, i_rstPath) != 0) QFile::remove(database);
    QFile::remove(journalOf(database)); // the new file's, should one be left
    if (Mdl_Misc::RenameFile(dated, database) != 0) return SwapOutcome::NotReopened;
    return reopenOld(SwapOutcome::NewDatabaseRefused);
}

int ReplaceDatabase(const QString& i_rstPath) {
    return SwapDatabase(i_rstPath) == SwapOutcome::Replaced ? 0 : 2;
}

} // namespace Mdl_ImportExport
