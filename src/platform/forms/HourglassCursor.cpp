/*
 * Sets the wait cursor on construction and restores it on destruction, only under a GUI
 * application.
 */
#include "platform/forms/HourglassCursor.h"

#include <QCursor>
#include <QGuiApplication>

HourglassCursor::HourglassCursor() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        // Recorded so that the destructor restores only an override this guard pushed.
        m_active = true;
    }
}

HourglassCursor::~HourglassCursor() {
    if (m_active && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
}
