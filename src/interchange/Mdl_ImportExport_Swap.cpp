// The work file and the replacement of the database file (Mdl_ImportExport.h).
#include "interchange/Mdl_ImportExport.h"

#include "data/Mdl_Ado.h"
#include "data/Mdl_AdoManager.h"
#include "data/Mdl_Main.h"
#include "data/Mdl_TableInfoCache.h"
#include "platform/Mdl_Misc_Files.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Mdl_ImportExport {

namespace {

const QString WorkFileName = QStringLiteral("Temp.mdb");
const QString ConnectionPrefix = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=");

QString& programFolder() {
    static QString s_folder;
    return s_folder;
}

StepHook& stepHook() {
    static StepHook s_hook;
    return s_hook;
}

void step(const char* i_szName) {
    if (stepHook()) stepHook()(i_szName);
}

QByteArray native(const QString& i_rstPath) {
    return QFile::encodeName(i_rstPath);
}

// SQLite's rollback journal beside a database file. One left behind by a crash would be
// played back into whatever file next takes the name, so it goes with its file.
QString journalOf(const QString& i_rstPath) {
    return i_rstPath + QStringLiteral("-journal");
}

// The text inserted before the last "." of the path's file name, or at its end when the name
// has none: a "." in a folder's name is no extension.
QString beforeExtension(const QString& i_rstPath, const QString& i_rstText) {
    const qsizetype slash = i_rstPath.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = i_rstPath.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash) return i_rstPath + i_rstText;
    return i_rstPath.left(dot) + i_rstText + i_rstPath.mid(dot);
}

bool removeFile(const QString& i_rstPath) {
    return !QFileInfo::exists(i_rstPath) || QFile::remove(i_rstPath);
}

bool syncFolderOf(const QString& i_rstPath) {
    return Mdl_Misc::SyncToDisk(QFileInfo(i_rstPath).absolutePath(), true);
}

// A copy of the file under a new name that no file has, synced before it takes the name;
// for file systems without hard links.
bool copyUnder(const QString& i_rstFrom, const QString& i_rstTo) {
    const QString part = i_rstTo + QStringLiteral(".part");
    const int in = ::open(native(i_rstFrom).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    const int out = ::open(native(part).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    bool copied = out >= 0;
    char buffer[1 << 16];
    while (copied) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            copied = errno == EINTR;
            continue;
        }
        for (ssize_t done = 0; copied && done < n;) {
            const ssize_t w = ::write(out, buffer + done, size_t(n - done));
            if (w > 0)
                done += w;
            else if (w < 0 && errno == EINTR)
                continue;
            else
                copied = false;
        }
    }
    ::close(in);
    if (out >= 0) {
        copied = ::fsync(out) == 0 && copied;
        copied = ::close(out) == 0 && copied;
    }
    copied = copied && Mdl_Misc::RenameFile(part, i_rstTo) == 0;
    if (!copied && out >= 0) QFile::remove(part);
    return copied;
}

// The dated name with "-2", "-3", ... before its extension, for a second replacement within
// the same second.
QString numbered(const QString& i_rstDated, int i_inNumber) {
    return i_inNumber < 2 ? i_rstDated : beforeExtension(i_rstDated, QStringLiteral("-%1").arg(i_inNumber));
}

// The old database file also under its dated name, while it keeps its own: a second name of
// the same file, or a complete copy where the file system has no second names. A dated name
// that a file has already is passed over for the next numbered one. The name taken, or ""
// when none can be made.
QString keepUnder(const QString& i_rstDatabase) {
    // No one replaces the books a hundred times within one second: the bound only keeps a
    // folder whose names are all taken from holding the swap up.
    constexpr int MaxNumber = 100;
    const QString dated = MakeBackupFileName(i_rstDatabase);
    for (int number = 1; number <= MaxNumber; ++number) {
        const QString name = numbered(dated, number);
        if (::link(native(i_rstDatabase).constData(), native(name).constData()) == 0)
            return syncFolderOf(name) ? name : QString();
        if (errno == EEXIST) continue;
        if (QFileInfo::exists(name) || QFileInfo::exists(name + QStringLiteral(".part"))) continue;
        if (!copyUnder(i_rstDatabase, name)) return QString();
        return syncFolderOf(name) ? name : QString();
    }
    return QString();
}

