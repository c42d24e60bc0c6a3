/*
 * Builds the controls of the master-data windows in one Gothic face at 11.25 points. It also holds
 * helpers they share: the enabled look of a text box, a tab chain, and the conversion of notes
 * between the box's LF line ends and the stored CR LF.
 */
#include "masterdata/Mdl_MasterForm.h"

#include "platform/forms/Forms.h"
#include "platform/forms/JapaneseFonts.h"
#include "platform/forms/TextDragEnd.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

namespace Mdl_MasterForm {

QString GothicFace() {
    return JapaneseFonts::PGothic;
}

QLabel* NewLabel(QWidget* i_obParent, const char* i_stName, const QString& i_rstText, bool i_blBold) {
    auto* label = new QLabel(i_rstText, i_obParent);
    label->setObjectName(QString::fromLatin1(i_stName));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setFont(Forms::MakeFont(GothicFace(), 11.25, i_blBold));
    return label;
}

QPushButton* NewButton(QWidget* i_obParent, const char* i_stName, const QString& i_rstText) {
    auto* button = new QPushButton(i_rstText, i_obParent);
    button->setObjectName(QString::fromLatin1(i_stName));
    button->setFont(Forms::MakeFont(GothicFace(), 11.25, true));
    // Both flags are cleared so that no button becomes the default, leaving Enter to
    // MasterDialogForm::keyPressEvent, which clicks only a focused button.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QLineEdit* NewLineBox(QWidget* i_obParent, const char* i_stName, bool i_blRightAligned) {
    auto* box = new QLineEdit(i_obParent);
    box->setObjectName(QString::fromLatin1(i_stName));
    box->setFont(Forms::MakeFont(GothicFace(), 11.25, false));
    box->setAlignment((i_blRightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return box;
}

QPlainTextEdit* NewNoteBox(QWidget* i_obParent, const char* i_stName) {
    auto* box = new QPlainTextEdit(i_obParent);
    box->setObjectName(QString::fromLatin1(i_stName));
    box->setFont(Forms::MakeFont(GothicFace(), 11.25, false));
    // Tab moves the focus instead of inserting a tab character, so the tab chain passes through
    // the note box.
    box->setTabChangesFocus(true);
    TextDragEnd::Install(box);
    return box;
}

void SetBoxEnabled(QWidget* i_obBox, bool i_blEnabled) {
    // The colour is taken from the application palette rather than the box's own, so enabling a
    // box that was disabled restores the base colour, not the button colour it was given.
    const QPalette system = QApplication::palette();
    const QColor background = system.color(i_blEnabled ? QPalette::Base : QPalette::Button);
    QPalette palette = i_obBox->palette();
    // Setting all three groups makes the background the same whether the window is active or
    // inactive and whether the box is disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, background);
    i_obBox->setPalette(palette);
    i_obBox->setEnabled(i_blEnabled);
}

void SetTabOrder(std::initializer_list<QWidget*> i_obWidgets) {
    QWidget* previous = nullptr;
    for (QWidget* widget : i_obWidgets) {
        // The first widget only becomes the previous one; each later widget follows the one before
        // it, so {a, b, c} chains a to b and b to c.
        if (previous != nullptr) QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

QString NoteText(const QPlainTextEdit* i_obBox) {
    QString text = i_obBox->toPlainText();
    // For example, "a\nb" becomes "a\r\nb"; ShowNote performs the reverse replacement.
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

void ShowNote(QPlainTextEdit* i_obBox, const QString& i_rstNote) {
    QString text = i_rstNote;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    i_obBox->setPlainText(text);
}

} // namespace Mdl_MasterForm
