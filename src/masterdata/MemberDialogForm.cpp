/*
 * Builds and runs the shared form behind the member and group dialogs, for both the adder and the
 * detail variants. The constructor creates the controls, places them in twips, records
 * input-method modes, registers the date boxes, installs the event filter and digit gates, and
 * connects every edit to UpdateOkButton. Load sets the tab order and state, forgets any captured
 * reading, then calls the derived LoadRecord, and afterwards resets the date captions and disables
 * OK. While the user edits, eventFilter stops keys at each column's size and tidies date and
 * number boxes when focus leaves them. The derived classes call the parent-list, date-conversion
 * and PersonTable helpers from LoadRecord and CmdBtn_Ok_Click.
 */
#include "masterdata/MemberDialogForm.h"

#include "data/Mdl_Guid.h"
#include "data/MdlTbl_NaturalPerson.h"
#include "data/MdlTbl_Person.h"
#include "dialogs/Mdl_BuildView.h"
#include "masterdata/Mdl_DigitsBoxText.h"
#include "masterdata/Mdl_MasterForm.h"
#include "masterdata/Mdl_Pronunciation.h"
#include "platform/DateTime.h"
#include "platform/forms/Forms.h"
#include "platform/forms/InputGate.h"
#include "platform/forms/JapaneseFonts.h"
#include "platform/forms/KeyAscii.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

using Mdl_MasterForm::GothicFace;
using Mdl_MasterForm::NewButton;
using Mdl_MasterForm::NewLabel;
using Mdl_MasterForm::NewLineBox;
using Mdl_MasterForm::NewNoteBox;
using Mdl_MasterForm::NoteText;
using Mdl_MasterForm::ShowNote;

namespace {

// A date box's text is a date when, trimmed, it reads as one.
bool IsDateText(const QString& i_rstText) {
    return DateTime::parse(i_rstText.trimmed()).has_value();
}

// Only a box with no characters at all counts as empty here. A box holding only blanks goes on to
// IsDateText, whereas DateBox_Change trims first and treats it as empty.
bool EmptyOrDate(const QLineEdit* i_obBox) {
    return i_obBox->text().isEmpty() || IsDateText(i_obBox->text());
}

// A negative size means no limit, which is what DefinedSize gives for boxes without a column.
// Otherwise a size of 10 passes a 10-character text and fails an 11-character one, counting
// QString units.
bool Fits(const QString& i_rstText, int32_t i_loSize) {
    return i_loSize < 0 || i_rstText.size() <= i_loSize;
}

} // namespace

