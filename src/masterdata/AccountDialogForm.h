#pragma once
// The controls shared by the two cash book dialogs (出納帳の新規作成 and
// 出納帳登録情報の変更): name, opening balance in yen, the kind (現金 or 預金, the latter
// stored as BankFlag), the fiscal period shown and never changed, and a note. The OK
// button is enabled exactly when CheckInput gives 0. All member functions are to be
// called from the main thread only.

#include "masterdata/MasterDialogForm.h"

#include <cstdint>

class DateTime;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class AccountDialogForm : public MasterDialogForm {
    Q_OBJECT
public:
    /// i_loHeight: the client height in twips.
    AccountDialogForm(QWidget* i_obOwner, int32_t i_loHeight, const QString& i_rstOkCaption);
    ~AccountDialogForm() override;

    /// 0 when the input can be written: a name of 1 to NameDefinedSize characters and an
    /// amount that reads as a number; else 2.
    int CheckInput() const;
    /// Enables the OK button exactly when CheckInput gives 0; 0.
    int UpdateOkButton();

protected:
    /// Shows the fiscal period from i_dtStart to the fiscal year's last day.
    void ShowPeriod(const DateTime& i_dtStart);
    /// The note as it is stored: lines end in CR LF.
    QString NoteText() const;

    QLabel* m_lblName;
    QLineEdit* m_txtName;
    QLabel* m_lblMoney;
    QLineEdit* m_txtMoney;
    QLabel* m_lblYen;
    QGroupBox* m_frmBankFlag;
    QRadioButton* m_optCash; // aOptBtn_Bank(0)
    QRadioButton* m_optBank; // aOptBtn_Bank(1)
    QLabel* m_lblDate;
    QLabel* m_lblStartDate;
    QLabel* m_lblEndDate;
    QLabel* m_lblNote;
    QPlainTextEdit* m_txtNote;
    QPushButton* m_cmdOk;
    QPushButton* m_cmdCancel;
};
