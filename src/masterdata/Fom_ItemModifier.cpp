#include "masterdata/Fom_ItemModifier.h"

#include "data/Mdl_Guid.h"
#include "data/MdlTbl_Item.h"
#include "data/MdlTbl_Unit.h"
#include "dialogs/Mdl_FailureMessage.h"
#include "masterdata/Mdl_MasterForm.h"
#include "platform/forms/MsgBox.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopeGuard>

namespace {

// The flags an item inside a group takes from the group.
constexpr std::array<ItemDialogForm::Flag, 5> kInherited{ItemDialogForm::Inside, ItemDialogForm::Ordinary,
                                                         ItemDialogForm::Pay, ItemDialogForm::Opponent,
                                                         ItemDialogForm::Monthly};

int SetFlag(ItemDialogForm::Flag i_enFlag, bool i_blValue) {
    switch (i_enFlag) {
    case ItemDialogForm::Inside:
        return MdlTbl_Item::SetInsideFlag(i_blValue);
    case ItemDialogForm::Ordinary:
        return MdlTbl_Item::SetOrdinaryFlag(i_blValue);
    case ItemDialogForm::Pay:
        return MdlTbl_Item::SetPayFlag(i_blValue);
    case ItemDialogForm::Opponent:
        return MdlTbl_Item::SetOpponentFlag(i_blValue);
    case ItemDialogForm::Monthly:
        return MdlTbl_Item::SetMonthlyFlag(i_blValue);
    case ItemDialogForm::Recordable:
        return MdlTbl_Item::SetRecordableFlag(i_blValue);
    default:
        return 2;
    }
}

} // namespace

Fom_ItemModifier::Fom_ItemModifier(QWidget* i_obOwner) : ItemDialogForm(i_obOwner, false) {
    setObjectName(QStringLiteral("Fom_ItemModifier"));
    setWindowTitle(QStringLiteral("科目の詳細情報"));
}

Fom_ItemModifier::~Fom_ItemModifier() = default;

bool Fom_ItemModifier::LoadRecord() {
    if (!MdlTbl_Item::IsOpen()) return false;
    const QString criterion = QStringLiteral("Guid = ") + TargetGuid();
    if (MdlTbl_Item::Search(criterion) != 0) {
        MdlTbl_Item::MoveFirst();
        return false;
    }
    QString parent;
    if (MdlTbl_Item::InqParentGuid(parent) != 0) return false;
    if (!Mdl_Guid::IsZeroGuid(Value(parent))) {
        QString parentName;
        if (MdlTbl_Item::Search(QStringLiteral("Guid = ") + parent) != 0 ||
            MdlTbl_Item::InqName(parentName) != 0)
            return false;
        m_lblParent->setText(QStringLiteral("親科目：") + parentName);
        if (MdlTbl_Item::Search(criterion) != 0) return false;
    }
    QString name, note;
    Value code{QString()}; // a text reads no code as ""
    int32_t level = 0;
    std::array<bool, FlagCount> flags{};
    if (MdlTbl_Item::InqName(name) != 0 || MdlTbl_Item::InqCode(code) != 0 ||
        MdlTbl_Item::InqInsideFlag(flags[Inside]) != 0 ||
        MdlTbl_Item::InqOrdinaryFlag(flags[Ordinary]) != 0 ||
        MdlTbl_Item::InqRecordableFlag(flags[Recordable]) != 0 || MdlTbl_Item::InqPayFlag(flags[Pay]) != 0 ||
        MdlTbl_Item::InqOpponentFlag(flags[Opponent]) != 0 ||
        MdlTbl_Item::InqMonthlyFlag(flags[Monthly]) != 0 || MdlTbl_Item::InqNote(note) != 0 ||
        MdlTbl_Item::InqLevel(level) != 0)
        return false;
    m_loaded = flags;
    m_txtName->setText(name);
    m_txtCode->setText(CodeText(code));
    for (int f = 0; f < FlagCount; ++f)
        ShowFlag(Flag(f), flags[f]);
    if (level >= 2) LockFlags();
    m_frames[Recordable]->setEnabled(false);
    for (QRadioButton* option : m_options[Recordable])
        option->setEnabled(false);
    Mdl_MasterForm::ShowNote(m_txtNote, note);
    return true;
}

