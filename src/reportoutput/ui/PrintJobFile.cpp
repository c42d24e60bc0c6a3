#include "reportoutput/ui/PrintJobFile.h"

#include "reportoutput/ui/PdfOutputFile.h"

#include <QDir>
#include <QFile>
#include <QPrintEngine>
#include <QPrinter>
#include <QTemporaryFile>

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

bool PrintJobFile::Complete(const QSet<char32_t>& i_rDrawnCharacters,
                            const PdfTextMap::SameGlyph& i_sameGlyph) {
    return !m_path.isEmpty() && PdfOutputFile::CompleteTextMaps(m_path, i_rDrawnCharacters, i_sameGlyph);
}

QString PrintJobFile::Reason() const {
    return PdfOutputFile::UnfinishedReason(m_path);
}

PrintQueue::Answer PrintJobFile::Send() const {
    if (m_path.isEmpty()) return {PrintQueue::Answer::Outcome::NotRead, 0, {}};
    return PrintQueue::SendPdf(m_printer.printerName(), m_path, m_printer.docName(), jobOptions(m_printer));
}
