// The work file and the replacement of the database file (Mdl_ImportExport.h).
#include "interchange/Mdl_ImportExport.h"

#include "data/Mdl_Ado.h"
#include "data/Mdl_AdoManager.h"
#include "data/Mdl_FailureText.h"
#include "data/Mdl_Main.h"
#include "data/Mdl_TableInfoCache.h"
#include "platform/ado/Ado.h"
#include "platform/DatedName.h"
#include "platform/DiskSync.h"
#include "platform/FileCommit.h"
#include "platform/Mdl_Misc_Files.h"
#include "platform/Mdl_Misc_Links.h"
#include "platform/RollbackJournal.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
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

// What the last refused replacement found in its way, for SwapFailure: the path of what stands
// at a journal's name (JournalLeft, JournalNotPlayed); and why, when known (a journal that could
// not be set aside or played, a file that could not be written or renamed).
QString& swapDetail() {
    static QString s_detail;
    return s_detail;
}
QString& swapReason() {
    static QString s_reason;
    return s_reason;
}

void step(const char* i_szName) {
    if (stepHook()) stepHook()(i_szName);
}

QByteArray native(const QString& i_rstPath) {
    return QFile::encodeName(i_rstPath);
}

// Nothing at the path afterwards: a file or a link (the link itself) is removed.
bool removeFile(const QString& i_rstPath) {
    struct stat st {};
    if (::lstat(native(i_rstPath).constData(), &st) != 0) return errno == ENOENT;
    return !S_ISDIR(st.st_mode) && ::unlink(native(i_rstPath).constData()) == 0;
}

SwapOutcome notRenamed(const QString& i_rstReason) {
    swapReason() = i_rstReason;
    return SwapOutcome::NotRenamed;
}

SwapOutcome journalLeft(const QString& i_rstJournal, const QString& i_rstReason = QString()) {
    swapDetail() = i_rstJournal;
    swapReason() = i_rstReason;
    return SwapOutcome::JournalLeft;
}

SwapOutcome journalNotPlayed(const QString& i_rstJournal, const QString& i_rstReason) {
    swapDetail() = i_rstJournal;
    swapReason() = i_rstReason;
    return SwapOutcome::JournalNotPlayed;
}

// The old database file also under its dated name, while it keeps its own: a second name of
// the same file, or a complete copy (made through the hold, which must not be broken by another
// descriptor of the file) where the file system has no second names. A dated name that a file
// has already is passed over for the next numbered one. The name taken, or "" when none can be
// made (swapReason() then says why).
QString keepUnder(const QString& i_rstDatabase, const RollbackJournal::Hold& i_rHold) {
    const QString name =
        DatedName::TakeFree(i_rstDatabase, QDateTime::currentDateTime(), [&](const QString& i_rstName) {
            if (::link(native(i_rstDatabase).constData(), native(i_rstName).constData()) == 0) return true;
            if (errno == EEXIST) return false;
            QString reason;
            if (i_rHold.CopyUnderNewName(i_rstName, &reason)) return true;
            swapReason() = reason;
            return false;
        });
    if (name.isEmpty()) return QString();
    if (const int error = DiskSync::FolderOf(name)) {
        QFile::remove(name); // no second name of the books stays behind
        swapReason() = FileCommit::ErrnoReason(error);
        return QString();
    }
    swapReason().clear();
    return name;
}

