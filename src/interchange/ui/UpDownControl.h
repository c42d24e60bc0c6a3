#pragma once
// The up-down control of the new fiscal year's start date: two stacked arrow buttons over a
// whole number within a range, without a text of its own (the dialog shows the value in the
// box beside it). One step per click, held button or Up/Down key, stopping at the ends of
// the range; valueChanged is emitted at every change, whether the user or the program made it.
// All member functions are to be called from the main thread only.

#include <QWidget>

class QToolButton;

class UpDownControl : public QWidget {
    Q_OBJECT
public:
    explicit UpDownControl(QWidget* i_obParent = nullptr);

    int value() const { return m_value; }
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    /// Takes the value, limited to the range; emits valueChanged when it changed.
    void setValue(int i_inValue);
    /// Sets the range (a maximum below the minimum is raised to it) and limits the value.
    void setRange(int i_inMinimum, int i_inMaximum);
    /// One step up or down, as a click does; nothing at the end of the range.
    void stepUp();
    void stepDown();

signals:
    void valueChanged(int i_inValue);

protected:
    void keyPressEvent(QKeyEvent* i_obEvent) override;
    void resizeEvent(QResizeEvent* i_obEvent) override;

private:
    QToolButton* m_up;
    QToolButton* m_down;
    int m_value = 0;
    int m_minimum = 0;
    int m_maximum = 10;
};
