#pragma once
// The whole-file paths measured: the backup (ExportFile) beside a raw read of the six
// tables with CP932 encoding and writing of the same bytes; the restore (ImportFile with
// the swap) beside a raw bulk INSERT of the same rows in one transaction; the new fiscal
// year beside the raw insert of what it carries over. Restore and new year work on copies
// of the file; the file itself is never changed.

#include "BenchHarness.h"

#include <QString>

namespace FileBench {

/// Mdl_Main must have nothing open; it has nothing open afterwards.
void Measure(BenchHarness& h, const QString& i_rstPath, const QString& i_rstDir);

} // namespace FileBench
