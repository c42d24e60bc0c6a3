#pragma once
// Tells when a widget has been painted: start-up counts as done when the main window's
// grid has reached the screen, not when the window object exists.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QObject>
#include <QWidget>

class PaintWatcher : public QObject {
public:
    explicit PaintWatcher(QWidget* i_robWidget) : m_widget(i_robWidget) {
        m_widget->installEventFilter(this);
    }
    ~PaintWatcher() override { m_widget->removeEventFilter(this); }

    /// Pumps events until the widget has been painted (true) or the time is up (false).
    bool WaitForPaint(int i_inTimeoutMs = 10000) {
        const QDeadlineTimer deadline(i_inTimeoutMs);
        while (!m_painted && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return m_painted;
    }

protected:
    bool eventFilter(QObject* i_robWatched, QEvent* i_robEvent) override {
        if (i_robWatched == m_widget && i_robEvent->type() == QEvent::Paint) m_painted = true;
        return false;
    }

private:
    QWidget* m_widget;
    bool m_painted = false;
};
