/*
 * Writes a print to PDF into a work file beside the chosen path, and renames it over that path
 * only after the file is checked whole, its text maps corrected, and checked whole again. Commit
 * runs that sequence, and on failure stores a reason derived from the free space of the file's
 * folder. The destructor removes any work file not yet handed to FileCommit.
 */
#include "reportoutput/ui/PdfOutputFile.h"

#include "platform/FileCommit.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <sys/statvfs.h>
#include <utility>

namespace {

// A write that failed for want of room leaves less than one of the writer's blocks free.
constexpr qint64 NearlyFullBytes = 64 * 1024;

// The end of a PDF holds its trailer, the cross-reference offset and the end mark.
constexpr qint64 TailBytes = 1024;

// False when statvfs fails, so the reason falls back to a failed write; space is the blocks free
// to unprivileged users times the fragment size.
bool isNearlyFull(const QString& i_rstFolder) {
    struct statvfs disk {};
    if (::statvfs(QFile::encodeName(i_rstFolder).constData(), &disk) != 0) return false;
    return qint64(disk.f_bavail) * qint64(disk.f_frsize) < NearlyFullBytes;
}

} // namespace

PdfOutputFile::PdfOutputFile(const QString& i_rstPath) : m_path(i_rstPath) {
    m_temporary = FileCommit::CreateFileBeside(i_rstPath, &m_reason);
}

PdfOutputFile::~PdfOutputFile() {
    if (!m_temporary.isEmpty()) QFile::remove(m_temporary);
}

bool PdfOutputFile::Commit(const QSet<char32_t>& i_rDrawnCharacters,
                           const PdfTextMap::SameGlyph& i_sameGlyph) {
    if (m_temporary.isEmpty()) return false;
    if (!CompleteTextMaps(m_temporary, i_rDrawnCharacters, i_sameGlyph)) {
        m_reason = UnfinishedReason(m_temporary);
        return false;
    }
    // Clearing m_temporary first keeps the destructor from removing the file once it is handed to
    // CommitFile, whatever CommitFile then does with it.
    const QString temporary = std::exchange(m_temporary, QString());
    return FileCommit::CommitFile(temporary, m_path, &m_reason);
}

bool PdfOutputFile::CompleteTextMaps(const QString& i_rstPath, const QSet<char32_t>& i_rDrawnCharacters,
                                     const PdfTextMap::SameGlyph& i_sameGlyph) {
    // Only a whole file is corrected, and the corrected one is checked again.
    return IsCompletePdf(i_rstPath) && PdfTextMap::CorrectFile(i_rstPath, i_rDrawnCharacters, i_sameGlyph) &&
           IsCompletePdf(i_rstPath);
}

QString PdfOutputFile::UnfinishedReason(const QString& i_rstPath) {
    return FileCommit::ErrnoReason(isNearlyFull(QFileInfo(i_rstPath).absolutePath()) ? ENOSPC : EIO);
}

bool PdfOutputFile::IsCompletePdf(const QString& i_rstPath) {
    QFile file(i_rstPath);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const qint64 size = file.size();
    // Reads at most the last TailBytes, from offset 0 when the file is shorter; a file under 16
    // bytes cannot hold the end mark.
    if (size < 16 || !file.seek(std::max<qint64>(0, size - TailBytes))) return false;
    const QByteArray tail = file.read(TailBytes);
    static const QRegularExpression end(QStringLiteral("startxref\\s+(\\d+)\\s+%%EOF\\s*$"));
    const QRegularExpressionMatch match = end.match(QString::fromLatin1(tail));
    if (!match.hasMatch()) return false;
    bool ok = false;
    const qint64 crossReference = match.captured(1).toLongLong(&ok);
    // With size 6000 and "startxref 5120 %%EOF", the check passes only if bytes 5120 to 5123 read
    // "xref".
    if (!ok || crossReference < 0 || crossReference >= size || !file.seek(crossReference)) return false;
    return file.read(4) == "xref";
}
