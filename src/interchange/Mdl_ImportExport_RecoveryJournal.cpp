// A journal file beside a dated copy (or a kept work file) that may hold the books, tried on
// copies of both (Mdl_ImportExport_RecoverySteps.h): the file alone and the file with the
// journal played are checked whole, and which passes tells whose the journal is. The file and
// its journal are only ever read; the copies lie beside them under FileCommit's temporary
// names, which no look takes for books, and are removed on every path (a kill leaves them for
// the next start, RemoveTriedCopies).
#include "interchange/Mdl_ImportExport_RecoverySteps.h"

#include "platform/DatedName.h"
#include "platform/FileCommit.h"
#include "platform/Mdl_Misc_Files.h"
#include "platform/RollbackJournal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <unistd.h>

namespace Mdl_ImportExport {

namespace {

// The bytes given, with a megabyte over for the file system's own use, in whole megabytes
// rounded up.
qint64 inWholeMegabytes(qint64 i_inBytes) {
    constexpr qint64 kMiB = 1024 * 1024;
    return ((i_inBytes + kMiB) / kMiB + 1) * kMiB;
}

// Why the file could not be read, and what to do, for the user: the try only reads it, so
// only reading is asked for.
QString notReadText(const QFile& i_rFile, int i_inErrno) {
    const QString name = ShownName(i_rFile.fileName());
    QString why = Mdl_Misc::NotReadableReason(i_rFile.fileName());
    if (why.isEmpty()) // opened, and a read failed
        why = QStringLiteral("「%1」を読めません。%2").arg(name, FileCommit::ErrnoReason(i_inErrno));
    return why + QStringLiteral("「%1」を読めるようにしてから、もう一度起動してください。").arg(name);
}

// Copies the file's bytes into a new file at the path, adding them to the hash: through the
// descriptor that made it (i_inToFd, closed here), or, for -1, into a file made here that no
// file had the name of. "" when done, else why not, for the user: the file that could not be
// read, or the copy that could not be written (no room: as much as the file and its journal
// need).
QString copyAndHash(const QString& i_rstFrom, const QString& i_rstTo, int i_inToFd,
                    QCryptographicHash& io_rHash, qint64 i_inNeeded) {
    QFile to(i_rstTo);
    const bool opened = i_inToFd >= 0 ? to.open(i_inToFd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)
                                      : to.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    const int openError = errno;
    if (!opened && i_inToFd >= 0) ::close(i_inToFd);
    QFile from(i_rstFrom);
    if (!from.open(QIODevice::ReadOnly)) return notReadText(from, errno);
    const auto notWritten = [&](int i_inErrno) {
        const QString folder = QDir::toNativeSeparators(QFileInfo(i_rstTo).absolutePath());
        if (i_inErrno == ENOSPC || i_inErrno == EDQUOT || to.error() == QFileDevice::ResourceError)
            return QStringLiteral("フォルダー（%1）に確かめるためのコピーを作れません。%2")
                       .arg(folder, FileCommit::ErrnoReason(ENOSPC)) +
                   MakeRoomText(i_inNeeded);
        return QStringLiteral("フォルダー（%1）に確かめるためのコピーを作れません。%2"
                              "書き込めるようにしてから、もう一度起動してください。")
            .arg(folder, FileCommit::ErrnoReason(i_inErrno));
    };
    if (!opened) return notWritten(openError);
    while (!from.atEnd()) {
        const QByteArray block = from.read(1 << 20);
        if (block.isEmpty()) return notReadText(from, errno);
        if (to.write(block) != block.size()) return notWritten(errno);
        io_rHash.addData(block);
    }
    if (!to.flush()) return notWritten(errno);
    return QString();
}

// The hash of the file's bytes; "" when it cannot be read.
QByteArray hashOf(const QString& i_rstPath) {
    QFile file(i_rstPath);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) return QByteArray();
    return hash.result();
}

// Opens the file for writing and reads it, as any program that opens it would: SQLite plays a
// hot journal beside it back into it, and removes the journal.
void openAsAProgramWould(const QString& i_rstPath) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(i_rstPath).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
        SQLITE_OK)
        sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
}

