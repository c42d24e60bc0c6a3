#pragma once
// Ends the press of a multi-line text box (QPlainTextEdit, QTextEdit) once a drag it started
// has ended. The drag takes the button's release, so the box never hears it: when the move that
// started the drag lay outside the box's text area (a quick flick of a selection out of the
// box), the box's scrolling by the held button goes on after the drop and starts the same drag
// again and again; every click then drops the box's text wherever the pointer is, keys and
// buttons do nothing, and a drop that moves the text empties the box. The box is told the
// button went up as soon as its drag has ended, as a release in the box would.
// All member functions are to be called from the main thread only.

#include <QObject>

class QAbstractScrollArea;

class TextDragEnd : public QObject {
    Q_OBJECT
public:
    /// Watches the box's drags; lives as the box's child. Installing twice gives the one there.
    static TextDragEnd* Install(QAbstractScrollArea* i_obBox);

protected:
    bool eventFilter(QObject* i_obWatched, QEvent* i_obEvent) override;

private:
    explicit TextDragEnd(QAbstractScrollArea* i_obBox);

    QWidget* m_area;
    /// True while a move is handed to the box by this filter.
    bool m_passing = false;
    /// True when the box made an object of its own (its drag) while it handled that move.
    bool m_dragged = false;
};
