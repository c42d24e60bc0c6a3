#pragma once
// Makes a QLineEdit an amount box. Whatever the route, only an amount in a form the key
// rules allow reaches the box:
// - typed keys pass Mdl_AsciiCode::FilterMoneyKey (digits and Backspace only, 14
//   characters at most, the minus key toggling a leading sign); the paste, copy and cut
//   shortcuts are control characters and are swallowed with the rest; Ctrl+A selects all;
// - the context menu's paste inserts the clipboard's text only when the box's text then is
//   an amount form (IsAmountForm); any other text leaves the box as it was;
// - drops, the middle button's selection paste and input-method commits are refused;
// - any change of the text is cut at a minus after the first character
//   (Mdl_AsciiCode::CutAfterMinus), so a text the program sets keeps one leading sign;
// - the input method is off.

#include <QObject>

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
    /// Inserts i_rstText at the caret (over the selection) when the result is an amount
    /// form; true when inserted. What every paste into the box goes through.
    static bool InsertAmountText(QLineEdit* i_obBox, const QString& i_rstText);

protected:
    bool eventFilter(QObject* i_obWatched, QEvent* i_obEvent) override;

private:
    explicit MoneyKeyFilter(QLineEdit* i_obBox);
    void cutAfterMinus();

    QLineEdit* m_box;
};
