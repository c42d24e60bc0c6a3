/*
 * Builds and runs a modal QMessageBox from a style word. Its low four bits pick the buttons, the
 * bits in 0x70 pick the icon, and DefaultButton2 makes the second button the default. The title is
 * resolved first. Then a responder installed by SetResponder, if non-empty, answers in place of
 * the box and sees that same title. Warning, Notice and Confirm are fixed style and title
 * combinations passed to Show.
 */
#include "platform/forms/MsgBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace {

// Function-local static built on first use and shared by every call to Show.
MsgBox::Responder& responder() {
    static MsgBox::Responder r;
    return r;
}

QMessageBox::Icon iconOf(int style) {
    // Only the icon bits count: OkCancel | Exclamation = 49 masks to 48 and gives the warning
    // icon.
    switch (style & 0x70) {
    case MsgBox::Critical:
        return QMessageBox::Critical;
    case MsgBox::Question:
        return QMessageBox::Question;
    case MsgBox::Exclamation:
        return QMessageBox::Warning;
    case MsgBox::Information:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

int MsgBox::Show(QWidget* i_obOwner, const QString& i_rstPrompt, int i_inStyle, const QString& i_rstTitle) {
    QString title = i_rstTitle;
    if (title.isEmpty()) title = (i_inStyle & 0x70) == Information ? InformationTitle() : ProgramTitle();
    if (responder()) return responder()(title, i_rstPrompt, i_inStyle);

    QMessageBox box(iconOf(i_inStyle), title, i_rstPrompt, QMessageBox::NoButton,
                    i_obOwner ? i_obOwner : QApplication::activeWindow());
    struct Button {
        const char16_t* text;
        QMessageBox::ButtonRole role;
        int result;
    };
    QList<Button> buttons;
    // Low-bit values without a case, such as 2 or anything above 4, get the OK-only set.
    switch (i_inStyle & 0x0f) {
    case OkCancel:
        buttons = {{u"OK", QMessageBox::AcceptRole, Ok}, {u"キャンセル", QMessageBox::RejectRole, Cancel}};
        break;
    case YesNoCancel:
        buttons = {{u"はい(&Y)", QMessageBox::YesRole, Yes},
                   {u"いいえ(&N)", QMessageBox::NoRole, No},
                   {u"キャンセル", QMessageBox::RejectRole, Cancel}};
        break;
    case YesNo:
        buttons = {{u"はい(&Y)", QMessageBox::YesRole, Yes}, {u"いいえ(&N)", QMessageBox::NoRole, No}};
        break;
    default:
        buttons = {{u"OK", QMessageBox::AcceptRole, Ok}};
        break;
    }
    QList<std::pair<QAbstractButton*, int>> made;
    for (const Button& b : buttons)
        made.append({box.addButton(QString::fromUtf16(b.text), b.role), b.result});
    // DefaultButton2 on a one-button box falls back to the first button.
    const int defaultIndex = (i_inStyle & DefaultButton2) && made.size() > 1 ? 1 : 0;
    box.setDefaultButton(qobject_cast<QPushButton*>(made[defaultIndex].first));
    // Esc maps to Cancel, or to the sole button; a YesNo box gets no escape button.
    for (const auto& m : made)
        if (m.second == Cancel || made.size() == 1) box.setEscapeButton(m.first);

    box.exec();
    for (const auto& m : made)
        if (box.clickedButton() == m.first) return m.second;
    // When none of the made buttons was clicked, the result is what Esc would choose: Ok for one
    // button, else Cancel, even for YesNo.
    return made.size() == 1 ? Ok : Cancel;
}

int MsgBox::Warning(QWidget* i_obOwner, const QString& i_rstPrompt) {
    return Show(i_obOwner, i_rstPrompt, OkOnly | Exclamation, QStringLiteral("警告"));
}

int MsgBox::Notice(QWidget* i_obOwner, const QString& i_rstPrompt) {
    return Show(i_obOwner, i_rstPrompt, OkOnly | Information);
}

bool MsgBox::Confirm(QWidget* i_obOwner, const QString& i_rstPrompt) {
    // Any responder answer other than Ok reads as false.
    return Show(i_obOwner, i_rstPrompt, OkCancel | Exclamation, QStringLiteral("確認")) == Ok;
}

void MsgBox::SetResponder(Responder i_obResponder) {
    responder() = std::move(i_obResponder);
}
