/*
 * Builds the new-fiscal-year dialog in code at fixed twip positions and drives it through the
 * dialog protocol. Load fills the name from the cached root group name and proposes a start one
 * year after the open year. With no account records it proposes the first day of the current year
 * instead. Each take-over box is enabled only when there is something to take over. The start is
 * changed only through three up-downs: each value change rewrites its box, re-checks 作成 and
 * reckons the end boxes again. CmdBtn_Ok_Click runs the creation with both buttons disabled, and a
 * disabled キャンセル is what closeEvent and done test to refuse closing.
 */
#include "interchange/ui/Fom_FileCreator.h"

#include "data/Mdl_FailureText.h"
#include "data/Mdl_Main.h"
#include "data/Mdl_Misc_Values.h"
#include "data/Mdl_TableInfoCache.h"
#include "data/MdlTbl_Account.h"
#include "data/MdlTbl_Item.h"
#include "data/MdlTbl_NaturalPerson.h"
#include "data/MdlTbl_Person.h"
#include "dialogs/Mdl_StoredText.h"
#include "interchange/Mdl_ImportExport.h"
#include "platform/forms/Forms.h"
#include "platform/forms/HourglassCursor.h"
#include "platform/forms/ImeMode.h"
#include "platform/forms/JapaneseFonts.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/UpDownButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr double FontSize = 11.25;

// A width above 0 places the label in that twip rectangle and then fits it to its text. Width 0
// only moves the label to the given point at its natural size.
QLabel* NewLabel(QWidget* i_obParent, const char* i_stName, const QString& i_rstText, int32_t i_loLeft,
                 int32_t i_loTop, int32_t i_loWidth, int32_t i_loHeight, bool i_blBold) {
    auto* label = new QLabel(i_rstText, i_obParent);
    label->setObjectName(QString::fromLatin1(i_stName));
    label->setFont(Forms::MakeFont(JapaneseFonts::PGothic, FontSize, i_blBold));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (i_loWidth > 0) {
        Forms::PlaceTwips(label, i_loLeft, i_loTop, i_loWidth, i_loHeight);
        // The layout was made for narrower fonts: a label grows to its text rather than cut it,
        // and where the window's edge would cut it, its letters are narrowed to fit.
        const int room = i_obParent->width() - label->x() - 2;
        if (label->sizeHint().width() > room && room > 0) {
            QFont font = label->font();
            // Stretch is a percentage: room 200 and a text 250 wide give 80. The value is floored
            // at 50, so the letters never drop below half width.
            font.setStretch(qMax(50, 100 * room / label->sizeHint().width()));
            label->setFont(font);
        }
        const QSize needed = label->sizeHint();
        // The width never shrinks below the placed width and grows toward the text's width, capped
        // at room. Placed 100, needed 180 and room 150 give max(100, min(180, 150)) = 150. The
        // height only grows.
        label->resize(qMax(label->width(), qMin(needed.width(), qMax(room, label->width()))),
                      qMax(label->height(), needed.height()));
    } else {
        // Sized to its text, as the short unit labels beside the boxes are.
        label->adjustSize();
        label->move(Forms::TwipsToPixelsX(i_loLeft), Forms::TwipsToPixelsY(i_loTop));
    }
    return label;
}

QLineEdit* NewDateBox(QWidget* i_obParent, const char* i_stName, int32_t i_loLeft, int32_t i_loTop,
                      int32_t i_loWidth, int32_t i_loHeight) {
    auto* box = new QLineEdit(i_obParent);
    box->setObjectName(QString::fromLatin1(i_stName));
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The text of these boxes is written only by ShowStartValue and ShowEnd. With no context menu,
    // nothing can be pasted in or cut out.
    box->setReadOnly(true);
    box->setContextMenuPolicy(Qt::NoContextMenu);
    Forms::PlaceTwips(box, i_loLeft, i_loTop, i_loWidth, i_loHeight);
    return box;
}

