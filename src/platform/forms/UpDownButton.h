#pragma once
// The up-down (spin) control of the entry dialogs and the new fiscal year: two stacked arrow
// buttons over a whole number within a range, without a text of its own (the dialog shows the value in a box
// beside it). The value changes by one per click, held button or Up/Down key, stops at the
// ends of the range, and valueChanged is emitted at every change, whether the user or the
// program made it.
// All member functions are to be called from the main thread only.

#include <QWidget>

class QToolButton;

class UpDownButton : public QWidget {
    Q_OBJECT
public:
    explicit UpDownButton(QWidget* i_obParent = nullptr);

    int value() const { return m_value; }
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    /// Takes the value, limited to the range; emits valueChanged when it changed.
    void setValue(int i_inValue);
    /// Sets the range (i_inMaximum below i_inMinimum is raised to it) and limits the value.
    void setRange(int i_inMinimum, int i_inMaximum);
    /// One step up or down, as the user's click does.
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
