// Start-up's look for a database file that a cut-short replacement left under another name
// (Mdl_ImportExport.h).
#include "interchange/Mdl_ImportExport.h"

#include "platform/ado/Statement.h"
#include "platform/Mdl_Misc_Files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <unistd.h>

namespace Mdl_ImportExport {

std::optional<QStringList> MissingForProgram(const QString& i_rstPath) {
    if (!Mdl_Misc::IsFileExist(i_rstPath) || Mdl_Misc::IsFileLocked(i_rstPath)) return std::nullopt;
    try {
        ado::Connection connection;
        connection.setConnectionString(QStringLiteral("Data Source=") + i_rstPath);
        connection.open();
        // The cash book window needs a cash book; every tree of items or members (科目設定,
        // 会員設定, the entry dialogs, the fiscal-year cache's congregation name) is built from
        // its root, the row whose ParentGuid is the zero key.
        ado::Statement found(
            connection, QStringLiteral("SELECT EXISTS (SELECT 1 FROM \"AccountTable\"), "
                                       "EXISTS (SELECT 1 FROM \"ItemTable\" WHERE \"ParentGuid\" = ?), "
                                       "EXISTS (SELECT 1 FROM \"PersonTable\" WHERE \"ParentGuid\" = ?)"));
        found.bind({Value(ado::ZeroGuid), Value(ado::ZeroGuid)});
        if (!found.next()) return std::nullopt;
        QStringList missing;
        if (found.integer(0) == 0) missing << QStringLiteral("出納帳（口座）");
        if (found.integer(1) == 0) missing << QStringLiteral("科目の最上位（親のない科目）");
        if (found.integer(2) == 0) missing << QStringLiteral("会員の最上位のグループ（親のないグループ）");
        return missing;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool IsCompleteDatabase(const QString& i_rstPath) {
    const std::optional<QStringList> missing = MissingForProgram(i_rstPath);
    return missing && missing->isEmpty();
}

namespace {

// The earlier database files beside the database path under their dated names, newest first.
QStringList datedFiles(const QString& i_rstDatabase) {
    const QFileInfo database(i_rstDatabase);
    // The name with its fourteen digits as a pattern: "KM" + digits + ".mdb".
    const qsizetype at = database.fileName().lastIndexOf(QLatin1Char('.'));
    const QString stem = at > 0 ? database.fileName().left(at) : database.fileName();
    const QString suffix = at > 0 ? database.fileName().mid(at) : QString();
    const QRegularExpression pattern(
        QStringLiteral("^%1\\d{14}%2$")
            .arg(QRegularExpression::escape(stem), QRegularExpression::escape(suffix)));
    QStringList paths;
    const QDir folder = database.absoluteDir();
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name | QDir::Reversed))
        if (pattern.match(name).hasMatch()) paths << folder.filePath(name);
    return paths;
}

// The file under the database path too, kept under its own name: a second name, or a copy.
bool linkOrCopy(const QString& i_rstFrom, const QString& i_rstTo) {
    if (::link(QFile::encodeName(i_rstFrom).constData(), QFile::encodeName(i_rstTo).constData()) == 0)
        return true;
    return QFile::copy(i_rstFrom, i_rstTo);
}

// True when the work file was complete before the newest dated file took its name. A
// replacement that renames the old file to its dated name before the new one takes the
// database's (as programs of earlier versions did, and as a user would by hand) stamps that
// name with the time of the rename, which comes after the work file was written: its work file
// is the newest books. A work file written after the newest replacement (a restore or a new
// year that was refused, or cut short before its swap) never was the books: every build
// deletes the old work file first, and this program's replacement keeps a file at the
// database path at every instant, so its own work file is never the only copy of the books.
bool wasBeingPutInPlace(const QString& i_rstWork, const QString& i_rstNewestDated) {
    const QFileInfo work(i_rstWork);
    if (!work.exists()) return false;
    const QString name = QFileInfo(i_rstNewestDated).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const qsizetype end = dot > 0 ? dot : name.size();
    if (end < 14) return false;
    const QDateTime renamed =
        QDateTime::fromString(name.sliced(end - 14, 14), QStringLiteral("yyyyMMddHHmmss"));
    // The stamp counts whole seconds.
    return renamed.isValid() && work.lastModified().toSecsSinceEpoch() <= renamed.toSecsSinceEpoch();
}

} // namespace

Recovery RecoverDatabaseFile(const QString& i_rstDatabasePath) {
    Recovery recovery;
    // A database path that is a symbolic link leads to the books in the link's target folder,
    // where the replacement keeps its dated files: they are looked for, and put back, there.
    const QString database = RealFilePath(i_rstDatabasePath);
    if (database.isEmpty() || QFileInfo::exists(database)) return recovery;
    // Without a dated file no replacement ever ran here: the first start makes the file.
    const QStringList dated = datedFiles(database);
    if (dated.isEmpty()) return recovery;

    const QString databaseName = QFileInfo(i_rstDatabasePath).fileName();
    const QString lead = QStringLiteral("会計ファイル（%1）が見つかりません。"
                                        "会計ファイルの入れ替え（リストアまたは新規会計年度）が途中で終わった"
                                        "おそれがあります。\n")
                             .arg(databaseName);
    // The new data of a replacement cut short between its two renames, complete in the work
    // file, was about to take the name.
    const QString work = QFileInfo(i_rstDatabasePath).absoluteDir().filePath(QStringLiteral("Temp.mdb"));
    if (wasBeingPutInPlace(work, dated.first()) && IsCompleteDatabase(work) &&
        Mdl_Misc::RenameFile(work, database) == 0) {
        recovery.Recovered = true;
        recovery.Message = lead + QStringLiteral("入れ替え先のデータ（%1）を会計ファイルとして開きます。\n"
                                                 "以前のデータは「%2」に残っています。")
                                      .arg(QFileInfo(work).fileName(), QFileInfo(dated.first()).fileName());
        return recovery;
    }
    for (const QString& earlier : dated) {
        if (!IsCompleteDatabase(earlier) || !linkOrCopy(earlier, database)) continue;
        recovery.Recovered = true;
        recovery.Message = lead + QStringLiteral("以前のデータ「%1」を会計ファイルとして開きます。"
                                                 "このファイルは元の名前でも残っています。")
                                      .arg(QFileInfo(earlier).fileName());
        return recovery;
    }
    recovery.Message =
        lead + QStringLiteral("以前のデータ「%1」なども開けないため、新しい空の会計ファイルを作成します。")
                   .arg(QFileInfo(dated.first()).fileName());
    return recovery;
}

} // namespace Mdl_ImportExport