// The mail, baptism and second ※必須 controls are created only for a member. For a group they stay
// nullptr, so later code tests m_natural or the pointer before touching them.
MemberDialogForm::MemberDialogForm(QWidget* i_obOwner, bool i_blNatural, bool i_blAdder)
    : MasterDialogForm(i_obOwner), m_natural(i_blNatural), m_adder(i_blAdder) {
    const QFont boxFont = Forms::MakeFont(GothicFace(), 11.25, false);
    const QFont noteFont = Forms::MakeFont(GothicFace(), 9, true);

    m_lblParent =
        NewLabel(this, "Lbl_Parent", m_natural ? QStringLiteral("所属：") : QStringLiteral("所属 ："), true);
    m_cmbParent = new QComboBox(this);
    m_cmbParent->setObjectName(QStringLiteral("CmbBox_Parent"));
    m_cmbParent->setFont(Forms::MakeFont(JapaneseFonts::Gothic, 11.25, false));
    m_lblName =
        NewLabel(this, "Lbl_Name", m_natural ? QStringLiteral("氏名：") : QStringLiteral("名称："), true);
    m_txtName = NewLineBox(this, "TxtBox_Name", false);
    m_lblComment1 = NewLabel(this, "Lbl_Comment1", QStringLiteral("※必須"), true);
    m_lblComment1->setFont(noteFont);
    m_lblPronunciation = NewLabel(this, "Lbl_Pronunciation", QStringLiteral("フリガナ："), true);
    m_txtPronunciation = NewLineBox(this, "TxtBox_Pronunciation", false);
    if (m_natural) {
        m_lblComment2 = NewLabel(this, "Lbl_Comment2", QStringLiteral("※必須"), true);
        m_lblComment2->setFont(noteFont);
    }
    m_lblPostcode = NewLabel(this, "Lbl_Postcode", QStringLiteral("郵便番号："), true);
    m_txtPostcode = NewLineBox(this, "TxtBox_Postcode", false);
    m_lblAddress = NewLabel(this, "Lbl_Address", QStringLiteral("住所："), true);
    m_txtAddress = NewLineBox(this, "TxtBox_Address", false);
    m_lblTel = NewLabel(this, "Lbl_Tel", QStringLiteral("電話番号："), true);
    m_txtTel = NewLineBox(this, "TxtBox_Tel", false);
    if (m_natural) {
        m_lblMail = NewLabel(this, "Lbl_Mail", QStringLiteral("Eメール："), true);
        m_txtMail = NewLineBox(this, "TxtBox_Mail", false);
    }
    m_lblBirthday = NewLabel(this, "Lbl_Birthday",
                             m_natural ? QStringLiteral("誕生日：") : QStringLiteral("設立日："), true);
    m_txtBirthday = NewLineBox(this, "TxtBox_Birthday", false);
    if (m_natural) {
        m_lblBaptismalDay = NewLabel(this, "Lbl_BaptismalDay", QStringLiteral("受洗日："), true);
        m_txtBaptismalDay = NewLineBox(this, "TxtBox_BaptismalDay", false);
        m_lblBaptismalPlace = NewLabel(this, "Lbl_BaptismalPlace", QStringLiteral("受洗場所："), true);
        m_txtBaptismalPlace = NewLineBox(this, "TxtBox_BaptismalPlace", false);
    }
    m_lblAscensionDay = NewLabel(this, "Lbl_AscensionDay",
                                 m_natural ? QStringLiteral("昇天日：") : QStringLiteral("解散日："), true);
    m_txtAscensionDay = NewLineBox(this, "TxtBox_AscensionDay", false);
    m_lblNote = NewLabel(this, "Lbl_Note", QStringLiteral("備考："), true);
    m_txtNote = NewNoteBox(this, "TxtBox_Note");
    m_cmdOk = NewButton(this, "CmdBtn_Ok", m_adder ? QStringLiteral("登録") : QStringLiteral("更新"));
    m_cmdCancel = NewButton(this, "CmdBtn_Cancel", QStringLiteral("キャンセル"));
    // Only these seven line boxes get boxFont. The mail and baptism boxes keep the font NewLineBox
    // gave them.
    for (QLineEdit* box : {m_txtName, m_txtPronunciation, m_txtPostcode, m_txtAddress, m_txtTel,
                           m_txtBirthday, m_txtAscensionDay})
        box->setFont(boxFont);

    // Rows of label and box, 480 twips apart; the note takes what is left above the buttons.
    const int32_t labelX = 120, labelW = 1455, boxX = 1620;
    const int32_t boxW = m_natural ? 5175 : 4845;
    int32_t y = 120;
    // Each row puts the label 30 twips below its box's top, then moves y down 480. The parent row
    // sits at y 120, the name row at 600 and the reading row at 1080.
    auto row = [&](QLabel* label, QWidget* box, int32_t width) {
        Forms::PlaceTwips(label, labelX, y + 30, labelW, 330);
        Forms::PlaceTwips(box, boxX, y, width, 360);
        y += 480;
    };
    row(m_lblParent, m_cmbParent, boxW);
    row(m_lblName, m_txtName, boxW - 900);
    // row() has already advanced y, so y - 480 is the name row's top. The name box ends at boxX +
    // boxW - 900 and this label starts at boxX + boxW - 840. That leaves a 60-twip gap and ends
    // the label flush with the full box column.
    Forms::PlaceTwips(m_lblComment1, boxX + boxW - 840, y - 480 + 60, 840, 300);
    row(m_lblPronunciation, m_txtPronunciation, boxW - 900);
    // Same placement on the reading row; the label exists only for a member, who must give a
    // reading.
    if (m_lblComment2) Forms::PlaceTwips(m_lblComment2, boxX + boxW - 840, y - 480 + 60, 840, 300);
    row(m_lblPostcode, m_txtPostcode, 1500);
    row(m_lblAddress, m_txtAddress, boxW);
    row(m_lblTel, m_txtTel, 2400);
    if (m_natural) row(m_lblMail, m_txtMail, boxW);
    row(m_lblBirthday, m_txtBirthday, 1800);
    if (m_natural) {
        row(m_lblBaptismalDay, m_txtBaptismalDay, 1800);
        row(m_lblBaptismalPlace, m_txtBaptismalPlace, boxW);
    }
    row(m_lblAscensionDay, m_txtAscensionDay, 1800);
    // The note box fills the space from y to 120 above the buttons. For a group adder, eight rows
    // leave y at 3960 and buttonsY at 6240 - 660 = 5580, so the note is 5580 - 120 - 3960 = 1500
    // twips high. A member's eleven rows give 6975 - 120 - 5400 = 1455.
    const int32_t height = m_natural ? 7635 : (m_adder ? 6240 : 6225);
    const int32_t buttonsY = height - 120 - 480 - 60;
    Forms::PlaceTwips(m_lblNote, labelX, y + 30, labelW, 330);
    Forms::PlaceTwips(m_txtNote, boxX, y, boxW, buttonsY - 120 - y);
    // Cancel ends at the box column's right edge. OK sits 120 twips to its left, from boxX + boxW
    // - 3120 to boxX + boxW - 1620.
    Forms::PlaceTwips(m_cmdOk, boxX + boxW - 3000 - 120, buttonsY, 1500, 480);
    Forms::PlaceTwips(m_cmdCancel, boxX + boxW - 1500, buttonsY, 1500, 480);
    SetFixedClientSizeTwips(m_natural ? 6915 : (m_adder ? 6585 : 6555), height);

    // The buffer is hidden and takes no focus, so it cannot be typed into or tabbed to. The loop
    // below skips it, so it gets neither the filter nor UpdateOkButton.
    if (m_adder) {
        m_txtPronunciationBuffer = new QLineEdit(this);
        m_txtPronunciationBuffer->setObjectName(QStringLiteral("TxtBox_PronunciationBuffer"));
        m_txtPronunciationBuffer->setVisible(false);
        m_txtPronunciationBuffer->setFocusPolicy(Qt::NoFocus);
        Mdl_Pronunciation::InstallCapture(m_txtName, m_txtPronunciationBuffer);
        connect(m_txtPronunciationBuffer, &QLineEdit::textChanged, this, [this](const QString& i_rstText) {
            Mdl_Pronunciation::AppendReading(m_txtPronunciation, i_rstText);
        });
    }

    // The modes are only recorded here; Load calls SetImeModes after it sets the tab order.
    AddImeBox(m_txtName, ImeMode::Hiragana);
    AddImeBox(m_txtPronunciation, ImeMode::Katakana);
    AddImeBox(m_txtPostcode, ImeMode::Disable);
    AddImeBox(m_txtAddress, ImeMode::Hiragana);
    AddImeBox(m_txtTel, ImeMode::Disable);
    if (m_natural) AddImeBox(m_txtMail, ImeMode::NoControl);
    AddImeBox(m_txtBirthday, ImeMode::Disable);
    if (m_natural) {
        AddImeBox(m_txtBaptismalDay, ImeMode::Disable);
        AddImeBox(m_txtBaptismalPlace, ImeMode::Hiragana);
    }
    AddImeBox(m_txtAscensionDay, ImeMode::Disable);
    AddImeBox(m_txtNote, ImeMode::Hiragana);

    // caption is the label's text as built, and mark is what the label shows while the box holds
    // no date. The list must be filled before the loop below, which matches boxes against it.
    m_dateBoxes.append({m_txtBirthday, m_lblBirthday, m_lblBirthday->text(),
                        m_natural ? QStringLiteral("誕生日ｘ") : QStringLiteral("設立日ｘ")});
    if (m_natural)
        m_dateBoxes.append(
            {m_txtBaptismalDay, m_lblBaptismalDay, m_lblBaptismalDay->text(), QStringLiteral("受洗日ｘ")});
    m_dateBoxes.append({m_txtAscensionDay, m_lblAscensionDay, m_lblAscensionDay->text(),
                        m_natural ? QStringLiteral("昇天日ｘ") : QStringLiteral("解散日ｘ")});

    // Each line box except the buffer is filtered. A date box is connected to DateBox_Change,
    // which ends in UpdateOkButton; every other line box goes straight to UpdateOkButton.
    for (QLineEdit* box : findChildren<QLineEdit*>()) {
        if (box == m_txtPronunciationBuffer) continue;
        box->installEventFilter(this);
        bool isDate = false;
        for (const DateBox& date : std::as_const(m_dateBoxes)) {
            if (date.box != box) continue;
            isDate = true;
            // The lambda holds its own copy of the entry, so it does not depend on where the list
            // stores its elements.
            connect(box, &QLineEdit::textChanged, this, [this, date] { DateBox_Change(date); });
        }
        if (!isDate) connect(box, &QLineEdit::textChanged, this, &MemberDialogForm::UpdateOkButton);
    }
    // The note is a QPlainTextEdit, so the loop above missed it; the filter is what limits its
    // typed length.
    m_txtNote->installEventFilter(this);
    // The gate's route is ignored, so a key, a paste, a drop and an input-method commit all meet
    // the same DigitsRuling.
    for (QLineEdit* box : {m_txtPostcode, m_txtTel})
        InputGate::Install(box, [this](const QLineEdit& i_rBox, const QString& i_rstGiven, InputGate::Route) {
            return DigitsRuling(i_rBox, i_rstGiven);
        });
    connect(m_txtNote, &QPlainTextEdit::textChanged, this, &MemberDialogForm::UpdateOkButton);
    // activated fires on the user's choice only, not on setCurrentIndex, so filling the list does
    // not enable OK.
    connect(m_cmbParent, qOverload<int>(&QComboBox::activated), this, &MemberDialogForm::UpdateOkButton);
    connect(m_cmdOk, &QPushButton::clicked, this, [this] { CmdBtn_Ok_Click(); });
    connect(m_cmdCancel, &QPushButton::clicked, this, &DialogForm::Unload);

    // Every text column goes into the backup file; 登録 and 更新 test them in this order.
    AddStoredTextBox(m_txtName, m_lblName);
    AddStoredTextBox(m_txtPronunciation, m_lblPronunciation);
    AddStoredTextBox(m_txtPostcode, m_lblPostcode);
    AddStoredTextBox(m_txtAddress, m_lblAddress);
    AddStoredTextBox(m_txtTel, m_lblTel);
    // Only a member has these boxes; the date boxes are not listed as text columns.
    if (m_natural) {
        AddStoredTextBox(m_txtMail, m_lblMail);
        AddStoredTextBox(m_txtBaptismalPlace, m_lblBaptismalPlace);
    }
    AddStoredTextBox(m_txtNote, m_lblNote);
}

