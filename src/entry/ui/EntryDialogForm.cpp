/*
 * Builds the controls shared by the entry dialogs: a year-month and a day box each driven by an
 * up-down, a money box, a note box, a remark picker, and 確定 and 閉じる buttons. The transaction date
 * lives in a Cls_YearDate kept in the class store. The up-down handlers feed user steps into it
 * only in state 2, and state 0 is set around programmatic setValue calls so that those steps are
 * not fed back. BeginLoad applies the input-method modes recorded at construction and moves to
 * state 3. ConnectOk runs a derived dialog's write under failure reporting, and QueryUnload hands
 * the date back to the table info cache for the next dialog.
 */
#include "entry/ui/EntryDialogForm.h"

#include "data/Mdl_FailureText.h"
#include "data/Mdl_Guid.h"
#include "data/Mdl_LastRefusal.h"
#include "data/Mdl_Misc_Values.h"
#include "data/Mdl_TableInfoCache.h"
#include "dialogs/Fom_Remark.h"
#include "dialogs/Mdl_FailureMessage.h"
#include "dialogs/Mdl_StoredText.h"
#include "entry/Cls_LineItemAdder.h"
#include "platform/Format.h"
#include "platform/forms/Forms.h"
#include "platform/forms/ImeMode.h"
#include "platform/forms/JapaneseFonts.h"
#include "platform/forms/MoneyKeyFilter.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/TextDragEnd.h"
#include "platform/forms/UpDownButton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

