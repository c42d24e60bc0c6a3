#pragma once
// The dialog "新規会計年度" that starts a new fiscal year: the congregation's name, the start
// of the new year (year, month and day on up-down controls, shown in locked boxes that take
// neither typed keys nor an input method's text; the end follows), and the choice
// to take over the members, the cash books (balances carried forward) and the items. 作成
// builds the new database in the work file and puts it in place of the database file, whose
// old file stays beside it under its dated name (Mdl_NewFiscalYear). The main window runs it
// through the dialog protocol with its cash book model closed, and afterwards reads IsCancel:
//
//   Fom_FileCreator creator;
//   creator.SetOwnerExtent(left, top, width, height);
//   DialogForm::Run(creator, owner); // shown only when the table modules are open
//   creator.IsCancel();              // True: closed without 作成, the year unchanged
//
// Whatever happens, the shared connection and the table modules are open when it closes, on
// the new database or on the old one (unless the old one could not be opened again).
// All member functions are to be called from the main thread only.

#include "dialogs/DialogForm.h"
#include "interchange/Mdl_NewFiscalYear.h"
#include "platform/Currency.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class UpDownButton;

class Fom_FileCreator : public DialogForm {
    Q_OBJECT
public:
    explicit Fom_FileCreator(QWidget* i_obOwner = nullptr);
    ~Fom_FileCreator() override;

    /// True from loading until 作成 is pressed: the dialog closed without starting a creation.
    bool IsCancel() const { return m_isCancel; }
    /// Enables 作成 exactly when the name and the three start boxes hold text and the start
    /// "year/month/day" is a date.
    void UpdateOkButton();
    /// Shows the end of the year that starts on the start boxes' date: one year later less one
    /// day. A start without its day a year later (29 February) ends the day before that day's
    /// month-end a year later, as the fiscal-year cache reckons it; an invalid start leaves the
    /// end boxes as they are.
    void UpdateEndDate();
    /// The cash book's income less its expenditure over all its line items in the open
    /// database (Mdl_NewFiscalYear::InqBalanceChange); 0, or 2 with the amount untouched.
    static int InqBalanceChange(const QString& i_rstAccountGuid, Currency& o_rcyAmount);

    /// The warning for a table that could not be opened or taken over.
    static QString FaultMessage(Mdl_NewFiscalYear::Fault i_enFault);

protected:
    bool Load() override;
    void showEvent(QShowEvent* i_obEvent) override;
    void closeEvent(QCloseEvent* i_obEvent) override;
    void done(int i_inResult) override;
    void keyPressEvent(QKeyEvent* i_obEvent) override;
    bool eventFilter(QObject* i_obWatched, QEvent* i_obEvent) override;

private:
    void CmdBtn_Ok_Click();
    void ShowStartValue(QLineEdit* i_obBox, int i_inValue);
    void ShowEnd(const QDate& i_dtEnd);
    void SetButtonsEnabled(bool i_blEnabled);
    bool StartBoxKey(QLineEdit* i_obBox, int i_inKey);
    void PaintStartBox(QLineEdit* i_obBox, bool i_blFocused);
    UpDownButton* UpDownOf(const QLineEdit* i_obBox) const;

    bool m_isCancel = false;

    QLineEdit* m_txtName;
    QLineEdit* m_txtStartYear;
    QLineEdit* m_txtStartMonth;
    QLineEdit* m_txtStartDay;
    UpDownButton* m_updStartYear;
    UpDownButton* m_updStartMonth;
    UpDownButton* m_updStartDay;
    QLineEdit* m_txtEndYear;
    QLineEdit* m_txtEndMonth;
    QLineEdit* m_txtEndDay;
    QCheckBox* m_chkMemberTakeOver;
    QCheckBox* m_chkAccountTakeOver;
    QCheckBox* m_chkItemTakeOver;
    QPushButton* m_cmdOk;
    QPushButton* m_cmdCancel;
};