UpDownButton* NewUpDown(QWidget* i_obParent, const char* i_stName, int32_t i_loLeft, int32_t i_loTop,
                        int32_t i_loWidth, int32_t i_loHeight) {
    auto* upDown = new UpDownButton(i_obParent);
    upDown->setObjectName(QString::fromLatin1(i_stName));
    Forms::PlaceTwips(upDown, i_loLeft, i_loTop, i_loWidth, i_loHeight);
    return upDown;
}

QCheckBox* NewCheckBox(QWidget* i_obParent, const char* i_stName, const QString& i_rstText, int32_t i_loLeft,
                       int32_t i_loTop, int32_t i_loWidth, int32_t i_loHeight) {
    auto* box = new QCheckBox(i_rstText, i_obParent);
    box->setObjectName(QString::fromLatin1(i_stName));
    Forms::PlaceTwips(box, i_loLeft, i_loTop, i_loWidth, i_loHeight);
    // Widened to its text when the text needs more room, never narrowed.
    box->resize(qMax(box->width(), box->sizeHint().width()), box->height());
    return box;
}

QPushButton* NewButton(QWidget* i_obParent, const char* i_stName, const QString& i_rstText, int32_t i_loLeft,
                       int32_t i_loTop, int32_t i_loWidth, int32_t i_loHeight) {
    auto* button = new QPushButton(i_rstText, i_obParent);
    button->setObjectName(QString::fromLatin1(i_stName));
    button->setFont(Forms::MakeFont(JapaneseFonts::PGothic, FontSize, true));
    // Enter in the name box must not start a creation: no button is the default.
    button->setAutoDefault(false);
    button->setDefault(false);
    Forms::PlaceTwips(button, i_loLeft, i_loTop, i_loWidth, i_loHeight);
    return button;
}

} // namespace

