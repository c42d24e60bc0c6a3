#pragma once
// A print job that goes to the print system only when it is whole. Qt's printer hands the
// CUPS queue its job as its painting ends, whatever was drawn by then, and says nothing of
// the answer. Here the printer writes the job into a work file of its own instead (the same
// PDF it would have handed over), and Send() gives that file to the queue as one job with
// the settings Qt gives a job (paper, copies, collation, sides, orientation and the options
// of the printer's properties dialog), and reads the print system's answer to exactly that
// job. A print that is cancelled or cannot start sends nothing: the work file goes with the
// object.
// All member functions are to be called from the main thread only.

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
    /// True when the printer has written the job whole (a full disk leaves it cut short).
    bool IsComplete() const;
    /// Why the job is not whole, for the user.
    QString Reason() const;
    /// Sends the work file, which the printer has finished, to the printer's queue as one
    /// job named as the printer's document. "" when the print system took it, else why it
    /// refused, in Japanese (PrintJobRefusal).
    QString Send();

private:
    QPrinter& m_printer;
    QString m_path;
};
