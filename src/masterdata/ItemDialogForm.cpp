/*
 * Shared base of the item dialogs: name, code and note boxes, six flag frames of two options each,
 * and OK and Cancel buttons. Subclasses supply LoadRecord and CmdBtn_Ok_Click. Load sets the tab
 * order and IME modes, calls LoadRecord, then disables OK. FlagValue and ShowFlag translate
 * between a flag and its two options through kTrueOption. The code box's input passes CodeRuling
 * on every route. A key filter caps the name and note boxes at the table's defined sizes, and
 * InputAcceptable checks all three texts.
 */
#include "masterdata/ItemDialogForm.h"

#include "data/MdlTbl_Item.h"
#include "masterdata/Mdl_MasterForm.h"
#include "platform/forms/BoxNote.h"
#include "platform/forms/Forms.h"
#include "platform/forms/InputGate.h"
#include "platform/forms/KeyAscii.h"
#include "platform/HalfWidth.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

using Mdl_MasterForm::GothicFace;
using Mdl_MasterForm::NewButton;
using Mdl_MasterForm::NewLabel;
using Mdl_MasterForm::NewLineBox;
using Mdl_MasterForm::NewNoteBox;
using Mdl_MasterForm::NoteText;

namespace {

// The option whose selection writes True, per flag: 1 for inside, pay and ordinary.
constexpr std::array<int, ItemDialogForm::FlagCount> kTrueOption{1, 1, 0, 1, 0, 0};

// The number a code text begins with, 0 when none.
qint64 LeadingNumber(const QString& i_rstText) {
    qsizetype end = 0;
    // At most 18 ASCII digits are read, which keeps toLongLong within range. A full-width digit
    // passes isDigit but stops the scan. Example: "0123ab" gives 123, and "abc" gives 0.
    while (end < i_rstText.size() && end < 18 && i_rstText.at(end).isDigit() &&
           i_rstText.at(end).unicode() < 128)
        ++end;
    return end == 0 ? 0 : i_rstText.left(end).toLongLong();
}

constexpr qsizetype kCodeLength = 6;

// The code box's rule, the same on every route: digits only (a full-width digit counts as its
// half-width form), at most six, a given text whole or not at all.
InputGate::Ruling CodeRuling(const QLineEdit& i_rBox, const QString& i_rstGiven, InputGate::Route i_enRoute) {
    // Blanks and line breaks around a pasted code are not part of it.
    const QString given = i_enRoute == InputGate::Route::Key ? i_rstGiven : i_rstGiven.trimmed();
    QString digits;
    for (const QChar c : given) {
        // Any character that does not map into '0' to '9' refuses the whole text.
        const char16_t digit = HalfWidth::Digit(c.unicode());
        if (digit < u'0' || digit > u'9')
            return InputGate::Ruling::Refused(
                QStringLiteral("科目コードは数字で入力してください。%1には数字以外の文字があります。")
                    .arg(BoxNoteQuote(i_rstGiven)));
        digits += QChar(digit);
    }
    // Example: a paste of only blanks trims to nothing and is refused.
    if (digits.isEmpty())
        return InputGate::Ruling::Refused(
            QStringLiteral("科目コードは数字で入力してください。%1には数字がありません。")
                .arg(BoxNoteQuote(i_rstGiven)));
    // The length counts the selection as replaced. Example: "1234" with "23" selected plus a
    // pasted "567" gives 4 − 2 + 3 = 5, accepted; "56789" would give 7 and be refused.
    const qsizetype length = i_rBox.text().size() - i_rBox.selectedText().size() + digits.size();
    if (length > kCodeLength)
        return InputGate::Ruling::Refused(
            QStringLiteral("科目コードは%1文字までです。%2を入れると%3文字になるため、入力できません。")
                .arg(kCodeLength)
                .arg(BoxNoteQuote(digits))
                .arg(length));
    return InputGate::Ruling::Inserted(digits);
}

} // namespace

