/*
 * A modal date picker built entirely in code: a year row, twelve month labels, a 7-column grid of
 * day buttons, and four thin frames that outline the initial date. Show runs LoadForm and then
 * exec; showEvent then paints the days of the current month. The members m_shownYear, m_monthIndex
 * and m_monthOffsetInUse decide which month is on screen, and m_selectedDate and m_rememberedDay
 * hold the choice. ToggleYearMode switches between a calendar year (年) and a year that starts at
 * the start-month offset (年度). Clicks on month labels reach ClickMonth through the event filter,
 * and a day click stores the date and accepts the dialog.
 */
#include "reportoutput/ui/Fom_DateSelector.h"

#include "dialogs/DialogForm.h"
#include "platform/forms/Extent.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Mdl_Ado_Placement.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Sizes are in twips: they fix the dialog's size and serve as the default size when it is centred.
constexpr int32_t FormWidth = 4005;
constexpr int32_t FormHeight = 4290;
const QString UiFont = u"MS UI Gothic"_s;

// The label is owned by its parent and is always bold; position and size are given in twips.
QLabel* MakeLabel(QWidget* i_obParent, const QString& i_rstName, const QString& i_rstCaption,
                  int32_t i_loLeft, int32_t i_loTop, int32_t i_loWidth, int32_t i_loHeight, double i_snSize) {
    auto* label = new QLabel(i_rstCaption, i_obParent);
    label->setObjectName(i_rstName);
    label->setFont(Forms::MakeFont(UiFont, i_snSize, true));
    Forms::PlaceTwips(label, i_loLeft, i_loTop, i_loWidth, i_loHeight);
    return label;
}

// All year buttons share the same top and size, so only the left edge varies. autoDefault is off
// so that Enter does not press them.
QPushButton* MakeYearButton(QWidget* i_obParent, const QString& i_rstName, const QString& i_rstCaption,
                            int32_t i_loLeft) {
    auto* button = new QPushButton(i_rstCaption, i_obParent);
    button->setObjectName(i_rstName);
    button->setFont(Forms::MakeFont(UiFont, 9, true));
    button->setAutoDefault(false);
    button->setStyleSheet(u"QPushButton { background-color: #E7E7E7; border: 1px solid #A0A0A0; }"_s);
    Forms::PlaceTwips(button, i_loLeft, 150, 390, 300);
    return button;
}

// The first day of a month counted from a year's January (month above 12 runs on).
QDate FirstOfMonth(int i_inYear, int i_inMonth) {
    // Example: year 2024 with month 14 gives 2025-02-01.
    return QDate(i_inYear, 1, 1).addMonths(i_inMonth - 1);
}

} // namespace

// Created on first use and never destroyed, so the saved position, attention dates and start
// offset persist from one Show to the next.
Fom_DateSelector& Fom_DateSelector::Instance() {
    static Fom_DateSelector* s_obInstance = new Fom_DateSelector();
    return *s_obInstance;
}

