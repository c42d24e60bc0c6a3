#include "reportoutput/ui/PrintJobFile.h"

#include "reportoutput/ui/PdfOutputFile.h"
#include "reportoutput/ui/PrintJobRefusal.h"

#include <QDir>
#include <QFile>
#include <QPrintEngine>
#include <QPrinter>
#include <QTemporaryFile>

#include <cups/cups.h>

#include <utility>
#include <vector>

namespace {

// The key under which Qt's CUPS printer keeps the options its properties dialog chose (pages
// per sheet, page set, banners, priority...), as name and value one after the other. Qt
// names it in a private header only; the key has not changed since Qt 5.
constexpr auto CupsOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// The settings of the job, as Qt's own CUPS printer gives them with a job.
std::vector<std::pair<QByteArray, QByteArray>> jobOptions(QPrinter& i_rPrinter) {
    const QPageLayout layout = i_rPrinter.pageLayout();
    std::vector<std::pair<QByteArray, QByteArray>> options{{"media", layout.pageSize().key().toUtf8()}};
    const int copies = i_rPrinter.copyCount();
    if (copies > 1) {
        options.emplace_back("copies", QByteArray::number(copies));
        if (i_rPrinter.collateCopies()) options.emplace_back("Collate", "True");
    }
    const bool portrait = layout.orientation() == QPageLayout::Portrait;
    switch (i_rPrinter.duplex()) {
    case QPrinter::DuplexNone:
        options.emplace_back("sides", "one-sided");
        break;
    case QPrinter::DuplexAuto:
        options.emplace_back("sides", portrait ? "two-sided-long-edge" : "two-sided-short-edge");
        break;
    case QPrinter::DuplexLongSide:
        options.emplace_back("sides", "two-sided-long-edge");
        break;
    case QPrinter::DuplexShortSide:
        options.emplace_back("sides", "two-sided-short-edge");
        break;
    }
    if (!portrait) options.emplace_back("landscape", "");
    const QStringList chosen = i_rPrinter.printEngine()->property(CupsOptionsKey).toStringList();
    for (qsizetype i = 0; i + 1 < chosen.size(); i += 2)
        options.emplace_back(chosen[i].toUtf8(), chosen[i + 1].toUtf8());
    return options;
}

} // namespace

PrintJobFile::PrintJobFile(QPrinter& io_rPrinter) : m_printer(io_rPrinter) {
    // Qt names no temporary folder that is not there.
    const QString folder = QDir::tempPath();
    if (folder.isEmpty()) return;
    // A name without ".pdf": Qt's printer would take that for a PDF file and leave its queue.
    QTemporaryFile work(QDir(folder).filePath(QStringLiteral("km-print-XXXXXX")));
    work.setAutoRemove(false);
    if (!work.open()) return;
    m_path = work.fileName();
    m_printer.setOutputFileName(m_path);
}

PrintJobFile::~PrintJobFile() {
    if (m_path.isEmpty()) return;
    m_printer.setOutputFileName(QString());
    QFile::remove(m_path);
}

bool PrintJobFile::IsComplete() const {
    return !m_path.isEmpty() && PdfOutputFile::IsCompletePdf(m_path);
}

QString PrintJobFile::Reason() const {
    return PdfOutputFile::UnfinishedReason(m_path);
}

QString PrintJobFile::Send() {
    if (m_path.isEmpty()) return PrintJobRefusal::RefusalText(IPP_STATUS_ERROR_INTERNAL);
    const auto options = jobOptions(m_printer);
    std::vector<cups_option_t> cupsOptions;
    for (const auto& [name, value] : options)
        cupsOptions.push_back({const_cast<char*>(name.constData()), const_cast<char*>(value.constData())});
    // The queue's name without an instance ("queue/instance" names the settings only).
    const QByteArray queue = m_printer.printerName().section(QLatin1Char('/'), 0, 0).toUtf8();
    const int job =
        cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.constData(), QFile::encodeName(m_path).constData(),
                       m_printer.docName().toUtf8().constData(), int(cupsOptions.size()),
                       cupsOptions.empty() ? nullptr : cupsOptions.data());
    if (job > 0) return QString();
    // A job refused without a reason is refused all the same.
    const int status = int(cupsLastError());
    return PrintJobRefusal::RefusalText(
        status >= IPP_STATUS_ERROR_BAD_REQUEST ? status : IPP_STATUS_ERROR_BAD_REQUEST);
}
