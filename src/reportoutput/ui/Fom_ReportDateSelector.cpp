/*
 * Asks for a report period of two dates and keeps it, as seconds, in the form's value store under
 * the keys below, so the pair outlives the window. Load seeds the store on the first opening with
 * the last transaction day, writes the stored dates into the two texts, and marks the days that
 * have line items on the shared calendar. Each text change that leaves both dates readable stores
 * both again. OK sets the confirmation flag, which SelectedDate needs before it hands the dates
 * out, and Load clears that flag at every opening.
 */
#include "reportoutput/ui/Fom_ReportDateSelector.h"

#include "data/Mdl_Guid.h"
#include "data/Mdl_TableInfoCache.h"
#include "data/MdlTbl_LineItem_Queries.h"
#include "dialogs/Mdl_BuildLineItemList_Lists.h"
#include "platform/ado/Recordset.h"
#include "platform/forms/Forms.h"
#include "platform/forms/ImeMode.h"
#include "platform/forms/JapaneseFonts.h"
#include "reportoutput/ui/Fom_DateSelector.h"
#include "reportoutput/ui/PeriodTextRule.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Store keys; the dates are held as seconds from the zero date and read back by StoredDate.
const QString ConfirmedKey = u"Confirmed"_s;
const QString StartKey = u"StartDate"_s;
const QString EndKey = u"EndDate"_s;

} // namespace

Fom_ReportDateSelector::Fom_ReportDateSelector(QWidget* i_obOwner) : ReportOptionsForm(i_obOwner) {
    setObjectName(u"Fom_ReportDateSelector"_s);
    setWindowTitle(u"集計期間の選択"_s);
    const QFont bold = Forms::MakeFont(JapaneseFonts::PGothic, 11.25, true);

    const PeriodButtons calendars = BuildPeriodRow(240, 300, JapaneseFonts::PGothic);
    // The design's 5130 twips, or as wide as the period row needs; the buttons stand centred.
    const int32_t width = std::max<int32_t>(5130, calendars.right + 240);
    SetFixedClientSizeTwips(width, 1560);
    auto* startCalendar = calendars.start;
    auto* endCalendar = calendars.end;
    for (QLineEdit* text : {m_txtStart, m_txtEnd})
        connect(text, &QLineEdit::textChanged, this, &Fom_ReportDateSelector::CheckInput);

    m_cmdOk = new QPushButton(u"OK"_s, this);
    m_cmdOk->setObjectName(u"CmdBtn_Ok"_s);
    m_cmdOk->setFont(bold);
    m_cmdOk->setDefault(true);
    Forms::PlaceTwips(m_cmdOk, width / 2 - 1305, 930, 1200, 420);
    auto* cancel = new QPushButton(u"閉じる"_s, this);
    cancel->setObjectName(u"CmdBtn_Cancel"_s);
    cancel->setFont(bold);
    cancel->setAutoDefault(false);
    Forms::PlaceTwips(cancel, width / 2 + 105, 930, 1200, 420);

    // Carries only the days the calendar marks.
    m_lstTransactDate = new QListWidget(this);
    m_lstTransactDate->setObjectName(u"LstBox_TransactDate"_s);
    m_lstTransactDate->hide();

    setTabOrder(m_txtStart, startCalendar);
    setTabOrder(startCalendar, m_txtEnd);
    setTabOrder(m_txtEnd, endCalendar);
    setTabOrder(endCalendar, m_cmdOk);
    setTabOrder(m_cmdOk, cancel);

    connect(startCalendar, &QPushButton::clicked, this, [this] { ClickCalendar(m_txtStart, true); });
    connect(endCalendar, &QPushButton::clicked, this, [this] { ClickCalendar(m_txtEnd, false); });
    connect(m_cmdOk, &QPushButton::clicked, this, [this] {
        // Only OK sets the flag; 閉じる and the close box leave the false that Load wrote.
        Store().Values.insert(ConfirmedKey, true);
        close();
    });
    connect(cancel, &QPushButton::clicked, this, [this] { close(); });
}

Fom_ReportDateSelector::~Fom_ReportDateSelector() = default;