ItemDialogForm::ItemDialogForm(QWidget* i_obOwner, bool i_blAdder)
    : MasterDialogForm(i_obOwner), m_adder(i_blAdder) {
    SetFixedClientSizeTwips(8865, 5850);
    m_lblParent = NewLabel(this, "Lbl_Parent", QStringLiteral("親科目 ："), true);
    m_lblName = NewLabel(this, "Lbl_Name", QStringLiteral("科目名："), true);
    m_txtName = NewLineBox(this, "TxtBox_Name", false);
    m_lblCode = NewLabel(this, "Lbl_Code", QStringLiteral("科目コード："), true);
    m_txtCode = NewLineBox(this, "TxtBox_Code", false);
    m_lblNote = NewLabel(this, "Lbl_Note", QStringLiteral("摘要一覧："), true);
    m_txtNote = NewNoteBox(this, "TxtBox_Note");
    // m_adder picks the OK caption here, one option text of the opponent frame, and the first
    // focus.
    m_cmdOk = NewButton(this, "CmdBtn_Ok", m_adder ? QStringLiteral("登録") : QStringLiteral("更新"));
    m_cmdCancel = NewButton(this, "CmdBtn_Cancel", QStringLiteral("キャンセル"));

    struct FrameText {
        const char* frame;
        const char* array;
        QString caption, option0, option1;
    };
    // The texts are indexed by the same f as m_options and kTrueOption.
    const std::array<FrameText, FlagCount> texts{{
        {"Frm_InsideFlag", "aOptBtn_Inside", QStringLiteral("出納区分"),
         QStringLiteral("外部との出納（収入・支出）"), QStringLiteral("内部での出納（預金出入）")},
        {"Frm_PayFlag", "aOptBtn_Pay", QStringLiteral("収支区分"), QStringLiteral("収入"),
         QStringLiteral("支出")},
        {"Frm_RecordableFlag", "aOptBtn_Recordable", QStringLiteral("科目グループ"),
         QStringLiteral("科目（金額入力可）"), QStringLiteral("科目グループ（金額入力不可）")},
        {"Frm_OrdinaryFlag", "aOptBtn_Ordinary", QStringLiteral("経常区分"), QStringLiteral("経常外収支"),
         QStringLiteral("経常収支")},
        {"Frm_OpponentFlag", "aOptBtn_Opponent", QStringLiteral("会員・口座選択"),
         m_adder ? QStringLiteral("選択する") : QStringLiteral("選択する（会員からの献金等）"),
         QStringLiteral("選択しない")},
        {"Frm_MonthlyFlag", "aOptBtn_Monthly", QStringLiteral("支払対象月"), QStringLiteral("選択する"),
         QStringLiteral("選択しない")},
    }};
    // Two columns of three frames right of the name; the note list below the frames.
    const QFont face = Forms::MakeFont(GothicFace(), 11.25, false);
    for (int f = 0; f < FlagCount; ++f) {
        auto* frame = new QGroupBox(texts[f].caption, this);
        frame->setObjectName(QString::fromLatin1(texts[f].frame));
        frame->setFont(Forms::MakeFont(GothicFace(), 11.25, true));
        // Each frame's button group makes its two options exclusive, with ids 0 and 1; option 0
        // starts checked.
        auto* group = new QButtonGroup(frame);
        // The options stand in the frame's layout, inside the margins the frame keeps for
        // its caption and border, so that no line of the frame crosses an option.
        auto* rows = new QVBoxLayout(frame);
        rows->setContentsMargins(Forms::TwipsToPixelsX(120), 0, Forms::TwipsToPixelsX(60), 0);
        rows->setSpacing(0);
        for (int o = 0; o < 2; ++o) {
            auto* option = new QRadioButton(o == 0 ? texts[f].option0 : texts[f].option1, frame);
            option->setObjectName(QString::fromLatin1(texts[f].array) + QStringLiteral("_") +
                                  QString::number(o));
            option->setFont(face);
            group->addButton(option, o);
            rows->addWidget(option);
            // Clicking any option runs the OK update.
            connect(option, &QRadioButton::clicked, this, &ItemDialogForm::UpdateOkButton);
            m_options[f][o] = option;
        }
        m_options[f][0]->setChecked(true);
        m_frames[f] = frame;
    }
    Forms::PlaceTwips(m_lblParent, 120, 120, 8600, 330);
    Forms::PlaceTwips(m_lblName, 120, 570, 1300, 330);
    Forms::PlaceTwips(m_txtName, 1440, 540, 3900, 360);
    Forms::PlaceTwips(m_lblCode, 5460, 570, 1400, 330);
    Forms::PlaceTwips(m_txtCode, 6900, 540, 1845, 360);
    // Two columns of three frames, each as high as its caption and two options need (at
    // least the 990 twips of the design); the note list takes the room left below them.
    const std::array<int, FlagCount> column{0, 1, 0, 1, 0, 1};
    const std::array<int, FlagCount> line{0, 0, 1, 1, 2, 2};
    // The first frame's size hint sets the height of all six frames.
    const int frameHeight = std::max(Forms::TwipsToPixelsY(990), m_frames[0]->sizeHint().height());
    const int frameStep = frameHeight + Forms::TwipsToPixelsY(45);
    const int framesTop = Forms::TwipsToPixelsY(990);
    for (int f = 0; f < FlagCount; ++f)
        m_frames[f]->setGeometry(Forms::TwipsToPixelsX(120 + column[f] * 4380),
                                 framesTop + line[f] * frameStep, Forms::TwipsToPixelsX(4245), frameHeight);
    // Example: with a frame height h, rows start at framesTop, framesTop + h + 45 twips and
    // framesTop + 2(h + 45 twips). The note area starts one step after that.
    const int noteTop = framesTop + 3 * frameStep;
    m_lblNote->setGeometry(Forms::TwipsToPixelsX(120), noteTop + Forms::TwipsToPixelsY(30),
                           Forms::TwipsToPixelsX(1300), Forms::TwipsToPixelsY(330));
    // The note box fills down to 5730 twips, so taller frames make it shorter.
    m_txtNote->setGeometry(Forms::TwipsToPixelsX(1440), noteTop, Forms::TwipsToPixelsX(4200),
                           Forms::TwipsToPixelsY(5730) - noteTop);
    Forms::PlaceTwips(m_cmdOk, 5760, 5250, 1440, 480);
    Forms::PlaceTwips(m_cmdCancel, 7305, 5250, 1440, 480);

    AddImeBox(m_txtName, ImeMode::Hiragana);
    AddImeBox(m_txtCode, ImeMode::Disable);
    AddImeBox(m_txtNote, ImeMode::Hiragana);
    // Only the name and note boxes get the length filter; the code box is limited by its gate.
    for (QObject* box : std::initializer_list<QObject*>{m_txtName, m_txtNote})
        box->installEventFilter(this);
    InputGate::Install(m_txtCode, &CodeRuling);
    connect(m_txtName, &QLineEdit::textChanged, this, &ItemDialogForm::UpdateOkButton);
    connect(m_txtCode, &QLineEdit::textChanged, this, &ItemDialogForm::UpdateOkButton);
    connect(m_txtNote, &QPlainTextEdit::textChanged, this, &ItemDialogForm::UpdateOkButton);
    // The lambda calls the virtual CmdBtn_Ok_Click, so the subclass's override runs.
    connect(m_cmdOk, &QPushButton::clicked, this, [this] { CmdBtn_Ok_Click(); });
    connect(m_cmdCancel, &QPushButton::clicked, this, &DialogForm::Unload);

    // The texts that go into the backup file, tested by 登録 and 更新 in this order.
    AddStoredTextBox(m_txtName, m_lblName);
    AddStoredTextBox(m_txtNote, m_lblNote);
}