MemberDialogForm::~MemberDialogForm() = default;

bool MemberDialogForm::Load() {
    QList<QWidget*> order{m_lblParent,   m_cmbParent,        m_lblName,         m_txtName,
                          m_lblComment1, m_lblPronunciation, m_txtPronunciation};
    // Controls that exist only for a member are added only when present, so setTabOrder never
    // receives a nullptr.
    if (m_lblComment2) order << m_lblComment2;
    order << m_lblPostcode << m_txtPostcode << m_lblAddress << m_txtAddress << m_lblTel << m_txtTel;
    if (m_natural) order << m_lblMail << m_txtMail;
    order << m_lblBirthday << m_txtBirthday;
    if (m_natural)
        order << m_lblBaptismalDay << m_txtBaptismalDay << m_lblBaptismalPlace << m_txtBaptismalPlace;
    order << m_lblAscensionDay << m_txtAscensionDay << m_lblNote << m_txtNote << m_cmdOk << m_cmdCancel;
    // Chains each neighbouring pair, so Tab follows the list from the parent choice to Cancel.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    SetImeModes();
    // DateBox_LostFocus acts only in state 2, so it leaves date boxes alone while the state is 3.
    SetState(3);

    // Clearing the buffer lets the next capture of the same reading as last time change it again.
    // A buffer still holding that reading would not change, and nothing would be appended.
    if (m_txtPronunciationBuffer) {
        Mdl_Pronunciation::ForgetReading();
        m_txtPronunciationBuffer->clear();
    }
    // On failure Load returns at once, leaving the captions and the OK button as they are.
    if (!LoadRecord()) return false;
    // Setting the boxes in LoadRecord fires DateBox_Change and UpdateOkButton, which may mark a
    // label or enable OK. These steps undo that, so a freshly loaded dialog shows plain captions
    // and a disabled OK.
    for (const DateBox& date : std::as_const(m_dateBoxes))
        date.label->setText(date.caption);
    m_cmdOk->setEnabled(false);
    return true;
}

