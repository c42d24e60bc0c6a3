/*
 * Two arrow buttons fill the widget's upper and lower halves and drive a bounded whole number.
 * Clicks, auto-repeat and arrow keys all go through stepUp or stepDown, which call setValue, so
 * limiting to the range and emitting valueChanged happen in one place. The widget holds the
 * keyboard focus, never its buttons.
 */
#include "platform/forms/UpDownButton.h"

#include <QKeyEvent>
#include <QToolButton>

#include <algorithm>

UpDownButton::UpDownButton(QWidget* i_obParent)
    : QWidget(i_obParent), m_up(new QToolButton(this)), m_down(new QToolButton(this)) {
    setFocusPolicy(Qt::StrongFocus);
    for (QToolButton* button : {m_up, m_down}) {
        // The buttons never take the focus, so arrow keys reach this widget's keyPressEvent; a
        // click moves the focus to the widget instead.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(true);
        button->setAutoRaise(false);
    }
    m_up->setObjectName(QStringLiteral("Up"));
    m_down->setObjectName(QStringLiteral("Down"));
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    connect(m_up, &QToolButton::clicked, this, [this] {
        setFocus(Qt::MouseFocusReason);
        stepUp();
    });
    connect(m_down, &QToolButton::clicked, this, [this] {
        setFocus(Qt::MouseFocusReason);
        stepDown();
    });
}

void UpDownButton::setValue(int i_inValue) {
    // With the range 0 to 10, setValue(15) stores 10; setting the value already held emits
    // nothing.
    const int value = std::clamp(i_inValue, m_minimum, m_maximum);
    if (value == m_value) return;
    m_value = value;
    emit valueChanged(m_value);
}

void UpDownButton::setRange(int i_inMinimum, int i_inMaximum) {
    m_minimum = i_inMinimum;
    // setRange(5, 3) gives the range 5 to 5, and the setValue after it pulls the current value
    // inside.
    m_maximum = std::max(i_inMinimum, i_inMaximum);
    setValue(m_value);
}

void UpDownButton::stepUp() {
    if (m_value < m_maximum) setValue(m_value + 1);
}

void UpDownButton::stepDown() {
    if (m_value > m_minimum) setValue(m_value - 1);
}

void UpDownButton::keyPressEvent(QKeyEvent* i_obEvent) {
    switch (i_obEvent->key()) {
    case Qt::Key_Up:
    case Qt::Key_Right:
        stepUp();
        break;
    case Qt::Key_Down:
    case Qt::Key_Left:
        stepDown();
        break;
    default:
        // Keys other than the arrows go to the base class, which ignores them so a parent can take
        // them.
        QWidget::keyPressEvent(i_obEvent);
        return;
    }
    i_obEvent->accept();
}

void UpDownButton::resizeEvent(QResizeEvent* i_obEvent) {
    QWidget::resizeEvent(i_obEvent);
    // The odd pixel of an odd height goes to the lower button: a height of 21 gives 10 and 11.
    const int upper = height() / 2;
    m_up->setGeometry(0, 0, width(), upper);
    m_down->setGeometry(0, upper, width(), height() - upper);
}
