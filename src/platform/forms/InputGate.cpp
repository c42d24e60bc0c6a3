/*
 * Filters every way text reaches a QLineEdit: typed keys, the paste shortcut, the context menu's
 * paste, a middle-button paste, input-method commits and drops. Each of these goes to the
 * installed rule, which answers with a Ruling: refuse, insert text at the caret, or replace the
 * whole text, with an optional note. Give and apply carry out the ruling, and ShowBoxNote shows
 * its note, while any text change hides that note again. Keys the rule lets through unchanged go
 * on to the box itself. Input-method events are handed to InputMethodCommit's Watch, Refuse or End
 * by outcome.
 */
#include "platform/forms/InputGate.h"

#include "platform/forms/BoxNote.h"
#include "platform/forms/InputMethodCommit.h"
#include "platform/forms/KeyAscii.h"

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
#include <QUrl>

#include <utility>

namespace {

// The standard menu's paste: named "edit-paste" from Qt 6.5 on, known by its text before.
bool isPasteAction(const QAction* i_obAction) {
    if (i_obAction->objectName() == QLatin1String("edit-paste")) return true;
    // The shortcut shown after a tab is dropped: "&Paste\tCtrl+V" compares as "&Paste"; an empty
    // text never matches.
    const QString text = i_obAction->text().section(QLatin1Char('\t'), 0, 0);
    return !text.isEmpty() && text == InputGate::PasteActionText();
}

bool carriesFiles(const QMimeData* i_obMime) {
    // Only local files count; a drop carrying web links alone is taken as its text.
    for (const QUrl& url : i_obMime->urls())
        if (url.isLocalFile()) return true;
    return false;
}

std::optional<QString>& standInSelection() {
    // When set by SetStandInSelection, this text replaces the platform's selection for the middle
    // button, even where the platform has none; nullopt clears it.
    static std::optional<QString> text;
    return text;
}

// The text the middle button pastes; none where the platform has no selection.
std::optional<QString> selectionText() {
    if (standInSelection()) return standInSelection();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection()) return std::nullopt;
    return clipboard->text(QClipboard::Selection);
}

QString fileDropNote() {
    return QStringLiteral("ファイルはこの欄に入れられません。");
}

} // namespace

InputGate::Ruling InputGate::Ruling::Refused(const QString& i_rstNote) {
    return Ruling{Kind::Refuse, QString(), -1, i_rstNote};
}

InputGate::Ruling InputGate::Ruling::Inserted(const QString& i_rstText) {
    return Ruling{Kind::Insert, i_rstText, -1, QString()};
}

// A negative cursor leaves the caret where insert left it, after the inserted text.
InputGate::Ruling InputGate::Ruling::Replaced(const QString& i_rstText, int i_inCursor) {
    return Ruling{Kind::Replace, i_rstText, i_inCursor, QString()};
}

// The text the box would hold once the text is inserted at the caret: "abcd" with "bc" selected
// and "X" given becomes "aXd"; with no selection and the caret at 2 it becomes "abXcd".
QString InputGate::TextAfterInsert(const QLineEdit& i_rBox, const QString& i_rstText) {
    QString result = i_rBox.text();
    if (i_rBox.hasSelectedText())
        result.replace(i_rBox.selectionStart(), i_rBox.selectedText().size(), i_rstText);
    else
        result.insert(i_rBox.cursorPosition(), i_rstText);
    return result;
}

InputGate* InputGate::Install(QLineEdit* i_obBox, Rule i_obRule) {
    if (!i_obBox) return nullptr;
    // One gate per box: a second Install replaces the rule of the gate that Of finds among the
    // box's direct children.
    if (InputGate* existing = Of(i_obBox)) {
        existing->m_rule = std::move(i_obRule);
        return existing;
    }
    return new InputGate(i_obBox, std::move(i_obRule));
}

