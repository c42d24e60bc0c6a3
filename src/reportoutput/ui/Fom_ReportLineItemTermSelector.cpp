/*
 * Lets the user pick, for each cash book, a period, an item and an opponent narrowing, a payment
 * target month and whether balances are shown, for the line item report. SetDefault copies every
 * book's saved filter from the account book into m_books. Load fills the book combo, and
 * ShowAccountFilter then loads the chosen book's period, lists and calendar marks. Edits are
 * written back into the chosen book's entry, except the item and opponent choices, which m_item
 * and m_opponent hold once for all books. After the window closes, InqSelectedFilter hands out the
 * chosen book's filter, and done captures the balance tick at every closing.
 */
#include "reportoutput/ui/Fom_ReportLineItemTermSelector.h"

#include "data/Cls_AccountBook.h"
#include "data/Mdl_Guid.h"
#include "data/Mdl_TableInfoCache.h"
#include "data/MdlTbl_Account.h"
#include "dialogs/Mdl_BuildLineItemList_Lists.h"
#include "platform/DateTime.h"
#include "platform/forms/Forms.h"
#include "platform/forms/HourglassCursor.h"
#include "platform/forms/ImeMode.h"
#include "platform/forms/JapaneseFonts.h"
#include "platform/forms/Mdl_Misc_WorkArea.h"
#include "reportoutput/ui/Fom_DateSelector.h"
#include "reportoutput/ui/Fom_MultiItemSelector.h"
#include "reportoutput/ui/PeriodTextRule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// A filter text that is a date, as "yyyy/mm/dd"; else the fallback day.
QString DayText(const QString& i_rstText, const DateTime& i_dtFallback) {
    // An unreadable text falls back to the given day, so with a valid fallback each stored period
    // text reads as a date.
    const std::optional<QDate> day = ReadPeriodDate(i_rstText);
    return (day ? *day : i_dtFallback.date()).toString(PeriodDateFormat);
}

// Runs one of the list builders; a failure leaves the list as far as it got.
template <class Build> void BuildList(Build i_fnBuild) {
    try {
        i_fnBuild();
    } catch (const std::exception&) {
    }
}

} // namespace