Fom_FileCreator::Fom_FileCreator(QWidget* i_obOwner) : DialogForm(i_obOwner) {
    setObjectName(QStringLiteral("Fom_FileCreator"));
    setWindowTitle(QStringLiteral("新規会計年度"));
    setFont(Forms::MakeFont(JapaneseFonts::PGothic, FontSize, false));
    SetFixedClientSizeTwips(6285, 5745);

    NewLabel(this, "Lbl_Name", QStringLiteral("教会名："), 240, 300, 915, 270, true);
    m_txtName = new QLineEdit(this);
    m_txtName->setObjectName(QStringLiteral("TxtBox_Name"));
    Forms::PlaceTwips(m_txtName, 1230, 240, 3240, 375);
    NewLabel(this, "Lbl_Date", QStringLiteral("会計期間："), 240, 1020, 1155, 270, true);

    m_txtStartYear = NewDateBox(this, "TxtBox_StartYear", 1440, 960, 735, 330);
    m_updStartYear = NewUpDown(this, "UpDwnBtn_StartYear", 2160, 960, 240, 330);
    NewLabel(this, "Lbl_StartYear", QStringLiteral("年"), 2460, 1005, 0, 0, false);
    m_txtStartMonth = NewDateBox(this, "TxtBox_StartMonth", 2760, 960, 405, 330);
    m_updStartMonth = NewUpDown(this, "UpDwnBtn_StartMonth", 3150, 960, 270, 330);
    NewLabel(this, "Lbl_StartMonth", QStringLiteral("月"), 3450, 1005, 0, 0, false);
    m_txtStartDay = NewDateBox(this, "TxtBox_StartDay", 3780, 960, 405, 330);
    m_updStartDay = NewUpDown(this, "UpDwnBtn_StartDay", 4170, 960, 270, 330);
    NewLabel(this, "Lbl_StartDay", QStringLiteral("日から"), 4500, 1005, 0, 0, false);

    m_txtEndYear = NewDateBox(this, "TxtBox_EndYear", 2280, 1560, 735, 330);
    NewLabel(this, "Lbl_EndYear", QStringLiteral("年"), 3030, 1605, 0, 0, false);
    m_txtEndMonth = NewDateBox(this, "TxtBox_EndMonth", 3360, 1560, 405, 330);
    NewLabel(this, "Lbl_EndMonth", QStringLiteral("月"), 3780, 1605, 0, 0, false);
    m_txtEndDay = NewDateBox(this, "TxtBox_EndDay", 4080, 1560, 405, 330);
    NewLabel(this, "Lbl_EndDay", QStringLiteral("日まで"), 4500, 1605, 0, 0, false);
    // The end follows the start: shown on the system's menu colour, never focused.
    const QColor menu = QApplication::palette().color(QPalette::Window);
    for (QLineEdit* box : {m_txtEndYear, m_txtEndMonth, m_txtEndDay}) {
        QPalette palette = box->palette();
        // The Disabled group gets the colour too, because the boxes are disabled right below and
        // otherwise would draw with the style's disabled base.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, QPalette::Base, menu);
        box->setPalette(palette);
        box->setEnabled(false);
    }

    m_chkMemberTakeOver = NewCheckBox(this, "ChkBox_MemberTakeOver", QStringLiteral("会員情報を引き継ぐ"),
                                      360, 2280, 2400, 270);
    m_chkAccountTakeOver = NewCheckBox(this, "ChkBox_AccountTakeOver", QStringLiteral("口座情報を引き継ぐ"),
                                       360, 2760, 2520, 270);
    m_chkItemTakeOver =
        NewCheckBox(this, "ChkBox_ItemTakeOver", QStringLiteral("科目情報を引き継ぐ"), 360, 3240, 2400, 270);

    NewLabel(this, "Lbl_Comment1", QStringLiteral("※現在編集中の取引データはすべて消去されます。"), 240, 3840,
             5760, 255, true);
    NewLabel(this, "Lbl_Comment2", QStringLiteral("取引データを残したい場合は、あらかじめ会計ファイルの"),
             480, 4110, 5775, 285, true);
    NewLabel(this, "Lbl_Comment3", QStringLiteral("書き出しを行ってください。"), 480, 4380, 5535, 255, true);

    m_cmdOk = NewButton(this, "CmdBtn_Ok", QStringLiteral("作成"), 1080, 5040, 1200, 495);
    m_cmdCancel = NewButton(this, "CmdBtn_Cancel", QStringLiteral("キャンセル"), 3720, 5040, 1260, 495);

    // The end depends only on the start, so a name change just re-checks 作成.
    connect(m_txtName, &QLineEdit::textChanged, this, [this] { UpdateOkButton(); });
    const std::pair<UpDownButton*, QLineEdit*> pairs[] = {
        {m_updStartYear, m_txtStartYear}, {m_updStartMonth, m_txtStartMonth}, {m_updStartDay, m_txtStartDay}};
    for (const auto& [upDown, box] : pairs) {
        // Each lambda keeps its own box pointer, so each up-down writes only its box. The box text
        // is written before UpdateOkButton and UpdateEndDate, because both read the boxes, not the
        // up-downs.
        connect(upDown, &UpDownButton::valueChanged, this, [this, box = box](int i_inValue) {
            ShowStartValue(box, i_inValue);
            UpdateOkButton();
            UpdateEndDate();
        });
        // Installing the filter here locks the start boxes' keys and input-method text from the
        // start, before showEvent covers the rest of the children.
        box->installEventFilter(this);
    }
    connect(m_cmdOk, &QPushButton::clicked, this, &Fom_FileCreator::CmdBtn_Ok_Click);
    // Cancel unloads directly, so m_isCancel stays as Load set it.
    connect(m_cmdCancel, &QPushButton::clicked, this, &DialogForm::Unload);

    SetState(2);
}

Fom_FileCreator::~Fom_FileCreator() = default;

// Pure forwarding: the status and the amount are exactly those of Mdl_NewFiscalYear.
int Fom_FileCreator::InqBalanceChange(const QString& i_rstAccountGuid, Currency& o_rcyAmount) {
    return Mdl_NewFiscalYear::InqBalanceChange(i_rstAccountGuid, o_rcyAmount);
}

