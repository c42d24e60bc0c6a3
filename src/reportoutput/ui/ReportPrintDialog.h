#pragma once
// Qt's own print dialog as the report preview offers it: the installed printers and output
// to a PDF file, a page range from one page to another, copies, and a printer's
// properties beside a printer. Qt's list of single pages and ranges ("3,5-7") is not
// offered: Qt 6.4 refuses every entry there, a single "3" too, and the range from one
// page to another does the same work. The "…" button's file dialog shows its sizes,
// types and dates in Japanese, as the program's own file dialogs do. The paper a printer
// comes with (the one chosen in プロパティ for the print before) stays chosen for that printer
// unless another is picked there: Qt's dialog alone would give it its queue's own paper.
// To be called from the main thread only.

#include <cstdint>
#include <QString>

class QPrinter;
class QWidget;

namespace ReportPrintDialog {

/// The dialog on the printer, for pages 1 to i_loPageCount; what is chosen is set on the
/// printer. A PDF printer comes with the PDF entry chosen and its file named i_rstPdfPath
/// unless it names one; beside a printer the PDF entry offers that file too. True when the
/// user chose to print.
bool Choose(QWidget* i_obOwner, QPrinter& io_rPrinter, int32_t i_loPageCount, const QString& i_rstPdfPath);

} // namespace ReportPrintDialog
