#pragma once
// A turn of the mouse wheel as tests make it: notch by notch (120 each) over the middle of a
// widget; a negative count turns it towards the user, a positive one away.

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>

#include <cstdlib>

inline void TurnWheel(QWidget* i_obWidget, int i_inNotches) {
    const QPointF at(i_obWidget->width() / 2.0, i_obWidget->height() / 2.0);
    for (int i = 0; i < std::abs(i_inNotches); ++i) {
        QWheelEvent wheel(at, i_obWidget->mapToGlobal(at), QPoint(), QPoint(0, i_inNotches < 0 ? -120 : 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(i_obWidget, &wheel);
    }
}
