#include "platform/RollbackJournal.h"

#include "platform/DatedName.h"
#include "platform/DiskSync.h"
#include "platform/FileCommit.h"
#include "platform/Mdl_Misc_Files.h"
#include "platform/Mdl_Misc_Links.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RollbackJournal {

namespace {

const QString kJournalSuffix = QStringLiteral("-journal");

QByteArray native(const QString& i_rstPath) {
    return QFile::encodeName(i_rstPath);
}

std::function<void(const QString&)>& setAsideHook() {
    static std::function<void(const QString&)> s_hook;
    return s_hook;
}

bool isSame(const Standing& i_rA, const Standing& i_rB) {
    return i_rA.Device == i_rB.Device && i_rA.Inode == i_rB.Inode && i_rA.Kind == i_rB.Kind;
}

QString fileNameOf(const QString& i_rstPath) {
    return QFileInfo(i_rstPath).fileName();
}

// What moved to the new name was not what was looked at, and it is a plain file: a journal that
// took the name in between. It goes back under its own name, never over anything that came
// there since. Why the setting aside was given up, for the user.
QString putBack(const QString& i_rstJournalPath, const QString& i_rstMoved) {
    if (Mdl_Misc::RenameFile(i_rstMoved, i_rstJournalPath) == 0) {
        DiskSync::FolderOf(i_rstJournalPath);
        return QStringLiteral("「%1」は、調べた後に別のファイル（保存の記録）に置き換わったため、"
                              "別の名前にせず元の名前に戻しました。")
            .arg(fileNameOf(i_rstJournalPath));
    }
    DiskSync::FolderOf(i_rstMoved);
    return QStringLiteral("「%1」は、調べた後に別のファイル（保存の記録）に置き換わりました。"
                          "元の名前に戻せなかったため、「%2」という名前で残っています。")
        .arg(fileNameOf(i_rstJournalPath), fileNameOf(i_rstMoved));
}

} // namespace

bool Standing::IsFile() const {
    return S_ISREG(Kind);
}

bool Standing::IsFolder() const {
    return S_ISDIR(Kind);
}

std::optional<Standing> LookAt(const QString& i_rstPath) {
    struct stat st {};
    if (::lstat(native(i_rstPath).constData(), &st) != 0) return std::nullopt;
    return Standing{quint64(st.st_dev), quint64(st.st_ino), unsigned(st.st_mode & S_IFMT)};
}

QList<LookedAt> LookAtEach(const QStringList& i_rstNames, bool i_blAlsoFiles) {
    QList<LookedAt> seen;
    for (const QString& name : i_rstNames)
        if (const std::optional<Standing> looked = LookAt(name);
            looked && (i_blAlsoFiles || !looked->IsFile()))
            seen.append({name, *looked});
    return seen;
}

bool GaveWayToAFile(const LookedAt& i_rLooked) {
    const std::optional<Standing> now = LookAt(i_rLooked.Path);
    return now && now->IsFile() && !isSame(*now, i_rLooked.Was);
}

int PlaybackError(const QString& i_rstJournalPath) {
    const QFileInfo journal(i_rstJournalPath);
    if (journal.isSymLink() || !journal.isFile() || journal.size() == 0) return 0;
    const QByteArray name = native(i_rstJournalPath);
    // No blocking on a pipe put there meanwhile, no following of a link.
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    if (const int fd = ::open(name.constData(), O_RDWR | flags); fd >= 0) {
        ::close(fd);
        return 0;
    }
    const int error = errno;
    const int readable = ::open(name.constData(), O_RDONLY | flags);
    if (readable >= 0) ::close(readable);
    if (readable >= 0 && !IsHot(i_rstJournalPath)) return 0;
    // A save under way (another account's, say) writes its journal with rights of its own.
    const bool saving = i_rstJournalPath.endsWith(kJournalSuffix) &&
                        SaveUnderWay(i_rstJournalPath.chopped(kJournalSuffix.size()));
    return saving ? 0 : error;
}

bool SaveUnderWay(const QString& i_rstDatabasePath) {
    sqlite3* db = nullptr;
    int reserved = 0;
    // Opening reads no page; the probe's file shares SQLite's record of this process's locks,
    // which closing it keeps.
    if (sqlite3_open_v2(native(i_rstDatabasePath).constData(), &db,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
        sqlite3_file* file = nullptr;
        if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file &&
            file->pMethods && file->pMethods->xCheckReservedLock(file, &reserved) != SQLITE_OK)
            reserved = 0;
    }
    sqlite3_close_v2(db);
    return reserved != 0;
}

void SetSetAsideHook(std::function<void(const QString&)> i_obHook) {
    setAsideHook() = std::move(i_obHook);
}

QString Of(const QString& i_rstDatabasePath) {
    return i_rstDatabasePath + kJournalSuffix;
}

