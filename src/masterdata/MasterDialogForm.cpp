/*
 * Implements the master-data dialog frame. The Add functions record boxes that SetImeModes and
 * StoredTextsWritable later walk, and done returns every recorded box to no input-method control
 * before closing. RunDialog drives a child dialog through DialogForm::Run and turns a thrown read
 * failure or a failed opening into one message and the zero GUID. The child's m_toldWhy flag is
 * cleared before each run and set by TellOpeningFailed, which stops the opener from adding a
 * second message. Attempt wraps a write so that any exception becomes one warning and a false
 * result.
 */
#include "masterdata/MasterDialogForm.h"

#include "data/Mdl_FailureText.h"
#include "data/Mdl_Guid.h"
#include "dialogs/Mdl_FailureMessage.h"
#include "masterdata/Mdl_MasterForm.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MsgBox.h"

#include <QKeyEvent>
#include <QPushButton>

MasterDialogForm::MasterDialogForm(QWidget* i_obOwner) : DialogForm(i_obOwner) {
    setFont(Forms::MakeFont(Mdl_MasterForm::GothicFace(), 11.25, false));
}

MasterDialogForm::~MasterDialogForm() = default;

void MasterDialogForm::AddImeBox(QWidget* i_obBox, ImeMode i_enMode) {
    m_imeBoxes.append({i_obBox, i_enMode});
}

void MasterDialogForm::AddStoredTextBox(QWidget* i_obBox, const QLabel* i_obLabel) {
    m_storedTextBoxes.append({i_obBox, i_obLabel});
}

bool MasterDialogForm::StoredTextsWritable() {
    return Mdl_StoredText::CheckBoxes(this, m_storedTextBoxes);
}

void MasterDialogForm::SetImeModes() {
    for (const auto& [box, mode] : m_imeBoxes)
        SetImeMode(box, mode);
}

// Boxes are returned to no control only while the window is visible; a window closed without ever
// showing is left untouched.
void MasterDialogForm::done(int i_inResult) {
    if (isVisible())
        for (const auto& entry : m_imeBoxes)
            SetImeMode(entry.first, ImeMode::NoControl);
    DialogForm::done(i_inResult);
}

void MasterDialogForm::showEvent(QShowEvent* i_obEvent) {
    DialogForm::showEvent(i_obEvent);
    Form_Activate();
}

void MasterDialogForm::keyPressEvent(QKeyEvent* i_obEvent) {
    // Enter and keypad Enter click the focused button only if it is enabled. They are accepted
    // either way, so they never reach DialogForm::keyPressEvent, and Enter in a text box writes
    // nothing.
    if (i_obEvent->key() == Qt::Key_Return || i_obEvent->key() == Qt::Key_Enter) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget());
            button != nullptr && button->isEnabled())
            button->click();
        i_obEvent->accept();
        return;
    }
    DialogForm::keyPressEvent(i_obEvent);
}

QString MasterDialogForm::RunDialog(DialogForm* i_obForm, const QString& i_rstGuid) {
    // A null form, or a text that is not a GUID, runs nothing and gives the zero GUID without any
    // message.
    if (i_obForm == nullptr || !Mdl_Guid::IsGuid(i_rstGuid)) return Mdl_Guid::ZeroGuid();
    i_obForm->SetTargetGuid(i_rstGuid);
    auto* master = qobject_cast<MasterDialogForm*>(i_obForm);
    // The flag is cleared before the run, so a flag left by an earlier failed opening cannot
    // silence this opening's message.
    if (master != nullptr) master->SetToldWhy(false);
    bool shown = false;
    try {
        shown = DialogForm::Run(*i_obForm, this);
    } catch (const std::exception& e) {
        // An opening the data layer refused: said once, and the tree stays as it was.
        Mdl_FailureMessage::ShowRefusal(this, Mdl_FailureMessage::kNotRead, e);
        return Mdl_Guid::ZeroGuid();
    }
    if (!shown) {
        // A form that is not a MasterDialogForm has no way to say why, so it always gets the
        // generic message.
        if (master == nullptr || !master->ToldWhy())
            MsgBox::Show(this, QStringLiteral("初期化失敗-"), MsgBox::OkOnly);
        return Mdl_Guid::ZeroGuid();
    }
    return i_obForm->ExecutedGuid();
}

bool MasterDialogForm::Attempt(const QString& i_rstLead, const std::function<void()>& i_obWrite) {
    // A row the backup would refuse is never stored: every later backup would fail on it.
    if (!StoredTextsWritable()) return false;
    try {
        i_obWrite();
        return true;
    } catch (const std::exception& e) {
        Mdl_FailureMessage::ShowRefusal(this, i_rstLead, e);
    } catch (...) {
        MsgBox::Warning(this, i_rstLead + u'\n' + Mdl_FailureText::UnknownFailureReason());
    }
    return false;
}

void MasterDialogForm::TellOpeningFailed(const std::exception& i_rException) {
    // The window itself is not shown: the message stands over its opener.
    QWidget* owner = parentWidget() != nullptr ? parentWidget() : this;
    Mdl_FailureMessage::ShowRefusal(owner, Mdl_FailureMessage::kNotRead, i_rException);
    // RunDialog reads this after Run returns false.
    m_toldWhy = true;
}

void MasterDialogForm::TellOpeningFailed(const QString& i_rstReason) {
    QWidget* owner = parentWidget() != nullptr ? parentWidget() : this;
    Mdl_FailureMessage::ShowReason(owner, Mdl_FailureMessage::kNotRead, i_rstReason);
    m_toldWhy = true;
}