// Puts the file in place of the one at the target path in one step: at every instant the
// target path names the one file or the other, complete.
// 0, or the errno of the failed rename.
int replace(const QString& i_rstFrom, const QString& i_rstTo) {
    if (::rename(native(i_rstFrom).constData(), native(i_rstTo).constData()) != 0) return errno;
    DiskSync::FolderOf(i_rstTo);
    return 0;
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

// A hot journal beside the books is their own save cut short (another program's, since this
// one's connection had played any before): it must be played back into them before they are
// kept, and that needs the books and their folder writable, and the journal itself readable and
// writable. Found before anything is closed, the program stays on its books. The reason, or "".
QString cannotPlayBack(const QString& i_rstReal) {
    const QString journal = RollbackJournal::Of(i_rstReal);
    if (RollbackJournal::IsHot(journal) &&
        (::access(native(i_rstReal).constData(), W_OK) != 0 ||
         ::access(native(QFileInfo(i_rstReal).absolutePath()).constData(), W_OK) != 0))
        return QStringLiteral("会計ファイルまたはそれがあるフォルダーに書き込めません"
                              "（読み取り専用か、書き込みが許可されていません）。");
    if (const int error = RollbackJournal::PlaybackError(journal))
        return Mdl_FailureText::JournalFailureReason(journal, error);
    return QString();
}

// The folder of the books takes the new file's and the dated copy's names, and the folder of
// the given file its journal when it is opened there: a folder that cannot be written (made
// so after the file was built) is named. The reason, or "".
QString folderNotWritable(const QString& i_rstPath, const QString& i_rstReal) {
    for (const QString& file : {i_rstReal, i_rstPath})
        if (const QString reason = Mdl_Misc::FolderNotWritableReason(file); !reason.isEmpty()) return reason;
    return QString();
}

// The given file, looked at before anything is closed: why it may not take the books' place,
// or nullopt.
std::optional<SwapOutcome> refusedBeforeClosing(const QString& i_rstPath, const QString& i_rstReal) {
    if (i_rstReal.isEmpty() || !Mdl_Misc::IsFileExist(i_rstPath) || Mdl_Misc::IsFileLocked(i_rstPath) ||
        IsSameFile(i_rstPath, i_rstReal))
        return SwapOutcome::Refused;
    // A journal of its own: it was being written when it was left.
    if (const QStringList journals = RollbackJournal::Waiting(i_rstPath); !journals.isEmpty())
        return journalLeft(journals.first());
    step("look at new");
    // A folder that cannot be written now (made so after the file was built) is no fault of the file.
    if (const QString reason = folderNotWritable(i_rstPath, i_rstReal); !reason.isEmpty())
        return notRenamed(reason);
    // A file the program cannot run on never takes the database's name, not even for a moment.
    // A file another program took meanwhile does not open either: that is its reason.
    if (!IsCompleteDatabase(i_rstPath))
        return Mdl_Misc::IsFileLocked(i_rstPath) ? SwapOutcome::Refused : SwapOutcome::NewDatabaseRefused;
    // Held by another program now, the database would be closed and perhaps not open again.
    if (Mdl_Misc::IsFileLocked(i_rstReal)) return SwapOutcome::DatabaseInUse;
    if (const QString reason = cannotPlayBack(i_rstReal); !reason.isEmpty())
        return journalNotPlayed(RollbackJournal::Of(i_rstReal), reason);
    return std::nullopt;
}

// Why taking the hold failed, in the user's words.
QString holdFailure(const RollbackJournal::Hold& i_rHold) {
    return Mdl_FailureText::FailureReason(
        ado::Error(i_rHold.SqliteMessage(), ado::Error::causeOfSqliteCode(i_rHold.SqliteCode())));
}

// What a restore or a new year set aside, for LeftoversNote.
QList<SetAsideEntry>& setAsideForTheSwap() {
    static QList<SetAsideEntry> s_aside;
    return s_aside;
}

// Sets aside what stands at the journal's name (as it was looked at, when given); the refusal
// when it stays.
std::optional<SwapOutcome> setAsideOne(const QString& i_rstJournal,
                                       const RollbackJournal::Standing* i_pLooked = nullptr) {
    QString reason;
    const std::optional<SetAsideEntry> aside = SetAsideAtJournalName(i_rstJournal, &reason, i_pLooked);
    // A save wrote its journal where the folder or link stood: another program is at work on
    // the books, as when it holds them.
    if (!aside && i_pLooked && RollbackJournal::GaveWayToAFile({i_rstJournal, *i_pLooked}))
        return SwapOutcome::DatabaseInUse;
    if (!aside) return journalLeft(i_rstJournal, reason);
    setAsideForTheSwap() << *aside;
    return std::nullopt;
}

// Sets aside whatever stands at the journal names; the refusal for the first that stays.
std::optional<SwapOutcome> setAsideAt(const QStringList& i_rstNames) {
    for (const QString& journal : i_rstNames)
        if (const std::optional<SwapOutcome> left = setAsideOne(journal)) return left;
    return std::nullopt;
}

// Sets aside whatever at the books' journal names cannot be a journal (a folder, a link): no
// save can ever write there, so it is no running save's, and while it stands there the books
// may be neither read nor held. A save may write its journal there the moment that thing is
// gone: what is renamed is checked to be what was looked at. The refusal for the first that
// stays.
std::optional<SwapOutcome> setAsideNoJournals(const QString& i_rstDatabase, const QString& i_rstReal) {
    for (const RollbackJournal::LookedAt& one :
         RollbackJournal::LookAtEach(RollbackJournal::Waiting(i_rstDatabase, i_rstReal)))
        if (const std::optional<SwapOutcome> left = setAsideOne(one.Path, &one.Was)) return left;
    return std::nullopt;
}

// Why the last OpenWorkDatabase refused, when it knows better than WorkFileRefusal's guess.
std::optional<SwapOutcome>& workRefusal() {
    static std::optional<SwapOutcome> s_refusal;
    return s_refusal;
}

// With the books closed, nothing may stand where the new file goes: a hold of another program
// (which could still rename the file and then write to the dated one), anything at a journal's
// name that would meet the new file, a second name of the books that a killed replacement
// left. The books are then held under their own lock (io_rHold), which plays a hot journal back
// into them and keeps any other program from beginning a save until the new file is in place;
// only under it is what remains at the journal names set aside, since a journal whose header
// is still zero may be a running save's. What cannot be a journal (a folder, a link) is no
// running save's, and the books may not open while it stands there: it goes first.
std::optional<SwapOutcome> wayNotClear(const QString& i_rstDatabase, const QString& i_rstReal,
                                       RollbackJournal::Hold& io_rHold) {
    if (Mdl_Misc::IsFileLocked(i_rstReal)) return SwapOutcome::DatabaseInUse;
    if (const std::optional<SwapOutcome> left = setAsideNoJournals(i_rstDatabase, i_rstReal)) return left;
    step("hold books");
    switch (io_rHold.Take(i_rstReal)) {
    case RollbackJournal::Hold::Result::Held:
        break;
    case RollbackJournal::Hold::Result::InUse:
        return SwapOutcome::DatabaseInUse;
    case RollbackJournal::Hold::Result::NotPlayed: {
        // SQLite says a journal it cannot open is a file it cannot open: what stops it is named.
        const QString found = cannotPlayBack(i_rstReal);
        return journalNotPlayed(RollbackJournal::Of(i_rstReal),
                                found.isEmpty() ? holdFailure(io_rHold) : found);
    }
    case RollbackJournal::Hold::Result::None:
    case RollbackJournal::Hold::Result::Failed:
        return notRenamed(holdFailure(io_rHold));
    }
    if (const std::optional<SwapOutcome> left =
            setAsideAt(RollbackJournal::Waiting(i_rstDatabase, i_rstReal)))
        return left;
    RemoveSecondNamesOfBooks(i_rstReal);
    return std::nullopt;
}

// The new file opens under its own name as it is to open under the database's, before any
// name changes: a file that fails there would otherwise have to be put back, and a kill in
// that moment would leave it as the books. Then it goes to the disk, with the tree columns its
// opening may have stored, before any name changes.
std::optional<SwapOutcome> refusedUnderItsOwnName(const QString& i_rstPath, const QString& i_rstReal) {
    if (!opensAsTheBooks(i_rstPath)) {
        if (Mdl_Misc::IsFileLocked(i_rstPath)) return SwapOutcome::Refused;
        // Its folder taking no journal is no fault of the file.
        if (const QString reason = folderNotWritable(i_rstPath, i_rstReal); !reason.isEmpty())
            return notRenamed(reason);
        return SwapOutcome::NewDatabaseRefused;
    }
    if (Mdl_Misc::IsFileLocked(i_rstPath)) return SwapOutcome::Refused;
    if (const QStringList journals = RollbackJournal::Waiting(i_rstPath); !journals.isEmpty())
        return journalLeft(journals.first());
    if (const int error = DiskSync::File(i_rstPath)) return notRenamed(FileCommit::ErrnoReason(error));
    return std::nullopt;
}

// The file that is to take the books' name, in their folder. A rename cannot leave its file
// system, renaming a symbolic link would make the books a link to a file elsewhere, and a file
// with a second name would stay one file with that name: such a file is first copied beside
// the books ("<books>.new"), complete and on disk. "" with swapReason() set when the copy
// cannot be made.
QString besideTheBooks(const QString& i_rstPath, const QString& i_rstReal, bool& o_blCopied) {
    o_blCopied = !Mdl_Misc::MovesByRename(i_rstPath, QFileInfo(i_rstReal).absolutePath());
    if (!o_blCopied) return i_rstPath;
    const QString incoming = i_rstReal + QStringLiteral(".new");
    step("stage new");
    QString reason;
    if (!removeFile(incoming) || !FileCommit::CopyUnderNewName(i_rstPath, incoming, {}, &reason)) {
        swapReason() = reason;
        return QString();
    }
    return incoming;
}

// The new file opened under its own name but not under the database's (the disk failed in
// between): it goes back to its path (removed when it cannot go there; a copy's original
// never left), and the old one back to the database path in one step.
SwapOutcome putOldBack(const QString& i_rstPath, const QString& i_rstReal, const QString& i_rstDated,
                       bool i_blCopied) {
    step("put new back");
    if (!i_blCopied && ::link(native(i_rstReal).constData(), native(i_rstPath).constData()) != 0)
        QFile::remove(i_rstPath);
    QFile::remove(RollbackJournal::Of(i_rstReal)); // the new file's, should one be left
    step("put old back");
    if (replace(i_rstDated, i_rstReal) != 0) return SwapOutcome::NotReopened;
    step("open old");
    return reopenOld(SwapOutcome::NewDatabaseRefused);
}

} // namespace

