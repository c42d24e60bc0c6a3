#include "platform/forms/TextDragEnd.h"

#include <QAbstractScrollArea>
#include <QChildEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>

TextDragEnd* TextDragEnd::Install(QAbstractScrollArea* i_obBox) {
    if (!i_obBox) return nullptr;
    if (auto* existing = i_obBox->findChild<TextDragEnd*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new TextDragEnd(i_obBox);
}

TextDragEnd::TextDragEnd(QAbstractScrollArea* i_obBox) : QObject(i_obBox), m_area(i_obBox->viewport()) {
    m_area->installEventFilter(this);
}

bool TextDragEnd::eventFilter(QObject* i_obWatched, QEvent* i_obEvent) {
    if (i_obWatched != m_area) return false;
    // The box's drag is made as a child of its text area, while the box handles a move; it is
    // still being built here, so it is known by when it comes, not by its class.
    if (i_obEvent->type() == QEvent::ChildAdded) {
        if (m_passing) m_dragged = true;
        return false;
    }
    if (i_obEvent->type() != QEvent::MouseMove || m_passing) return false;
    auto* move = static_cast<QMouseEvent*>(i_obEvent);
    if (!(move->buttons() & Qt::LeftButton)) return false;

    // The box handles the move now, so that what it did (a whole drag) is known on return.
    m_dragged = false;
    const QPointer<TextDragEnd> self(this);
    m_passing = true;
    QCoreApplication::sendEvent(m_area, move);
    // The drag runs its own event loop, in which the box's window may have gone.
    if (!self) return true;
    m_passing = false;
    // Delivered once, as far as it went: not again to the box's parents.
    move->accept();
    if (m_dragged) {
        m_dragged = false;
        QMouseEvent release(QEvent::MouseButtonRelease, move->position(), move->globalPosition(),
                            Qt::LeftButton, Qt::NoButton, QGuiApplication::keyboardModifiers());
        QCoreApplication::sendEvent(m_area, &release);
    }
    return true;
}