InputGate* InputGate::Of(const QLineEdit* i_obBox) {
    return i_obBox ? i_obBox->findChild<InputGate*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

InputGate::InputGate(QLineEdit* i_obBox, Rule i_obRule)
    : QObject(i_obBox), m_box(i_obBox), m_rule(std::move(i_obRule)) {
    m_box->installEventFilter(this);
    // Without this, drag and drop events never reach the filter.
    m_box->setAcceptDrops(true);
    // Any change hides the box's note, including one made by apply, which is why Give shows the
    // note only after apply.
    connect(m_box, &QLineEdit::textChanged, this, [this] { HideBoxNote(m_box); });
}

QString InputGate::PasteActionText() {
    return QLineEdit::tr("&Paste");
}

void InputGate::SetStandInSelection(const std::optional<QString>& i_rstText) {
    standInSelection() = i_rstText;
}

bool InputGate::Give(const QString& i_rstGiven, Route i_enRoute) {
    // Read-only or empty input reaches no rule and shows no note.
    if (m_box->isReadOnly() || i_rstGiven.isEmpty()) return false;
    const Ruling ruling = m_rule(*m_box, i_rstGiven, i_enRoute);
    const bool taken = apply(ruling);
    if (!ruling.note.isEmpty()) ShowBoxNote(m_box, ruling.note);
    return taken;
}

// True when text went in; a refusal changes nothing.
bool InputGate::apply(const Ruling& i_rRuling) {
    switch (i_rRuling.kind) {
    case Ruling::Kind::Refuse:
        return false;
    case Ruling::Kind::Insert:
        m_box->insert(i_rRuling.text);
        return true;
    case Ruling::Kind::Replace:
        // Over the whole text as one step, so that one undo gives the text back.
        m_box->selectAll();
        m_box->insert(i_rRuling.text);
        // A negative cursor leaves the caret at the end of the inserted text.
        if (i_rRuling.cursor >= 0) m_box->setCursorPosition(i_rRuling.cursor);
        return true;
    }
    return false;
}

// The standard menu, with its submenus removed and its paste replaced by one that goes through
// Give, so the rule also sees text pasted from the menu. The caller owns the menu.
QMenu* InputGate::MakeContextMenu() {
    QMenu* menu = m_box->createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        if (action->menu()) {
            menu->removeAction(action); // inserting control characters
        } else if (isPasteAction(action)) {
            auto* paste = new QAction(action->icon(), action->text(), menu);
            // Keeps the standard paste's enabled state, so it is still greyed out where the box
            // would not paste.
            paste->setEnabled(action->isEnabled());
            connect(paste, &QAction::triggered, this, [this] {
                Give(QGuiApplication::clipboard()->text(QClipboard::Clipboard), Route::Paste);
            });
            menu->insertAction(action, paste);
            menu->removeAction(action);
        }
    }
    return menu;
}

bool InputGate::keyPress(QKeyEvent* i_obEvent) {
    if (i_obEvent->matches(QKeySequence::Paste)) {
        Give(QGuiApplication::clipboard()->text(QClipboard::Clipboard), Route::Paste);
        // Eaten even in a read-only box, where Give refuses it, so the box never pastes unchecked
        // text.
        return true;
    }
    const QString typed = TypedText(i_obEvent);
    // Keys that type nothing (arrows, shortcuts) and keys in a read-only box go to the box
    // untouched.
    if (typed.isEmpty() || m_box->isReadOnly()) return false;
    const Ruling ruling = m_rule(*m_box, typed, Route::Key);
    // A key typed as it is: the box types it itself, as one step with the keys around it.
    if (ruling.kind == Ruling::Kind::Insert && ruling.text == typed && ruling.note.isEmpty()) return false;
    // Any other ruling eats the key: it is refused, changed, or comes with a note.
    apply(ruling);
    if (!ruling.note.isEmpty()) ShowBoxNote(m_box, ruling.note);
    return true;
}

