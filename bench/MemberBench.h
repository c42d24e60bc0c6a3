#pragma once
// The windows of a large register measured on the fiscal year of the large profile
// (FiscalYearGenerator::Large): 会員情報 and 科目設定 opened (the tree built and painted)
// and closed (the tree pass), the monthly offering dialog and the monthly offerings table
// opened and booked, and the member list report.

#include "BenchHarness.h"
#include "FiscalYearGenerator.h"

#include <QString>

namespace MemberBench {

/// Opens the file through Mdl_Main and closes it at the end. Booked rows are deleted
/// again after each run, so the file stays as generated.
void Measure(BenchHarness& h, const QString& i_rstPath, const QString& i_rstDir,
             const FiscalYearGenerator::Summary& i_rSummary);

} // namespace MemberBench
