#pragma once
// The reports measured: each builder from its options to a filled page model beside the
// raw SQL that computes the same figures; the preview's first page and a page turn; the
// workbook and CSV outputs beside libxlsxwriter and iconv writing the same cells and text.
// The database is the one Mdl_Main has open.

#include "BenchHarness.h"
#include "FiscalYearGenerator.h"

#include <QString>

namespace ReportBench {

/// The five reports of the fiscal year and the cash book report (出納帳), on the open
/// database of the standard fiscal year.
void MeasureAccounting(BenchHarness& h, const QString& i_rstPath, const QString& i_rstDir,
                       const FiscalYearGenerator::Summary& i_rSummary);
/// The member list (会員名簿) with every column, on the open database of the register.
void MeasureMemberList(BenchHarness& h, const QString& i_rstPath, const QString& i_rstDir);

} // namespace ReportBench
