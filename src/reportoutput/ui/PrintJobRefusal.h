#pragma once
// What the user is told when the print system refuses a job: Qt sends no job here and says
// nothing of an answer, so the program sends the job itself (PrintJobFile) and tells the
// print system's answer to it in Japanese, so that a queue that refuses jobs (or a print
// system that is gone) is told instead of passed over in silence.

#include <QString>

namespace PrintJobRefusal {

/// The text for a refusal with the given IPP status code; "" for a success code.
QString RefusalText(int i_inIppStatus);

} // namespace PrintJobRefusal
