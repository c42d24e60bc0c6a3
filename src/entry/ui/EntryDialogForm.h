#pragma once
// The frame of the entry dialogs (those that add line items to the active cash book, and
// the change of a line item), on the protocol of DialogForm. It builds the controls these dialogs share
// (their places are each dialog's own) and their behaviour:
//   - the transaction date as a month and a day of the fiscal year, each a locked box with
//     a spin control beside it; the date (a Cls_YearDate) is kept for the run and opens on
//     the month and day that the last entry dialog closed on;
//   - the amount box under the money key filter, the note box and 摘要入力 with the note
//     pick list of the item on which the item module stands;
//   - 確定 enabled by the dialog's OK rule, re-evaluated after every change of the amount,
//     the note, the month or the day;
//   - Esc in any control closes as 閉じる does; Enter clicks only a focused button;
//   - every closing stores the month and day for the next entry dialog (but the change's).
// A dialog subclass builds its own content in Load() between BeginLoad() and
// SetupEntryBoxes(), states its OK rule and where the focus starts, and writes its rows
// (with a Cls_LineItemAdder, ending with FinishLineItem(), or with a Cls_LineItemRecord).
// An entry dialog shows one message box, and only when 確定 was refused: the dialog stays
// as it is and a "警告" box says why nothing was saved (the file held by another program,
// read-only, a full disk). A failure in any other handler is said the same way.
// State is 3 while loading, 2 when ready, and 0 only while the dialog sets one of its own
// spin controls, so that the date logic runs once per change.
// All member functions are to be called from the main thread only.

#include "dialogs/DialogForm.h"
#include "entry/Cls_YearDate.h"
#include "platform/forms/ImeMode.h"

#include <functional>
#include <memory>
#include <QHash>
#include <QList>
#include <QPair>

class Cls_LineItemAdder;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class UpDownButton;

/// The find criterion of the row with the given key: "Guid = {...}".
QString GuidCriterion(const QString& i_rstGuid);

class EntryDialogForm : public DialogForm {
    Q_OBJECT
public:
    explicit EntryDialogForm(QWidget* i_obOwner = nullptr);
    ~EntryDialogForm() override;

    /// The dialog's transaction date; the same object for every dialog of this class in a run.
    const Cls_YearDate& EntryDate() const { return YearDate(); }
    /// The key of the item chosen last; the zero GUID at first use.
    QString CurrentItemGuid() const { return StoredGuid("CurrentItem"); }
    /// The target cash book; the zero GUID while none was given.
    QString Target() const;

    /// The dialog's OK rule: leaves 確定 enabled exactly when its conditions hold; 0 or 2.
    virtual int UpdateOkButton() = 0;

    /// After an opening that did not finish: says why once, over i_obOpener, in the one
    /// "警告" (Mdl_FailureMessage::kNotRead and the reason): a tree or list the file cannot
    /// give, else the refusal the data layer noted in Mdl_LastRefusal (the opener clears it
    /// before the opening). Nothing when neither is known (the dialog said why itself).
    void TellOpeningFailed(QWidget* i_obOpener);

protected:
    /// Where the focus goes when the window shows.
    virtual void Form_Activate() = 0;