bool InputGate::inputMethod(QInputMethodEvent* i_obEvent) {
    const QString commit = i_obEvent->commitString();
    // A read-only box takes no commit (the box itself would).
    if (m_box->isReadOnly()) return !commit.isEmpty();
    // A composing event without a commit goes on to the box, after Watch has seen it.
    if (commit.isEmpty()) {
        InputMethodCommit::Watch(m_box, i_obEvent);
        return false;
    }
    const Ruling ruling = m_rule(*m_box, commit, Route::Commit);
    // A refused commit is eaten, and InputMethodCommit is told of it.
    if (ruling.kind == Ruling::Kind::Refuse) {
        InputMethodCommit::Refuse(m_box);
    } else if (ruling.kind == Ruling::Kind::Insert && ruling.note.isEmpty()) {
        // The commit goes on to the box, changed to what the rule lets in.
        if (ruling.text != commit)
            i_obEvent->setCommitString(ruling.text, i_obEvent->replacementStart(),
                                       i_obEvent->replacementLength());
        InputMethodCommit::Watch(m_box, i_obEvent);
        return false;
    } else {
        // A replacement, or an insert with a note, ends the composition and goes in through apply,
        // and the event is eaten so that the box does not insert the commit too.
        InputMethodCommit::End(m_box);
        apply(ruling);
    }
    if (!ruling.note.isEmpty()) ShowBoxNote(m_box, ruling.note);
    return true;
}

bool InputGate::takesDrag(const QDropEvent* i_obEvent) const {
    const QMimeData* mime = i_obEvent->mimeData();
    // A drag from this box itself is refused, so text cannot be moved within the box.
    return !m_box->isReadOnly() && i_obEvent->source() != m_box && mime &&
           (mime->hasText() || mime->hasUrls());
}

bool InputGate::drop(QDropEvent* i_obEvent) {
    if (!takesDrag(i_obEvent)) {
        i_obEvent->ignore();
        // Ignored, yet filtered, so that the box's own drop handling never runs.
        return true;
    }
    // With no selection, Give inserts at the drop point instead of replacing the selected text.
    m_box->deselect();
    m_box->setCursorPosition(m_box->cursorPositionAt(i_obEvent->position().toPoint()));
    bool taken = false;
    if (carriesFiles(i_obEvent->mimeData()))
        ShowBoxNote(m_box, fileDropNote());
    else
        taken = Give(i_obEvent->mimeData()->text(), Route::Drop);
    if (taken) {
        // A copy: the dragged text stays where it was.
        i_obEvent->setDropAction(Qt::CopyAction);
        i_obEvent->accept();
        m_box->setFocus(Qt::MouseFocusReason);
    } else {
        i_obEvent->ignore();
    }
    return true;
}

bool InputGate::eventFilter(QObject* i_obWatched, QEvent* i_obEvent) {
    if (i_obWatched != m_box) return false;
    switch (i_obEvent->type()) {
    case QEvent::KeyPress:
        return keyPress(static_cast<QKeyEvent*>(i_obEvent));
    case QEvent::InputMethod:
        return inputMethod(static_cast<QInputMethodEvent*>(i_obEvent));
    case QEvent::ContextMenu: {
        // As the box does, no menu while an input method composes.
        if (InputMethodCommit::IsComposing(m_box)) return true;
        QMenu* menu = MakeContextMenu();
        // The menu deletes itself when closed, as nothing else keeps it.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent*>(i_obEvent)->globalPos());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        // The middle button pastes the selection, where the platform has one; its press has
        // put the caret where the text goes.
        if (static_cast<QMouseEvent*>(i_obEvent)->button() != Qt::MiddleButton || m_box->isReadOnly())
            return false;
        const std::optional<QString> selection = selectionText();
        if (!selection) return false;
        // Without this, the pasted text would replace the selection rather than go in at the
        // caret.
        m_box->deselect();
        Give(*selection, Route::Paste);
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(i_obEvent);
        if (takesDrag(drag)) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
            // The caret shows where the text would go, as the box shows it.
            m_box->setCursorPosition(m_box->cursorPositionAt(drag->position().toPoint()));
        } else {
            drag->ignore();
        }
        // Filtered either way, so that the box's own drag handling cannot accept what the gate
        // refused.
        return true;
    }
    case QEvent::Drop:
        return drop(static_cast<QDropEvent*>(i_obEvent));
    default:
        return false;
    }
}