// The adder starts on the name for typing; the detail dialog starts on Cancel.
void MemberDialogForm::Form_Activate() {
    if (m_adder)
        m_txtName->setFocus(Qt::ActiveWindowFocusReason);
    else
        m_cmdCancel->setFocus(Qt::ActiveWindowFocusReason);
}

// The dates, the parent choice and the buffer have no column size here and get -1, which Fits and
// eventFilter read as unlimited.
int32_t MemberDialogForm::DefinedSize(const QObject* i_obBox) const {
    if (i_obBox == m_txtName) return MdlTbl_Person::NameDefinedSize();
    if (i_obBox == m_txtPronunciation) return MdlTbl_Person::PronunciationDefinedSize();
    if (i_obBox == m_txtPostcode) return MdlTbl_Person::PostcodeDefinedSize();
    if (i_obBox == m_txtAddress) return MdlTbl_Person::AddressDefinedSize();
    if (i_obBox == m_txtTel) return MdlTbl_Person::TelDefinedSize();
    if (i_obBox == m_txtNote) return MdlTbl_Person::NoteDefinedSize();
    if (m_natural && i_obBox == m_txtMail) return MdlTbl_NaturalPerson::MailDefinedSize();
    if (m_natural && i_obBox == m_txtBaptismalPlace) return MdlTbl_NaturalPerson::BaptismalPlaceDefinedSize();
    return -1;
}

