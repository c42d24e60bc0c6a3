/*
 * Reads and writes single named strings in the user's INI settings file, whose path QSettings
 * derives from the format, user scope and the two names below. InqValue and SetValue both first
 * check that the file already exists and is readable or writable, and return 2 otherwise, so no
 * call here ever creates it. The folder functions only fix the key name.
 */
#include "platform/Mdl_Registory.h"

#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace Mdl_Registory {

namespace {

QSettings::Format format() {
    return QSettings::IniFormat;
}

QString organization() {
    return QStringLiteral("Verda");
}

QString application() {
    return QStringLiteral("Kanemiru");
}

} // namespace

QString SettingsFilePath() {
    return QSettings(format(), QSettings::UserScope, organization(), application()).fileName();
}

int InqValue(const QString& i_rstName, QString& o_rstValue) {
    if (i_rstName.isEmpty()) return 2;
    const QString path = SettingsFilePath();
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) return 2;
    QSettings settings(path, format());
    // The contains test makes a missing key give 2 rather than an empty value, so o_rstValue keeps
    // what the caller put in it.
    if (settings.status() != QSettings::NoError || !settings.contains(i_rstName)) return 2;
    const QVariant stored = settings.value(i_rstName);
    // An unquoted comma makes the INI reader split the text into a list; a folder may hold one.
    QString text = stored.typeId() == QMetaType::QStringList ? stored.toStringList().join(QLatin1Char(','))
                                                             : stored.toString();
    // The text ends at its first NUL character, so "a", NUL, "b" reads as "a".
    const qsizetype zero = text.indexOf(QChar(0));
    if (zero >= 0) text.truncate(zero);
    if (!text.isEmpty()) o_rstValue = text;
    return 0;
}

int SetValue(const QString& i_rstName, const QString& i_rstValue) {
    if (i_rstName.isEmpty()) return 2;
    const QString path = SettingsFilePath();
    const QFileInfo info(path);
    if (!info.isFile() || !info.isWritable())
        return 2; // never created here, and a read-only file stays as it is
    QSettings settings(path, format());
    if (settings.status() != QSettings::NoError) return 2;
    settings.setValue(i_rstName, i_rstValue);
    // sync writes the file at once, so the status read after it reports a failed write as 2.
    settings.sync();
    return settings.status() == QSettings::NoError ? 0 : 2;
}

int InqBackupFolder(QString& o_rstValue) {
    return InqValue(QStringLiteral("BackupFolder"), o_rstValue);
}

int SetBackupFolder(const QString& i_rstValue) {
    return SetValue(QStringLiteral("BackupFolder"), i_rstValue);
}

int InqExcelFolder(QString& o_rstValue) {
    return InqValue(QStringLiteral("ExcelFolder"), o_rstValue);
}

int SetExcelFolder(const QString& i_rstValue) {
    return SetValue(QStringLiteral("ExcelFolder"), i_rstValue);
}

} // namespace Mdl_Registory
