#pragma once
// The frame of the master-data dialogs and windows on the protocol of DialogForm: the
// input-method modes set at every opening and returned to no control at every closing,
// Enter clicking only a focused button (no button is the default, so Enter in a box
// writes nothing), Esc closing as the close box does, and Form_Activate when the window
// shows. All member functions are to be called from the main thread only.

#include "dialogs/DialogForm.h"
#include "platform/forms/ImeMode.h"

#include <QList>
#include <QPair>

class MasterDialogForm : public DialogForm {
    Q_OBJECT
public:
    explicit MasterDialogForm(QWidget* i_obOwner = nullptr);
    ~MasterDialogForm() override;

    /// Runs a record dialog on the Guid text: loads it and shows it modally over this window
    /// when it is ready, else tells "初期化失敗-". The Guid it wrote, or the zero GUID.
    QString RunDialog(DialogForm* i_obForm, const QString& i_rstGuid);

protected:
    /// Where the focus goes when the window shows.
    virtual void Form_Activate() {}
    /// A box whose input-method mode the opening sets and the closing returns.
    void AddImeBox(QWidget* i_obBox, ImeMode i_enMode);
    /// Sets the modes of the boxes given by AddImeBox.
    void SetImeModes();

    void done(int i_inResult) override;
    void showEvent(QShowEvent* i_obEvent) override;
    void keyPressEvent(QKeyEvent* i_obEvent) override;

private:
    QList<QPair<QWidget*, ImeMode>> m_imeBoxes;
};
