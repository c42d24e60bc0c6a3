#pragma once
// One print job given to a CUPS queue, and what the print system answered: whether the queue
// is there at all, whether the print system answers, whether the queue took the job, and
// whether it prints it now or keeps it waiting because the queue is stopped. The job goes
// under a name of the program's choosing (the report's), which print systems and printers
// show in their lists of documents. Every call goes over a connection of its own, so that a
// print system restarted since the last print is reached afresh.
// All functions are to be called from the main thread only.

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace PrintQueue {

/// The settings of a job as name and value (e.g. "media" "A4"), as CUPS takes them.
using JobOptions = std::vector<std::pair<QByteArray, QByteArray>>;

/// What came of a job.
struct Answer {
    enum class Outcome {
        Printing,      ///< the queue took the job and prints it
        Waiting,       ///< the queue took the job but is stopped: it prints once started again
        NotFound,      ///< no queue of that name (removed since it was chosen)
        NoPrintSystem, ///< the print system does not answer
        Refused,       ///< the queue or the print system refused the job (Status says why)
        NotRead,       ///< the job's file could not be read: nothing was printed
    };
    Outcome Result = Outcome::NoPrintSystem;
    /// The IPP status code of a refusal.
    int Status = 0;
    /// What the queue says of its state (why it is stopped or refuses jobs), "" when it says
    /// nothing beyond its state.
    QString StateMessage;

    /// True when the queue holds the job.
    bool Taken() const { return Result == Outcome::Printing || Result == Outcome::Waiting; }
};

/// Sends the PDF file at the path to the named queue ("queue" or "queue/instance": an
/// instance names settings only, the options carry them) as one job and one document, both
/// named i_rstName, with the given options.
Answer SendPdf(const QString& i_rstPrinter, const QString& i_rstPath, const QString& i_rstName,
               const JobOptions& i_rOptions);

} // namespace PrintQueue
