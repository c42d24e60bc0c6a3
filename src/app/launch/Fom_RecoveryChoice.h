#pragma once
// The window in which the user chooses the books when the database file is missing and more
// than one complete file lies beside it, or only the work file, or a dated copy that is whole
// only with its own journal played (opened so only when the user takes it): which one holds
// the newer books cannot be told for certain from the files' times or the stamps in their
// names. Each file is named with its last write, fiscal year and number of line items, newest
// first; "開く" stays disabled until one is chosen, and "起動しない" (or closing the window) chooses
// none. The files are listed in a scrolling list and the window stays inside the screen's
// work area, its buttons in view, however many files there are. Start-up runs it modally.

#include "interchange/Mdl_ImportExport_Recovery.h"

#include <QDialog>

class QButtonGroup;
class QPushButton;
class QScrollArea;

class Fom_RecoveryChoice : public QDialog {
    Q_OBJECT
public:
    /// i_rstLead: what start-up found, shown above the files.
    Fom_RecoveryChoice(const QString& i_rstLead,
                       const QList<Mdl_ImportExport::BooksCandidate>& i_rstCandidates,
                       QWidget* i_obParent = nullptr);

    /// The index of the file chosen; -1 when none was (also before the window closed).
    int Chosen() const { return m_chosen; }

    /// Runs the window modally: the index of the file chosen, or -1.
    static int Ask(const QString& i_rstLead, const QList<Mdl_ImportExport::BooksCandidate>& i_rstCandidates);

private:
    /// Sizes and places the window inside the screen's work area: the list of files as tall as
    /// it needs where it fits, else scrolling, the text and the buttons always in view.
    void fitWorkArea(QWidget* i_obList, QScrollArea* i_obFiles);

    QButtonGroup* m_files = nullptr;
    QPushButton* m_open = nullptr;
    int m_chosen = -1;
};
