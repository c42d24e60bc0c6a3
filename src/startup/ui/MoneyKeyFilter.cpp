/*
 * Attaches a filter object to one QLineEdit as its child and screens every way text can enter the
 * box. Typed keys pass through Mdl_AsciiCode::FilterMoneyKey in eventFilter. The replacement
 * context-menu paste goes through InsertAmountText and IsAmountForm. Drops, middle-button pastes
 * and input-method commits are swallowed, and cutAfterMinus runs on every textChanged.
 */
#include "startup/ui/MoneyKeyFilter.h"

#include "platform/forms/ImeMode.h"
#include "startup/Mdl_AsciiCode.h"
#include "startup/ui/KeyAscii.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

MoneyKeyFilter* MoneyKeyFilter::Install(QLineEdit* i_obBox) {
    if (!i_obBox) return nullptr;
    // Only direct children are searched, which is where the constructor puts the filter, so a
    // second Install returns the first filter instead of stacking another.
    if (auto* existing = i_obBox->findChild<MoneyKeyFilter*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new MoneyKeyFilter(i_obBox);
}

MoneyKeyFilter::MoneyKeyFilter(QLineEdit* i_obBox) : QObject(i_obBox), m_box(i_obBox) {
    m_box->installEventFilter(this);
    m_box->setAcceptDrops(false);
    SetImeMode(m_box, ImeMode::Disable);
    connect(m_box, &QLineEdit::textChanged, this, &MoneyKeyFilter::cutAfterMinus);
    // Runs once for the text the box already holds, since textChanged covers only later changes.
    cutAfterMinus();
}

namespace {

// The standard menu's paste: named "edit-paste" from Qt 6.5 on, known by its text before.
bool isPasteAction(const QAction* i_obAction) {
    if (i_obAction->objectName() == QLatin1String("edit-paste")) return true;
    const QString text = i_obAction->text().section(QLatin1Char('\t'), 0, 0);
    // The part before a tab, which leaves out the shortcut, is compared with the translated label;
    // an empty text never matches.
    return !text.isEmpty() && text == QLineEdit::tr("&Paste");
}

} // namespace

QMenu* MoneyKeyFilter::MakeContextMenu(QLineEdit* i_obBox) {
    QMenu* menu = i_obBox->createStandardContextMenu();
    // actions() returns a copy of the list, so removing and inserting actions inside the loop does
    // not disturb the iteration.
    for (QAction* action : menu->actions()) {
        if (action->menu()) {
            menu->removeAction(action); // inserting control characters
        } else if (isPasteAction(action)) {
            // The new action keeps the old one's icon, text and enabled state; when triggered, it
            // sends the clipboard text through InsertAmountText.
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
    // A lone "-" is refused, because the sign needs at least one digit after it. Example: "-12"
    // passes, while "-", "1-2" and any 15-character text fail.
    if (first == i_rstText.size()) return false;
    for (qsizetype i = first; i < i_rstText.size(); ++i)
        if (i_rstText.at(i) < QLatin1Char('0') || i_rstText.at(i) > QLatin1Char('9')) return false;
    return true;
}

bool MoneyKeyFilter::InsertAmountText(QLineEdit* i_obBox, const QString& i_rstText) {
    if (!i_obBox || i_obBox->isReadOnly() || i_rstText.isEmpty()) return false;
    QString result = i_obBox->text();
    // The result is built here the way insert() will build it, over the selection or at the caret,
    // so the check sees exactly the text the box would hold. Example: "12" with the caret at 1,
    // plus "5", gives "152".
    if (i_obBox->hasSelectedText())
        result.replace(i_obBox->selectionStart(), i_obBox->selectedText().size(), i_rstText);
    else
        result.insert(i_obBox->cursorPosition(), i_rstText);
    if (!IsAmountForm(result)) return false;
    i_obBox->insert(i_rstText);
    return true;
}

void MoneyKeyFilter::cutAfterMinus() {
    const QString text = m_box->text();
    const QString cut = Mdl_AsciiCode::CutAfterMinus(text);
    // setText raises textChanged and brings control back here; the comparison ends that re-entry
    // once the cut leaves the text unchanged.
    if (cut != text) m_box->setText(cut);
}

bool MoneyKeyFilter::eventFilter(QObject* i_obWatched, QEvent* i_obEvent) {
    if (i_obWatched != m_box) return false;
    switch (i_obEvent->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(i_obEvent);
        if (key->matches(QKeySequence::Paste)) return true;
        if (key->matches(QKeySequence::SelectAll)) {
            m_box->selectAll();
            return true;
        }
        int code = KeyAscii(key);
        if (code == 0) return false; // not a typed character: navigation, Delete, dialog keys
        const QString text = m_box->text();
        const QString filtered = Mdl_AsciiCode::FilterMoneyKey(code, text);
        if (filtered != text) {
            // The sign toggled: keep the caret where it stood among the digits.
            const int fromEnd = static_cast<int>(text.size()) - m_box->cursorPosition();
            m_box->setText(filtered);
            // Example: in "123" with the caret after the 1, the caret is 2 from the end; in "-123"
            // it then goes to 4-2=2, still before "23". qMax holds it at 0 when the text shrinks.
            m_box->setCursorPosition(qMax(0, static_cast<int>(filtered.size()) - fromEnd));
        }
        // code was non-zero above, so the key is swallowed only if code reads zero after the
        // FilterMoneyKey call; otherwise the box handles the key itself.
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
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        // ignore() marks the drag as not accepted, so nothing is dropped, and returning true keeps
        // the box's own handling from running.
        i_obEvent->ignore();
        return true;
    case QEvent::InputMethod:
        // Only events that commit text are swallowed; events that carry only preedit text pass.
        return !static_cast<QInputMethodEvent*>(i_obEvent)->commitString().isEmpty();
    case QEvent::FocusIn:
        // A QLineEdit turns its input method back on when its mode changes.
        SetImeMode(m_box, ImeMode::Disable);
        return false;
    default:
        return false;
    }
}