void Fom_ItemModifier::CmdBtn_Ok_Click() {
    if (!InputAcceptable()) return;
    if (!MdlTbl_Item::IsOpen()) return;

    bool flagsChanged = false;
    for (Flag flag : kInherited)
        flagsChanged |= FlagValue(flag) != m_loaded[flag];
    // A group's items carry its flags: changed flags go to every item of the group.
    const bool push = !FlagValue(Recordable) && flagsChanged;
    // A text the backup cannot hold is said before the question about the group's items.
    if (!StoredTextsWritable()) return;
    if (push && !ConfirmPush()) return;
    // The items and the group change together or not at all; a refusal leaves the dialog
    // open with the user's choices (said once), a refused value closes it without writing.
    if (Attempt(Mdl_FailureMessage::kNotSaved, [&] { Write(push); })) Unload();
}

bool Fom_ItemModifier::ConfirmPush() {
    const int32_t children = MdlTbl_Item::SetFilter(QStringLiteral("ParentGuid = ") + TargetGuid());
    MdlTbl_Item::SetFilter(QString());
    MdlTbl_Item::Search(QStringLiteral("Guid = ") + TargetGuid());
    return children <= 0 ||
           MsgBox::Show(this, QStringLiteral("子科目の設定も同様に変更されます。変更しますか？"),
                        MsgBox::OkCancel | MsgBox::Exclamation | MsgBox::DefaultButton2,
                        QStringLiteral("確認")) == MsgBox::Ok;
}

void Fom_ItemModifier::Write(bool i_blPush) {
    const QString criterion = QStringLiteral("Guid = ") + TargetGuid();
    MdlTbl_Unit unit;
    if (i_blPush) {
        // The filter narrows the shared module to the group's items; whatever happens it is
        // cleared and the cursor goes back on the group. After a refused write the edit is
        // dropped first, as a move would try to store it again.
        const auto restore = qScopeGuard([&criterion] {
            try {
                MdlTbl_Item::CancelUpdate();
                MdlTbl_Item::SetFilter(QString());
                MdlTbl_Item::Search(criterion);
            } catch (...) {
                // The unit reads the module again as it ends.
            }
        });
        const int32_t children = MdlTbl_Item::SetFilter(QStringLiteral("ParentGuid = ") + TargetGuid());
        MdlTbl_Item::MoveFirst();
        for (int32_t i = 0; i < children; ++i) {
            int refused = 0;
            for (Flag flag : kInherited)
                refused |= SetFlag(flag, FlagValue(flag));
            if (refused != 0)
                MdlTbl_Item::CancelUpdate();
            else
                MdlTbl_Item::Update();
            MdlTbl_Item::MoveNext();
        }
    }

    int refused = 0;
    refused |= MdlTbl_Item::SetName(m_txtName->text());
    refused |= MdlTbl_Item::SetCode(CodeValue());
    refused |= SetFlag(Inside, FlagValue(Inside));
    refused |= SetFlag(Ordinary, FlagValue(Ordinary));
    refused |= SetFlag(Pay, FlagValue(Pay));
    refused |= SetFlag(Recordable, FlagValue(Recordable));
    refused |= SetFlag(Opponent, FlagValue(Opponent));
    refused |= SetFlag(Monthly, FlagValue(Monthly));
    refused |= MdlTbl_Item::SetNote(Mdl_MasterForm::NoteText(m_txtNote));
    if (refused != 0) {
        // Nothing is written, the items' flags neither: the unit ends without Commit.
        MdlTbl_Item::CancelUpdate();
        return;
    }
    MdlTbl_Item::Update();
    unit.Commit();
    SetExecutedGuid(TargetGuid());
}
