/*
 * Gives the shared file progress window its restore title and failure text, runs
 * Mdl_ImportExport::ImportFile as its work, and supplies LeftoversNote as its done note.
 */
#include "interchange/ui/Fom_FileImport.h"

#include "interchange/Mdl_ImportExport.h"

Fom_FileImport::Fom_FileImport(QWidget* i_obOwner)
    : FileProgressForm(QStringLiteral("会計ファイルの読み込み"), QStringLiteral("読み込みに失敗しました。"),
                       i_obOwner) {
    setObjectName(QStringLiteral("Fom_FileImport"));
}

int Fom_FileImport::Work(const QString& i_rstFileName) {
    return Mdl_ImportExport::ImportFile(i_rstFileName);
}

QString Fom_FileImport::DoneNote() const {
    return Mdl_ImportExport::LeftoversNote();
}
