/*
 * Fills a drop-down with twelve month names and stores the chosen index 0..11 in the form's store.
 * Load writes -1 first and Cancel writes -1 again, so only OK leaves an index behind for
 * SelectedMonth.
 */
#include "reportoutput/ui/Fom_ReportMonthSelector.h"

#include "data/Mdl_TableInfoCache.h"
#include "platform/forms/Forms.h"
#include "platform/forms/JapaneseFonts.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
const QString MonthKey = u"SelectedMonth"_s;
} // namespace

Fom_ReportMonthSelector::Fom_ReportMonthSelector(QWidget* i_obOwner) : ReportOptionsForm(i_obOwner) {
    setObjectName(u"Fom_ReportMonthSelector"_s);
    setWindowTitle(u"月の選択"_s);
    SetFixedClientSizeTwips(3720, 1500);

    auto* label = new QLabel(u"出力する月："_s, this);
    label->setObjectName(u"Lbl_Month"_s);
    label->setFont(Forms::MakeFont(JapaneseFonts::PGothic, 11.25, true));
    Forms::PlaceTwips(label, 300, 330, 1500, 300);

    m_cmbMonth = new QComboBox(this);
    m_cmbMonth->setObjectName(u"CmbBox_Month"_s);
    m_cmbMonth->setFont(Forms::MakeFont(JapaneseFonts::PGothic, 11.25, false));
    m_cmbMonth->setMaxVisibleItems(12);
    Forms::PlaceTwips(m_cmbMonth, 1800, 270, 1500, 390);

    m_cmdOk = new QPushButton(u"OK"_s, this);
    m_cmdOk->setObjectName(u"CmdBtn_Ok"_s);
    m_cmdOk->setFont(Forms::MakeFont(JapaneseFonts::PGothic, 11.25, true));
    m_cmdOk->setDefault(true);
    Forms::PlaceTwips(m_cmdOk, 600, 900, 1200, 420);

    auto* cancel = new QPushButton(u"閉じる"_s, this);
    cancel->setObjectName(u"CmdBtn_Cancel"_s);
    cancel->setFont(Forms::MakeFont(JapaneseFonts::PGothic, 11.25, true));
    cancel->setAutoDefault(false);
    Forms::PlaceTwips(cancel, 1950, 900, 1200, 420);

    setTabOrder(m_cmbMonth, m_cmdOk);
    setTabOrder(m_cmdOk, cancel);
    connect(m_cmdOk, &QPushButton::clicked, this, &Fom_ReportMonthSelector::ClickOk);
    connect(cancel, &QPushButton::clicked, this, &Fom_ReportMonthSelector::ClickCancel);
}

Fom_ReportMonthSelector::~Fom_ReportMonthSelector() = default;

int32_t Fom_ReportMonthSelector::SelectedMonth() const {
    // The -1 default also answers when the form has never been opened.
    return Store().Values.value(MonthKey, -1).toInt();
}

bool Fom_ReportMonthSelector::Load() {
    Store().Values.insert(MonthKey, -1);
    m_cmbMonth->clear();
    // Entry i shows the month number of MonthStartDate(i), so the combo index is the month index
    // that is returned; e.g. if MonthStartDate(0) falls in April, entry 0 reads " 4月".
    for (int32_t i = 0; i < 12; ++i)
        m_cmbMonth->addItem(u" %1月"_s.arg(Mdl_TableInfoCache::MonthStartDate(i).month()));
    // Every opening starts on index 0, whatever was chosen before.
    m_cmbMonth->setCurrentIndex(0);
    return true;
}

void Fom_ReportMonthSelector::ClickOk() {
    // The combo index is stored as the result, in the 0..11 range that the list was filled with.
    Store().Values.insert(MonthKey, m_cmbMonth->currentIndex());
    close();
}

void Fom_ReportMonthSelector::ClickCancel() {
    Store().Values.insert(MonthKey, -1);
    close();
}