QStringList NamesFor(const QString& i_rstDatabasePath, const QString& i_rstRealPath) {
    QStringList names{Of(i_rstDatabasePath)};
    if (!i_rstRealPath.isEmpty() && Of(i_rstRealPath) != names.first()) names << Of(i_rstRealPath);
    return names;
}

QStringList Waiting(const QString& i_rstDatabasePath, const QString& i_rstRealPath) {
    QStringList waiting;
    for (const QString& journal : NamesFor(i_rstDatabasePath, i_rstRealPath))
        if (Mdl_Misc::IsAnythingAt(journal)) waiting << journal;
    return waiting;
}

QStringList Waiting(const QString& i_rstDatabasePath) {
    return Waiting(i_rstDatabasePath, Mdl_Misc::RealFilePath(i_rstDatabasePath));
}

bool IsHot(const QString& i_rstJournalPath) {
    QFile journal(i_rstJournalPath);
    char first = 0;
    return QFileInfo(i_rstJournalPath).isFile() && journal.open(QIODevice::ReadOnly) &&
           journal.read(&first, 1) == 1 && first != 0;
}

bool CannotBeAJournal(const QString& i_rstJournalPath) {
    struct stat st {};
    return ::lstat(native(i_rstJournalPath).constData(), &st) == 0 && !S_ISREG(st.st_mode);
}

std::optional<QString> SetAside(const QString& i_rstJournalPath, QString* o_rstReason,
                                const Standing* i_pLooked) {
    const std::optional<Standing> looked =
        i_pLooked ? std::optional<Standing>(*i_pLooked) : LookAt(i_rstJournalPath);
    if (!looked) {
        if (o_rstReason) *o_rstReason = FileCommit::ErrnoReason(ENOENT);
        return std::nullopt;
    }
    if (setAsideHook()) setAsideHook()(i_rstJournalPath);
    const QString aside = i_rstJournalPath + QStringLiteral(".stale-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    int error = 0;
    const QString taken = DatedName::TakeFirstFree(
        [&](int number) { return number < 2 ? aside : aside + QStringLiteral("-%1").arg(number); },
        [&](const QString& name) {
            if (Mdl_Misc::RenameFile(i_rstJournalPath, name) == 0) return true;
            error = errno;
            return false;
        });
    if (taken.isEmpty()) {
        if (o_rstReason) *o_rstReason = FileCommit::ErrnoReason(error != 0 ? error : EEXIST);
        return std::nullopt;
    }
    // Renamed by name: what moved is the thing looked at, unless something took the name in
    // between. Another thing that cannot be a journal is as good to set aside; a plain file may
    // be a running save's journal.
    const std::optional<Standing> moved = LookAt(taken);
    if (moved && !isSame(*moved, *looked) && moved->IsFile()) {
        const QString why = putBack(i_rstJournalPath, taken);
        if (o_rstReason) *o_rstReason = why;
        return std::nullopt;
    }
    DiskSync::FolderOf(taken);
    return taken;
}

Hold::~Hold() {
    Release();
}

Hold::Result Hold::Take(const QString& i_rstRealPath, int i_inBusyTimeout) {
    Release();
    const QByteArray name = native(i_rstRealPath);
    const auto failed = [&](Result i_enResult) {
        m_code = m_db ? sqlite3_extended_errcode(m_db) : SQLITE_CANTOPEN;
        m_message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
        Release();
        m_result = i_enResult;
        return m_result;
    };
    if (sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK)
        return failed(Result::Failed);
    sqlite3_busy_timeout(m_db, i_inBusyTimeout);
    // The descriptor for copies is opened now and closed only after the connection lets go.
    m_fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // A running save's journal is no hot one: it is that save's, held by its lock.
        const int code = sqlite3_extended_errcode(m_db) & 0xff;
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED) return failed(Result::InUse);
        // A file SQLite opened for reading only (write-protected) is refused before any lock,
        // its hot journal untouched; a playback that failed leaves it too.
        return failed(IsHot(Of(i_rstRealPath)) ? Result::NotPlayed : Result::Failed);
    }
    // SQLite played a hot journal when it took the lock, and deleted it; one that is still hot
    // was not played.
    if (IsHot(Of(i_rstRealPath))) return failed(Result::NotPlayed);
    m_code = 0;
    m_message.clear();
    m_result = Result::Held;
    return m_result;
}

bool Hold::CopyUnderNewName(const QString& i_rstTo, QString* o_rstReason) const {
    if (!Holds() || m_fd < 0) {
        if (o_rstReason) *o_rstReason = FileCommit::ErrnoReason(EBADF);
        return false;
    }
    return FileCommit::CopyOpenFileUnderNewName(m_fd, i_rstTo, {}, o_rstReason);
}

void Hold::Release() {
    if (m_db) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_result = Result::None;
}

} // namespace RollbackJournal
