#pragma once
// The frame of the master-data dialogs and windows on the protocol of DialogForm: the
// input-method modes set at every opening and returned to no control at every closing,
// Enter clicking only a focused button (no button is the default, so Enter in a box
// writes nothing), Esc closing as the close box does, and Form_Activate when the window
// shows. All member functions are to be called from the main thread only.

#include "dialogs/DialogForm.h"
#include "dialogs/Mdl_StoredText.h"
#include "platform/forms/ImeMode.h"

#include <QList>
#include <QPair>

#include <functional>

class MasterDialogForm : public DialogForm {
    Q_OBJECT
public:
    explicit MasterDialogForm(QWidget* i_obOwner = nullptr);
    ~MasterDialogForm() override;

    /// Runs a record dialog on the Guid text: loads it and shows it modally over this window
    /// when it is ready, else tells "初期化失敗-" (unless the dialog already said why it
    /// could not open). The Guid it wrote, or the zero GUID.
    QString RunDialog(DialogForm* i_obForm, const QString& i_rstGuid);
    /// True when the last opening failed and the window itself told the user why.
    bool ToldWhy() const { return m_toldWhy; }

protected:
    /// Where the focus goes when the window shows.
    virtual void Form_Activate() {}
    /// A box whose input-method mode the opening sets and the closing returns.
    void AddImeBox(QWidget* i_obBox, ImeMode i_enMode);
    /// Sets the modes of the boxes given by AddImeBox.
    void SetImeModes();
    /// A box whose text the window stores, named in a refusal by its label's caption.
    void AddStoredTextBox(QWidget* i_obBox, const QLabel* i_obLabel);
    /// True when every box given by AddStoredTextBox holds only characters the backup file can
    /// hold; else says which character of which box it cannot hold (the one "警告"), puts the
    /// focus on that character and gives false, the text as the user typed it.
    bool StoredTextsWritable();
    /// Runs what a user's action writes (in a unit of work of its own), after StoredTextsWritable:
    /// a text the backup could not hold writes nothing and gives false. When anything in it
    /// throws (the file in use, read-only or full, a row changed by another program, an
    /// amount past the range), shows the one "警告" with i_rstLead and the reason and gives
    /// false; the unit has put the file and memory back, and the window stays as it is.
    bool Attempt(const QString& i_rstLead, const std::function<void()>& i_obWrite);
    /// Shows the one "警告" for a read that failed while the window opened, so that the
    /// opener does not add a message of its own.
    void TellOpeningFailed(const std::exception& i_rException);
    /// The same for a reason the window found itself (one of Mdl_FailureText's reasons).
    void TellOpeningFailed(const QString& i_rstReason);
    void SetToldWhy(bool i_blToldWhy) { m_toldWhy = i_blToldWhy; }

    void done(int i_inResult) override;
    void showEvent(QShowEvent* i_obEvent) override;
    void keyPressEvent(QKeyEvent* i_obEvent) override;

private:
    QList<QPair<QWidget*, ImeMode>> m_imeBoxes;
    QList<Mdl_StoredText::Box> m_storedTextBoxes;
    bool m_toldWhy = false;
};
