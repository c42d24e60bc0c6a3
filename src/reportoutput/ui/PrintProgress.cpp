#include "reportoutput/ui/PrintProgress.h"

#include "platform/forms/Forms.h"
#include "platform/forms/JapaneseFonts.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// More pages than this take long enough on a printer to want a word and a way out.
constexpr int32_t FewPages = 5;
// How often the window is brought up to date and listened to while pages are drawn: often
// enough to answer 中止 at once, seldom enough to cost the print nothing worth counting.
constexpr qint64 RefreshMs = 50;

constexpr double FontSize = 11.25;

} // namespace

bool PrintProgress::ShowsFor(int32_t i_loPageCount) {
    return i_loPageCount > FewPages;
}

PrintProgress::PrintProgress(QWidget* i_obOwner, const QString& i_rstReportName, int32_t i_loPageCount,
                             Output i_output)
    : QDialog(i_obOwner), m_reportName(i_rstReportName), m_loPageCount(i_loPageCount), m_output(i_output) {
    setObjectName(QStringLiteral("Fom_PrintProgress"));
    setWindowTitle(i_output == Output::Pdf ? QStringLiteral("PDF出力") : QStringLiteral("印刷"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);
    const QFont font = Forms::MakeFont(JapaneseFonts::PGothic, FontSize, false);

    m_lblProgress = new QLabel(this);
    m_lblProgress->setObjectName(QStringLiteral("Lbl_Progress"));
    m_lblProgress->setFont(font);
    m_prgPages = new QProgressBar(this);
    m_prgPages->setObjectName(QStringLiteral("PrgBar_Pages"));
    m_prgPages->setRange(0, std::max(1, int(i_loPageCount)));
    m_prgPages->setTextVisible(false);
    m_cmdCancel = new QPushButton(QStringLiteral("中止"), this);
    m_cmdCancel->setObjectName(QStringLiteral("CmdBtn_Cancel"));
    m_cmdCancel->setFont(font);
    connect(m_cmdCancel, &QPushButton::clicked, this, &PrintProgress::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblProgress);
    layout->addWidget(m_prgPages);
    layout->addWidget(m_cmdCancel, 0, Qt::AlignRight);
    setMinimumWidth(Forms::TwipsToPixelsX(5400));

    ShowPage(1);
    adjustSize();
    show();
    // Painted before the first page is drawn, and placed by the window system.
    QApplication::processEvents();
    m_sinceShown.start();
}

PrintProgress::~PrintProgress() = default;

bool PrintProgress::Advance(int32_t i_loPage) {
    if (!m_blCancelled && m_sinceShown.hasExpired(RefreshMs)) {
        ShowPage(i_loPage);
        QApplication::processEvents();
        m_sinceShown.restart();
    }
    return !m_blCancelled;
}

void PrintProgress::ShowPage(int32_t i_loPage) {
    const QString doing = m_output == Output::Pdf ? QStringLiteral("「%1」のPDFを作成しています。")
                                                  : QStringLiteral("「%1」を印刷しています。");
    m_lblProgress->setText(doing.arg(m_reportName) + QLatin1Char('\n') +
                           QStringLiteral("%1 / %2 ページ").arg(i_loPage).arg(m_loPageCount));
    m_prgPages->setValue(i_loPage);
}

void PrintProgress::reject() {
    // The window stays until the print has stopped; it says so meanwhile.
    if (m_blCancelled) return;
    m_blCancelled = true;
    m_cmdCancel->setEnabled(false);
    m_lblProgress->setText(m_output == Output::Pdf ? QStringLiteral("PDFの作成を中止しています。")
                                                   : QStringLiteral("印刷を中止しています。"));
}