// Puts the file in place of the one at the target path in one step: at every instant the
// target path names the one file or the other, complete.
bool replace(const QString& i_rstFrom, const QString& i_rstTo) {
    if (::rename(native(i_rstFrom).constData(), native(i_rstTo).constData()) != 0) return false;
    syncFolderOf(i_rstTo);
    return true;
}

// The table modules and the shared connection; the connection variable is empty afterwards.
void closeAll() {
    try {
        Mdl_Main::CloseTables();
    } catch (...) {
        // The connection below is closed in any case: nothing of the file stays in use.
    }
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

// Opens the file under its own name as start-up opens the database (the connection, a file
// it can write, the table modules with the tree columns and the fiscal-year cache), and
// closes it again: a file that passes opens the same way under the database's name. The
// table modules and the shared connection are closed before and after.
bool opensAsTheBooks(const QString& i_rstPath) {
    const QString database = Mdl_Main::DatabasePath();
    Mdl_Main::SetDatabasePath(i_rstPath);
    bool opened = openAll();
    if (opened) opened = !Mdl_Main::Connection()->isReadOnly();
    closeAll();
    Mdl_Main::SetDatabasePath(database);
    return opened;
}

// Whole files that a killed build or replacement left, which no later step takes up: the
// work database while it was being created ("Temp.mdb.creating-" and eight hex digits, with
// its journal) and the unfinished copy of the old books under a dated name (".part", where
// the file system has no second names). A file another program holds stays.
void removeLeftovers(const QString& i_rstWork, const QString& i_rstDatabase) {
    const auto removeMatching = [](const QString& i_rstFolder, const QRegularExpression& i_rName) {
        const QDir folder(i_rstFolder);
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (!i_rName.match(name).hasMatch()) continue;
            const QString path = folder.filePath(name);
            if (!QFileInfo(path).isSymLink() && !Mdl_Misc::IsFileLocked(path)) QFile::remove(path);
        }
    };
    const QFileInfo work(i_rstWork);
    removeMatching(work.absolutePath(),
                   QRegularExpression(QStringLiteral("^%1\\.creating-[0-9A-F]{8}(-journal)?$")
                                          .arg(QRegularExpression::escape(work.fileName()))));
    if (i_rstDatabase.isEmpty()) return;
    const QFileInfo database(i_rstDatabase);
    const QString name = database.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    removeMatching(database.absolutePath(),
                   QRegularExpression(
                       QStringLiteral("^%1\\d{14}(-\\d+)?%2\\.part$")
                           .arg(QRegularExpression::escape(stem), QRegularExpression::escape(extension))));
}

} // namespace

void SetStepHook(StepHook i_obHook) {
    stepHook() = std::move(i_obHook);
}

