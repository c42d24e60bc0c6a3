#include "platform/forms/BoxNote.h"

#include <QApplication>
#include <QBasicTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QString>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOption>
#include <QStylePainter>
#include <QTextBoundaryFinder>
#include <QTextEdit>
#include <QTimer>
#include <QTimerEvent>
#include <QToolTip>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// The widget of the program's windows under a point of the screen; nullptr over none. A note
// lets input through, so it is never the one found.
QWidget* WidgetUnder(QWindow* i_obWindow, const QPoint& i_ptGlobal) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() != i_obWindow || !top->isVisible()) continue;
        QWidget* under = top->childAt(top->mapFromGlobal(i_ptGlobal));
        return under ? under : top;
    }
    return nullptr;
}

// A box to type in: a click on it puts the caret there, and does nothing else.
bool TakesTyping(const QWidget* i_obWidget) {
    for (const QWidget* w = i_obWidget; w && !w->isWindow(); w = w->parentWidget()) {
        if (!w->isEnabled()) return false;
        if (const auto* line = qobject_cast<const QLineEdit*>(w)) return !line->isReadOnly();
        if (const auto* text = qobject_cast<const QTextEdit*>(w)) return !text->isReadOnly();
        if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w)) return !plain->isReadOnly();
    }
    return false;
}

// The note window: drawn as a tool tip, but not one. Qt's own tool tip goes at every focus or
// activation change anywhere in the program, so a note shown just after a menu closes or a
// drop ends would go before it was read; this one goes when the user moves on.
class NoteWindow : public QLabel {
public:
    // Transparent for input: a click on the note reaches what lies beneath it (the next box),
    // and the press, seen by the filter below, closes the note; the filter keeps the click from
    // anything beneath that is no box to type in. Staying on top is asked for from the start,
    // as a tool tip's window gets it anyway: the X11 platform makes the window anew when that
    // hint comes later, and the new window would take clicks again.
    explicit NoteWindow(QWidget* i_obBox)
        : QLabel(i_obBox, Qt::ToolTip | Qt::BypassGraphicsProxyWidget | Qt::WindowTransparentForInput |
                              Qt::WindowStaysOnTopHint) {
        setObjectName(QStringLiteral("km_boxNote"));
        setForegroundRole(QPalette::ToolTipText);
        setBackgroundRole(QPalette::ToolTipBase);
        setPalette(QToolTip::palette());
        setFont(QToolTip::font());
        ensurePolished();
        setMargin(1 + style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, this));
        setIndent(1);
        // A note quotes what the user gave: shown as it is, never read as markup.
        setTextFormat(Qt::PlainText);
        setAttribute(Qt::WA_ShowWithoutActivating);
    }

    void showNote(const QString& i_rstNote) {
        setText(i_rstNote);
        auto* box = parentWidget();
        const QScreen* screen = box->screen();
        const QRect room = screen ? screen->availableGeometry() : QRect();
        fitText(room.width());
        QPoint at = box->mapToGlobal(QPoint(0, box->height() + 2));
        if (screen) {
            at.setX(std::max(room.left(), std::min(at.x(), room.right() + 1 - width())));
            if (at.y() + height() > room.bottom() + 1)
                at.setY(box->mapToGlobal(QPoint(0, 0)).y() - height() - 2);
        }
        move(at);
        show();
        raise();
        // As long as a tool tip would stay: ten seconds, longer for a long note.
        m_expiry.start(10000 + 40 * std::max<int>(0, static_cast<int>(i_rstNote.size()) - 100), this);
        qApp->installEventFilter(this);
    }

    void hideNote() {
        m_expiry.stop();
        if (!m_eatRelease && !m_eatDouble) qApp->removeEventFilter(this);
        hide();
    }

