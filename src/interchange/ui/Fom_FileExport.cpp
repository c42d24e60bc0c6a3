/*
 * Gives the shared file progress window its export title and failure text, and runs
 * Mdl_ImportExport::ExportFile as its work, returning that status.
 */
#include "interchange/ui/Fom_FileExport.h"

#include "interchange/Mdl_ImportExport.h"

Fom_FileExport::Fom_FileExport(QWidget* i_obOwner)
    : FileProgressForm(QStringLiteral("会計ファイルの書き出し"), QStringLiteral("書き出しに失敗しました。"),
                       i_obOwner) {
    setObjectName(QStringLiteral("Fom_FileExport"));
}

int Fom_FileExport::Work(const QString& i_rstFileName) {
    return Mdl_ImportExport::ExportFile(i_rstFileName);
}
