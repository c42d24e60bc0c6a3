#pragma once
// Whether the print system took the job that Qt's printer last handed it. Qt sends a job
// to the CUPS queue when the printer's painting ends and reports nothing of the answer;
// CUPS keeps that answer per thread, where this reads it, so that a queue that refuses
// jobs (or a print system that is gone) is told instead of passed over in silence.
// To be called on the thread that printed, right after the printer's painting ended.

#include <QString>

namespace PrintJobRefusal {

/// Why the job last sent was refused, in Japanese; "" when it was taken.
QString LastJobRefusal();

/// The text for a refusal with the given IPP status code; "" for a success code.
QString RefusalText(int i_inIppStatus);

} // namespace PrintJobRefusal
