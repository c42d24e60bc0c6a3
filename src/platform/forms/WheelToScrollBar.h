#pragma once
// Lets the mouse wheel over a list the program draws itself (a picture box with a scroll
// bar beside it) move that scroll bar as the wheel over the bar itself would: a notch moves
// QApplication::wheelScrollLines() single steps, a row each in the record grids, and the
// bar stops at its ends. The list follows through the bar's valueChanged, as it does for
// the bar's arrows. Wheel events that reach the list from its child boxes count too.

#include <QObject>
#include <QPointer>

class QScrollBar;
class QWidget;

class WheelToScrollBar : public QObject {
    Q_OBJECT
public:
    /// Installs the forwarding on i_obList; it lives as the list's child. Installing again on
    /// the same list changes the bar it moves.
    static WheelToScrollBar* Install(QWidget* i_obList, QScrollBar* i_obBar);

protected:
    bool eventFilter(QObject* i_obWatched, QEvent* i_obEvent) override;

private:
    WheelToScrollBar(QWidget* i_obList, QScrollBar* i_obBar);

    QWidget* m_list;
    QPointer<QScrollBar> m_bar;
};