ItemDialogForm::~ItemDialogForm() = default;

bool ItemDialogForm::Load() {
    QList<QWidget*> order{m_lblParent, m_lblName, m_txtName, m_lblCode, m_txtCode};
    for (int f = 0; f < FlagCount; ++f)
        order << m_frames[f] << m_options[f][0] << m_options[f][1];
    order << m_lblNote << m_txtNote << m_cmdOk << m_cmdCancel;
    // Each widget is chained after the one before it, giving one tab sequence from the parent
    // label to Cancel.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    SetImeModes();
    SetState(3);
    if (!LoadRecord()) return false;
    // Filling the boxes in LoadRecord fires textChanged, which enables OK, so OK is disabled after
    // the record is loaded.
    m_cmdOk->setEnabled(false);
    return true;
}

void ItemDialogForm::Form_Activate() {
    // An adder starts in the name box; a modifier starts on Cancel.
    if (m_adder)
        m_txtName->setFocus(Qt::ActiveWindowFocusReason);
    else
        m_cmdCancel->setFocus(Qt::ActiveWindowFocusReason);
}

bool ItemDialogForm::eventFilter(QObject* i_obWatched, QEvent* i_obEvent) {
    if (i_obEvent->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(i_obEvent);
        const int ascii = IsEditingShortcut(key) ? 0 : KeyAscii(key);
        // A printable key is swallowed once the box holds its defined size. Backspace (8) and
        // editing shortcuts always pass through.
        if (ascii != 0 && ascii != 8) {
            if (i_obWatched == m_txtName && m_txtName->text().size() >= MdlTbl_Item::NameDefinedSize())
                return true;
            if (i_obWatched == m_txtNote && m_txtNote->toPlainText().size() >= MdlTbl_Item::NoteDefinedSize())
                return true;
        }
    }
    return MasterDialogForm::eventFilter(i_obWatched, i_obEvent);
}

