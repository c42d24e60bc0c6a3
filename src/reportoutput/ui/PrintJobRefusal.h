#pragma once
// What the user is told when a print on a queue does not go as asked. Qt sends no job here and
// says nothing of an answer, so the program sends the job itself (PrintJobFile, PrintQueue) and
// tells the print system's answer to it in Japanese: a queue that refuses jobs, a printer that
// is gone, a print system that does not answer, and a stopped queue that keeps the job waiting
// are told instead of passed over in silence.

#include "reportoutput/ui/PrintQueue.h"

#include <QString>

namespace PrintJobRefusal {

/// True for the IPP status codes of success.
inline bool IsSuccess(int i_inIppStatus) {
    return i_inIppStatus >= 0 && i_inIppStatus < 0x0100;
}

/// The reason for a refusal with the given IPP status code; "" for a success code.
QString RefusalText(int i_inIppStatus);

/// The report's job could not be made (or read back) whole, so nothing went to the printer.
QString UnmadeText(const QString& i_rstReport, const QString& i_rstPrinter, const QString& i_rstReason);

/// What the user is told of the answer to the report's job on the printer: "" when the
/// printer prints it; a notice when the job waits on a stopped queue (Taken()), else why
/// nothing was printed.
QString AnswerText(const PrintQueue::Answer& i_rAnswer, const QString& i_rstReport,
                   const QString& i_rstPrinter);

} // namespace PrintJobRefusal