QString Fom_FileCreator::FaultMessage(Mdl_NewFiscalYear::Fault i_enFault) {
    using Mdl_NewFiscalYear::Fault;
    switch (i_enFault) {
    case Fault::AccountOpen:
        return QStringLiteral("口座情報のオープンに失敗しました。");
    case Fault::AccountCopy:
        return QStringLiteral("口座情報の引継ぎに失敗しました。");
    case Fault::ItemOpen:
        return QStringLiteral("科目情報のオープンに失敗しました。");
    case Fault::ItemCopy:
        return QStringLiteral("科目情報の引継ぎに失敗しました。");
    case Fault::MemberOpen:
        return QStringLiteral("会員情報のオープンに失敗しました。");
    case Fault::MemberCopy:
        return QStringLiteral("会員情報の引継ぎに失敗しました。");
    case Fault::NaturalPersonCopy:
        return QStringLiteral("個人情報の引継ぎに失敗しました。");
    // None, like any value not listed, yields an empty text. A NotBuilt warning then holds only
    // the line break and the reason.
    case Fault::None:
        break;
    }
    return QString();
}

bool Fom_FileCreator::Load() {
    // The chain runs from the name, through each start box followed by its up-down, then the end
    // boxes, the three checks, 作成 and キャンセル.
    setTabOrder(m_txtName, m_txtStartYear);
    setTabOrder(m_txtStartYear, m_updStartYear);
    setTabOrder(m_updStartYear, m_txtStartMonth);
    setTabOrder(m_txtStartMonth, m_updStartMonth);
    setTabOrder(m_updStartMonth, m_txtStartDay);
    setTabOrder(m_txtStartDay, m_updStartDay);
    setTabOrder(m_updStartDay, m_txtEndYear);
    setTabOrder(m_txtEndYear, m_txtEndMonth);
    setTabOrder(m_txtEndMonth, m_txtEndDay);
    setTabOrder(m_txtEndDay, m_chkMemberTakeOver);
    setTabOrder(m_chkMemberTakeOver, m_chkAccountTakeOver);
    setTabOrder(m_chkAccountTakeOver, m_chkItemTakeOver);
    setTabOrder(m_chkItemTakeOver, m_cmdOk);
    setTabOrder(m_cmdOk, m_cmdCancel);
    // A read-only QLineEdit turns its input method on again: modes after the boxes are set up.
    SetImeMode(m_txtName, ImeMode::Hiragana);
    for (QLineEdit* box :
         {m_txtStartYear, m_txtStartMonth, m_txtStartDay, m_txtEndYear, m_txtEndMonth, m_txtEndDay})
        SetImeMode(box, ImeMode::Disable);
    // Set before the table check, so a Load that fails still reads as cancelled.
    m_isCancel = true;
    SetState(3);

    // All four table modules must be open; otherwise Load reports not ready.
    if (!MdlTbl_Account::IsOpen() || !MdlTbl_Item::IsOpen() || !MdlTbl_Person::IsOpen() ||
        !MdlTbl_NaturalPerson::IsOpen())
        return false;

    m_txtName->setText(Mdl_TableInfoCache::RootGroupName());

    // The year after the open one, or the current calendar year for a database without books.
    QDate start, end;
    // Without account records, a run in year Y proposes 1/1 to 12/31 of Y. Otherwise the cache's
    // month-start at index 0 and its end date are each moved one year on.
    if (MdlTbl_Account::RecordNum() < 1) {
        const int year = QDate::currentDate().year();
        start = QDate(year, 1, 1);
        end = QDate(year, 12, 31);
    } else {
        start = Mdl_TableInfoCache::MonthStartDate(0).addYears(1).date();
        end = Mdl_TableInfoCache::EndDate().addYears(1).date();
    }
    // Ranges are set before values so that no setValue is clamped by an earlier range. The day
    // allows 31 in every month; a combination such as 2/31 just leaves 作成 disabled.
    m_updStartYear->setRange(1900, 9999);
    m_updStartMonth->setRange(1, 12);
    m_updStartDay->setRange(1, 31);
    m_updStartYear->setValue(start.year());
    m_updStartMonth->setValue(start.month());
    m_updStartDay->setValue(start.day());
    // The change handlers wrote only the values that changed.
    ShowStartValue(m_txtStartYear, m_updStartYear->value());
    ShowStartValue(m_txtStartMonth, m_updStartMonth->value());
    ShowStartValue(m_txtStartDay, m_updStartDay->value());
    // Written last, so the cache's end replaces what the change handlers reckoned from boxes
    // updated one at a time.
    ShowEnd(end);

    const std::pair<QCheckBox*, bool> choices[] = {
        {m_chkAccountTakeOver, MdlTbl_Account::RecordNum() >= 1},
        {m_chkItemTakeOver, MdlTbl_Item::RecordNum() >= 1},
        {m_chkMemberTakeOver, !m_txtName->text().isEmpty()},
    };
    for (const auto& [box, possible] : choices) {
        box->setEnabled(possible);
        // Each box starts checked exactly when it is enabled.
        box->setChecked(possible);
    }
    UpdateOkButton();
    SetButtonsEnabled(true);
    return true;
}