DateTime Fom_ReportDateSelector::InqLastTransactDate() {
    DateTime result = Mdl_TableInfoCache::MonthStartDate(0);
    // No line item, or none that can be read now: the period starts with the fiscal year.
    try {
        if (const std::optional<DateTime> last = MdlTbl_LineItem::InqLastTransactDate()) result = *last;
    } catch (const std::exception&) {
    }
    // The time of day is dropped, so the seeded start and end are whole days.
    return DateTime::fromDate(result.date());
}

DateTime Fom_ReportDateSelector::StoredDate(const QString& i_rstKey) const {
    // A missing key reads as 0 seconds, which gives the zero date.
    return DateTime::fromSeconds(Store().Values.value(i_rstKey).toLongLong());
}

int Fom_ReportDateSelector::SelectedDate(DateTime& o_rstStart, DateTime& o_rstEnd) const {
    // A missing flag counts as not confirmed.
    if (!Store().Values.value(ConfirmedKey, false).toBool()) return 2;
    o_rstStart = StoredDate(StartKey);
    o_rstEnd = StoredDate(EndKey);
    return 0;
}

bool Fom_ReportDateSelector::Load() {
    QVariantHash& values = Store().Values;
    // Only the first opening of the run seeds the store, with the same day for both dates; later
    // openings show whatever was last stored.
    if (!values.contains(StartKey)) {
        const DateTime last = InqLastTransactDate();
        values.insert(StartKey, qlonglong(last.seconds()));
        values.insert(EndKey, qlonglong(last.seconds()));
    }
    // Cleared at each opening so that an earlier OK does not count for this one.
    values.insert(ConfirmedKey, false);
    SetImeMode(m_txtStart, ImeMode::Disable);
    SetImeMode(m_txtEnd, ImeMode::Disable);
    // Both texts are written before either is read: the change handling takes both.
    const QString end = StoredDate(EndKey).date().toString(PeriodDateFormat);
    {
        const QSignalBlocker block(m_txtStart);
        m_txtStart->setText(StoredDate(StartKey).date().toString(PeriodDateFormat));
    }
    m_txtEnd->setText(end);
    // The explicit call sets OK's state and the store even when setting the end text signalled no
    // change.
    CheckInput();

    QString select;
    // Days that cannot be read now leave the list as far as it got: the dates are typed then.
    try {
        Mdl_BuildLineItemList::BuildTransactDateList(m_lstTransactDate, Mdl_Guid::ZeroGuid(), select);
    } catch (const std::exception&) {
    }
    Fom_DateSelector& calendar = Fom_DateSelector::Instance();
    calendar.ClearAttentionDate();
    // The calendar is one object for the whole run, so its marks are cleared and refilled here. It
    // opens on today until ClickCalendar gives it a stored date.
    calendar.SetInitialDate(DateTime::now());
    // Row 0 is skipped, and rows that do not parse as dates add no mark.
    for (int i = 1; i < m_lstTransactDate->count(); ++i) {
        if (const std::optional<DateTime> day = DateTime::parse(m_lstTransactDate->item(i)->text()))
            calendar.AddAttentionDate(*day);
    }
    return true;
}

void Fom_ReportDateSelector::CheckInput() {
    const std::optional<QDate> start = ReadPeriodDate(m_txtStart->text());
    const std::optional<QDate> end = ReadPeriodDate(m_txtEnd->text());
    // OK is enabled only while both texts read as dates; their order is not checked. Unreadable
    // input leaves the last readable pair in the store.
    m_cmdOk->setEnabled(start && end);
    if (start && end) {
        Store().Values.insert(StartKey, qlonglong(DateTime::fromDate(*start).seconds()));
        Store().Values.insert(EndKey, qlonglong(DateTime::fromDate(*end).seconds()));
    }
}

void Fom_ReportDateSelector::ClickCalendar(QLineEdit* i_obText, bool i_blStart) {
    Fom_DateSelector& calendar = Fom_DateSelector::Instance();
    // The calendar's year begins with the fiscal year's first month; a first month of 4 gives an
    // offset of 3.
    calendar.SetStartMonthOffset(Mdl_TableInfoCache::MonthStartDate(0).month() - 1);
    calendar.SetInitialDate(StoredDate(i_blStart ? StartKey : EndKey));
    calendar.Show();
    // The text is written only when a day was clicked. Its change signal then runs CheckInput,
    // which stores the pair.
    if (calendar.IsSelectOk()) i_obText->setText(calendar.SelectDate().date().toString(PeriodDateFormat));
}