Fom_DateSelector::Fom_DateSelector(QWidget* i_obParent) : QDialog(i_obParent) {
    setObjectName(u"Fom_DateSelector"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Forms::TwipsToPixelsX(FormWidth), Forms::TwipsToPixelsY(FormHeight));
    setFont(Forms::MakeFont(UiFont, 9, false));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xEC, 0xE9, 0xD8));
    setPalette(pal);
    setAutoFillBackground(true);

    // Until SetInitialDate is called, the initial and selected dates are today, and today's day is
    // remembered for later months.
    const QDate today = QDate::currentDate();
    m_rememberedDay = today.day();
    m_initialDate = DateTime::fromDate(today);
    m_selectedDate = m_initialDate;

    MakeLabel(this, u"Label1"_s, u"年："_s, 210, 180, 615, 255, 11.25);
    auto* down = MakeYearButton(this, u"CmdBtn_DownYear"_s, u"<<"_s, 720);
    // The caption here is only a placeholder; WriteYearCaption replaces it when the form loads.
    m_lblYearMonth = MakeLabel(this, u"Lbl_YearMonth"_s, u"2005.4～2006.3"_s, 1050, 150, 2220, 300, 12);
    m_lblYearMonth->setFrameShape(QFrame::Box);
    m_lblYearMonth->setAlignment(Qt::AlignCenter);
    m_lblYearMonth->setAutoFillBackground(true);
    QPalette windowColours = m_lblYearMonth->palette();
    windowColours.setColor(QPalette::Window, QPalette().color(QPalette::Base));
    windowColours.setColor(QPalette::WindowText, QPalette().color(QPalette::Text));
    m_lblYearMonth->setPalette(windowColours);
    // QLabel has no clicked signal, so clicks on it are caught in eventFilter.
    m_lblYearMonth->installEventFilter(this);
    auto* up = MakeYearButton(this, u"CmdBtn_UpYear"_s, u">>"_s, 3210);
    connect(down, &QPushButton::clicked, this, [this] { ChangeYear(-1); });
    connect(up, &QPushButton::clicked, this, [this] { ChangeYear(1); });

    MakeLabel(this, u"Label2"_s, u"月："_s, 210, 630, 375, 255, 11.25);
    // Two rows of six labels, 480 twips apart. For example, i = 7 sits at left 1200, top 960. The
    // stored colours start equal to the applied ones so that SelectMonthLabel can restore them.
    for (int i = 0; i < 12; ++i) {
        QLabel* month = MakeLabel(this, u"Lbl_Month_%1"_s.arg(i), QString::number(i + 1), 720 + 480 * (i % 6),
                                  i < 6 ? 600 : 960, 495, 300, 12);
        month->setFrameShape(QFrame::Box);
        month->setAlignment(Qt::AlignCenter);
        month->setAutoFillBackground(true);
        month->installEventFilter(this);
        m_lblMonth[i] = month;
        ApplyMonthColours(i, QColor(0x40, 0x40, 0x40), Qt::white);
        m_storedFore[i] = m_currentFore[i];
        m_storedBack[i] = m_currentBack[i];
    }

    const QStringList weekNames{u"Lbl_Sun"_s, u"Lbl_Mon"_s, u"Lbl_Tue"_s, u"Lbl_Wed"_s,
                                u"Lbl_Thu"_s, u"Lbl_Fri"_s, u"Lbl_Sat"_s};
    const QStringList weekCaptions{u"日"_s, u"月"_s, u"火"_s, u"水"_s, u"木"_s, u"金"_s, u"土"_s};
    for (int k = 0; k < 7; ++k)
        MakeLabel(this, weekNames[k], weekCaptions[k], 120 + 540 * k, 1395, 525, 255, 11.25)
            ->setAlignment(Qt::AlignCenter);

    auto* days = new QLabel(this);
    days->setObjectName(u"Lbl_Days"_s);
    days->setFrameShape(QFrame::Box);
    days->setAutoFillBackground(true);
    QPalette daysPalette = days->palette();
    daysPalette.setColor(QPalette::Window, QColor(0xCC, 0xC9, 0xB8));
    days->setPalette(daysPalette);
    Forms::PlaceTwips(days, 90, 1650, 3840, 2580);

    // 37 buttons are enough: a month can start in column 6 and run for 31 days (6 + 31). Column 0
    // is Sunday, column 6 is Saturday, and the row is i / 7.
    for (int i = 0; i < 37; ++i) {
        auto* day = new QPushButton(this);
        day->setObjectName(u"CmdBtn_DayArray_%1"_s.arg(i));
        day->setAutoDefault(false);
        const int column = i % 7;
        const QString back = column == 0 ? u"#FFD0C0"_s : column == 6 ? u"#C0E0FF"_s : u"#FFFFFF"_s;
        day->setStyleSheet(u"QPushButton { background-color: %1; border: 1px solid #A0A0A0; color: black; }"
                           "QPushButton:focus { border: 1px dotted #000000; }"_s.arg(back));
        day->setFont(Forms::MakeFont(UiFont, 12, true));
        Forms::PlaceTwips(day, 120 + 540 * column, 1680 + 420 * (i / 7), 540, 420);
        connect(day, &QPushButton::clicked, this, [this, i] { ClickDay(i); });
        m_cmdDay[i] = day;
    }

    const QStringList lineNames{u"Lin_CursorTop"_s, u"Lin_CursorBottom"_s, u"Lin_CursorLeft"_s,
                                u"Lin_CursorRight"_s};
    // These 2-pixel strips frame the initial date; PaintDays places them. They let mouse events
    // through, so a click reaches the day button beneath them.
    for (int k = 0; k < 4; ++k) {
        auto* line = new QFrame(this);
        line->setObjectName(lineNames[k]);
        line->setAutoFillBackground(true);
        QPalette linePalette = line->palette();
        linePalette.setColor(QPalette::Window, QPalette().color(QPalette::Dark));
        line->setPalette(linePalette);
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_linCursor[k] = line;
    }

    // Only the buttons take the focus; their order is the year buttons, then the days.
    QWidget::setTabOrder(down, up);
    QWidget* previous = up;
    for (QPushButton* day : m_cmdDay) {
        QWidget::setTabOrder(previous, day);
        previous = day;
    }
}