Fom_ReportLineItemTermSelector::Fom_ReportLineItemTermSelector(QWidget* i_obOwner)
    : ReportOptionsForm(i_obOwner) {
    setObjectName(u"Fom_ReportLineItemTermSelector"_s);
    setWindowTitle(u"出力データの選択"_s);

    const QFont plain = Forms::MakeFont(JapaneseFonts::PGothic, 11.25, false);
    const QFont bold = Forms::MakeFont(JapaneseFonts::PGothic, 11.25, true);
    auto makeLabel = [&](const QString& name, const QString& caption, int32_t top) {
        auto* label = new QLabel(caption, this);
        label->setObjectName(name);
        label->setFont(bold);
        Forms::PlaceTwips(label, 240, top, 1440, 390);
        return label;
    };
    auto makeCombo = [&](const QString& name, int32_t top, int32_t width) {
        auto* combo = new QComboBox(this);
        combo->setObjectName(name);
        combo->setFont(plain);
        combo->setMaxVisibleItems(20);
        Forms::PlaceTwips(combo, 1680, top, width, 390);
        return combo;
    };

    auto* message = new QLabel(u"出力するデータを選択してください。"_s, this);
    message->setObjectName(u"Lbl_MemberData"_s);
    message->setFont(bold);
    Forms::PlaceTwips(message, 240, 150, 6240, 330);

    makeLabel(u"Lbl_Account"_s, u"出納帳："_s, 570);
    m_cmbAccount = makeCombo(u"CmbBox_Account"_s, 570, 2760);
    m_chkBalance = new QCheckBox(u"残高を表示する"_s, this);
    m_chkBalance->setObjectName(u"ChkBox_Balance"_s);
    m_chkBalance->setFont(plain);
    Forms::PlaceTwips(m_chkBalance, 4620, 570, 1980, 390);

    // Carries only the days the calendar marks.
    m_lstTransactDate = new QListWidget(this);
    m_lstTransactDate->setObjectName(u"LstBox_TransactDate"_s);
    m_lstTransactDate->hide();

    makeLabel(u"Lbl_TransactDate"_s, u"日付："_s, 1050);
    const PeriodButtons calendars = BuildPeriodRow(1680, 1050, JapaneseFonts::PGothic);
    // The design's 6720 twips, or as wide as the period row needs; the buttons stand centred.
    const int32_t width = std::max<int32_t>(6720, calendars.right + 240);
    SetFixedClientSizeTwips(width, 3720);
    auto* startCalendar = calendars.start;
    auto* endCalendar = calendars.end;
    for (QLineEdit* text : {m_txtStart, m_txtEnd})
        connect(text, &QLineEdit::textChanged, this, &Fom_ReportLineItemTermSelector::CheckInput);

    makeLabel(u"Lbl_Item"_s, u"科目："_s, 1530);
    // The item and opponent lists as wide as the period row above them.
    const int32_t listWidth = std::max<int32_t>(4560, calendars.right - 1680);
    m_item.combo = makeCombo(u"CmbBox_Item"_s, 1530, listWidth);
    makeLabel(u"Lbl_Opponent"_s, u"相手："_s, 2010);
    m_opponent.combo = makeCombo(u"CmbBox_Opponent"_s, 2010, listWidth);
    makeLabel(u"Lbl_TargetMonth"_s, u"支払対象月："_s, 2490);
    m_cmbTargetMonth = makeCombo(u"CmbBox_TargetMonth"_s, 2490, 2760);
    // Until a list is chosen from, both narrowings are the zero guid alone, which is also what
    // ChooseKeys gives for rows 0 and 1.
    m_item.chosen = m_opponent.chosen = QStringList{Mdl_Guid::ZeroGuid()};

    m_cmdOk = new QPushButton(u"OK"_s, this);
    m_cmdOk->setObjectName(u"CmdBtn_Ok"_s);
    m_cmdOk->setFont(bold);
    m_cmdOk->setDefault(true);
    Forms::PlaceTwips(m_cmdOk, width / 2 - 1380, 3120, 1200, 420);
    auto* cancel = new QPushButton(u"閉じる"_s, this);
    cancel->setObjectName(u"CmdBtn_Cancel"_s);
    cancel->setFont(bold);
    cancel->setAutoDefault(false);
    Forms::PlaceTwips(cancel, width / 2 + 180, 3120, 1200, 420);

    const QList<QWidget*> order{m_cmbAccount, m_txtStart,       startCalendar,    m_txtEnd,     endCalendar,
                                m_item.combo, m_opponent.combo, m_cmbTargetMonth, m_chkBalance, m_cmdOk,
                                cancel};
    // Each widget is linked to the next, so Tab follows the order of the list.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(m_cmbAccount, &QComboBox::activated, this, [this](int index) {
        // An index outside the books is ignored, and nothing is done while Load refills the combo.
        if (m_filling || index < 0 || size_t(index) >= m_books.size()) return;
        m_chosenBook = index;
        ShowAccountFilter();
    });
    // The item and opponent choices are not kept per book; they stay in m_item and m_opponent
    // across book changes until ShowAccountFilter rebuilds the lists.
    connect(m_item.combo, &QComboBox::activated, this, [this] { ChooseKeys(m_item, false); });
    connect(m_opponent.combo, &QComboBox::activated, this, [this] { ChooseKeys(m_opponent, true); });
    connect(m_cmbTargetMonth, &QComboBox::activated, this, [this] { ChooseTargetMonth(); });
    connect(startCalendar, &QPushButton::clicked, this, [this] { ClickCalendar(true); });
    connect(endCalendar, &QPushButton::clicked, this, [this] { ClickCalendar(false); });
    connect(m_cmdOk, &QPushButton::clicked, this, [this] {
        m_confirmed = true;
        close();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_confirmed = false;
        close();
    });
}

Fom_ReportLineItemTermSelector::~Fom_ReportLineItemTermSelector() = default;

