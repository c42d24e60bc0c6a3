#pragma once
// Makes a QLineEdit an amount box: its rule stands behind the box's InputGate, so every route
// keeps it, and full-width digits and minus signs ("０" to "９", "－", "−") count as their
// half-width forms on every route:
// - a typed key passes Mdl_AsciiCode::FilterMoneyKey (digits and Backspace only, 14
//   characters at most, the minus key toggling a leading sign, and doing nothing on a "0");
// - text an input method commits is typed character by character under the same rule;
// - a paste (the paste keys Ctrl+V and Shift+Insert, the context menu, the middle button) and a
//   drop insert the text, without the blanks and line breaks around it, only when the box's
//   text then is an amount form (IsAmountForm); any other text leaves the box as it was;
// - what a key, a commit, a paste or a drop puts into a box holding its own "0" (one the
//   program put in, not one the user typed or left) replaces that "0", wherever the caret
//   stands;
// - copy, cut, undo, redo and select all work as in every box;
// - whatever goes in not at all is told in a note under the box (BoxNote) that says why: a
//   character that is no digit, a digit past 14 characters, the minus key in an empty box, a
//   text that is no amount, a "-" that would not stand first;
// - any change of the text is cut at a minus after the first character
//   (Mdl_AsciiCode::CutAfterMinus), so a text the program sets keeps one leading sign;
// - the input method is off.

#include "platform/forms/InputGate.h"

#include <QObject>

class QLineEdit;

class MoneyKeyFilter : public QObject {
    Q_OBJECT
public:
    /// Installs the filter on the box; it lives as the box's child. Installing twice gives
    /// the filter already there.
    static MoneyKeyFilter* Install(QLineEdit* i_obBox);
    /// True for a text that typing can give an amount box: empty, or up to 14 characters
    /// of which the first may be "-" and the others (at least one) are the digits 0 to 9.
    static bool IsAmountForm(const QString& i_rstText);
    /// The amount box's rule for a text given by a route.
    static InputGate::Ruling Rule(const QLineEdit& i_rBox, const QString& i_rstGiven,
                                  InputGate::Route i_enRoute);

protected:
    bool eventFilter(QObject* i_obWatched, QEvent* i_obEvent) override;

private:
    explicit MoneyKeyFilter(QLineEdit* i_obBox);
    void cutAfterMinus();

    QLineEdit* m_box;
};