void Fom_FileCreator::ShowStartValue(QLineEdit* i_obBox, int i_inValue) {
    i_obBox->setText(QString::number(i_inValue));
}

void Fom_FileCreator::ShowEnd(const QDate& i_dtEnd) {
    m_txtEndYear->setText(QString::number(i_dtEnd.year()));
    m_txtEndMonth->setText(QString::number(i_dtEnd.month()));
    m_txtEndDay->setText(QString::number(i_dtEnd.day()));
}

void Fom_FileCreator::UpdateOkButton() {
    const QString year = m_txtStartYear->text(), month = m_txtStartMonth->text(), day = m_txtStartDay->text();
    // Boxes reading Y, 2 and 30 form "Y/2/30", which is not a date, so 作成 stays disabled.
    const bool filled = !m_txtName->text().isEmpty() && !year.isEmpty() && !month.isEmpty() && !day.isEmpty();
    m_cmdOk->setEnabled(
        filled && Mdl_Misc::IsDateValue(Value(year + QLatin1Char('/') + month + QLatin1Char('/') + day)));
}

void Fom_FileCreator::UpdateEndDate() {
    const Value year(m_txtStartYear->text()), month(m_txtStartMonth->text()), day(m_txtStartDay->text());
    const std::optional<int32_t> number = year.toLong();
    DateTime next;
    // A start of Y/4/1 gives Y+1/4/1 less one day, Y+1/3/31. A start in 9999 is excluded, because
    // the next year would pass the year range.
    if (number && *number < 9999 && Mdl_Misc::MakeDate(next, Value(*number + 1), month, day) == 0) {
        ShowEnd(next.addDays(-1).date());
        return;
    }
    // No such day a year later (29 February) or a start in the year 9999: the end the
    // fiscal-year cache will reckon for this start, rather than the end of an earlier start.
    DateTime start;
    // This branch serves a leap-year 2/29 start or a 9999 start. The end is the start moved one
    // year, less one day. An invalid start returns here and leaves the end boxes unchanged.
    if (Mdl_Misc::MakeDate(start, year, month, day) != 0) return;
    ShowEnd(start.addYears(1).addDays(-1).date());
}

void Fom_FileCreator::SetButtonsEnabled(bool i_blEnabled) {
    if (i_blEnabled)
        UpdateOkButton();
    else
        m_cmdOk->setEnabled(false);
    // キャンセル's enabled state is the flag that closeEvent and done test to allow closing.
    m_cmdCancel->setEnabled(i_blEnabled);
}