void SetStepHook(StepHook i_obHook) {
    stepHook() = std::move(i_obHook);
}

QString MakeBackupFileName(const QString& i_rstPath) {
    return DatedName::Make(i_rstPath, QDateTime::currentDateTime());
}

QStringList DatedCopies(const QString& i_rstDatabaseFile) {
    const QFileInfo database(i_rstDatabaseFile);
    const QDir folder = database.absoluteDir();
    std::vector<std::pair<DatedName::Stamp, QString>> found;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        // A pipe, a device or a link that leads nowhere copies no books (and a pipe would stop
        // whoever opens it); a link this process may not follow may lead to them.
        const QString path = folder.filePath(name);
        if (!QFileInfo(path).isFile() && !Mdl_Misc::IsBarredLink(path)) continue;
        if (const std::optional<DatedName::Stamp> stamp = DatedName::Parse(name, database.fileName()))
            found.emplace_back(*stamp, name);
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return DatedName::IsNewer(a.first, b.first); });
    QStringList paths;
    for (const auto& dated : found)
        paths << folder.filePath(dated.second);
    return paths;
}

// Whole files that a killed build or replacement left, which no later step takes up: the
// work database while it was being created ("Temp.mdb.creating-" and eight hex digits, with
// its journal), and beside the books the unfinished copies (FileCommit's temporaries) of the
// books, of their staged successor and of a dated copy, and the ".part" of a dated copy an
// earlier version made. A file another program holds stays.
void RemoveLeftovers(const QString& i_rstWork, const QString& i_rstDatabase) {
    const auto removeWhere = [](const QString& i_rstFolder,
                                const std::function<bool(const QString&)>& i_left) {
        const QDir folder(i_rstFolder);
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (!i_left(name)) continue;
            const QString path = folder.filePath(name);
            if (!QFileInfo(path).isSymLink() && !Mdl_Misc::IsFileLocked(path)) QFile::remove(path);
        }
    };
    if (!i_rstWork.isEmpty()) {
        const QString work = QFileInfo(i_rstWork).fileName();
        removeWhere(QFileInfo(i_rstWork).absolutePath(), [&](const QString& i_rstName) {
            return Mdl_AdoManager::TargetOfUnfinished(i_rstName) == work;
        });
    }
    if (i_rstDatabase.isEmpty()) return;
    const QString books = QFileInfo(i_rstDatabase).fileName();
    removeWhere(QFileInfo(i_rstDatabase).absolutePath(), [&](const QString& i_rstName) {
        if (Mdl_AdoManager::TargetOfUnfinished(i_rstName) == books) return true;
        const QString target = FileCommit::TargetOfTemporary(i_rstName);
        if (!target.isEmpty())
            return target == books || target == books + QStringLiteral(".new") ||
                   DatedName::Parse(target, books).has_value();
        return i_rstName.endsWith(QStringLiteral(".part")) &&
               DatedName::Parse(i_rstName.chopped(5), books).has_value();
    });
}

