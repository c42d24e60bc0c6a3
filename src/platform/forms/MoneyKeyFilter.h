#pragma once
// Makes a QLineEdit an amount box. Whatever the route, only an amount in a form the key
// rules allow reaches the box, and full-width digits and minus signs ("０" to "９", "－",
// "−") count as their half-width forms on every route:
// - typed keys pass Mdl_AsciiCode::FilterMoneyKey (digits and Backspace only, 14
//   characters at most, the minus key toggling a leading sign); the copy and cut shortcuts
//   are control characters and are swallowed with the rest; Ctrl+A selects all;
// - text an input method commits is typed character by character under the same rule;
// - a paste, from the context menu or by the paste keys (Ctrl+V, Shift+Insert), and a drop
//   of text from elsewhere insert the text only when the box's text then is an amount form
//   (IsAmountForm); any other text leaves the box as it was. A drop copies, never moves;
// - the middle button's selection paste is refused;
// - any change of the text is cut at a minus after the first character
//   (Mdl_AsciiCode::CutAfterMinus), so a text the program sets keeps one leading sign;
// - the input method is off.

#include <QObject>

class QDropEvent;
class QLineEdit;
class QMenu;

class MoneyKeyFilter : public QObject {
    Q_OBJECT
public:
    /// Installs the filter on the box; it lives as the box's child. Installing twice gives
    /// the filter already there.
    static MoneyKeyFilter* Install(QLineEdit* i_obBox);
    /// The box's context menu as the filter shows it: the standard one, with a paste that
    /// keeps to the amount forms and without the submenus that insert control characters.
    static QMenu* MakeContextMenu(QLineEdit* i_obBox);
    /// True for a text that typing can give an amount box: empty, or up to 14 characters
    /// of which the first may be "-" and the others (at least one) are the digits 0 to 9.
    static bool IsAmountForm(const QString& i_rstText);
    /// Inserts i_rstText, full-width digits and minus made half-width, at the caret (over the
    /// selection) when the result is an amount form; true when inserted. What every paste
    /// and drop into the box goes through.
    static bool InsertAmountText(QLineEdit* i_obBox, const QString& i_rstText);

protected:
    bool eventFilter(QObject* i_obWatched, QEvent* i_obEvent) override;

private:
    explicit MoneyKeyFilter(QLineEdit* i_obBox);
    void cutAfterMinus();
    static QString AmountTextAfterInsert(const QLineEdit* i_obBox, const QString& i_rstText);
    /// Puts one typed character through the key rule, a full-width digit or minus taken
    /// half-width; the code to type, 0 when swallowed (a minus toggles the sign itself).
    int applyKeyRule(int i_inCode);
    /// True when the dropped text, put where it is dropped, leaves an amount form.
    bool acceptsDrop(const QDropEvent* i_obEvent) const;

    QLineEdit* m_box;
};
