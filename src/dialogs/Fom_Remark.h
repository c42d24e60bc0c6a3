#pragma once
// The note pick list: a small borderless list that pops up under the 摘要入力 button of an
// entry dialog with the stock notes of the item on which MdlTbl_Item stands (the non-empty
// lines of its Note), and closes on the first pick, Esc, another key or a click. It reads
// the item module and writes nothing.
//
// Use: put MdlTbl_Item on the item, SetLocate with the button's lower left corner in
// screen twips, exec() with the dialog as parent, then read SelectedText(). The requested
// point and the picked text live in a store shared by every instance for the whole run,
// so they survive the window (a refused SetLocate reuses the previous point).
// All member functions are to be called from the main thread only.

#include <QDialog>
#include <QSet>

#include <cstdint>

class QListWidget;

class Fom_Remark : public QDialog {
    Q_OBJECT
public:
    explicit Fom_Remark(QWidget* i_obOwner = nullptr);
    ~Fom_Remark() override;

    /// The screen point (twips) at which the list is to appear; each value must lie in
    /// 0..32767, else 2 and nothing is stored.
    int SetLocate(int32_t i_loLeft, int32_t i_loTop);
    /// The note line picked at the last showing; "" when it closed without a pick.
    QString SelectedText() const;
    /// 2 once the list is filled and placed; 0 while loading or when the note could not be
    /// read (only Esc closes the list then).
    int32_t State() const { return m_state; }

    /// Showing loads the list: fills it from the current item's note and places it.
    void setVisible(bool i_blVisible) override;

protected:
    bool eventFilter(QObject* i_obWatched, QEvent* i_obEvent) override;
    void keyPressEvent(QKeyEvent* i_obEvent) override;

private:
    void Load();
    void Place();
    // Closes, with the text of the selected line as the pick when i_blPick and a note line is selected.
    void Finish(bool i_blPick);

    QListWidget* m_list;
    int32_t m_state = 0;
    // Keys pressed while the list was open: the release of a key pressed before it opened
    // (the one that opened it) is not taken as a choice.
    QSet<int> m_pressed;
};
