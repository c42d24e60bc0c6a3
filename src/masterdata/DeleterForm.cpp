/*
 * Lays out the shared deletion dialog and runs it. Load resets the count, lets the variant find
 * the record and count what depends on it, and enables 削除 only when that count is 0. A click on 削除
 * checks the count again and runs the variant's DeleteRecord inside Attempt with the not-deleted
 * message. On activation the focus goes to キャンセル.
 */
#include "masterdata/DeleterForm.h"

#include "data/Mdl_Guid.h"
#include "dialogs/Mdl_FailureMessage.h"
#include "masterdata/Mdl_MasterForm.h"
#include "platform/forms/Forms.h"

#include <QLabel>
#include <QPushButton>

using Mdl_MasterForm::NewButton;
using Mdl_MasterForm::NewLabel;

DeleterForm::DeleterForm(QWidget* i_obOwner, int32_t i_loHeight) : MasterDialogForm(i_obOwner) {
    SetFixedClientSizeTwips(4905, i_loHeight);

    m_lblName = NewLabel(this, "Lbl_Name", QString(), true);
    m_lblLineItemNum = NewLabel(this, "Lbl_LineItemNum", QString(), true);
    m_lblComment1 =
        NewLabel(this, "Lbl_Comment1", QStringLiteral("※関連するデータが１つでも存在する場合は"), true);
    m_lblComment2 = NewLabel(this, "Lbl_Comment2", QStringLiteral("削除できません。"), true);
    m_cmdOk = NewButton(this, "CmdBtn_Ok", QStringLiteral("削除"));
    m_cmdCancel = NewButton(this, "CmdBtn_Cancel", QStringLiteral("キャンセル"));

    Forms::PlaceTwips(m_lblName, 240, 120, 4545, 360);
    Forms::PlaceTwips(m_lblLineItemNum, 240, 480, 4545, 360);
    Forms::PlaceTwips(m_lblComment1, 240, 900, 4545, 300);
    Forms::PlaceTwips(m_lblComment2, 480, 1200, 4305, 300);
    // Both buttons are placed relative to the height, 630 twips above the bottom.
    Forms::PlaceTwips(m_cmdOk, 720, i_loHeight - 630, 1560, 450);
    Forms::PlaceTwips(m_cmdCancel, 2640, i_loHeight - 630, 1560, 450);
    // Plain text, so a name that contains markup characters shows exactly as stored.
    m_lblName->setTextFormat(Qt::PlainText);

    Mdl_MasterForm::SetTabOrder({m_cmdOk, m_cmdCancel});
    connect(m_cmdOk, &QPushButton::clicked, this, [this] {
        // Only a record that nothing refers to and nothing hangs under is ever deleted.
        if (m_relatedCount == 0) Attempt(Mdl_FailureMessage::kNotDeleted, [this] { DeleteRecord(); });
    });
    connect(m_cmdCancel, &QPushButton::clicked, this, &DialogForm::Unload);
}

DeleterForm::~DeleterForm() = default;

QString DeleterForm::Target() const {
    const QString target = TargetGuid();
    return target.isEmpty() ? Mdl_Guid::ZeroGuid() : target;
}

bool DeleterForm::Load() {
    SetState(3);
    // The count and the button are reset first, so a load that fails early leaves 削除 disabled.
    m_relatedCount = 0;
    m_cmdOk->setEnabled(false);

    QString name;
    if (!FindRecord(name)) return false;
    m_lblName->setText(NamePrefix() + name);

    if (!ReadRelatedCount()) return false;
    // A number written with a blank in the place of its sign.
    m_lblLineItemNum->setText(QStringLiteral("関連するデータ数： ") +
                              (m_relatedCount >= 0 ? QStringLiteral(" ") : QString()) +
                              QString::number(m_relatedCount));
    m_cmdOk->setEnabled(m_relatedCount == 0);
    return true;
}

bool DeleterForm::ReadRelatedCount() {
    try {
        // With no target given, CountRelated receives the zero GUID rather than an empty string.
        m_relatedCount = CountRelated(Target());
    } catch (const std::exception& e) {
        // The count is the one read of the file at opening: a refused one is said once.
        m_relatedCount = 0;
        TellOpeningFailed(e);
        return false;
    }
    // A count of -1 fails the load with no message, while a thrown error is reported once above.
    return m_relatedCount >= 0;
}

void DeleterForm::Form_Activate() {
    // The focus starts on キャンセル, not on 削除.
    m_cmdCancel->setFocus(Qt::ActiveWindowFocusReason);
}