int RemoveSecondNamesOfBooks(const QString& i_rstRealDatabasePath) {
    const QString& real = i_rstRealDatabasePath;
    struct stat books {};
    if (real.isEmpty() || ::stat(native(real).constData(), &books) != 0 || books.st_nlink < 2) return 0;
    int removed = 0;
    for (const QString& dated : DatedCopies(real)) {
        if (QFileInfo(dated).isSymLink() || !IsSameFile(dated, real)) continue;
        if (::unlink(native(dated).constData()) == 0) ++removed;
    }
    if (removed > 0) DiskSync::FolderOf(real);
    return removed;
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
    // A folder of that name is none of the program's: nothing is changed beside it.
    if (const QFileInfo standing(work); standing.isDir() && !standing.isSymLink()) return 2;
    const bool removed = removeFile(work);
    // The work file's journal goes with it; a folder at its name is none of the program's and
    // is set aside, and the replacement's note names it.
    const QString journal = RollbackJournal::Of(work);
    bool journalGone = false;
    if (const std::optional<RollbackJournal::Standing> looked = RollbackJournal::LookAt(journal);
        looked && looked->IsFolder()) {
        const std::optional<SetAsideEntry> entry = SetAsideAtJournalName(journal, nullptr, &*looked);
        if (entry) setAsideForTheSwap() << *entry;
        journalGone = entry.has_value();
    } else {
        journalGone = removeFile(journal);
    }
    return journalGone && removed ? 0 : 2;
}

