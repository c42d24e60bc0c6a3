#pragma once
// The one design of the member dialogs (新規会員の登録, 会員の詳細情報) and the group
// dialogs (新規グループの登録, グループの詳細情報): a parent choice, the name and reading,
// address details and dates of a PersonTable row and, for a member, its mail and baptism
// in NaturalPersonTable. The OK button is enabled only while CheckInput passes; typing
// stops at each column's size (the editing shortcuts work in every box); the postcode and the
// telephone number take a number on every route into them; a date box marks its label while its
// text is no date and is written out as "yyyy/mm/dd" when the focus leaves it. The adders capture the reading
// of the typed name. A variant loads its record and writes it.
// All member functions are to be called from the main thread only.

#include "masterdata/MasterDialogForm.h"
#include "platform/forms/InputGate.h"
#include "platform/Value.h"

#include <QStringList>

#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class MemberDialogForm : public MasterDialogForm {
    Q_OBJECT
public:
    /// i_blNatural: a member (else a group); i_blAdder: registers a new row (else changes one).
    MemberDialogForm(QWidget* i_obOwner, bool i_blNatural, bool i_blAdder);
    ~MemberDialogForm() override;

    /// 0 when every box may be written, else 2.
    int CheckInput() const;
    /// Enables the OK button exactly when CheckInput gives 0.
    void UpdateOkButton();
    /// The parent Guid of each entry of the parent choice, in its order.
    const QStringList& ParentGuids() const { return m_parentGuids; }

protected:
    bool Load() override;
    void Form_Activate() override;
    bool eventFilter(QObject* i_obWatched, QEvent* i_obEvent) override;
    /// The boxes that take digits and "-" only: the postcode and the telephone number.
    bool IsDigitsBox(const QObject* i_obBox) const;
    /// The rule behind such a box's gate, the same for every route (a key, a paste by any
    /// route, a drop, an input method's commit): the number the text holds goes in over the
    /// selection, whole, or nothing at all when it holds none or the box would hold more than
    /// its column's size with it; a note under the box then says why (Mdl_DigitsBoxText::Put).
    InputGate::Ruling DigitsRuling(const QLineEdit& i_rBox, const QString& i_rstGiven) const;

    /// The Guid of the chosen parent, or "" when none valid is chosen.
    QString ChosenParent() const;
    /// Fills the parent choice from the root and groups above i_loLevelBound, excluding
    /// i_rstExcept when given, with i_rstSelect chosen: false on failure. Clears the filter.
    bool BuildParentList(int32_t i_loLevelBound, const QString& i_rstExcept, const QString& i_rstSelect);
    /// Hides the parent choice, leaving the zero GUID as the only parent.
    void HideParentList();
    /// A date box's text as it is stored: Null when empty.
    static Value DateValue(const QLineEdit* i_obBox);
    /// A stored date shown in a date box: "yyyy/mm/dd", "" for none.
    static QString DateText(const Value& i_vrDate);
    /// Sets the PersonTable columns common to every variant, in their order; 0 or 2.
    int SetPersonColumns();
    /// Shows the PersonTable columns of the current row in the boxes: false when one
    /// cannot be read.
    bool ShowPersonColumns();

    virtual bool LoadRecord() = 0;
    virtual void CmdBtn_Ok_Click() = 0;

    const bool m_natural;
    const bool m_adder;
    QLabel* m_lblParent;
    QComboBox* m_cmbParent;
    QLabel* m_lblName;
    QLineEdit* m_txtName;
    QLabel* m_lblComment1;
    QLabel* m_lblPronunciation;
    QLineEdit* m_txtPronunciation;
    QLabel* m_lblComment2 = nullptr;
    QLabel* m_lblPostcode;
    QLineEdit* m_txtPostcode;
    QLabel* m_lblAddress;
    QLineEdit* m_txtAddress;
    QLabel* m_lblTel;
    QLineEdit* m_txtTel;
    QLabel* m_lblMail = nullptr;
    QLineEdit* m_txtMail = nullptr;
    QLabel* m_lblBirthday;
    QLineEdit* m_txtBirthday;
    QLabel* m_lblBaptismalDay = nullptr;
    QLineEdit* m_txtBaptismalDay = nullptr;
    QLabel* m_lblBaptismalPlace = nullptr;
    QLineEdit* m_txtBaptismalPlace = nullptr;
    QLabel* m_lblAscensionDay;
    QLineEdit* m_txtAscensionDay;
    QLabel* m_lblNote;
    QPlainTextEdit* m_txtNote;
    QPushButton* m_cmdOk;
    QPushButton* m_cmdCancel;
    QLineEdit* m_txtPronunciationBuffer = nullptr;
    QStringList m_parentGuids;

private:
    struct DateBox {
        QLineEdit* box;
        QLabel* label;
        QString caption;
        QString mark;
    };
    void DateBox_Change(const DateBox& i_rDate);
    void DateBox_LostFocus(const DateBox& i_rDate);
    void DigitsBox_LostFocus(QLineEdit* i_obBox, Qt::FocusReason i_enReason);
    /// The column size of a box; -1 when it has none.
    int32_t DefinedSize(const QObject* i_obBox) const;

    QList<DateBox> m_dateBoxes;
};
