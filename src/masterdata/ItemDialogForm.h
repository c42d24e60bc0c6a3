#pragma once
// The one design of the item dialogs (新規科目の登録, 科目の詳細情報): the parent's name,
// the item's name, code, six flags as pairs of options and its note list. OK is enabled
// by the name alone; the code's range and the note's length are tested when it is
// pressed. Inside an item group every pair is locked to the group's values.
// All member functions are to be called from the main thread only.

#include "masterdata/MasterDialogForm.h"
#include "platform/Value.h"

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class ItemDialogForm : public MasterDialogForm {
    Q_OBJECT
public:
    ItemDialogForm(QWidget* i_obOwner, bool i_blAdder);
    ~ItemDialogForm() override;

    /// The six flags in the order the pairs stand.
    enum Flag { Inside, Pay, Recordable, Ordinary, Opponent, Monthly, FlagCount };
    /// The value a pair gives its column.
    bool FlagValue(Flag i_enFlag) const;

protected:
    bool eventFilter(QObject* i_obWatched, QEvent* i_obEvent) override;
    void Form_Activate() override;
    bool Load() override;

    virtual bool LoadRecord() = 0;
    virtual void CmdBtn_Ok_Click() = 0;

    /// Selects the option of a pair that stands for i_blValue.
    void ShowFlag(Flag i_enFlag, bool i_blValue);
    /// Leaves only the selected option of every pair enabled.
    void LockFlags();
    /// The three tests made on OK: name, code range, note length.
    bool InputAcceptable() const;
    /// The code as it is written: "" (no code) or the text.
    Value CodeValue() const;
    /// The code as stored, shown in the box.
    static QString CodeText(const Value& i_vrCode);
    void UpdateOkButton();

    const bool m_adder;
    QLabel* m_lblParent;
    QLabel* m_lblName;
    QLineEdit* m_txtName;
    QLabel* m_lblCode;
    QLineEdit* m_txtCode;
    std::array<QGroupBox*, FlagCount> m_frames{};
    std::array<std::array<QRadioButton*, 2>, FlagCount> m_options{};
    QLabel* m_lblNote;
    QPlainTextEdit* m_txtNote;
    QPushButton* m_cmdOk;
    QPushButton* m_cmdCancel;
};
