#include "platform/forms/WheelToScrollBar.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QWheelEvent>

WheelToScrollBar* WheelToScrollBar::Install(QWidget* i_obList, QScrollBar* i_obBar) {
    if (!i_obList || !i_obBar) return nullptr;
    if (auto* existing = i_obList->findChild<WheelToScrollBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        existing->m_bar = i_obBar;
        return existing;
    }
    return new WheelToScrollBar(i_obList, i_obBar);
}

WheelToScrollBar::WheelToScrollBar(QWidget* i_obList, QScrollBar* i_obBar)
    : QObject(i_obList), m_list(i_obList), m_bar(i_obBar) {
    m_list->installEventFilter(this);
}

bool WheelToScrollBar::eventFilter(QObject* i_obWatched, QEvent* i_obEvent) {
    if (i_obWatched != m_list || i_obEvent->type() != QEvent::Wheel || !m_bar) return false;
    if (!m_bar->isEnabled() || !m_list->isEnabled()) return false;
    // The bar takes the event as its own: the desktop's lines per notch, and a touchpad's
    // fractions of a notch gathered until they make a step.
    auto* wheel = static_cast<QWheelEvent*>(i_obEvent);
    QWheelEvent forwarded(m_bar->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(),
                          wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(), wheel->modifiers(),
                          wheel->phase(), wheel->inverted(), wheel->source(), wheel->pointingDevice());
    QCoreApplication::sendEvent(m_bar, &forwarded);
    return true;
}