int DiscardWorkFile() {
    const QString work = WorkFilePath();
    if (work.isEmpty() || Mdl_Misc::IsFileLocked(work)) return 2;
    return DeleteWorkFile();
}

QString WorkFileRefusal(JournalRetry i_enRetry) {
    if (workRefusal()) return SwapFailure(*workRefusal(), WorkFilePath(), i_enRetry);
    if (Mdl_Misc::IsFileLocked(WorkFilePath()))
        return QStringLiteral("作業ファイル（Temp.mdb）を他のプログラムが使用しているため、作成できません。");
    // A folder of that name is none of the program's: it is not removed, and it is named.
    if (const QFileInfo standing(WorkFilePath()); standing.isDir() && !standing.isSymLink())
        return QStringLiteral(
            "作業ファイル（Temp.mdb）と同じ名前のフォルダーがあるため、作業ファイルを作成できません。"
            "このフォルダーを別の場所に移すか名前を変えてから、もう一度実行してください。");
    return QStringLiteral("作業ファイル（Temp.mdb）を作成できません。フォルダーに書き込めないか、"
                          "ディスクに空きがありません。");
}

QString LeftoversNote() {
    return SetAsideText(setAsideForTheSwap(), QStringLiteral("新しい会計ファイル"));
}

int OpenWorkDatabase(ado::ConnectionPtr& o_robWorkCnc) {
    workRefusal().reset();
    setAsideForTheSwap().clear();
    if (o_robWorkCnc) return 2;
    const QString work = WorkFilePath();
    const QString database = Mdl_Main::DatabasePath();
    const QString real = RealFilePath(database);
    if (work.isEmpty() || Mdl_Misc::IsFileLocked(work) || IsSameFile(work, database)) return 2;
    // A journal of a cut-short save that cannot be played back would stop the replacement only
    // after the build, and a new year's build reads the books it stops: refused before either.
    if (const QString reason = cannotPlayBack(real); !reason.isEmpty()) {
        workRefusal() = journalNotPlayed(RollbackJournal::Of(real), reason);
        return 2;
    }
    // The build reads the open books (a new year takes over their rows), which nothing that
    // cannot be a journal may block at their journal's name.
    if (const std::optional<SwapOutcome> left = setAsideNoJournals(database, real)) {
        workRefusal() = *left;
        return 2;
    }
    if (DeleteWorkFile() != 0) return 2;
    RemoveLeftovers(work, real);
    if (Mdl_AdoManager::CreateDatabase(work) != 0) return 2;
    if (Mdl_TableInfoCache::CreateConnection(o_robWorkCnc, ConnectionPrefix + work) != 0) {
        Mdl_Ado::CloseConnection(o_robWorkCnc); // also empties the variable
        return 2;
    }
    return 0;
}

