#pragma once
// The progress window of the restore "会計ファイルの読み込み". Restores the backup or version-1 data file
// given by SetImportFile in place of the open database; the opener closes its cash book model
// first and reopens it afterwards, on the new database or, after a failure, on the old one.
// It offers no result: a failure is told in its own warning box, and whatever a restore that
// succeeded set aside beside the books in a notice.

#include "interchange/ui/FileProgressForm.h"

class Fom_FileImport : public FileProgressForm {
    Q_OBJECT
public:
    explicit Fom_FileImport(QWidget* i_obOwner = nullptr);

    /// The file to work on: 0, or 2 for an empty path (the stored name unchanged).
    int SetImportFile(const QString& i_rstFileName) { return SetFileName(i_rstFileName); }

protected:
    int Work(const QString& i_rstFileName) override;
    /// What the restore set aside at the journal's name of the books (LeftoversNote).
    QString DoneNote() const override;
};
