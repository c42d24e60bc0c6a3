#pragma once
// Every route by which a user puts a text into a one-line box, as the widget tests drive them
// through the box's events: a key that types the text, the paste keys, a right click and a
// click on the context menu's 貼り付け, a click of the middle button, a drop, and an input
// method's commit after a composition.
// For widget test programs only (it needs an application, EnsureWidgetApp).

#include "platform/forms/InputGate.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace BoxRoutes {

enum class Route { Key, CtrlV, ShiftInsert, Menu, MiddleButton, Drop, Commit };

inline constexpr Route kAll[] = {Route::Key,          Route::CtrlV, Route::ShiftInsert, Route::Menu,
                                 Route::MiddleButton, Route::Drop,  Route::Commit};

inline std::string Name(Route i_enRoute) {
    switch (i_enRoute) {
    case Route::Key:
        return "key";
    case Route::CtrlV:
        return "Ctrl+V";
    case Route::ShiftInsert:
        return "Shift+Insert";
    case Route::Menu:
        return "context menu";
    case Route::MiddleButton:
        return "middle button";
    case Route::Drop:
        return "drop";
    case Route::Commit:
        return "input method";
    }
    return "?";
}

/// True for the routes that put the text where the pointer is (after the box's text here),
/// never over a selection.
inline bool AtThePointer(Route i_enRoute) {
    return i_enRoute == Route::MiddleButton || i_enRoute == Route::Drop;
}

/// A point of the box after its text, where the pointer routes put it. The box is drawn first:
/// it scrolls a text longer than itself to its caret when it draws.
inline QPoint AfterTheText(QLineEdit* i_obBox) {
    i_obBox->setCursorPosition(static_cast<int>(i_obBox->text().size()));
    i_obBox->repaint();
    return {i_obBox->width() - 4, i_obBox->height() / 2};
}

/// The entry of the open context menu whose text (without its shortcut) is i_rstText, clicked
/// as a user clicks it; false when the menu or the entry is missing or disabled.
inline bool ClickMenuEntry(const QString& i_rstText) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return false;
    for (QAction* action : menu->actions()) {
        if (action->text().section(u'\t', 0, 0) != i_rstText) continue;
        if (!action->isEnabled()) break;
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
        return true;
    }
    menu->close();
    return false;
}

/// Opens the box's context menu as a right click does, its selection kept.
inline void OpenContextMenu(QLineEdit* i_obBox) {
    const QPoint at = i_obBox->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, i_obBox->mapToGlobal(at));
    QCoreApplication::sendEvent(i_obBox, &event);
}

/// Puts i_rstText into the box by the route. Key: one key press that types the whole text (as an
/// input method may); Commit: a composition of its first character, then the commit. The pointer
/// routes put it at i_atPointer, after the box's text when none is given.
inline void Give(QLineEdit* i_obBox, Route i_enRoute, const QString& i_rstText,
                 std::optional<QPoint> i_atPointer = std::nullopt) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    switch (i_enRoute) {
    case Route::Key:
        QTest::sendKeyEvent(QTest::Click, i_obBox, Qt::Key_unknown, i_rstText, Qt::NoModifier);
        break;
    case Route::CtrlV:
        clipboard->setText(i_rstText);
        QTest::keyClick(i_obBox, Qt::Key_V, Qt::ControlModifier);
        break;
    case Route::ShiftInsert:
        clipboard->setText(i_rstText);
        QTest::keyClick(i_obBox, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case Route::Menu:
        clipboard->setText(i_rstText);
        OpenContextMenu(i_obBox);
        EXPECT_TRUE(ClickMenuEntry(InputGate::PasteActionText())) << "the menu offers its paste";
        break;
    case Route::MiddleButton:
        // The offscreen platform has no selection of its own.
        InputGate::SetStandInSelection(i_rstText);
        QTest::mouseClick(i_obBox, Qt::MiddleButton, Qt::NoModifier,
                          i_atPointer ? *i_atPointer : AfterTheText(i_obBox));
        InputGate::SetStandInSelection(std::nullopt);
        break;
    case Route::Drop: {
        QMimeData mime;
        mime.setText(i_rstText);
        const QPoint at = i_atPointer ? *i_atPointer : AfterTheText(i_obBox);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(i_obBox, &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(i_obBox, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(i_obBox, &drop);
        break;
    }
    case Route::Commit: {
        QInputMethodEvent compose(i_rstText.left(1), {}); // composing takes a selection away
        QCoreApplication::sendEvent(i_obBox, &compose);
        QInputMethodEvent commit;
        commit.setCommitString(i_rstText);
        QCoreApplication::sendEvent(i_obBox, &commit);
        break;
    }
    }
}

} // namespace BoxRoutes