SwapOutcome SwapDatabase(const QString& i_rstPath) {
    swapDetail().clear();
    swapReason().clear();
    // A database path that is a symbolic link (to a synced or shared folder) goes on leading
    // to the books: the file it names is replaced in its own folder, and the old one is kept
    // beside it. The path itself is only opened, never renamed.
    const QString database = Mdl_Main::DatabasePath();
    const QString real = RealFilePath(database);
    if (const std::optional<SwapOutcome> refused = refusedBeforeClosing(i_rstPath, real)) return *refused;

    step("close");
    closeAll();
    // From the journals' clearing until the new file is in place, the old books are held under
    // their own lock; it goes before they are opened again, or the new file is.
    RollbackJournal::Hold hold;
    const auto refuse = [&](SwapOutcome i_enOutcome) {
        hold.Release();
        return reopenOld(i_enOutcome);
    };
    if (const std::optional<SwapOutcome> refused = wayNotClear(database, real, hold)) return refuse(*refused);
    step("try new");
    if (const std::optional<SwapOutcome> refused = refusedUnderItsOwnName(i_rstPath, real))
        return refuse(*refused);
    bool copied = false;
    const QString incoming = besideTheBooks(i_rstPath, real, copied);
    if (incoming.isEmpty()) return refuse(SwapOutcome::NotRenamed);

    // At every instant the database path names the complete old file or the complete new one:
    // the old file first takes its dated name as well, then the new one replaces it.
    const auto notPut = [&] {
        if (copied) QFile::remove(incoming);
        // A folder made write-protected meanwhile is named, rather than what failed in it.
        if (const QString folder = folderNotWritable(i_rstPath, real); !folder.isEmpty())
            swapReason() = folder;
        return refuse(SwapOutcome::NotRenamed);
    };
    step("keep old");
    const QString dated = keepUnder(real, hold);
    if (dated.isEmpty()) return notPut();
    step("put new");
    if (const int error = replace(incoming, real)) {
        QFile::remove(dated); // the old file keeps its own name
        swapReason() = QFileInfo::exists(incoming)
                           ? FileCommit::ErrnoReason(error)
                           : QStringLiteral("新しいデータのファイル「%1」が見つかりません。")
                                 .arg(QFileInfo(incoming).fileName());
        return notPut();
    }
    hold.Release();
    step("open new");
    if (!openAll()) return putOldBack(i_rstPath, real, dated, copied);
    // The copy took the database's place: the given file is not needed any more.
    if (copied) QFile::remove(i_rstPath);
    step("opened new");
    return SwapOutcome::Replaced;
}

int ReplaceDatabase(const QString& i_rstPath) {
    return SwapDatabase(i_rstPath) == SwapOutcome::Replaced ? 0 : 2;
}

QString SwapDetail() {
    return swapDetail();
}

QString SwapReason() {
    return swapReason();
}

} // namespace Mdl_ImportExport
