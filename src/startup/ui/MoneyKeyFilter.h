#pragma once
// Makes a QLineEdit an amount box: every typed key passes Mdl_AsciiCode::FilterMoneyKey
// (digits and Backspace only, 14 characters at most, the minus key toggling a leading
// sign), pasting is refused (Ctrl+V, Shift+Insert, the context menu's paste, the middle
// button, drops), any change of the text is cut at a minus after the first character
// (Mdl_AsciiCode::CutAfterMinus), and the input method is off.

#include <QObject>

class QLineEdit;
class QMenu;

class MoneyKeyFilter : public QObject {
    Q_OBJECT
public:
    /// Installs the filter on the box; it lives as the box's child. Installing twice gives
    /// the filter already there.
    static MoneyKeyFilter* Install(QLineEdit* i_obBox);
    /// The box's context menu as the filter shows it: the standard one without paste.
    static QMenu* MakeContextMenu(QLineEdit* i_obBox);

protected:
    bool eventFilter(QObject* i_obWatched, QEvent* i_obEvent) override;

private:
    explicit MoneyKeyFilter(QLineEdit* i_obBox);
    void cutAfterMinus();

    QLineEdit* m_box;
};
