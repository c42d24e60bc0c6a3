#pragma once
// A print job that goes to the print system only when it is whole. Qt's printer hands the
// CUPS queue its job as its painting ends, whatever was drawn by then, and says nothing of
// the answer. Here the printer writes the job into a work file of its own instead (the same
// PDF it would have handed over); once the printing is done the file's text is made to name
// the characters drawn, as in the program's own PDF files, and Send() gives the file to
// the queue as one job under the report's name, with the settings Qt gives a job (paper,
// copies, collation, sides, orientation and the options of the printer's properties dialog),
// and reads the print system's answer to exactly that job (PrintQueue). A print that is
// cancelled or cannot start sends nothing: the work file goes with the object.
// All member functions are to be called from the main thread only.

#include "reportoutput/PdfTextMap.h"
#include "reportoutput/ui/PrintQueue.h"

#include <QSet>
#include <QString>

class QPrinter;

class PrintJobFile {
public:
    /// Points the printer's output at a new work file; isOpen() tells whether it could be
    /// made. The printer must not be printing.
    explicit PrintJobFile(QPrinter& io_rPrinter);
    /// Points the printer back at its queue and removes the work file.
    ~PrintJobFile();
    PrintJobFile(const PrintJobFile&) = delete;
    PrintJobFile& operator=(const PrintJobFile&) = delete;

    /// False when no work file could be made (nothing can be printed then).
    bool isOpen() const { return !m_path.isEmpty(); }
    /// True when the printer has written the job whole (a full disk leaves it cut short);
    /// its text then names the characters drawn (the set given, and which of them each glyph
    /// drew), as a PDF file's does (PdfOutputFile::CompleteTextMaps).
    bool Complete(const QSet<char32_t>& i_rDrawnCharacters, const PdfTextMap::SameGlyph& i_sameGlyph);
    /// Why the job is not whole, for the user.
    QString Reason() const;
    /// Sends the work file, which the printer has finished, to the printer's queue as one
    /// job, its document named as the printer's document; the print system's answer.
    PrintQueue::Answer Send() const;

private:
    QPrinter& m_printer;
    QString m_path;
};
