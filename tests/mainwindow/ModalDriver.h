#pragma once
// Drives the modal windows that menu entries open, offscreen, by their controls' object
// names as a user would.

#include "dialogs/Mdl_BuildView.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace AccountBookWindow {

/// Acts on the modal windows as they open, one step per opening, from a polling timer (a
/// modal window's own loop runs it). A step must close its window. Windows that open after
/// the last step are closed and counted, so that a wrong repetition fails instead of hanging;
/// hence one driver at a time, ended before the next menu entry is triggered; a step may
/// start a driver of its own for the windows its window opens.
class ModalDriver {
public:
    using Step = std::function<void(QWidget*)>;

    explicit ModalDriver(QList<Step> i_steps)
        : m_steps(std::move(i_steps)), m_opener(QApplication::activeModalWidget()) {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { Poll(); });
        m_poll.start(5);
    }

    QStringList opened; ///< class names of the windows in order of opening
    int unexpected = 0; ///< windows opened after the last step

private:
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        // The window a step's button belongs to is no window that button opened.
        if (modal == nullptr || !modal->isVisible() || modal == m_opener) return;
        opened << QString::fromLatin1(modal->metaObject()->className());
        if (m_next < m_steps.size()) {
            // The step may open nested loops: no second step runs inside it.
            m_poll.stop();
            m_steps[m_next++](modal);
            m_poll.start(5);
        } else {
            ++unexpected;
            modal->close();
        }
    }

    QList<Step> m_steps;
    qsizetype m_next = 0;
    QWidget* m_opener; ///< the modal window that was active when the driver started
    QTimer m_poll;
};

template <class T> inline T* ChildOf(QWidget* dialog, const char* name) {
    T* w = dialog->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

inline void ClickButton(QWidget* dialog, const char* name) {
    auto* button = ChildOf<QPushButton>(dialog, name);
    if (button == nullptr) {
        dialog->close();
        return;
    }
    EXPECT_TRUE(button->isEnabled()) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

inline void ClickNode(QWidget* dialog, const char* tree, const QString& key) {
    auto* t = ChildOf<QTreeWidget>(dialog, tree);
    if (t == nullptr) return;
    QTreeWidgetItem* node = Mdl_BuildView::FindNode(t, key);
    ASSERT_NE(node, nullptr) << key.toStdString();
    t->scrollToItem(node);
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(node).center());
    EXPECT_EQ(t->currentItem(), node);
}

/// Typed keys; a character beyond ASCII arrives as a key event carrying its text.
inline void Type(QWidget* dialog, const char* box, const QString& text) {
    auto* w = ChildOf<QWidget>(dialog, box);
    if (w == nullptr) return;
    w->setFocus();
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(w, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

inline void Clear(QWidget* dialog, const char* box) {
    if (auto* e = ChildOf<QLineEdit>(dialog, box)) {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
    }
}

} // namespace AccountBookWindow
