#include "platform/forms/MoneyKeyFilter.h"

#include "platform/forms/ImeMode.h"
#include "platform/forms/KeyAscii.h"
#include "platform/HalfWidth.h"
#include "platform/Mdl_AsciiCode.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

MoneyKeyFilter* MoneyKeyFilter::Install(QLineEdit* i_obBox) {
    if (!i_obBox) return nullptr;
    if (auto* existing = i_obBox->findChild<MoneyKeyFilter*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new MoneyKeyFilter(i_obBox);
}

MoneyKeyFilter::MoneyKeyFilter(QLineEdit* i_obBox) : QObject(i_obBox), m_box(i_obBox) {
    m_box->installEventFilter(this);
    m_box->setAcceptDrops(true);
    SetImeMode(m_box, ImeMode::Disable);
    connect(m_box, &QLineEdit::textChanged, this, &MoneyKeyFilter::cutAfterMinus);
    cutAfterMinus();
}

namespace {

// The standard menu's paste: named "edit-paste" from Qt 6.5 on, known by its text before.
bool isPasteAction(const QAction* i_obAction) {
    if (i_obAction->objectName() == QLatin1String("edit-paste")) return true;
    const QString text = i_obAction->text().section(QLatin1Char('\t'), 0, 0);
    return !text.isEmpty() && text == QLineEdit::tr("&Paste");
}

} // namespace

QMenu* MoneyKeyFilter::MakeContextMenu(QLineEdit* i_obBox) {
    QMenu* menu = i_obBox->createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        if (action->menu()) {
            menu->removeAction(action); // inserting control characters
        } else if (isPasteAction(action)) {
            auto* paste = new QAction(action->icon(), action->text(), menu);
            paste->setEnabled(action->isEnabled());
            QObject::connect(paste, &QAction::triggered, i_obBox, [i_obBox] {
                InsertAmountText(i_obBox, QGuiApplication::clipboard()->text(QClipboard::Clipboard));
            });
            menu->insertAction(action, paste);
            menu->removeAction(action);
        }
    }
    return menu;
}

bool MoneyKeyFilter::IsAmountForm(const QString& i_rstText) {
    if (i_rstText.isEmpty()) return true;
    if (i_rstText.size() > 14) return false;
    const qsizetype first = i_rstText.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (first == i_rstText.size()) return false;
    for (qsizetype i = first; i < i_rstText.size(); ++i)
        if (i_rstText.at(i) < QLatin1Char('0') || i_rstText.at(i) > QLatin1Char('9')) return false;
    return true;
}

bool MoneyKeyFilter::InsertAmountText(QLineEdit* i_obBox, const QString& i_rstText) {
    if (!i_obBox || i_obBox->isReadOnly() || i_rstText.isEmpty()) return false;
    const QString text = HalfWidth::DigitsAndMinus(i_rstText);
    if (!IsAmountForm(AmountTextAfterInsert(i_obBox, text))) return false;
    i_obBox->insert(text);
    return true;
}

QString MoneyKeyFilter::AmountTextAfterInsert(const QLineEdit* i_obBox, const QString& i_rstText) {
    QString result = i_obBox->text();
    if (i_obBox->hasSelectedText())
        result.replace(i_obBox->selectionStart(), i_obBox->selectedText().size(), i_rstText);
    else
        result.insert(i_obBox->cursorPosition(), i_rstText);
    return result;
}

int MoneyKeyFilter::applyKeyRule(int i_inCode) {
    int code = HalfWidth::DigitOrMinus(char16_t(i_inCode));
    const QString text = m_box->text();
    const QString filtered = Mdl_AsciiCode::FilterMoneyKey(code, text);
    if (filtered != text) {
        // The sign toggled: keep the caret where it stood among the digits.
        const int fromEnd = static_cast<int>(text.size()) - m_box->cursorPosition();
        m_box->setText(filtered);
        m_box->setCursorPosition(qMax(0, static_cast<int>(filtered.size()) - fromEnd));
    }
    return code;
}

bool MoneyKeyFilter::acceptsDrop(const QDropEvent* i_obEvent) const {
    if (m_box->isReadOnly() || i_obEvent->source() == m_box || !i_obEvent->mimeData()->hasText())
        return false;
    QString result = m_box->text();
    result.insert(m_box->cursorPositionAt(i_obEvent->position().toPoint()),
                  HalfWidth::DigitsAndMinus(i_obEvent->mimeData()->text()));
    return IsAmountForm(result);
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
        if (key->matches(QKeySequence::Paste)) {
            InsertAmountText(m_box, QGuiApplication::clipboard()->text(QClipboard::Clipboard));
            return true;
        }
        if (key->matches(QKeySequence::SelectAll)) {
            m_box->selectAll();
            return true;
        }
        const int typed = KeyAscii(key);
        if (typed == 0) return false; // not a typed character: navigation, Delete, dialog keys
        const int code = applyKeyRule(typed);
        if (code == 0) return true;
        if (code == typed) return false;     // the box types it
        m_box->insert(QString(QChar(code))); // a full-width digit, typed half-width
        return true;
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
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(i_obEvent);
        if (acceptsDrop(drag)) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        // A drop copies, never moves: the text stays where it was dragged from.
        auto* drop = static_cast<QDropEvent*>(i_obEvent);
        if (!acceptsDrop(drop)) {
            drop->ignore();
            return true;
        }
        m_box->deselect();
        m_box->setCursorPosition(m_box->cursorPositionAt(drop->position().toPoint()));
        InsertAmountText(m_box, drop->mimeData()->text());
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        m_box->setFocus(Qt::MouseFocusReason);
        return true;
    }
    case QEvent::DragLeave:
        return true;
    case QEvent::InputMethod: {
        // A committed text is typed character by character, as its keys would be.
        auto* input = static_cast<QInputMethodEvent*>(i_obEvent);
        const QString committed = input->commitString();
        if (committed.isEmpty()) return false;
        input->setCommitString(QString());
        if (!m_box->isReadOnly())
            for (const QChar c : committed) {
                const int code = applyKeyRule(c.unicode());
                if (code != 0 && !Mdl_AsciiCode::IsBackSpace(code)) m_box->insert(QString(QChar(code)));
            }
        return false; // the box still takes the event's composing text
    }
    case QEvent::FocusIn:
        // A QLineEdit turns its input method back on when its mode changes.
        SetImeMode(m_box, ImeMode::Disable);
        return false;
    default:
        return false;
    }
}