Fom_DateSelector::~Fom_DateSelector() = default;

// The offset takes effect the next time ToggleYearMode enters 年度 mode.
int Fom_DateSelector::SetStartMonthOffset(int32_t i_loMonth) {
    if (i_loMonth < 0 || i_loMonth > 11) return 2;
    m_startMonthOffset = i_loMonth;
    return 0;
}

// Only years 999 to 9999 are accepted. The initial date also becomes the selection and its day the
// remembered day.
int Fom_DateSelector::SetInitialDate(const DateTime& i_dtDate) {
    const QDate date = i_dtDate.date();
    if (!date.isValid() || date.year() < 999 || date.year() > 9999) return 2;
    m_initialDate = DateTime::fromDate(date);
    m_rememberedDay = date.day();
    m_selectedDate = m_initialDate;
    return 0;
}

int Fom_DateSelector::ClearAttentionDate() {
    m_attentionDates.clear();
    return 0;
}

int Fom_DateSelector::AddAttentionDate(const DateTime& i_dtDate) {
    // Dates are keyed by their seconds and kept in order, which lets HasAttentionMonth search a
    // range.
    m_attentionDates.insert(i_dtDate.seconds());
    return 0;
}

// Called before every exec. It clears the OK flag, rebuilds the caption, months and selection, and
// positions the dialog.
void Fom_DateSelector::LoadForm() {
    m_selectOk = false;
    setWindowTitle(u"日付の選択 今日："_s + QDate::currentDate().toString(u"yyyy/MM/dd"_s));
    // Setting the offset to zero first makes the toggle below always enter 年度 mode.
    m_monthOffsetInUse = 0;
    ToggleYearMode();

    Extent place{m_savedLeft, m_savedTop, FormWidth, FormHeight};
    // A negative saved top means no position has been saved yet, so the dialog is centred using
    // its frame size, or the form size when the frame reports none.
    if (m_savedTop < 0) {
        const Extent frame = DialogForm::WindowExtent(this);
        place.Width = frame.Width > 0 ? frame.Width : FormWidth;
        place.Height = frame.Height > 0 ? frame.Height : FormHeight;
        Mdl_Ado::CenterOnScreen(place);
    }
    move(Forms::TwipsToPixelsX(place.Left), Forms::TwipsToPixelsY(place.Top));
}

void Fom_DateSelector::Show() {
    LoadForm();
    exec();
}

void Fom_DateSelector::showEvent(QShowEvent* i_obEvent) {
    QDialog::showEvent(i_obEvent);
    // The days are painted here rather than in LoadForm, because giving a day button focus needs
    // the dialog to be visible.
    ClickMonth(m_monthIndex);
}

void Fom_DateSelector::done(int i_inResult) {
    // Only a visible dialog saves its position, so that a hidden one does not overwrite it.
    if (isVisible()) {
        const Extent frame = DialogForm::WindowExtent(this);
        m_savedLeft = frame.Left;
        m_savedTop = frame.Top;
    }
    QDialog::done(i_inResult);
}

void Fom_DateSelector::keyPressEvent(QKeyEvent* i_obEvent) {
    // Escape closes the dialog, which rejects it; m_selectOk stays false.
    if (i_obEvent->key() == Qt::Key_Escape) {
        close();
        i_obEvent->accept();
        return;
    }
    QDialog::keyPressEvent(i_obEvent);
}

bool Fom_DateSelector::eventFilter(QObject* i_obWatched, QEvent* i_obEvent) {
    // Only a left-button release counts. Returning true consumes the event.
    if (i_obEvent->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(i_obEvent)->button() == Qt::LeftButton) {
        if (i_obWatched == m_lblYearMonth) {
            ToggleYearMode();
            return true;
        }
        for (int i = 0; i < 12; ++i) {
            if (i_obWatched == m_lblMonth[i]) {
                ClickMonth(i);
                return true;
            }
        }
    }
    return QDialog::eventFilter(i_obWatched, i_obEvent);
}