// A copy of a file and of its journal, tried: the copy read alone, then with the journal
// played. Both copies go when it does.
class TriedCopy {
public:
    TriedCopy(const QString& i_rstPath, const QString& i_rstJournal, BooksCandidate::Kind i_enKind) {
        RecoveryStep("try journal");
        const qint64 needed = RoomToTry(i_rstPath, i_rstJournal);
        // What cannot be read is named before a folder that cannot take the copies.
        for (const QString& path : {i_rstPath, i_rstJournal}) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly)) continue;
            m_why = notReadText(file, errno);
            return;
        }
        QString reason;
        int copyFd = -1;
        m_copy = FileCommit::CreateFileBeside(i_rstPath, &reason, &copyFd);
        if (m_copy.isEmpty()) {
            m_why = QStringLiteral("フォルダー（%1）に確かめるためのコピーを作れません。%2"
                                   "書き込めるようにしてから、もう一度起動してください。")
                        .arg(QDir::toNativeSeparators(QFileInfo(i_rstPath).absolutePath()), reason);
            return;
        }
        QCryptographicHash both(QCryptographicHash::Sha256);
        m_why = copyAndHash(i_rstPath, m_copy, copyFd, both, needed);
        if (!m_why.isEmpty()) return;
        const QByteArray before = hashOf(m_copy);
        m_alone = ReadBooks(m_copy, i_enKind, true);
        m_why = copyAndHash(i_rstJournal, journal(), -1, both, needed);
        if (!m_why.isEmpty()) return;
        m_fingerprint = both.result();
        RecoveryStep("play journal");
        openAsAProgramWould(m_copy);
        m_played = ReadBooks(m_copy, i_enKind, true);
        m_changed = hashOf(m_copy) != before;
        m_stillHot = QFileInfo::exists(journal()) && RollbackJournal::IsHot(journal());
        m_made = !before.isEmpty();
    }
    ~TriedCopy() {
        if (m_copy.isEmpty()) return;
        QFile::remove(journal());
        QFile::remove(m_copy);
    }
    TriedCopy(const TriedCopy&) = delete;
    TriedCopy& operator=(const TriedCopy&) = delete;

    /// Whose the journal is, as the two reads tell.
    JournalOwner owner() const {
        if (!m_made) return m_why.isEmpty() ? JournalOwner::Unknown : JournalOwner::Untried;
        const bool alone = m_alone.Books.has_value();
        const bool played = m_played.Books.has_value();
        // A hot journal SQLite could not play into the copy at all tells nothing of whose it is;
        // one that played nothing leaves the copy what it was.
        if (m_stillHot && !m_changed) return JournalOwner::Unknown;
        if (!m_changed) return alone ? JournalOwner::Nothing : JournalOwner::Damaged;
        // SQLite plays a journal at a file's own journal name whenever the file is opened under
        // its name: played whole, it is the file's, also where the file is whole alone (a save
        // whose changed records kept their size leaves part of itself in a whole file).
        if (played) return JournalOwner::Own;
        return alone ? JournalOwner::Another : JournalOwner::Damaged;
    }
    /// The copy with the journal played, as books (its Path is the copy's).
    const std::optional<BooksCandidate>& played() const { return m_played.Books; }
    /// The file and its journal as they were copied.
    const QByteArray& fingerprint() const { return m_fingerprint; }
    const QString& copy() const { return m_copy; }
    /// For Untried: why, for the user.
    const QString& why() const { return m_why; }

private:
    QString journal() const { return m_copy + QStringLiteral("-journal"); }

    QString m_copy;
    Examined m_alone;
    Examined m_played;
    QByteArray m_fingerprint;
    bool m_changed = false;
    bool m_stillHot = false;
    bool m_made = false;
    QString m_why;
};

