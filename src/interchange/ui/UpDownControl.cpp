/*
 * A bare stepper made of two stacked child arrow buttons. The buttons auto-repeat but never take
 * focus, so each click first pulls focus to the control, and later Up/Down keys reach
 * keyPressEvent. Every change goes through setValue, which clamps to the range and emits
 * valueChanged only when the value really moves. setRange clamps the current value again, and
 * resizeEvent splits the height between the two buttons.
 */
#include "interchange/ui/UpDownControl.h"

#include <QKeyEvent>
#include <QToolButton>

#include <algorithm>

UpDownControl::UpDownControl(QWidget* i_obParent)
    : QWidget(i_obParent), m_up(new QToolButton(this)), m_down(new QToolButton(this)) {
    setFocusPolicy(Qt::StrongFocus);
    for (QToolButton* button : {m_up, m_down}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(true);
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

void UpDownControl::setValue(int i_inValue) {
    const int value = std::clamp(i_inValue, m_minimum, m_maximum);
    if (value == m_value) return;
    m_value = value;
    emit valueChanged(m_value);
}

void UpDownControl::setRange(int i_inMinimum, int i_inMaximum) {
    m_minimum = i_inMinimum;
    // A maximum below the minimum is raised to it, so setRange(5, 3) gives the range 5..5. The
    // setValue that follows then moves the value to 5.
    m_maximum = std::max(i_inMinimum, i_inMaximum);
    setValue(m_value);
}

void UpDownControl::stepUp() {
    if (m_value < m_maximum) setValue(m_value + 1);
}

void UpDownControl::stepDown() {
    if (m_value > m_minimum) setValue(m_value - 1);
}

void UpDownControl::keyPressEvent(QKeyEvent* i_obEvent) {
    switch (i_obEvent->key()) {
    case Qt::Key_Up:
        stepUp();
        break;
    case Qt::Key_Down:
        stepDown();
        break;
    default:
        QWidget::keyPressEvent(i_obEvent);
        return;
    }
    i_obEvent->accept();
}

void UpDownControl::resizeEvent(QResizeEvent* i_obEvent) {
    QWidget::resizeEvent(i_obEvent);
    // For an odd height the lower button gets the extra pixel, so a height of 21 gives 10 pixels
    // to the top button and 11 to the bottom one.
    const int upper = height() / 2;
    m_up->setGeometry(0, 0, width(), upper);
    m_down->setGeometry(0, upper, width(), height() - upper);
}