void Fom_DateSelector::ToggleYearMode() {
    // With a start offset of 0, the offset in use stays 0, so every toggle enters 年度 mode again.
    if (m_monthOffsetInUse != 0) {
        m_mode = u"年"_s;
        m_monthOffsetInUse = 0;
    } else {
        m_mode = u"年度"_s;
        m_monthOffsetInUse = m_startMonthOffset;
    }
    // The order matters: LocateSelectDate recomputes the shown year and month index for the new
    // offset before anything is painted.
    LocateSelectDate();
    WriteYearCaption();
    PaintMonths();
    SelectMonthLabel();
}

void Fom_DateSelector::WriteYearCaption() {
    QString caption;
    // Example: year 2005 with offset 3 reads 2005.4～2006.3. In 年 mode it reads 2005.
    if (m_mode == u"年"_s)
        caption = QString::number(m_shownYear);
    else if (m_monthOffsetInUse == 0)
        caption = u"%1.1"_s.arg(m_shownYear);
    else
        caption = u"%1.%2～%3.%4"_s.arg(m_shownYear)
                      .arg(m_monthOffsetInUse + 1)
                      .arg(m_shownYear + 1)
                      .arg(m_monthOffsetInUse);
    m_lblYearMonth->setText(caption);
}

void Fom_DateSelector::ApplyMonthColours(int i_inIndex, const QColor& i_rFore, const QColor& i_rBack) {
    QLabel* label = m_lblMonth[i_inIndex];
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, i_rFore);
    pal.setColor(QPalette::Window, i_rBack);
    label->setPalette(pal);
    m_currentFore[i_inIndex] = i_rFore;
    m_currentBack[i_inIndex] = i_rBack;
}

void Fom_DateSelector::PaintMonths() {
    const QColor highlight = QPalette().color(QPalette::Highlight);
    for (int i = 0; i < 12; ++i) {
        // Label i shows month i + offset + 1, wrapped past 12. Months at or below the offset fall
        // in the following year. Example: offset 3, i = 9 gives month 1 of the next year.
        int month = i + m_monthOffsetInUse + 1;
        if (month > 12) month -= 12;
        const int year = month <= m_monthOffsetInUse ? m_shownYear + 1 : m_shownYear;
        QLabel* label = m_lblMonth[i];
        label->setText(QString::number(month));
        const bool marked = HasAttentionMonth(year, month);
        m_storedBack[i] = Qt::white;
        m_storedFore[i] = marked ? QColor(0x20, 0x20, 0x20) : QColor(0x40, 0x40, 0x40);
        QFont font = label->font();
        font.setBold(true);
        font.setUnderline(marked);
        label->setFont(font);
        // The highlighted label keeps its highlight.
        const QColor fore = m_currentFore[i] == QColor(Qt::white) ? m_currentFore[i] : m_storedFore[i];
        const QColor back = m_currentBack[i] == highlight ? m_currentBack[i] : m_storedBack[i];
        ApplyMonthColours(i, fore, back);
    }
}

void Fom_DateSelector::SelectMonthLabel() {
    const QColor highlight = QPalette().color(QPalette::Highlight);
    for (int i = 0; i < 12; ++i) {
        if (i == m_monthIndex)
            ApplyMonthColours(i, Qt::white, highlight);
        else
            ApplyMonthColours(i, m_storedFore[i], m_storedBack[i]);
    }
}

int Fom_DateSelector::FirstColumn() const {
    const QDate first = FirstOfMonth(m_shownYear, m_monthIndex + m_monthOffsetInUse + 1);
    // dayOfWeek runs from Monday = 1 to Sunday = 7; taking it modulo 7 puts Sunday in column 0.
    return first.dayOfWeek() % 7;
}