int Fom_ReportLineItemTermSelector::SetDefault(Cls_AccountBook& io_rAccountBook) {
    // Only an account book in state 2 is read. In any other state, m_books and the choice keep
    // what an earlier call left.
    if (io_rAccountBook.State() != 2) return 0;
    m_books.clear();
    m_chosenBook = 0;
    const int32_t count = io_rAccountBook.Num();
    // With no books, m_books stays empty and HasBooks is false, so Load leaves OK disabled and
    // InqSelectedFilter returns 2.
    if (count <= 0) return 0;
    const int32_t active = io_rAccountBook.ActiveId();
    // A negative active id falls back to the first book.
    m_chosenBook = std::max(active, 0);
    const DateTime yearStart = Mdl_TableInfoCache::MonthStartDate(0);
    const DateTime yearEnd = Mdl_TableInfoCache::EndDate();
    m_books.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        // The walk moves the account book's active id; it is put back after the loop.
        io_rAccountBook.SetActiveId(i);
        ReportBookFilter book;
        book.Guid = io_rAccountBook.ActiveGuid();
        book.Name = io_rAccountBook.ActiveName();
        QString start, end, targetStart, targetEnd;
        io_rAccountBook.InqActiveRecordSetFilter(start, end, book.ItemGuid, book.OpponentGuid, targetStart,
                                                 targetEnd);
        // Empty or unreadable saved texts become the fiscal year's first and last days.
        book.TransactDateStart = DayText(start, yearStart);
        book.TransactDateEnd = DayText(end, yearEnd);
        // Both texts come from DayText and read as dates. A reversed pair is swapped here, so each
        // book starts in order.
        if (*ReadPeriodDate(book.TransactDateEnd) < *ReadPeriodDate(book.TransactDateStart))
            std::swap(book.TransactDateStart, book.TransactDateEnd);
        const std::optional<QDate> target = ReadPeriodDate(targetStart);
        // The saved target start is kept as a day text, or as empty when it does not read; the
        // saved target end is not used.
        book.TargetDate = target ? target->toString(PeriodDateFormat) : QString();
        m_books.push_back(std::move(book));
    }
    // Restores the caller's active id, a negative one included.
    io_rAccountBook.SetActiveId(active);
    return 0;
}

bool Fom_ReportLineItemTermSelector::HasBooks() const {
    return m_chosenBook >= 0 && size_t(m_chosenBook) < m_books.size();
}

int Fom_ReportLineItemTermSelector::InqSelectedFilter(
    QString& o_rstAccountGuid, QString& o_rstTransactDateStart, QString& o_rstTransactDateEnd,
    QStringList& o_rastItemGuid, QStringList& o_rastOpponentGuid, QString& o_rstTargetDateStart,
    QString& o_rstTargetDateEnd, bool& o_rblEnableBalance) const {
    if (!HasBooks()) return 2;
    const ReportBookFilter& book = m_books[size_t(m_chosenBook)];
    QString start = book.TransactDateStart;
    QString end = book.TransactDateEnd;
    const std::optional<QDate> startDay = ReadPeriodDate(start);
    const std::optional<QDate> endDay = ReadPeriodDate(end);
    // Typed dates may be reversed. The pair is handed out in order, while the book keeps them as
    // typed; the swap needs both to read.
    if (startDay && endDay && *endDay < *startDay) std::swap(start, end);
    o_rstAccountGuid = book.Guid;
    o_rstTransactDateStart = start;
    o_rstTransactDateEnd = end;
    o_rastItemGuid = m_item.chosen;
    o_rastOpponentGuid = m_opponent.chosen;
    // The one target month gives both bounds.
    o_rstTargetDateStart = book.TargetDate;
    o_rstTargetDateEnd = book.TargetDate;
    o_rblEnableBalance = m_balanceWish;
    return 0;
}

bool Fom_ReportLineItemTermSelector::Load() {
    m_confirmed = false;
    // OK stays disabled until CheckInput finds two readable dates. With no book, or when the
    // account query returns non-zero, the window opens this way with nothing loaded.
    m_cmdOk->setEnabled(false);
    QString current;
    if (!HasBooks() || MdlTbl_Account::InqGuid(current) != 0) return true;

    m_balanceWish = false;
    HourglassCursor hourglass;
    // The box is ticked anew at every opening; RefreshBalanceCheck unticks it when a loaded list
    // comes up narrowed.
    m_chkBalance->setChecked(true);
    m_filling = true;
    m_cmbAccount->clear();
    for (const ReportBookFilter& book : m_books)
        m_cmbAccount->addItem(book.Name);
    m_cmbAccount->setCurrentIndex(m_chosenBook);
    m_filling = false;
    ShowAccountFilter();
    SetImeMode(m_txtStart, ImeMode::Disable);
    SetImeMode(m_txtEnd, ImeMode::Disable);
    return true;
}

