#pragma once
// The work file of a print to PDF: Qt's PDF output writes into a new file beside the file
// the user chose, and only a complete PDF is renamed over it (FileCommit), so that an
// existing file of that name keeps what it held until the new one is whole. Before that the
// file's text maps are made to name the characters the pages drew (PdfTextMap), and the
// file is checked again after. Qt's PDF output reports no write errors: a file it could not
// finish lacks its closing cross-reference and end mark, and a nearly empty disk then names
// the reason.
// All member functions are to be called from the main thread only.

#include "reportoutput/PdfTextMap.h"

#include <QSet>
#include <QString>

class PdfOutputFile {
public:
    /// Makes an empty work file beside the path; isOpen() tells whether that succeeded.
    explicit PdfOutputFile(const QString& i_rstPath);
    /// Removes the work file unless it has been committed.
    ~PdfOutputFile();
    PdfOutputFile(const PdfOutputFile&) = delete;
    PdfOutputFile& operator=(const PdfOutputFile&) = delete;

    /// False when the work file could not be made; Reason() says why.
    bool isOpen() const { return !m_temporary.isEmpty(); }
    /// Where the PDF is to be written.
    QString TemporaryPath() const { return m_temporary; }
    /// Puts the work file in place of the path when it holds a complete PDF whose text maps
    /// name the characters drawn (the set given, and which of them each glyph drew); false
    /// with the reason otherwise (the path as it was, the work file removed).
    bool Commit(const QSet<char32_t>& i_rDrawnCharacters = {}, const PdfTextMap::SameGlyph& i_sameGlyph = {});
    /// Why the last step failed, for the user.
    QString Reason() const { return m_reason; }

    /// True when the file ends as a PDF that was written to its end: the end mark, and
    /// before it the offset of a cross-reference section that stands there.
    static bool IsCompletePdf(const QString& i_rstPath);
    /// Makes the text of the PDF at the path name the characters drawn (PdfTextMap: its text
    /// maps and its title): true when the file was complete and still is with its text
    /// corrected; false when it is not whole (the file is then to be thrown away).
    static bool CompleteTextMaps(const QString& i_rstPath, const QSet<char32_t>& i_rDrawnCharacters,
                                 const PdfTextMap::SameGlyph& i_sameGlyph);
    /// Why a PDF written at the path was left unfinished, for the user: a disk with no room
    /// left, else a failed write.
    static QString UnfinishedReason(const QString& i_rstPath);

private:
    QString m_path;
    QString m_temporary;
    QString m_reason;
};
