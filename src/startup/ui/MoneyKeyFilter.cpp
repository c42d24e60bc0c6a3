#include "startup/ui/MoneyKeyFilter.h"

#include "platform/forms/ImeMode.h"
#include "startup/Mdl_AsciiCode.h"
#include "startup/ui/KeyAscii.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

MoneyKeyFilter* MoneyKeyFilter::Install(QLineEdit* i_obBox) {
    if (!i_obBox) return nullptr;
    if (auto* existing = i_obBox->findChild<MoneyKeyFilter*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new MoneyKeyFilter(i_obBox);
}

MoneyKeyFilter::MoneyKeyFilter(QLineEdit* i_obBox) : QObject(i_obBox), m_box(i_obBox) {
    m_box->installEventFilter(this);
    m_box->setAcceptDrops(false);
    SetImeMode(m_box, ImeMode::Disable);
    connect(m_box, &QLineEdit::textChanged, this, &MoneyKeyFilter::cutAfterMinus);
    cutAfterMinus();
}

QMenu* MoneyKeyFilter::MakeContextMenu(QLineEdit* i_obBox) {
    QMenu* menu = i_obBox->createStandardContextMenu();
    for (QAction* action : menu->actions())
        if (action->objectName() == QLatin1String("edit-paste")) menu->removeAction(action);
    return menu;
}

void MoneyKeyFilter::cutAfterMinus() {
    const QString text = m_box->text();
    const QString cut = Mdl_AsciiCode::CutAfterMinus(text);
    if (cut != text) m_box->setText(cut);
}

bool MoneyKeyFilter::eventFilter(QObject* i_obWatched, QEvent* i_obEvent) {
    if (i_obWatched != m_box) return false;
    switch (i_obEvent->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(i_obEvent);
        if (key->matches(QKeySequence::Paste)) return true;
        int code = KeyAscii(key);
        if (code == 0) return false; // not a typed character: navigation, Delete, dialog keys
        const QString text = m_box->text();
        const QString filtered = Mdl_AsciiCode::FilterMoneyKey(code, text);
        if (filtered != text) {
            // The sign toggled: keep the caret where it stood among the digits.
            const int fromEnd = static_cast<int>(text.size()) - m_box->cursorPosition();
            m_box->setText(filtered);
            m_box->setCursorPosition(qMax(0, static_cast<int>(filtered.size()) - fromEnd));
        }
        return code == 0;
    }
    case QEvent::ContextMenu: {
        auto* context = static_cast<QContextMenuEvent*>(i_obEvent);
        QMenu* menu = MakeContextMenu(m_box);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(context->globalPos());
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        // The middle button pastes the selection of another window.
        return static_cast<QMouseEvent*>(i_obEvent)->button() == Qt::MiddleButton;
    case QEvent::InputMethod:
        return !static_cast<QInputMethodEvent*>(i_obEvent)->commitString().isEmpty();
    case QEvent::FocusIn:
        // A QLineEdit turns its input method back on when its mode changes.
        SetImeMode(m_box, ImeMode::Disable);
        return false;
    default:
        return false;
    }
}
