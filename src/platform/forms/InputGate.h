#pragma once
// The one way into a one-line box that keeps a rule of its own (an amount, a postcode, a date).
// Every route by which a user puts text into a QLineEdit comes through the gate: a typed key
// (also a key that types several characters at once), the paste keys (Ctrl+V, Shift+Insert),
// the context menu's 貼り付け, the middle button's paste of the selection, a drop, and an
// input method's commit. The gate hands the text to the box's rule, which says what goes in
// (the text, changed, the box's whole new text, or nothing) and what the note under the box
// says (BoxNote); so a text has the same fate and the same word whatever its route.
// The gate leaves to the box what puts no text in: the caret, Backspace and Delete, copy, cut,
// undo, redo and select all, and text the program sets. A refused commit leaves the box as it
// was before the composition began (InputMethodCommit). A drop copies, never moves; a drop from
// the box itself and a drop of files are not taken. A box's note goes as soon as its text
// changes again.
// All member functions are to be called from the main thread only.

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QDropEvent;
class QInputMethodEvent;
class QKeyEvent;
class QLineEdit;
class QMenu;

class InputGate : public QObject {
    Q_OBJECT
public:
    /// How a text came: typed, or given at once (pasted by any route, dropped, committed).
    enum class Route { Key, Paste, Drop, Commit };

    /// What a box's rule makes of a text given to it.
    struct Ruling {
        enum class Kind { Refuse, Insert, Replace };
        Kind kind = Kind::Refuse;
        /// Insert: what goes in over the selection (at the caret); Replace: the box's whole new text.
        QString text;
        /// Replace: where the caret stands afterwards, -1 at the end.
        int cursor = -1;
        /// What the note under the box says; empty for none.
        QString note;

        static Ruling Refused(const QString& i_rstNote = QString());
        static Ruling Inserted(const QString& i_rstText);
        static Ruling Replaced(const QString& i_rstText, int i_inCursor = -1);
    };
    /// A box's rule: what i_rstGiven, come by i_enRoute, does to the box as it stands (its text,
    /// selection and caret). A drop has put the caret where it is dropped, with no selection.
    using Rule = std::function<Ruling(const QLineEdit& i_rBox, const QString& i_rstGiven, Route i_enRoute)>;

    /// The box's text once i_rstText has gone in over its selection, or at its caret when
    /// nothing is selected; with an empty i_rstText, what the box keeps of its text.
    static QString TextAfterInsert(const QLineEdit& i_rBox, const QString& i_rstText);

    /// Puts the box behind a gate with the rule; the gate lives as the box's child. A box has one
    /// gate: installing again gives the gate already there with the new rule.
    static InputGate* Install(QLineEdit* i_obBox, Rule i_obRule);
    /// The gate of a box; nullptr when it has none.
    static InputGate* Of(const QLineEdit* i_obBox);

    /// Gives i_rstGiven to the box by its rule, as route i_enRoute does, and shows the ruling's
    /// note: true when anything went in. A read-only box takes nothing.
    bool Give(const QString& i_rstGiven, Route i_enRoute);
    /// The box's context menu: the standard one, its paste through the gate and without the
    /// submenu that inserts control characters. The caller owns it.
    QMenu* MakeContextMenu();
    /// The text of the paste action in the box's context menu.
    static QString PasteActionText();
    /// The text the middle button pastes is the platform's selection; a platform without one
    /// (the offscreen platform of the test programs) pastes nothing. A test program may stand a
    /// selection in; nullopt gives the platform's back.
    static void SetStandInSelection(const std::optional<QString>& i_rstText);

protected:
    bool eventFilter(QObject* i_obWatched, QEvent* i_obEvent) override;

private:
    InputGate(QLineEdit* i_obBox, Rule i_obRule);
    bool keyPress(QKeyEvent* i_obEvent);
    bool inputMethod(QInputMethodEvent* i_obEvent);
    bool drop(QDropEvent* i_obEvent);
    bool takesDrag(const QDropEvent* i_obEvent) const;
    /// Puts a ruling into the box: true when anything went in.
    bool apply(const Ruling& i_rRuling);

    QLineEdit* m_box;
    Rule m_rule;
};