void Fom_ReportLineItemTermSelector::ShowAccountFilter() {
    QString current;
    // Same guard as in Load, needed here too because the book combo's handler calls this directly.
    if (!HasBooks() || MdlTbl_Account::InqGuid(current) != 0) return;
    ReportBookFilter& book = m_books[size_t(m_chosenBook)];

    // Both texts are written before either is read: the change handling takes both.
    {
        const QSignalBlocker blockStart(m_txtStart);
        const QSignalBlocker blockEnd(m_txtEnd);
        m_txtStart->setText(book.TransactDateStart);
        m_txtEnd->setText(book.TransactDateEnd);
    }
    CheckInput();

    BuildList([&] {
        QString noDay;
        Mdl_BuildLineItemList::BuildTransactDateList(m_lstTransactDate, book.Guid, noDay);
    });
    Fom_DateSelector& calendar = Fom_DateSelector::Instance();
    calendar.ClearAttentionDate();
    // The shared calendar is cleared and re-marked for this book. It opens on today until
    // ClickCalendar sets one of the book's dates.
    calendar.SetInitialDate(DateTime::now());
    // Row 0 is skipped, and rows that do not parse add no mark.
    for (int i = 1; i < m_lstTransactDate->count(); ++i) {
        if (const std::optional<DateTime> day = DateTime::parse(m_lstTransactDate->item(i)->text()))
            calendar.AddAttentionDate(*day);
    }

    BuildList([&] {
        QString select = book.ItemGuid;
        // Each builder gets the book's saved key as the row to select. ChooseKeys then reads keys
        // by row index.
        Mdl_BuildLineItemList::BuildItemMultiList(m_item.combo, m_item.keys, book.Guid, select);
    });
    // A list left with a row chosen is turned into keys at once, as if the user had chosen it, so
    // row 1 here opens the multiple-choice list.
    if (m_item.combo->currentIndex() >= 0) ChooseKeys(m_item, false);
    BuildList([&] {
        QString select = book.OpponentGuid;
        Mdl_BuildLineItemList::BuildOpponentMultiList(m_opponent.combo, m_opponent.keys, book.Guid, select);
    });
    if (m_opponent.combo->currentIndex() >= 0) ChooseKeys(m_opponent, true);
    BuildList([&] {
        QString select = book.TargetDate;
        Mdl_BuildLineItemList::BuildTargetDateList(m_cmbTargetMonth, book.Guid, select);
    });
    // Likewise the chosen target month is written back into the book.
    if (m_cmbTargetMonth->currentIndex() >= 0) ChooseTargetMonth();
}