// A name as the try gives its copies (or their journals) beside a file the look may take: a
// temporary of a dated copy of the books or of a kept work file.
bool isTriedCopy(const QString& i_rstName, const QString& i_rstBooks) {
    const QString copy = i_rstName.endsWith(QStringLiteral("-journal")) ? i_rstName.chopped(8) : i_rstName;
    const QString target = FileCommit::TargetOfTemporary(copy);
    return !target.isEmpty() &&
           (DatedName::Parse(target, i_rstBooks) || DatedName::Parse(target, QStringLiteral("Temp.mdb")));
}

void removeTriedCopiesIn(const QString& i_rstFolder, const QString& i_rstBooks) {
    const QDir folder(i_rstFolder);
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString path = folder.filePath(name);
        if (isTriedCopy(name, i_rstBooks) && !QFileInfo(path).isSymLink() && !Mdl_Misc::IsFileLocked(path))
            QFile::remove(path);
    }
}

} // namespace

JournalTried TryJournal(const QString& i_rstPath, const QString& i_rstJournal,
                        BooksCandidate::Kind i_enKind) {
    const TriedCopy tried(i_rstPath, i_rstJournal, i_enKind);
    JournalTried found;
    found.Owner = tried.owner();
    found.Why = tried.why();
    if (found.Owner != JournalOwner::Own) return found;
    found.Played = tried.played();
    found.Played->Path = i_rstPath;
    found.Played->Journal = i_rstJournal;
    found.Played->Fingerprint = tried.fingerprint();
    found.Played->LastWritten = QFileInfo(i_rstPath).lastModified();
    return found;
}

QByteArray FingerprintWithJournal(const QString& i_rstPath, const QString& i_rstJournal) {
    QCryptographicHash both(QCryptographicHash::Sha256);
    for (const QString& path : {i_rstPath, i_rstJournal}) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || !both.addData(&file)) return QByteArray();
    }
    return both.result();
}

QString BringPlayedInPlace(const BooksCandidate& i_rstCandidate, const QString& i_rstDatabase) {
    const TriedCopy tried(i_rstCandidate.Path, i_rstCandidate.Journal, i_rstCandidate.What);
    // The folder may have become unwritable, or the disk full, while the user chose: the try's
    // own reason, with what to do, before anything it could not tell.
    if (!tried.why().isEmpty()) return tried.why();
    if (tried.fingerprint() != i_rstCandidate.Fingerprint || tried.owner() != JournalOwner::Own)
        return QStringLiteral("このファイルは、確認したあとに変更されています。");
    RecoveryStep("copy");
    QString reason;
    const auto sound = [&](const QString& i_rstCopy) {
        if (!ReadBooks(i_rstCopy, i_rstCandidate.What, true).Books) return false;
        RecoveryStep("put in place");
        return true;
    };
    if (FileCommit::CopyUnderNewName(tried.copy(), i_rstDatabase, sound, &reason)) return QString();
    // No room: the next start makes the same copies again, and needs the room the try names.
    return NotPutInPlaceText(reason, i_rstDatabase, RoomToTry(i_rstCandidate.Path, i_rstCandidate.Journal));
}

qint64 RoomToTry(const QString& i_rstPath, const QString& i_rstJournal) {
    return inWholeMegabytes(2 * QFileInfo(i_rstPath).size() + QFileInfo(i_rstJournal).size());
}

qint64 RoomToCopy(const QString& i_rstPath) {
    return inWholeMegabytes(QFileInfo(i_rstPath).size());
}

void RemoveTriedCopies(const Mdl_Misc::ResolvedPath& i_rDatabase) {
    if (i_rDatabase.Real.isEmpty()) return;
    const QString books = QFileInfo(i_rDatabase.Real).fileName();
    removeTriedCopiesIn(QFileInfo(i_rDatabase.Real).absolutePath(), books);
    if (const QString work = QFileInfo(WorkFileBeside(i_rDatabase.Path)).absolutePath();
        work != QFileInfo(i_rDatabase.Real).absolutePath())
        removeTriedCopiesIn(work, books);
}

} // namespace Mdl_ImportExport