bool MemberDialogForm::IsDigitsBox(const QObject* i_obBox) const {
    return i_obBox == m_txtPostcode || i_obBox == m_txtTel;
}

// Editing shortcuts count as 0 and backspace as 8, so neither is stopped. For a typed character, a
// box whose size is 20, holding 20 characters with 3 selected, counts 17 and accepts the key. With
// nothing selected it counts 20, and the key is eaten.
bool MemberDialogForm::eventFilter(QObject* i_obWatched, QEvent* i_obEvent) {
    // The number boxes keep their rule behind their gates, on every route.
    if (i_obEvent->type() == QEvent::KeyPress && !IsDigitsBox(i_obWatched)) {
        auto* key = static_cast<QKeyEvent*>(i_obEvent);
        const int ascii = IsEditingShortcut(key) ? 0 : KeyAscii(key);
        if (ascii != 0 && ascii != 8) {
            // A typed character replaces the selection: the length counts what stays.
            qsizetype length = 0;
            if (const auto* line = qobject_cast<QLineEdit*>(i_obWatched))
                length = line->text().size() - line->selectedText().size();
            else if (const auto* note = qobject_cast<QPlainTextEdit*>(i_obWatched))
                length = note->toPlainText().size() - note->textCursor().selectedText().size();
            const int32_t size = DefinedSize(i_obWatched);
            // Returning true eats the key press. Only key presses are counted here, and
            // CheckInput's size checks keep OK disabled for a box longer than its column.
            if (size >= 0 && length >= size) return true;
        }
    } else if (i_obEvent->type() == QEvent::FocusOut) {
        // Focus leaving a date box reformats or marks it; leaving a number box shows the number in
        // its stored form.
        for (const DateBox& date : std::as_const(m_dateBoxes))
            if (date.box == i_obWatched) DateBox_LostFocus(date);
        if (IsDigitsBox(i_obWatched))
            DigitsBox_LostFocus(static_cast<QLineEdit*>(i_obWatched),
                                static_cast<QFocusEvent*>(i_obEvent)->reason());
    }
    // Every event not eaten above still reaches the base filter.
    return MasterDialogForm::eventFilter(i_obWatched, i_obEvent);
}

InputGate::Ruling MemberDialogForm::DigitsRuling(const QLineEdit& i_rBox, const QString& i_rstGiven) const {
    // The text replaces the selection; the box then holds no more than its column takes.
    const QString kept = InputGate::TextAfterInsert(i_rBox, QString());
    const qsizetype at = i_rBox.hasSelectedText() ? i_rBox.selectionStart() : i_rBox.cursorPosition();
    const Mdl_DigitsBoxText::NumberBox box =
        &i_rBox == m_txtPostcode
            ? Mdl_DigitsBoxText::NumberBox{QStringLiteral("郵便番号"), QStringLiteral("123-4567"),
                                           DefinedSize(&i_rBox)}
            : Mdl_DigitsBoxText::NumberBox{QStringLiteral("電話番号"), QStringLiteral("03-1234-5678"),
                                           DefinedSize(&i_rBox)};
    QString note;
    const QString number = Mdl_DigitsBoxText::Put(i_rstGiven, kept, at, box, note);
    // An empty result refuses the whole input, and the note says why; otherwise the number goes in
    // as one piece.
    if (number.isEmpty()) return InputGate::Ruling::Refused(note);
    return InputGate::Ruling::Inserted(number);
}

