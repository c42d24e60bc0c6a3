#pragma once
// The program's two remembered folders, kept in the user's settings file
// (<config>/Verda/Kanemiru.ini, key "BackupFolder" and "ExcelFolder"). The file is
// made when the program is installed; the program opens it and never creates it, so
// without it nothing is remembered and the file dialogs start on the desktop.

#include <QString>

namespace Mdl_Registory {

/// Reads a value into o_rstValue: 0, or 2 when the name is empty, the file or the value is
/// missing or unreadable. An empty value gives 0 and leaves o_rstValue as the caller put it;
/// on 2 it is left unchanged too.
int InqValue(const QString& i_rstName, QString& o_rstValue);
/// Writes a value: 0, or 2 when the name is empty, the file is missing or the write fails.
int SetValue(const QString& i_rstName, const QString& i_rstValue);

/// The folder of the backup or restore file last chosen.
int InqBackupFolder(QString& o_rstValue);
int SetBackupFolder(const QString& i_rstValue);
/// The folder of the workbook or CSV file last written.
int InqExcelFolder(QString& o_rstValue);
int SetExcelFolder(const QString& i_rstValue);

/// The settings file's path (whether or not it exists).
QString SettingsFilePath();

} // namespace Mdl_Registory