protected:
    // On one line while it fits half the screen's width, else wrapped within that width: every
    // note is read whole (adjustSize would cut a line at two thirds of the screen). 0: no screen.
    void fitText(int i_inScreenWidth) {
        setWordWrap(false);
        const QSize line = sizeHint();
        const int widest = i_inScreenWidth / 2;
        if (widest <= 0 || line.width() <= widest) {
            resize(line);
            return;
        }
        // As narrow as the lines allow, so that the last line is not a word left alone.
        setWordWrap(true);
        const int height = heightForWidth(widest);
        int narrowest = widest / 2;
        int width = widest;
        while (narrowest < width) {
            const int middle = (narrowest + width) / 2;
            if (heightForWidth(middle) <= height)
                width = middle;
            else
                narrowest = middle + 1;
        }
        resize(width, height);
    }

    void paintEvent(QPaintEvent* i_obEvent) override {
        QStylePainter painter(this);
        QStyleOptionFrame option;
        option.initFrom(this);
        painter.drawPrimitive(QStyle::PE_PanelTipLabel, option);
        painter.end();
        QLabel::paintEvent(i_obEvent);
    }

    void timerEvent(QTimerEvent* i_obEvent) override {
        if (i_obEvent->timerId() == m_expiry.timerId())
            hideNote();
        else
            QLabel::timerEvent(i_obEvent);
    }

    // The user moves on: another key, a click anywhere, the window left or closed. A press is
    // first seen given to a window, before any widget of it takes focus or acts on it.
    bool eventFilter(QObject* i_obWatched, QEvent* i_obEvent) override {
        switch (i_obEvent->type()) {
        case QEvent::ShortcutOverride:
            // Escape closes the note alone: no shortcut and no dialog takes it.
            if (static_cast<QKeyEvent*>(i_obEvent)->key() == Qt::Key_Escape && isVisible()) {
                i_obEvent->accept();
                return true;
            }
            break;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(i_obEvent)->key() == Qt::Key_Escape && isVisible()) {
                hideNote();
                return true;
            }
            hideNote();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return press(i_obWatched, static_cast<QMouseEvent*>(i_obEvent));
        case QEvent::MouseButtonRelease:
            // The release of a press eaten on the note goes with it.
            if (m_eatRelease && i_obWatched == m_eatRelease.data()) {
                m_eatRelease.clear();
                if (!isVisible()) {
                    // A double click on the note is eaten whole: its second press comes soon.
                    QTimer::singleShot(QGuiApplication::styleHints()->mouseDoubleClickInterval(), this,
                                       [this] {
                                           m_eatDouble.clear();
                                           if (!isVisible() && !m_eatRelease) qApp->removeEventFilter(this);
                                       });
                }
                return true;
            }
            break;
        case QEvent::Wheel:
            hideNote();
            break;
        case QEvent::WindowDeactivate:
        case QEvent::Hide:
        case QEvent::Close:
            if (i_obWatched == parentWidget()->window()) hideNote();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // A click closes the note. One on the note reaches what lies beneath only where that is a box
    // to type in (the next box, its caret put there); a button, a list or a tree beneath is left
    // as it was, the press and its release eaten.
    bool press(QObject* i_obWatched, const QMouseEvent* i_obEvent) {
        if (!isVisible()) {
            // The second click of a double click on the note (its press, then the double click)
            // goes with the first.
            if (m_eatDouble && i_obWatched == m_eatDouble.data() &&
                frameGeometry().contains(i_obEvent->globalPosition().toPoint())) {
                if (i_obEvent->type() == QEvent::MouseButtonDblClick) m_eatDouble.clear();
                m_eatRelease = qobject_cast<QWindow*>(i_obWatched);
                return true;
            }
            // Any other press is the user's own.
            m_eatRelease.clear();
            m_eatDouble.clear();
            qApp->removeEventFilter(this);
            return false;
        }
        const QPoint at = i_obEvent->globalPosition().toPoint();
        auto* window = qobject_cast<QWindow*>(i_obWatched);
        const bool onNote = frameGeometry().contains(at);
        if (onNote && window && !TakesTyping(WidgetUnder(window, at))) {
            hideNote();
            m_eatRelease = window;
            m_eatDouble = window;
            qApp->installEventFilter(this); // to see the release
            return true;
        }
        hideNote();
        return false;
    }

    QBasicTimer m_expiry;
    QPointer<QWindow> m_eatRelease; // the window whose press on the note was eaten
    QPointer<QWindow> m_eatDouble;  // and whose double click would follow it
};

// The note on screen, if any.
QPointer<NoteWindow> g_note;

} // namespace

void ShowBoxNote(QWidget* i_obBox, const QString& i_rstNote) {
    if (g_note && g_note->parentWidget() != i_obBox) g_note->hideNote();
    auto* note = i_obBox->findChild<NoteWindow*>(QStringLiteral("km_boxNote"), Qt::FindDirectChildrenOnly);
    if (!note) note = new NoteWindow(i_obBox);
    g_note = note;
    note->showNote(i_rstNote);
}

void HideBoxNote(const QWidget* i_obBox) {
    if (g_note && g_note->parentWidget() == i_obBox) g_note->hideNote();
}

void HideBoxNotes() {
    if (g_note) g_note->hideNote();
}

QString ShownBoxNote() {
    return g_note && g_note->isVisible() ? g_note->text() : QString();
}

QString BoxNoteQuote(const QString& i_rstGiven) {
    constexpr qsizetype kShown = 20;
    QString line = i_rstGiven.simplified();
    if (line.isEmpty() && !i_rstGiven.isEmpty()) line = QStringLiteral(" ");
    if (line.size() > kShown) {
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, line);
        characters.setPosition(kShown);
        if (!characters.isAtBoundary()) characters.toPreviousBoundary();
        line = line.left(characters.position()) + u'…';
    }
    return u'「' + line + u'」';
}
