// Backup and restore of the whole database (Mdl_ImportExport.h).
#include "interchange/Mdl_ImportExport.h"

#include "data/Mdl_Ado.h"
#include "data/Mdl_Main.h"
#include "interchange/Mdl_AccountDataExport.h"
#include "interchange/Mdl_AccountDataFile.h"
#include "interchange/Mdl_AccountDataImport.h"
#include "interchange/Mdl_AccountDataImport12.h"
#include "startup/Mdl_Misc_Files.h"

namespace Mdl_ImportExport {

namespace {

// The reader of the file's version, on the work database. An error of the database while
// it reads is a refused file like any other.
int readDataText(int i_loVersion, ado::ConnectionPtr& i_robWorkCnc, const QString& i_rstText) {
    try {
        switch (i_loVersion) {
        case 1:
            return Mdl_AccountDataImport12::ReadAccountData12(i_robWorkCnc, i_rstText);
        case 2:
            return Mdl_AccountDataImport::ReadAccountData(i_robWorkCnc, i_rstText);
        default:
            return 2;
        }
    } catch (const std::exception&) {
        return 2;
    }
}

} // namespace

int ExportFile(const QString& i_rstPath) {
    if (i_rstPath.size() < 3) return 2;
    QString text;
    if (Mdl_AccountDataExport::MakeAccountDataText(Mdl_Main::Connection(), text) != 0) return 2;
    if (Mdl_Misc::IsFileLocked(i_rstPath)) return 2;
    // The old file stays until the new one is complete.
    return Mdl_AccountDataFile::WriteDataFile(i_rstPath, text) == 0 ? 0 : 2;
}

int ImportFile(const QString& i_rstPath) {
    const int version = GetDataFileVersion(i_rstPath);
    if (version == 0) return 2;

    ado::ConnectionPtr work;
    if (OpenWorkDatabase(work) != 0) return 2;
    QString text;
    const int read =
        Mdl_AccountDataFile::ReadDataFile(i_rstPath, text) == 0 ? readDataText(version, work, text) : 2;
    Mdl_Ado::CloseConnection(work);
    if (read != 0) return 2;
    return ReplaceDatabase(WorkFilePath());
}

} // namespace Mdl_ImportExport