namespace {

// The key of the shared Cls_YearDate in the class store.
const char* const kEntryDate = "EntryDate";

// Bold labels get the 11.25-point bold font; the others keep the dialog's font.
QLabel* NewLabel(QWidget* i_obParent, const char* i_stName, const QString& i_rstText, bool i_blBold) {
    auto* label = new QLabel(i_rstText, i_obParent);
    label->setObjectName(QString::fromLatin1(i_stName));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (i_blBold) label->setFont(Forms::MakeFont(JapaneseFonts::PGothic, 11.25, true));
    return label;
}

QPushButton* NewButton(QWidget* i_obParent, const char* i_stName, const QString& i_rstText, double i_snSize,
                       bool i_blBold) {
    auto* button = new QPushButton(i_rstText, i_obParent);
    button->setObjectName(QString::fromLatin1(i_stName));
    button->setFont(Forms::MakeFont(JapaneseFonts::PGothic, i_snSize, i_blBold));
    // No button is the dialog's default: Enter in a box must not write an entry.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// A read-only box with no context menu, so its text changes only through its up-down; eventFilter
// also drops input-method text for it.
QLineEdit* NewDateBox(QWidget* i_obParent, const char* i_stName) {
    auto* box = new QLineEdit(i_obParent);
    box->setObjectName(QString::fromLatin1(i_stName));
    box->setFont(Forms::MakeFont(JapaneseFonts::PGothic, 12, false));
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setReadOnly(true);
    box->setContextMenuPolicy(Qt::NoContextMenu);
    return box;
}

UpDownButton* NewSpin(QWidget* i_obParent, const char* i_stName) {
    auto* spin = new UpDownButton(i_obParent);
    spin->setObjectName(QString::fromLatin1(i_stName));
    return spin;
}

} // namespace

// The GUID is appended as it stands, with no quotes or braces added.
QString GuidCriterion(const QString& i_rstGuid) {
    return QStringLiteral("Guid = ") + i_rstGuid;
}

// The constructor ends in state 2, so up-down changes made by the user reach YearDate.
EntryDialogForm::EntryDialogForm(QWidget* i_obOwner) : DialogForm(i_obOwner) {
    setFont(Forms::MakeFont(JapaneseFonts::PGothic, 11.25, false));

    m_lblDate = NewLabel(this, "Lbl_Date", QStringLiteral("日付："), true);
    m_txtTransactYearMonth = NewDateBox(this, "TxtBox_TransactYearMonth");
    m_updTransactYearMonth = NewSpin(this, "UpDwnBtn_TransactYearMonth");
    m_txtTransactDay = NewDateBox(this, "TxtBox_TransactDay");
    m_updTransactDay = NewSpin(this, "UpDwnBtn_TransactDay");
    m_lblMoney = NewLabel(this, "Lbl_Money", QStringLiteral("金額："), true);
    m_txtMoney = new QLineEdit(this);
    m_txtMoney->setObjectName(QStringLiteral("TxtBox_Money"));
    m_txtMoney->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    MoneyKeyFilter::Install(m_txtMoney);
    m_lblYen = NewLabel(this, "Lbl_Yen", QStringLiteral("円"), false);
    m_lblNote = NewLabel(this, "Lbl_Note", QStringLiteral("備考："), true);
    m_txtNote = new QPlainTextEdit(this);
    m_txtNote->setObjectName(QStringLiteral("TxtBox_Note"));
    m_txtNote->setTabChangesFocus(true);
    TextDragEnd::Install(m_txtNote);
    m_cmdRemark = NewButton(this, "CmdBtn_Remark", QStringLiteral("摘要入力"), 9.75, false);
    m_cmdOk = NewButton(this, "CmdBtn_Ok", QStringLiteral("確定"), 11.25, true);
    m_cmdCancel = NewButton(this, "CmdBtn_Cancel", QStringLiteral("閉じる"), 11.25, true);

    // Registering a box with its up-down lets eventFilter turn Up and Down in the box into steps
    // of that up-down.
    AddSpinBox(m_txtTransactYearMonth, m_updTransactYearMonth);
    AddSpinBox(m_txtTransactDay, m_updTransactDay);
    // Only recorded here; BeginLoad applies the modes, and QueryUnload resets them.
    AddImeBox(m_txtTransactYearMonth, ImeMode::Disable);
    AddImeBox(m_txtTransactDay, ImeMode::Disable);
    AddImeBox(m_txtMoney, ImeMode::Disable);
    AddImeBox(m_txtNote, ImeMode::Hiragana);

    connect(m_updTransactYearMonth, &UpDownButton::valueChanged, this,
            &EntryDialogForm::UpDwnBtn_TransactYearMonth_Change);
    connect(m_updTransactDay, &UpDownButton::valueChanged, this,
            &EntryDialogForm::UpDwnBtn_TransactDay_Change);
    // The key filter has cut the text at a misplaced minus before the rule reads it.
    connect(m_txtMoney, &QLineEdit::textChanged, this, [this] { UpdateOkButton(); });
    connect(m_txtNote, &QPlainTextEdit::textChanged, this, [this] { UpdateOkButton(); });
    connect(m_cmdRemark, &QPushButton::clicked, this, &EntryDialogForm::CmdBtn_Remark_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &DialogForm::Unload);

    SetState(2);
}

Cls_YearDate& EntryDialogForm::YearDate() const {
    // Fetched at first use rather than in the constructor, where the object is not yet of
    // its own class: the date lives in that class's store, so that a new object of the
    // class opens on it.
    if (!m_entryDate) {
        // operator[] inserts an invalid QVariant under a missing key, and that fails the check
        // below just as a stored null pointer does. In either case a new Cls_YearDate starting
        // today is stored.
        QVariant& stored = Store().Values[QString::fromLatin1(kEntryDate)];
        if (!stored.canConvert<std::shared_ptr<Cls_YearDate>>() ||
            !stored.value<std::shared_ptr<Cls_YearDate>>())
            stored = QVariant::fromValue(std::make_shared<Cls_YearDate>());
        // The pointer is shared with the store, so each change made through YearDate is seen by
        // the next dialog of the class.
        m_entryDate = stored.value<std::shared_ptr<Cls_YearDate>>();
    }
    return *m_entryDate;
}

EntryDialogForm::~EntryDialogForm() = default;

// An empty target becomes the zero GUID.
QString EntryDialogForm::Target() const {
    const QString target = TargetGuid();
    return target.isEmpty() ? Mdl_Guid::ZeroGuid() : target;
}

// A name that was never stored yields the zero GUID, not an empty string.
QString EntryDialogForm::StoredGuid(const char* i_stName) const {
    const QVariant value = Store().Values.value(QString::fromLatin1(i_stName));
    return value.isValid() ? value.toString() : Mdl_Guid::ZeroGuid();
}

void EntryDialogForm::SetStoredGuid(const char* i_stName, const QString& i_rstGuid) {
    Store().Values.insert(QString::fromLatin1(i_stName), i_rstGuid);
}

// Chains each neighbouring pair in the order given; a list of fewer than two widgets sets nothing.
void EntryDialogForm::SetTabOrder(std::initializer_list<QWidget*> i_obWidgets) {
    QWidget* previous = nullptr;
    for (QWidget* widget : i_obWidgets) {
        if (previous != nullptr) setTabOrder(previous, widget);
        previous = widget;
    }
}

void EntryDialogForm::AddSpinBox(QLineEdit* i_obBox, UpDownButton* i_obSpin) {
    m_spinBoxes.insert(i_obBox, i_obSpin);
    i_obBox->installEventFilter(this);
}

void EntryDialogForm::AddImeBox(QWidget* i_obBox, ImeMode i_enMode) {
    m_imeBoxes.append({i_obBox, i_enMode});
}

void EntryDialogForm::BeginLoad() {
    // A QLineEdit turns its input method on again when it becomes read-only: modes go last.
    for (const auto& [box, mode] : m_imeBoxes)
        SetImeMode(box, mode);
    SetState(3);
}

// A failure noted by the base class speaks first. Otherwise the last refusal, if there is one, is
// shown with its exception's text, or with the generic reason when the exception is of another
// type. With neither, nothing is shown.
void EntryDialogForm::TellOpeningFailed(QWidget* i_obOpener) {
    if (TellNotedOpeningFailure(i_obOpener)) return;
    if (const std::exception_ptr refusal = Mdl_LastRefusal::Take()) {
        try {
            std::rethrow_exception(refusal);
        } catch (const std::exception& e) {
            Mdl_FailureMessage::ShowRefusal(i_obOpener, Mdl_FailureMessage::kNotRead, e);
        } catch (...) {
            Mdl_FailureMessage::ShowReason(i_obOpener, Mdl_FailureMessage::kNotRead,
                                           Mdl_FailureText::UnknownFailureReason());
        }
    }
}

bool EntryDialogForm::SetupEntryBoxes() {
    // Opens on the month index and day remembered in the table info cache; it yields false and
    // leaves the boxes untouched when they do not fit the year.
    if (!SetupDatePair(Mdl_TableInfoCache::EntryMonthIndex(), Mdl_TableInfoCache::EntryDay())) return false;
    m_txtMoney->clear();
    m_txtNote->clear();
    // Set after the clears, whose change signals may already have run UpdateOkButton, so that the
    // button always starts disabled.
    m_cmdOk->setEnabled(false);
    return true;
}

bool EntryDialogForm::SetupDatePair(int32_t i_loMonthIndex, int32_t i_loDay) {
    // Re-based only when the fiscal year changed.
    const DateTime start = Mdl_TableInfoCache::MonthStartDate(0);
    // Only the date part is compared. Re-basing resets the month index to 0, which the two calls
    // below then replace.
    if (YearDate().StartDate().date() != start.date()) YearDate().SetStartDate(start);
    // The month goes first because SetDay measures the day against the current month's length.
    if (YearDate().SetMonthIndex(i_loMonthIndex) != 0) return false;
    if (YearDate().SetDay(i_loDay) != 0) return false;

    // The day range 0..32 lets the up-down step one past either end of any month, so that the day
    // handler can carry the step into the neighbouring month through SetDay.
    m_updTransactYearMonth->setRange(0, 11);
    m_updTransactYearMonth->setValue(YearDate().MonthIndex());
    m_updTransactDay->setRange(0, 32);
    m_updTransactDay->setValue(YearDate().Day_());
    // The change handlers show the texts only when a value changed.
    ShowYearMonth(m_updTransactYearMonth->value());
    ShowDay(m_updTransactDay->value());
    return true;
}

void EntryDialogForm::ShowYearMonth(int i_inMonthIndex) {
    // Shows the month of the given index within the fiscal year as year and month.
    m_txtTransactYearMonth->setText(
        Format(Value(Mdl_TableInfoCache::MonthOffsetDate(i_inMonthIndex)), QStringLiteral("yyyy年mm月")));
}

void EntryDialogForm::ShowDay(int i_inDay) {
    // The format suffixes 日 to the day number.
    m_txtTransactDay->setText(Format(Value(int32_t(i_inDay)), QStringLiteral("##日")));
}

void EntryDialogForm::UpDwnBtn_TransactYearMonth_Change(int i_inValue) {
    // In any state other than 2 the handler only shows the value, without touching YearDate.
    if (State() == 2) {
        // A refused month leaves both the text and the OK button as they were.
        if (YearDate().SetMonthIndex(i_inValue) != 0) return;
        const int day = YearDate().Day_();
        // A shorter month may have cut the day, for example 31 to 30. The day up-down follows it
        // under state 0, where the day handler only shows the day.
        if (m_updTransactDay->value() != day) {
            SetState(0);
            m_updTransactDay->setValue(day);
            SetState(2);
        }
    }
    ShowYearMonth(i_inValue);
    UpdateOkButton();
}

void EntryDialogForm::UpDwnBtn_TransactDay_Change(int i_inValue) {
    int day = i_inValue;
    if (State() == 2) {
        // SetDay refuses only a carry past month index 0 or 11 here, for example day 0 in the
        // first month, since the range already keeps the value within 0..32.
        if (YearDate().SetDay(i_inValue) != 0) {
            // A step beyond either end of the year: the control goes back to the date.
            SetState(0);
            m_updTransactDay->setValue(YearDate().Day_());
            SetState(2);
            return;
        }
        // State 0 keeps the two setValue calls below from re-entering YearDate. Example: 32 in a
        // 31-day month shows day 1 and moves the month up-down one step on.
        SetState(0);
        m_updTransactDay->setValue(YearDate().Day_());
        if (m_updTransactYearMonth->value() != YearDate().MonthIndex())
            m_updTransactYearMonth->setValue(YearDate().MonthIndex());
        SetState(2);
        day = YearDate().Day_();
    }
    ShowDay(day);
    UpdateOkButton();
}

bool EntryDialogForm::HasAmount() const {
    const QString text = m_txtMoney->text();
    // Mdl_Misc::IsCurrencyValue decides whether the text is an amount; an empty box never counts
    // as one.
    return !text.isEmpty() && Mdl_Misc::IsCurrencyValue(Value(text));
}

QString EntryDialogForm::NoteText() const {
    QString text = m_txtNote->toPlainText();
    // QPlainTextEdit separates lines with LF only; the note is handed on with CR LF line ends.
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

// The background comes from the system palette, Base when enabled and Button when disabled, and is
// set in all three colour groups so the look does not depend on focus.
void EntryDialogForm::SetBoxEnabled(QWidget* i_obBox, bool i_blEnabled) {
    const QPalette system = QApplication::palette();
    const QColor background = system.color(i_blEnabled ? QPalette::Base : QPalette::Button);
    QPalette palette = i_obBox->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, background);
    i_obBox->setPalette(palette);
    i_obBox->setEnabled(i_blEnabled);
}

void EntryDialogForm::CmdBtn_Remark_Click() {
    // The insertion point is read before the list opens; the picked text goes there afterwards.
    const int caret = m_txtNote->textCursor().selectionStart();

    // The list opens under the button's lower left corner.
    const QPoint corner = m_cmdRemark->mapToGlobal(QPoint(0, m_cmdRemark->height()));
    Fom_Remark remark(this);
    // The screen position is converted to twips before it is handed to SetLocate.
    remark.SetLocate(Forms::PixelsToTwipsX(corner.x()), Forms::PixelsToTwipsY(corner.y()));
    remark.exec();
    const QString picked = remark.SelectedText();
    // Pending events are processed before focus is given back to the note.
    Forms::DoEvents();

    if (m_txtNote->isEnabled() && m_txtNote->isVisible()) m_txtNote->setFocus(Qt::OtherFocusReason);
    if (picked.isEmpty()) return;
    QTextCursor cursor(m_txtNote->document());
    // characterCount includes the document's final paragraph separator, so the last insertion
    // point is one less than the count.
    cursor.setPosition(std::clamp(caret, 0, m_txtNote->document()->characterCount() - 1));
    cursor.insertText(picked);
    m_txtNote->setTextCursor(cursor);
}

// Before the body runs, a note the backup file cannot hold stops the click, and the last refusal
// is cleared so that only one raised by this write is reported. Any exception the body throws is
// shown under the not-saved lead.
void EntryDialogForm::ConnectOk(std::function<void()> i_obClick) {
    connect(m_cmdOk, &QPushButton::clicked, this, [this, click = std::move(i_obClick)] {
        // A note the backup file cannot hold is never stored: every later backup would fail on it.
        if (!Mdl_StoredText::CheckBoxes(this, {{m_txtNote, m_lblNote}})) return;
        Mdl_LastRefusal::Clear();
        Guarded(Mdl_FailureMessage::kNotSaved, click);
    });
}

void EntryDialogForm::TellRefusal() {
    Mdl_FailureMessage::ShowLastRefusal(this, Mdl_FailureMessage::kNotSaved);
}

// A std::exception is shown with its own text after the lead line; any other thrown value is shown
// with the generic failure reason.
void EntryDialogForm::Guarded(const QString& i_rstLead, const std::function<void()>& i_obBody) {
    try {
        i_obBody();
    } catch (const std::exception& e) {
        Mdl_FailureMessage::ShowRefusal(this, i_rstLead, e);
    } catch (...) {
        MsgBox::Warning(this, i_rstLead + u'\n' + Mdl_FailureText::UnknownFailureReason());
    }
}

// When every part was accepted, a failed Update is told and the dialog stays open; a successful
// one records the GUID as executed. Otherwise the pending update is cancelled. In both cases,
// except a failed Update, the dialog unloads.
void EntryDialogForm::FinishLineItem(Cls_LineItemAdder& io_rAdder, bool i_blAllAccepted,
                                     const QString& i_rstGuid) {
    if (i_blAllAccepted) {
        if (io_rAdder.Update() != 0) {
            TellRefusal();
            return;
        }
        SetExecutedGuid(i_rstGuid);
    } else {
        io_rAdder.CancelUpdate();
    }
    Unload();
}

void EntryDialogForm::QueryUnload() {
    BeforeQueryUnload();
    // Every recorded box has its input-method mode set back to NoControl.
    for (const auto& [box, mode] : m_imeBoxes)
        SetImeMode(box, ImeMode::NoControl);
    // The next entry dialog opens on this date, provided it belongs to the current year.
    if (RemembersEntryDate() &&
        YearDate().StartDate().date() == Mdl_TableInfoCache::MonthStartDate(0).date()) {
        Mdl_TableInfoCache::SetEntryMonthIndex(m_updTransactYearMonth->value());
        Mdl_TableInfoCache::SetEntryDay(m_updTransactDay->value());
    }
}

void EntryDialogForm::done(int i_inResult) {
    // QueryUnload runs only for a visible dialog, so a hidden one hands back neither modes nor
    // date.
    if (isVisible()) QueryUnload();
    DialogForm::done(i_inResult);
}

void EntryDialogForm::showEvent(QShowEvent* i_obEvent) {
    DialogForm::showEvent(i_obEvent);
    // The form sees Esc before any of its controls does.
    for (QWidget* child : findChildren<QWidget*>())
        if (child->window() == this) child->installEventFilter(this);
    Form_Activate();
}

void EntryDialogForm::keyPressEvent(QKeyEvent* i_obEvent) {
    // Enter clicks the focused button only when it is enabled, and is swallowed in every other
    // case, so that Enter in a box never fires a button.
    if (i_obEvent->key() == Qt::Key_Return || i_obEvent->key() == Qt::Key_Enter) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget());
            button != nullptr && button->isEnabled())
            button->click();
        i_obEvent->accept();
        return;
    }
    DialogForm::keyPressEvent(i_obEvent);
}

