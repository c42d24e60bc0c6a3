#include "platform/forms/RedoKey.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

constexpr const char* kFilterName = "km_redoKey";

class RedoKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* i_obWatched, QEvent* i_obEvent) override {
        const QEvent::Type type = i_obEvent->type();
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(i_obEvent);
        // Taken here whatever the platform's key table says, so that it is the same everywhere.
        if (key->key() != Qt::Key_Y || key->modifiers() != Qt::ControlModifier) return false;
        if (!redoes(i_obWatched, type == QEvent::KeyPress)) return false;
        // The box wants the key before its window's shortcuts, and has redone on the press.
        key->accept();
        return true;
    }

private:
    // True when i_obBox is an editable text box; on i_blRedo it redoes too.
    static bool redoes(QObject* i_obBox, bool i_blRedo) {
        if (auto* line = qobject_cast<QLineEdit*>(i_obBox)) {
            if (line->isReadOnly()) return false;
            if (i_blRedo) line->redo();
            return true;
        }
        if (auto* plain = qobject_cast<QPlainTextEdit*>(i_obBox)) {
            if (plain->isReadOnly()) return false;
            if (i_blRedo) plain->redo();
            return true;
        }
        if (auto* rich = qobject_cast<QTextEdit*>(i_obBox)) {
            if (rich->isReadOnly()) return false;
            if (i_blRedo) rich->redo();
            return true;
        }
        return false;
    }
};

} // namespace

void InstallRedoKey(QCoreApplication* i_obApplication) {
    const QString name = QString::fromLatin1(kFilterName);
    if (!i_obApplication || i_obApplication->findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return;
    auto* filter = new RedoKeyFilter(i_obApplication);
    filter->setObjectName(name);
    i_obApplication->installEventFilter(filter);
}
