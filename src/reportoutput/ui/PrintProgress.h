#pragma once
// The window a long print or PDF shows while its pages are drawn: which page of how many, a
// bar, and 中止. The print draws a page and then calls Advance, which lets the window's events
// run now and then, so that 中止, Esc or the window's close box is heard; the print then stops
// after the page being drawn. The window is modal over the whole program, so that nothing
// else (a second 印刷 among them) can start meanwhile. Shown only for more than a few pages
// (ShowsFor); a shorter print runs under the hourglass without it.
// All member functions are to be called from the main thread only.

#include <QDialog>
#include <QElapsedTimer>

#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;

class PrintProgress : public QDialog {
    Q_OBJECT
public:
    /// What is being made of the report's pages.
    enum class Output { Printer, Pdf };

    /// True when a print of that many pages shows the window.
    static bool ShowsFor(int32_t i_loPageCount);

    /// Shows the window over the owner for i_loPageCount pages of the named report.
    PrintProgress(QWidget* i_obOwner, const QString& i_rstReportName, int32_t i_loPageCount, Output i_output);
    ~PrintProgress() override;

    /// Page i_loPage (from 1) of the print is being drawn: shown, now and then, with the
    /// window's events run. False once the user cancelled.
    bool Advance(int32_t i_loPage);

protected:
    /// 中止, Esc and the close box: the print stops after its page.
    void reject() override;

private:
    void ShowPage(int32_t i_loPage);

    QLabel* m_lblProgress;
    QProgressBar* m_prgPages;
    QPushButton* m_cmdCancel;
    QString m_reportName;
    int32_t m_loPageCount;
    Output m_output;
    QElapsedTimer m_sinceShown;
    bool m_blCancelled = false;
};