void Fom_FileCreator::CmdBtn_Ok_Click() {
    using Mdl_NewFiscalYear::Outcome;
    // The name becomes the member root's and goes into every backup of the new year: a
    // character the backup file cannot hold is refused before anything is made.
    if (!Mdl_StoredText::CheckBoxes(this, {{m_txtName, findChild<QLabel*>(QStringLiteral("Lbl_Name"))}}))
        return;
    SetState(3);
    // From here IsCancel is false, even when the creation then fails and the dialog is closed
    // later with キャンセル.
    m_isCancel = false;
    DateTime start;
    // An invalid start returns before the buttons are touched; UpdateOkButton normally keeps 作成
    // disabled for such a start.
    if (Mdl_Misc::MakeDate(start, Value(m_txtStartYear->text()), Value(m_txtStartMonth->text()),
                           Value(m_txtStartDay->text())) != 0)
        return;
    const Mdl_NewFiscalYear::TakeOver takeOver{.Members = m_chkMemberTakeOver->isChecked(),
                                               .Accounts = m_chkAccountTakeOver->isChecked(),
                                               .Items = m_chkItemTakeOver->isChecked()};

    // Both buttons stay disabled, and closing refused, until the outcome has been told.
    SetButtonsEnabled(false);
    Mdl_NewFiscalYear::Fault fault = Mdl_NewFiscalYear::Fault::None;
    Outcome outcome = Outcome::NotStarted;
    QString reason;
    {
        const HourglassCursor hourglass;
        // Whatever the creation throws ends as its failure: never out of the click.
        try {
            outcome = Mdl_NewFiscalYear::CreateNewYear(start, m_txtName->text(), takeOver, fault);
        } catch (const std::exception& e) {
            // An exception is reported as NotReplaced with its own reason, which that case keeps
            // instead of LastFaultReason.
            outcome = Outcome::NotReplaced;
            reason = Mdl_FailureText::FailureReason(e);
        }
    }
    // NotStarted and NotBuilt keep the dialog open for another try. The other outcomes warn or
    // notify and then close the dialog.
    switch (outcome) {
    case Outcome::NotStarted:
        // Nothing was made: the user hears why, and may try again or close the dialog.
        MsgBox::Warning(this, QStringLiteral("新規会計年度の作成に失敗しました。") + u'\n' +
                                  Mdl_NewFiscalYear::LastFaultReason());
        SetButtonsEnabled(true);
        return;
    case Outcome::NotBuilt: {
        // Nothing was put in place: the current year stays, and the dialog with it.
        const QString why = Mdl_NewFiscalYear::LastFaultReason();
        MsgBox::Warning(this, FaultMessage(fault) + (why.isEmpty() ? QString() : u'\n' + why));
        SetButtonsEnabled(true);
        return;
    }
    case Outcome::DatabaseInUse:
        // The warning names the database path and then closes the dialog like any other finished
        // outcome.
        MsgBox::Warning(this,
                        Mdl_Main::DatabasePath() + QStringLiteral(" は\n他のアプリケーションが使用中です"));
        break;
    case Outcome::NotReplaced:
    case Outcome::NotReopened: {
        if (reason.isEmpty()) reason = Mdl_NewFiscalYear::LastFaultReason();
        MsgBox::Warning(this, QStringLiteral("新規会計年度の作成に失敗しました。") +
                                  (reason.isEmpty() ? QString() : u'\n' + reason));
        break;
    }
    case Outcome::Created:
        // What the new year set aside beside the books is named.
        if (const QString note = Mdl_ImportExport::LeftoversNote(); !note.isEmpty())
            MsgBox::Notice(this, note);
        break;
    }
    // キャンセル must be enabled again before Unload, because done refuses to close while it is
    // disabled.
    SetButtonsEnabled(true);
    SetState(2);
    Unload();
}

void Fom_FileCreator::showEvent(QShowEvent* i_obEvent) {
    DialogForm::showEvent(i_obEvent);
    // The form sees Esc and Enter before any of its controls does.
    for (QWidget* child : findChildren<QWidget*>())
        if (child->window() == this) child->installEventFilter(this);
    // Focus starts on キャンセル, so Enter on a freshly shown dialog can only cancel.
    m_cmdCancel->setFocus(Qt::ActiveWindowFocusReason);
}

