#include "dialogs/Mdl_StoredText.h"

#include "dialogs/Mdl_FailureMessage.h"
#include "platform/forms/MsgBox.h"
#include "platform/TextCodec.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <optional>

namespace Mdl_StoredText {

namespace {

// The backup file's own rule (Mdl_AccountDataFile writes with it).
constexpr TextCodec::Fidelity FileFidelity = TextCodec::Fidelity::SameJisCharacter;

// The text the dialog stores of the box: a note's line ends become CR LF, which changes no
// character the file refuses, so the places found here are the box's own.
QString BoxText(const QWidget* i_obBox) {
    if (const auto* line = qobject_cast<const QLineEdit*>(i_obBox)) return line->text();
    if (const auto* note = qobject_cast<const QPlainTextEdit*>(i_obBox)) return note->toPlainText();
    return QString();
}

// The focus on the box with the refused character selected, so that typing replaces it.
void ShowCharacter(QWidget* i_obBox, qsizetype i_loPosition, qsizetype i_loLength) {
    if (!i_obBox->isEnabled() || !i_obBox->isVisible()) return;
    i_obBox->setFocus(Qt::OtherFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(i_obBox)) {
        line->setSelection(int(i_loPosition), int(i_loLength));
    } else if (auto* note = qobject_cast<QPlainTextEdit*>(i_obBox)) {
        QTextCursor cursor(note->document());
        cursor.setPosition(int(i_loPosition));
        cursor.setPosition(int(i_loPosition + i_loLength), QTextCursor::KeepAnchor);
        note->setTextCursor(cursor);
    }
}

} // namespace

namespace {
// Why a text cannot be stored under the caption ("氏名"): "氏名に、バックアップファイルに
// 書けない文字「𠮷」（U+20BB7）が含まれています。…".
QString RefusalText(const QString& i_rstCaption, char32_t i_chCharacter) {
    return QStringLiteral("%1に、バックアップファイルに書けない文字%2が含まれています。"
                          "この文字を別の文字に書き換えてください。")
        .arg(i_rstCaption, TextCodec::characterText(i_chCharacter));
}
} // namespace

QString Caption(const QLabel* i_obLabel) {
    if (i_obLabel == nullptr) return QString();
    QString caption = i_obLabel->text().trimmed();
    while (caption.endsWith(u'：') || caption.endsWith(u':') || caption.endsWith(u' '))
        caption.chop(1);
    return caption;
}

bool CheckBoxes(QWidget* i_obOwner, const QList<Box>& i_rBoxes) {
    for (const Box& entry : i_rBoxes) {
        const QString text = BoxText(entry.box);
        const std::optional<TextCodec::Fault> fault =
            TextCodec::firstUnencodableCharacter(text, FileFidelity);
        if (!fault) continue;
        MsgBox::Warning(i_obOwner, Mdl_FailureMessage::kNotSaved + u'\n' +
                                       RefusalText(Caption(entry.label), fault->character));
        ShowCharacter(entry.box, fault->position, fault->character > 0xFFFF ? 2 : 1);
        return false;
    }
    return true;
}

} // namespace Mdl_StoredText
