#pragma once
// The progress window of the backup "会計ファイルの書き出し". Writes the backup of the open database to the
// file given by SetExportFile.
// It offers no result: a failure is told in its own warning box.

#include "interchange/ui/FileProgressForm.h"

class Fom_FileExport : public FileProgressForm {
    Q_OBJECT
public:
    explicit Fom_FileExport(QWidget* i_obOwner = nullptr);

    /// The file to work on: 0, or 2 for an empty path (the stored name unchanged).
    int SetExportFile(const QString& i_rstFileName) { return SetFileName(i_rstFileName); }

protected:
    int Work(const QString& i_rstFileName) override;
};