void MemberDialogForm::DigitsBox_LostFocus(QLineEdit* i_obBox, Qt::FocusReason i_enReason) {
    // Left for another box of the dialog, the number shows as it is stored. A menu opened on it
    // or another window taken up (to copy the rest of the number) leaves it as it is.
    if (i_enReason == Qt::PopupFocusReason || i_enReason == Qt::ActiveWindowFocusReason) return;
    const QString stored = Mdl_DigitsBoxText::Stored(i_obBox->text());
    // setText runs only when the text changes, so an already stored-form number triggers no
    // textChanged.
    if (stored != i_obBox->text()) i_obBox->setText(stored);
}

void MemberDialogForm::DateBox_Change(const DateBox& i_rDate) {
    // The caption is restored first, so the mark shows only while the trimmed text is non-empty
    // and no date. Empty or blank text leaves the plain caption, and the text itself is not
    // rewritten while typing.
    i_rDate.label->setText(i_rDate.caption);
    const QString trimmed = i_rDate.box->text().trimmed();
    if (!trimmed.isEmpty() && !IsDateText(trimmed)) i_rDate.label->setText(i_rDate.mark);
    UpdateOkButton();
}

void MemberDialogForm::DateBox_LostFocus(const DateBox& i_rDate) {
    // A parsed date is rewritten as yyyy/MM/dd, so a date read as 5 January 2020 shows
    // "2020/01/05". That setText runs DateBox_Change again, which resets the caption.
    if (State() != 2) return;
    i_rDate.label->setText(i_rDate.caption);
    const QString trimmed = i_rDate.box->text().trimmed();
    if (!trimmed.isEmpty()) {
        if (const std::optional<DateTime> date = DateTime::parse(trimmed))
            i_rDate.box->setText(date->date().toString(QStringLiteral("yyyy/MM/dd")));
        else
            i_rDate.label->setText(i_rDate.mark);
    }
    UpdateOkButton();
}

int MemberDialogForm::CheckInput() const {
    auto fits = [this](const QLineEdit* box) { return Fits(box->text(), DefinedSize(box)); };
    // Each check returns 2 at the first failure. A name is needed for both variants, but a reading
    // is needed only for a member, matching the second ※必須 label.
    if (m_txtName->text().isEmpty() || !fits(m_txtName)) return 2;
    // For a group the reading may be empty, but it must still fit its column.
    if ((m_natural && m_txtPronunciation->text().isEmpty()) || !fits(m_txtPronunciation)) return 2;
    if (!fits(m_txtPostcode) || !fits(m_txtAddress)) return 2;
    if (!EmptyOrDate(m_txtBirthday)) return 2;
    if (!fits(m_txtTel)) return 2;
    if (!EmptyOrDate(m_txtAscensionDay)) return 2;
    if (!Fits(m_txtNote->toPlainText(), DefinedSize(m_txtNote))) return 2;
    if (m_natural) {
        if (!fits(m_txtMail)) return 2;
        if (!EmptyOrDate(m_txtBaptismalDay)) return 2;
        if (!fits(m_txtBaptismalPlace)) return 2;
    }
    return 0;
}

void MemberDialogForm::UpdateOkButton() {
    m_cmdOk->setEnabled(CheckInput() == 0);
}

QString MemberDialogForm::ChosenParent() const {
    const int index = m_cmbParent->currentIndex();
    // An index of -1 (nothing chosen) or one past the Guid list gives "", as does a stored entry
    // that IsGuid rejects.
    if (index < 0 || index >= m_parentGuids.size()) return QString();
    const QString guid = m_parentGuids.at(index);
    return Mdl_Guid::IsGuid(guid) ? guid : QString();
}

bool MemberDialogForm::BuildParentList(int32_t i_loLevelBound, const QString& i_rstExcept,
                                       const QString& i_rstSelect) {
    // Only groups (NaturalFlag FALSE) below the level bound are listed, leaving out i_rstExcept
    // when it is given.
    QString filter = QStringLiteral("NaturalFlag = FALSE");
    if (!i_rstExcept.isEmpty()) filter += QStringLiteral(" AND Guid <> ") + i_rstExcept;
    filter += QStringLiteral(" AND Level < ") + QStringLiteral(" ") + QString::number(i_loLevelBound);
    const int32_t shown = MdlTbl_Person::SetFilter(filter);
    QString select = i_rstSelect;
    const int built = shown > 0 ? Mdl_BuildView::BuildPersonCombo(m_cmbParent, m_parentGuids, select) : 2;
    // The filter is cleared on every path, even when nothing was shown. The result is true only
    // when rows were shown, the list was built and the unfiltered table has rows.
    const int32_t all = MdlTbl_Person::SetFilter(QString());
    m_cmbParent->setVisible(true);
    m_lblParent->setVisible(true);
    return shown > 0 && built == 0 && all > 0;
}

