#pragma once
// The statement's cash book choice "出力データの選択": every cash book with a check box,
// all ticked at every opening. Shown modally without an owner, centred on the screen each
// time; Esc does nothing. The confirmed choice is kept for the run until the next opening.

#include <QDialog>
#include <QStringList>

class QPushButton;
class QTreeWidget;

class Fom_ReportPlTermSelector : public QDialog {
    Q_OBJECT
public:
    explicit Fom_ReportPlTermSelector(QWidget* i_obParent = nullptr);
    ~Fom_ReportPlTermSelector() override;

    /// True when the last opening ended with OK and at least one cash book ticked.
    bool Selected() const;
    /// When Selected, replaces the array by the keys of the ticked cash books in table
    /// order and returns 0; else 2 and the array untouched.
    int InqAccountList(QStringList& rastAccountGuid) const;

    /// Fills the tree from the cash book table and centres the window on the screen.
    void LoadForm();
    /// Loads and shows the window modally.
    void Show();

protected:
    void keyPressEvent(QKeyEvent* i_obEvent) override;

private:
    void RefreshOk();
    void ClickOk();

    QTreeWidget* m_treAccount = nullptr;
    QPushButton* m_cmdOk = nullptr;
};