bool EntryDialogForm::SpinBoxKey(QLineEdit* i_obBox, int i_inKey) {
    // Only boxes found in m_spinBoxes reach here, so the up-down found is never null.
    UpDownButton* spin = m_spinBoxes.value(i_obBox);
    switch (i_inKey) {
    // Delete is swallowed. Up and Down step the up-down, whose change handler then updates the
    // date and the text; every other key goes on to the base filter.
    case Qt::Key_Delete:
        return true;
    case Qt::Key_Up:
        spin->stepUp();
        return true;
    case Qt::Key_Down:
        spin->stepDown();
        return true;
    default:
        return false;
    }
}

// Only the Active and Inactive groups are recoloured. A focused date box takes the Highlight
// background with ToolTipBase text, and an unfocused one Base with WindowText.
void EntryDialogForm::PaintSpinBox(QLineEdit* i_obBox, bool i_blFocused) {
    const QPalette system = QApplication::palette();
    QPalette palette = i_obBox->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Text,
                         system.color(i_blFocused ? QPalette::ToolTipBase : QPalette::WindowText));
        palette.setColor(group, QPalette::Base,
                         system.color(i_blFocused ? QPalette::Highlight : QPalette::Base));
    }
    i_obBox->setPalette(palette);
}

bool EntryDialogForm::eventFilter(QObject* i_obWatched, QEvent* i_obEvent) {
    auto* box = qobject_cast<QLineEdit*>(i_obWatched);
    const bool spinBox = box != nullptr && m_spinBoxes.contains(box);
    switch (i_obEvent->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(i_obEvent);
        // Esc without modifiers closes the dialog from whichever control has the key, since
        // showEvent installs this filter on every child.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            close();
            return true;
        }
        if (spinBox) return SpinBoxKey(box, key->key());
        break;
    }
    case QEvent::InputMethod:
        // A read-only QLineEdit still takes an input method's text; the date boxes show only
        // what their up-downs hold.
        if (spinBox) return true;
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        if (spinBox) PaintSpinBox(box, i_obEvent->type() == QEvent::FocusIn);
        break;
    default:
        break;
    }
    return DialogForm::eventFilter(i_obWatched, i_obEvent);
}