void MemberDialogForm::HideParentList() {
    // One empty entry backed by the zero GUID keeps index 0 inside m_parentGuids, so ChosenParent
    // can still read it.
    m_parentGuids = QStringList{Mdl_Guid::ZeroGuid()};
    m_cmbParent->clear();
    m_cmbParent->addItem(QString());
    m_cmbParent->setCurrentIndex(0);
    m_cmbParent->setVisible(false);
    m_lblParent->setVisible(false);
}

// Empty or blank text gives Null. A parsed date is stored as a date only, through
// fromDate(date()). Other text is kept as the box's untrimmed string.
Value MemberDialogForm::DateValue(const QLineEdit* i_obBox) {
    const QString trimmed = i_obBox->text().trimmed();
    if (trimmed.isEmpty()) return Value::null();
    const std::optional<DateTime> date = DateTime::parse(trimmed);
    return date ? Value(DateTime::fromDate(date->date())) : Value(i_obBox->text());
}

// Null, empty and empty-string values show as "", and so does a value toDate cannot read.
QString MemberDialogForm::DateText(const Value& i_vrDate) {
    if (i_vrDate.isNull() || i_vrDate.isEmpty() || (i_vrDate.isString() && i_vrDate.toString().isEmpty()))
        return QString();
    const std::optional<DateTime> date = i_vrDate.toDate();
    return date ? date->date().toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

// Every setter runs even after one refuses. OR-ing results of 0 and 2 gives 0 only when all
// succeed. Number boxes are written in stored form, dates through DateValue, and the ascension box
// fills the ExtinctionDay column.
int MemberDialogForm::SetPersonColumns() {
    int refused = 0;
    refused |= MdlTbl_Person::SetName(m_txtName->text());
    refused |= MdlTbl_Person::SetPronunciation(m_txtPronunciation->text());
    refused |= MdlTbl_Person::SetPostcode(Mdl_DigitsBoxText::Stored(m_txtPostcode->text()));
    refused |= MdlTbl_Person::SetAddress(m_txtAddress->text());
    refused |= MdlTbl_Person::SetTel(Mdl_DigitsBoxText::Stored(m_txtTel->text()));
    refused |= MdlTbl_Person::SetBirthday(DateValue(m_txtBirthday));
    refused |= MdlTbl_Person::SetExtinctionDay(DateValue(m_txtAscensionDay));
    refused |= MdlTbl_Person::SetNote(NoteText(m_txtNote));
    return refused;
}

bool MemberDialogForm::ShowPersonColumns() {
    QString name, pronunciation, postcode, address, tel, note;
    // Texts read a missing date as "".
    Value birthday{QString()}, extinction{QString()};
    bool natural = false;
    // The reads stop at the first failure, and then no box is changed.
    if (MdlTbl_Person::InqName(name) != 0 || MdlTbl_Person::InqPronunciation(pronunciation) != 0 ||
        MdlTbl_Person::InqPostcode(postcode) != 0 || MdlTbl_Person::InqAddress(address) != 0 ||
        MdlTbl_Person::InqTel(tel) != 0 || MdlTbl_Person::InqBirthday(birthday) != 0 ||
        MdlTbl_Person::InqExtinctionDay(extinction) != 0 || MdlTbl_Person::InqNaturalFlag(natural) != 0 ||
        MdlTbl_Person::InqNote(note) != 0)
        return false;
    // These setText calls fire textChanged, so the date labels and OK are updated here; Load then
    // resets both.
    m_txtName->setText(name);
    m_txtPronunciation->setText(pronunciation);
    m_txtPostcode->setText(postcode);
    m_txtAddress->setText(address);
    m_txtTel->setText(tel);
    m_txtBirthday->setText(DateText(birthday));
    m_txtAscensionDay->setText(DateText(extinction));
    ShowNote(m_txtNote, note);
    return true;
}
