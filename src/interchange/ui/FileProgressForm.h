#pragma once
// The base of the two progress windows of the backup and the restore (Fom_FileExport,
// Fom_FileImport): a small fixed window with one label "しばらくお待ちください．．．",
// centred on the screen, that starts its work once, 300 ms after it has been loaded, under
// the hourglass, refuses to close while the work runs, tells a failure in a warning box (and
// what a work that succeeded has to tell in a notice), and then closes itself. The opener gives it the file
// and runs it modally:
//
//   Fom_FileExport window;
//   window.SetExportFile(path);
//   DialogForm::Run(window, owner); // returns once the work is done and the window closed
//
// All member functions are to be called from the main thread only.

#include "dialogs/DialogForm.h"

class QLabel;
class QTimer;

class FileProgressForm : public DialogForm {
    Q_OBJECT
public:
    ~FileProgressForm() override;

    /// The file to write or read; "" until one was given.
    QString FileName() const { return m_fileName; }
    /// True while the work runs.
    bool IsBusy() const { return m_busy; }

protected:
    /// i_rstCaption: the window's title; i_rstFailure: the warning shown when the work fails.
    FileProgressForm(const QString& i_rstCaption, const QString& i_rstFailure, QWidget* i_obOwner);

    /// Keeps the path for the work: 0, or 2 for an empty path (the stored name unchanged).
    int SetFileName(const QString& i_rstFileName);
    /// The work on the file: 0, or 2 when it failed.
    virtual int Work(const QString& i_rstFileName) = 0;
    /// What the user is to hear after the work succeeded (a notice); "" for nothing.
    virtual QString DoneNote() const { return QString(); }

    /// Starts the timer; always ready.
    bool Load() override;
    /// Always centred on the screen.
    void PlaceOnLoad() override;
    void closeEvent(QCloseEvent* i_obEvent) override;
    void done(int i_inResult) override;

private:
    void Tmr_Start_Timer();

    QString m_failure;
    QLabel* m_lblInport;
    QTimer* m_tmrStart;
    QString m_fileName;
    bool m_busy = false;
};
