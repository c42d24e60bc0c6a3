#pragma once
// The cash book report's options "出力データの選択": one cash book and, for it, the period,
// all, one or several items and opponents, all or one target month, and whether the report
// shows a running balance. SetDefault takes every cash book with the filter under which the
// main window shows it, the active one preselected; the choices made for each cash book are
// kept while the user switches between them during one opening. Only the window's place
// survives from one opening to the next. Shows no message.

#include "reportoutput/ui/ReportOptionsForm.h"

#include <QStringList>

#include <vector>

class Cls_AccountBook;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class Fom_ReportLineItemTermSelector : public ReportOptionsForm {
    Q_OBJECT
public:
    explicit Fom_ReportLineItemTermSelector(QWidget* i_obOwner = nullptr);
    ~Fom_ReportLineItemTermSelector() override;

    /// Takes every cash book of the model with its filter as the defaults, the model's
    /// active cash book chosen; the model's active cash book is left as it was. Always 0;
    /// takes nothing from a model that is not open.
    int SetDefault(Cls_AccountBook& io_rAccountBook);
    /// True when the last opening ended with OK.
    bool Selected() const { return m_confirmed; }
    /// The chosen cash book's options: the period in date order (texts as the user left
    /// them), the item and opponent keys (the zero key alone for all), the target month's
    /// first day twice or "" twice, the balance wish. 0, or 2 with every output untouched
    /// when the dialog holds no cash book.
    int InqSelectedFilter(QString& o_rstAccountGuid, QString& o_rstTransactDateStart,
                          QString& o_rstTransactDateEnd, QStringList& o_rastItemGuid,
                          QStringList& o_rastOpponentGuid, QString& o_rstTargetDateStart,
                          QString& o_rstTargetDateEnd, bool& o_rblEnableBalance) const;

protected:
    bool Load() override;
    void done(int i_inResult) override;

private:
    /// One cash book's defaults and the choices made for it during an opening.
    struct ReportBookFilter {
        QString Guid;
        QString Name;
        QString TransactDateStart;
        QString TransactDateEnd;
        QString ItemGuid;
        QString OpponentGuid;
        QString TargetDate;
    };
    /// What the item and the opponent rows share.
    struct KeyChoice {
        QComboBox* combo = nullptr;
        QStringList keys;   ///< parallel to the combo's entries
        QStringList chosen; ///< the zero key alone, or the ticked keys in list order
    };

    bool HasBooks() const;
    void ShowAccountFilter();
    void ChooseKeys(KeyChoice& io_rChoice, bool i_blOpponent);
    void ChooseTargetMonth();
    void RefreshBalanceCheck();
    void CheckInput();
    void ClickCalendar(bool i_blStart);

    bool m_confirmed = false;
    std::vector<ReportBookFilter> m_books;
    int m_chosenBook = 0;
    bool m_balanceWish = false;
    bool m_filling = false;
    KeyChoice m_item;
    KeyChoice m_opponent;

    QComboBox* m_cmbAccount = nullptr;
    QListWidget* m_lstTransactDate = nullptr;
    QComboBox* m_cmbTargetMonth = nullptr;
    QCheckBox* m_chkBalance = nullptr;
};