void Fom_FileCreator::closeEvent(QCloseEvent* i_obEvent) {
    if (!m_cmdCancel->isEnabled()) {
        i_obEvent->ignore();
        return;
    }
    DialogForm::closeEvent(i_obEvent);
}

void Fom_FileCreator::done(int i_inResult) {
    // Events are pumped while the new tables load: nothing may close the dialog then.
    if (!m_cmdCancel->isEnabled()) return;
    // Each box's input method goes back to NoControl before closing, only when the dialog was
    // shown.
    if (isVisible()) {
        for (QLineEdit* box : {m_txtName, m_txtStartYear, m_txtStartMonth, m_txtStartDay, m_txtEndYear,
                               m_txtEndMonth, m_txtEndDay})
            SetImeMode(box, ImeMode::NoControl);
    }
    DialogForm::done(i_inResult);
}

void Fom_FileCreator::keyPressEvent(QKeyEvent* i_obEvent) {
    // Enter clicks only a focused, enabled push button. Anywhere else it is swallowed, so it never
    // reaches the base class.
    if (i_obEvent->key() == Qt::Key_Return || i_obEvent->key() == Qt::Key_Enter) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget());
            button != nullptr && button->isEnabled())
            button->click();
        i_obEvent->accept();
        return;
    }
    DialogForm::keyPressEvent(i_obEvent);
}

UpDownButton* Fom_FileCreator::UpDownOf(const QLineEdit* i_obBox) const {
    if (i_obBox == m_txtStartYear) return m_updStartYear;
    if (i_obBox == m_txtStartMonth) return m_updStartMonth;
    if (i_obBox == m_txtStartDay) return m_updStartDay;
    // nullptr marks any box that is not a start box, which is how eventFilter tells the start
    // boxes apart.
    return nullptr;
}

bool Fom_FileCreator::StartBoxKey(QLineEdit* i_obBox, int i_inKey) {
    UpDownButton* upDown = UpDownOf(i_obBox);
    switch (i_inKey) {
    case Qt::Key_Up:
        // upDown is non-null here, because eventFilter calls this only for start boxes. The
        // up-down's change handler then rewrites the box.
        upDown->stepUp();
        return true;
    case Qt::Key_Down:
        upDown->stepDown();
        return true;
    case Qt::Key_Delete:
        // Delete is swallowed so it cannot erase a start box. Other keys fall through to the
        // read-only box.
        return true;
    default:
        return false;
    }
}

void Fom_FileCreator::PaintStartBox(QLineEdit* i_obBox, bool i_blFocused) {
    const QPalette system = QApplication::palette();
    QPalette palette = i_obBox->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        // A focused start box draws in the highlight colours; on losing focus it returns to the
        // system base and window text. The Disabled group is left alone.
        palette.setColor(group, QPalette::Text,
                         system.color(i_blFocused ? QPalette::ToolTipBase : QPalette::WindowText));
        palette.setColor(group, QPalette::Base,
                         system.color(i_blFocused ? QPalette::Highlight : QPalette::Base));
    }
    i_obBox->setPalette(palette);
}

bool Fom_FileCreator::eventFilter(QObject* i_obWatched, QEvent* i_obEvent) {
    auto* box = qobject_cast<QLineEdit*>(i_obWatched);
    const bool startBox = box != nullptr && UpDownOf(box) != nullptr;
    switch (i_obEvent->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(i_obEvent);
        // Esc without modifiers goes through close(), so closeEvent still refuses while キャンセル is
        // disabled.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            close();
            return true;
        }
        if (startBox) return StartBoxKey(box, key->key());
        break;
    }
    case QEvent::InputMethod:
        // A QLineEdit takes an input method's text even when it is read-only; the start boxes
        // are locked to their up-downs, whose values 作成 reads back from them.
        if (startBox) return true;
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // Repainting does not consume the event; focus handling still reaches the base class.
        if (startBox) PaintStartBox(box, i_obEvent->type() == QEvent::FocusIn);
        break;
    default:
        break;
    }
    return DialogForm::eventFilter(i_obWatched, i_obEvent);
}