void Fom_DateSelector::PaintDays() {
    const QDate first = FirstOfMonth(m_shownYear, m_monthIndex + m_monthOffsetInUse + 1);
    const int firstColumn = first.dayOfWeek() % 7;
    // end is one past the last day's index. Example: March 2024 starts on a Friday, giving column
    // 5 and end 36.
    const int end = firstColumn + first.daysInMonth();

    // The frame of the initial date waits beyond the right edge until its day is shown.
    const int hiddenX = Forms::TwipsToPixelsX(4020);
    for (QFrame* line : m_linCursor)
        line->setGeometry(hiddenX, 0, Forms::TwipsToPixelsX(4380 - 4020), 2);

    const QDate initial = m_initialDate.date();
    QPushButton* focusTarget = nullptr;
    QPushButton* lastDay = nullptr;
    for (int i = 0; i < 37; ++i) {
        QPushButton* button = m_cmdDay[i];
        QFont font = Forms::MakeFont(UiFont, 12, true);
        if (i < firstColumn || i >= end) {
            button->setText(QString());
            button->setFont(font);
            button->setVisible(false);
            continue;
        }
        const int day = i - firstColumn + 1;
        const QDate date = first.addDays(day - 1);
        button->setText(QString::number(day));
        button->setVisible(true);
        if (date == initial) {
            const QRect place = button->geometry();
            // The frame sits 90 twips inside the button; each strip is 2 pixels wide and centred
            // on its edge.
            const int x1 = place.left() + Forms::TwipsToPixelsX(90);
            const int y1 = place.top() + Forms::TwipsToPixelsY(90);
            const int x2 = place.left() + Forms::TwipsToPixelsX(450);
            const int y2 = place.top() + Forms::TwipsToPixelsY(330);
            m_linCursor[0]->setGeometry(x1, y1 - 1, x2 - x1, 2);
            m_linCursor[1]->setGeometry(x1, y2 - 1, x2 - x1, 2);
            m_linCursor[2]->setGeometry(x1 - 1, y1, 2, y2 - y1);
            m_linCursor[3]->setGeometry(x2 - 1, y1, 2, y2 - y1);
            for (QFrame* line : m_linCursor)
                line->raise();
        }
        // Focus goes to the button whose day number matches the initial day, even in another
        // month. If there is none (day 31 in a 30-day month), it goes to the last shown day.
        if (day == initial.day()) focusTarget = button;
        font.setUnderline(IsAttentionDate(DateTime::fromDate(date)));
        button->setFont(font);
        lastDay = button;
    }
    if (!focusTarget) focusTarget = lastDay;
    if (focusTarget) focusTarget->setFocus();
}

bool Fom_DateSelector::HasAttentionMonth(int i_inYear, int i_inMonth) const {
    // Months up to 24 are accepted because FirstOfMonth runs on into the next year. The search
    // covers the half-open range from the month's first second up to the next month's first
    // second.
    if (m_attentionDates.empty() || i_inYear < 999 || i_inYear > 9999 || i_inMonth < 1 || i_inMonth > 24)
        return false;
    const QDate first = FirstOfMonth(i_inYear, i_inMonth);
    const int64_t from = DateTime::fromDate(first).seconds();
    const int64_t to = DateTime::fromDate(first.addMonths(1)).seconds();
    const auto found = m_attentionDates.lower_bound(from);
    return found != m_attentionDates.end() && *found < to;
}

bool Fom_DateSelector::IsAttentionDate(const DateTime& i_dtDate) const {
    return m_attentionDates.count(i_dtDate.seconds()) > 0;
}

void Fom_DateSelector::LocateSelectDate() {
    const QDate selected = m_selectedDate.date();
    m_shownYear = selected.year();
    // Example: with offset 3, June gives index 2; February gives −2, which becomes 10 in the
    // previous year, whose 年度 began in April.
    m_monthIndex = selected.month() - m_monthOffsetInUse - 1;
    if (m_monthIndex < 0) {
        m_monthIndex += 12;
        m_shownYear -= 1;
    }
}

void Fom_DateSelector::MakeSelectDate() {
    // The remembered day is kept for later months but limited to the shown month's length,
    // so that the selected date always lies in the month the calendar shows.
    const QDate first = FirstOfMonth(m_shownYear, m_monthIndex + m_monthOffsetInUse + 1);
    // Example: a remembered day of 31 in February 2024 selects the 29th.
    const int day = std::min(m_rememberedDay, first.daysInMonth());
    m_selectedDate = DateTime::fromDate(first.addDays(day - 1));
}

void Fom_DateSelector::ClickMonth(int i_inIndex) {
    m_monthIndex = i_inIndex;
    SelectMonthLabel();
    PaintDays();
    MakeSelectDate();
}

void Fom_DateSelector::ClickDay(int i_inIndex) {
    // The button index becomes a day number: subtract the first column and add 1.
    m_rememberedDay = i_inIndex - FirstColumn() + 1;
    MakeSelectDate();
    m_selectOk = true;
    accept();
}

void Fom_DateSelector::ChangeYear(int i_inStep) {
    // The shown year stays within 999 to 9999.
    if (i_inStep < 0 && m_shownYear >= 1000) m_shownYear -= 1;
    if (i_inStep > 0 && m_shownYear < 9999) m_shownYear += 1;
    WriteYearCaption();
    PaintMonths();
    PaintDays();
    // The selected date moves to the newly shown year, keeping the remembered day.
    MakeSelectDate();
}