void Fom_ReportLineItemTermSelector::ChooseKeys(KeyChoice& io_rChoice, bool i_blOpponent) {
    QComboBox* combo = io_rChoice.combo;
    // Rows 0 and 1 both start as the zero guid alone. A row from 2 on gives that row's key, or the
    // zero guid when keys has no entry at that index.
    const int index = combo->currentIndex();
    io_rChoice.chosen =
        QStringList{index >= 2 ? io_rChoice.keys.value(index, Mdl_Guid::ZeroGuid()) : Mdl_Guid::ZeroGuid()};
    // The combo is disabled for the time of the choice and enabled again at the end on every path.
    combo->setEnabled(false);
    if (index == 1) {
        // The item list has no owner; the opponent list is owned by this dialog.
        Fom_MultiItemSelector list(i_blOpponent ? this : nullptr);
        list.ClearList();
        // Rows from 2 on become entries, each with its key as tag. AddNewList leaves out a row
        // with empty text or a key already added.
        for (int i = 2; i < combo->count(); ++i)
            list.AddNewList(combo->itemText(i), io_rChoice.keys.value(i));
        list.LoadForm();

        // The list opens at the mouse pointer, inside the work area.
        const QPoint pointer = QCursor::pos();
        // The pointer's pixels become twips for FitInWorkArea, and the fitted place goes back to
        // pixels for move.
        int32_t x = int32_t(std::lround(pointer.x() * Forms::TwipsPerPixelX()));
        int32_t y = int32_t(std::lround(pointer.y() * Forms::TwipsPerPixelY()));
        const Extent frame = DialogForm::WindowExtent(&list);
        Mdl_Misc::FitInWorkArea(x, y, frame.Width, frame.Height, false, i_blOpponent);
        list.move(Forms::TwipsToPixelsX(x), Forms::TwipsToPixelsY(y));
        list.exec();

        // Ticked keys replace the choice, in list order. A list closed without 確定 resets the combo
        // to row 0 and reruns this method.
        if (list.Selected() && list.CheckedListCount() > 0) {
            QStringList keys;
            keys.reserve(list.CheckedListCount());
            if (list.MoveListFirst() == 0) {
                do {
                    if (list.IsActiveListSelected()) keys << list.ActiveListTag();
                } while (list.MoveListNext() == 0);
            }
            io_rChoice.chosen = keys;
        } else {
            combo->setCurrentIndex(0);
            // The rerun takes row 0, so it sets the zero guid alone, opens no list and ends.
            ChooseKeys(io_rChoice, i_blOpponent);
        }
    }
    RefreshBalanceCheck();
    combo->setEnabled(true);
}

void Fom_ReportLineItemTermSelector::ChooseTargetMonth() {
    if (!HasBooks()) return;
    // "/01" is appended to the month text to make a whole day before it is parsed.
    const std::optional<DateTime> month = DateTime::parse(m_cmbTargetMonth->currentText() + u"/01"_s);
    m_books[size_t(m_chosenBook)].TargetDate =
        m_cmbTargetMonth->currentIndex() > 0 && month ? month->date().toString(PeriodDateFormat) : QString();
    RefreshBalanceCheck();
}

void Fom_ReportLineItemTermSelector::RefreshBalanceCheck() {
    // Any of the three combos past row 0 counts as narrowing; the balance box is then unticked and
    // locked. With none, the box is enabled and keeps its tick.
    const bool narrowed = m_cmbTargetMonth->currentIndex() > 0 || m_opponent.combo->currentIndex() > 0 ||
                          m_item.combo->currentIndex() > 0;
    if (narrowed) m_chkBalance->setChecked(false);
    m_chkBalance->setEnabled(!narrowed);
}

void Fom_ReportLineItemTermSelector::CheckInput() {
    // Both texts must read as dates; they are then written into the chosen book as typed, reversed
    // or not.
    const bool readable = ReadPeriodDate(m_txtStart->text()) && ReadPeriodDate(m_txtEnd->text());
    m_cmdOk->setEnabled(readable);
    if (readable && HasBooks()) {
        ReportBookFilter& book = m_books[size_t(m_chosenBook)];
        book.TransactDateStart = m_txtStart->text();
        book.TransactDateEnd = m_txtEnd->text();
    }
}

void Fom_ReportLineItemTermSelector::ClickCalendar(bool i_blStart) {
    if (!HasBooks()) return;
    const ReportBookFilter& book = m_books[size_t(m_chosenBook)];
    Fom_DateSelector& calendar = Fom_DateSelector::Instance();
    calendar.SetStartMonthOffset(Mdl_TableInfoCache::MonthStartDate(0).month() - 1);
    // A book date that does not parse leaves the calendar on the day it last had.
    if (const std::optional<DateTime> day =
            DateTime::parse(i_blStart ? book.TransactDateStart : book.TransactDateEnd))
        calendar.SetInitialDate(*day);
    calendar.Show();
    // The clicked day goes into the text. Its change signal runs CheckInput, which stores it in
    // the book.
    if (calendar.IsSelectOk())
        (i_blStart ? m_txtStart : m_txtEnd)->setText(calendar.SelectDate().date().toString(PeriodDateFormat));
}

void Fom_ReportLineItemTermSelector::done(int i_inResult) {
    // Captured on every closing, whether by OK, 閉じる or the close box, so InqSelectedFilter returns
    // the box as last left.
    m_balanceWish = m_chkBalance->isChecked();
    ReportOptionsForm::done(i_inResult);
}