    /// The first steps of every opening: input-method modes, State 3.
    void BeginLoad();
    /// Sets up the date pair on the remembered month and day, empties the amount and the
    /// note and disables 確定; false when the date cannot be set (the opening stops).
    bool SetupEntryBoxes();
    /// Sets up the date pair on a month index and day of the current fiscal year, with the
    /// carry of Cls_YearDate::SetDay; false when the date refuses them.
    bool SetupDatePair(int32_t i_loMonthIndex, int32_t i_loDay);
    /// Gives a locked box the keys and focus colours of the date boxes for its spin control:
    /// Delete dropped, Up and Down step the spin control.
    void AddSpinBox(QLineEdit* i_obBox, UpDownButton* i_obSpin);
    /// True when the amount box holds an amount: digits, with or without a leading minus
    /// sign (a lone "-" is none).
    bool HasAmount() const;
    /// The note as it is stored: lines end in CR LF.
    QString NoteText() const;
    /// Enables or disables a text box, on the window-background or the button-face colour.
    static void SetBoxEnabled(QWidget* i_obBox, bool i_blEnabled);
    /// The last steps of 確定: all values accepted, Update (refused: the dialog stays open
    /// as it is; written: the key becomes ExecutedGuid); a value refused, CancelUpdate.
    /// Then the dialog closes, unless Update refused.
    void FinishLineItem(Cls_LineItemAdder& io_rAdder, bool i_blAllAccepted, const QString& i_rstGuid);
    /// Connects 確定 to the dialog's own click handler, run so that what a refused write
    /// leaves is told once (Mdl_LastRefusal is cleared before it runs) and nothing escapes.
    /// A note with a character the backup file cannot hold runs nothing: the "警告" says
    /// which, and the note keeps the focus with its text.
    void ConnectOk(std::function<void()> i_obClick);
    /// Tells the user why 確定 saved nothing: the reason the data layer noted, in a "警告" box.
    void TellRefusal();
    /// Runs a handler's body; a failure escaping it is told in a "警告" box under the lead
    /// (Mdl_FailureMessage::kNotRead, kNotSaved) and the dialog stays as it is.
    void Guarded(const QString& i_rstLead, const std::function<void()>& i_obBody);
    /// Keys of the dialog's choices kept for the run ("CurrentItem", "CurrentMember");
    /// the zero GUID until set.
    QString StoredGuid(const char* i_stName) const;
    void SetStoredGuid(const char* i_stName, const QString& i_rstGuid);
    /// Chains the focus through the widgets in the order given.
    void SetTabOrder(std::initializer_list<QWidget*> i_obWidgets);

    /// The first step of every closing, before the input modes and the date are put away.
    virtual void BeforeQueryUnload() {}
    /// False in the dialog that changes a line item: its date is the row's, not one to
    /// offer the next entry dialog.
    virtual bool RemembersEntryDate() const { return true; }
    /// The boxes whose input-method mode the opening sets and the closing returns.
    void AddImeBox(QWidget* i_obBox, ImeMode i_enMode);

    void done(int i_inResult) override;
    void showEvent(QShowEvent* i_obEvent) override;
    void keyPressEvent(QKeyEvent* i_obEvent) override;
    bool eventFilter(QObject* i_obWatched, QEvent* i_obEvent) override;

    // The shared controls; object names are the control names.
    QLabel* m_lblDate;
    QLineEdit* m_txtTransactYearMonth;
    UpDownButton* m_updTransactYearMonth;
    QLineEdit* m_txtTransactDay;
    UpDownButton* m_updTransactDay;
    QLabel* m_lblMoney;
    QLineEdit* m_txtMoney;
    QLabel* m_lblYen;
    QLabel* m_lblNote;
    QPlainTextEdit* m_txtNote;
    QPushButton* m_cmdRemark;
    QPushButton* m_cmdOk;
    QPushButton* m_cmdCancel;

private:
    void UpDwnBtn_TransactYearMonth_Change(int i_inValue);
    void UpDwnBtn_TransactDay_Change(int i_inValue);
    void CmdBtn_Remark_Click();
    void ShowYearMonth(int i_inMonthIndex);
    void ShowDay(int i_inDay);
    void QueryUnload();
    // A locked box's key: Delete dropped, Up and Down step its spin control.
    bool SpinBoxKey(QLineEdit* i_obBox, int i_inKey);
    void PaintSpinBox(QLineEdit* i_obBox, bool i_blFocused);

    Cls_YearDate& YearDate() const;

    mutable std::shared_ptr<Cls_YearDate> m_entryDate;
    QHash<QLineEdit*, UpDownButton*> m_spinBoxes;
    QList<QPair<QWidget*, ImeMode>> m_imeBoxes;
};