QString MakeBackupFileName(const QString& i_rstPath) {
    if (i_rstPath.isEmpty()) return QString();
    return beforeExtension(i_rstPath,
                           QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")));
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

int DiscardWorkFile() {
    const QString work = WorkFilePath();
    if (work.isEmpty() || Mdl_Misc::IsFileLocked(work)) return 2;
    return DeleteWorkFile();
}

int OpenWorkDatabase(ado::ConnectionPtr& o_robWorkCnc) {
    if (o_robWorkCnc) return 2;
    const QString work = WorkFilePath();
    if (work.isEmpty() || Mdl_Misc::IsFileLocked(work) || IsSameFile(work, Mdl_Main::DatabasePath()))
        return 2;
    if (DeleteWorkFile() != 0) return 2;
    removeLeftovers(work, RealFilePath(Mdl_Main::DatabasePath()));
    if (Mdl_AdoManager::CreateDatabase(work) != 0) return 2;
    if (Mdl_TableInfoCache::CreateConnection(o_robWorkCnc, ConnectionPrefix + work) != 0) {
        Mdl_Ado::CloseConnection(o_robWorkCnc); // also empties the variable
        return 2;
    }
    return 0;
}

SwapOutcome SwapDatabase(const QString& i_rstPath) {
    const QString database = Mdl_Main::DatabasePath();
    // A database path that is a symbolic link (to a synced or shared folder) goes on leading
    // to the books: the file it names is replaced in its own folder, and the old one is kept
    // beside it. The path itself is only opened, never renamed.
    const QString real = RealFilePath(database);
    if (real.isEmpty() || !Mdl_Misc::IsFileExist(i_rstPath) || Mdl_Misc::IsFileLocked(i_rstPath) ||
        IsSameFile(i_rstPath, real) || QFileInfo::exists(journalOf(i_rstPath)))
        return SwapOutcome::Refused;
    // The new file is on the disk before any name changes.
    if (!Mdl_Misc::SyncToDisk(i_rstPath)) return SwapOutcome::Refused;
    step("look at new");
    // A file the program cannot run on never takes the database's name, not even for a moment.
    // A file another program took meanwhile does not open either: that is its reason.
    if (!IsCompleteDatabase(i_rstPath))
        return Mdl_Misc::IsFileLocked(i_rstPath) ? SwapOutcome::Refused : SwapOutcome::NewDatabaseRefused;

    // Held by another program now, the database would be closed and perhaps not open again.
    if (Mdl_Misc::IsFileLocked(real)) return SwapOutcome::DatabaseInUse;

    step("close");
    closeAll();
    // A file another program holds open can still be renamed here, and that program would go
    // on writing to the dated file: its hold counts as a refused rename. A journal left
    // beside the database belongs to the old file and must not meet the new one.
    if (Mdl_Misc::IsFileLocked(real)) return reopenOld(SwapOutcome::DatabaseInUse);
    if (QFileInfo::exists(journalOf(real)) || QFileInfo::exists(journalOf(database)))
        return reopenOld(SwapOutcome::NotRenamed);

    // The new file opens under its own name as it is to open under the database's, before
    // any name changes: a file that fails there would otherwise have to be put back, and a
    // kill in that moment would leave it as the books. Its opening may store the tree
    // columns, so it goes to the disk again afterwards.
    step("try new");
    if (!opensAsTheBooks(i_rstPath))
        return reopenOld(Mdl_Misc::IsFileLocked(i_rstPath) ? SwapOutcome::Refused
                                                           : SwapOutcome::NewDatabaseRefused);
    if (Mdl_Misc::IsFileLocked(i_rstPath) || QFileInfo::exists(journalOf(i_rstPath)) ||
        !Mdl_Misc::SyncToDisk(i_rstPath))
        return reopenOld(SwapOutcome::Refused);

    // A rename cannot leave its file system: a new file on another one than the database's
    // is first copied beside the database, complete and on disk.
    QString incoming = i_rstPath;
    const bool staged = !Mdl_Misc::IsOnSameFileSystem(i_rstPath, QFileInfo(real).absolutePath());
    if (staged) {
        incoming = real + QStringLiteral(".new");
        step("stage new");
        if (!removeFile(incoming) || !removeFile(incoming + QStringLiteral(".part")) ||
            !copyUnder(i_rstPath, incoming)) {
            QFile::remove(incoming);
            return reopenOld(SwapOutcome::NotRenamed);
        }
    }

    // At every instant the database path names the complete old file or the complete new one:
    // the old file first takes its dated name as well, then the new one replaces it.
    step("keep old");
    const QString dated = keepUnder(real);
    if (dated.isEmpty()) {
        if (staged) QFile::remove(incoming);
        return reopenOld(SwapOutcome::NotRenamed);
    }
    step("put new");
    if (!replace(incoming, real)) {
        QFile::remove(dated); // the old file keeps its own name
        if (staged) QFile::remove(incoming);
        return reopenOld(SwapOutcome::NotRenamed);
    }
    step("open new");
    if (openAll()) {
        // The copy took the database's place: the given file is not needed any more.
        if (staged) QFile::remove(i_rstPath);
        step("opened new");
        return SwapOutcome::Replaced;
    }

    // The new file opened under its own name but not under the database's (the disk failed
    // in between): it goes back to its path (removed when it cannot go there; a copy's
    // original never left), and the old one back to the database path in one step.
    step("put new back");
    if (!staged && ::link(native(real).constData(), native(i_rstPath).constData()) != 0)
        QFile::remove(i_rstPath);
    QFile::remove(journalOf(real)); // the new file's, should one be left
    step("put old back");
    if (!replace(dated, real)) return SwapOutcome::NotReopened;
    step("open old");
    return reopenOld(SwapOutcome::NewDatabaseRefused);
}

int ReplaceDatabase(const QString& i_rstPath) {
    return SwapDatabase(i_rstPath) == SwapOutcome::Replaced ? 0 : 2;
}

} // namespace Mdl_ImportExport