bool ItemDialogForm::FlagValue(Flag i_enFlag) const {
    // Example: the third flag's true option is 0, so its first option being checked reads true.
    return m_options[i_enFlag][kTrueOption[i_enFlag]]->isChecked();
}

void ItemDialogForm::ShowFlag(Flag i_enFlag, bool i_blValue) {
    // A false value checks the other option, 1 minus the true one.
    const int option = i_blValue ? kTrueOption[i_enFlag] : 1 - kTrueOption[i_enFlag];
    m_options[i_enFlag][option]->setChecked(true);
}

void ItemDialogForm::LockFlags() {
    for (const auto& pair : m_options)
        for (QRadioButton* option : pair)
            option->setEnabled(option->isChecked());
}

bool ItemDialogForm::InputAcceptable() const {
    const QString name = m_txtName->text();
    // An empty name, or one longer than the defined size, is not acceptable.
    if (name.isEmpty() || name.size() > MdlTbl_Item::NameDefinedSize()) return false;
    const QString code = m_txtCode->text();
    if (!code.isEmpty()) {
        const qint64 number = LeadingNumber(code);
        // An empty code is acceptable. Otherwise its leading number must lie in 0..999999, so
        // "123456" passes.
        if (number < 0 || number > 999999) return false;
    }
    return NoteText(m_txtNote).size() <= MdlTbl_Item::NoteDefinedSize();
}

Value ItemDialogForm::CodeValue() const {
    return Value(m_txtCode->text());
}

QString ItemDialogForm::CodeText(const Value& i_vrCode) {
    // Both a null and an empty code show as an empty box.
    if (i_vrCode.isNull() || i_vrCode.isEmpty()) return QString();
    return i_vrCode.toString();
}

void ItemDialogForm::UpdateOkButton() {
    // Only the name decides: any non-empty name enables OK, whichever box or option fired the
    // update.
    m_cmdOk->setEnabled(!m_txtName->text().isEmpty());
}
