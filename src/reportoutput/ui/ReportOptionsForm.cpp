#include "reportoutput/ui/ReportOptionsForm.h"

#include "platform/forms/Forms.h"
#include "platform/forms/ImeMode.h"
#include "reportoutput/ui/PeriodTextKeys.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

ReportOptionsForm::ReportOptionsForm(QWidget* i_obOwner) : DialogForm(i_obOwner) {
}

ReportOptionsForm::~ReportOptionsForm() = default;

ReportOptionsForm::PeriodButtons ReportOptionsForm::BuildPeriodRow(int32_t i_loLeft, int32_t i_loTop,
                                                                   const QString& i_rstFontName) {
    const QFont plain = Forms::MakeFont(i_rstFontName, 11.25, false);
    auto makeText = [&](const QString& name, int32_t left) {
        auto* text = new QLineEdit(this);
        text->setObjectName(name);
        text->setFont(plain);
        text->setAlignment(Qt::AlignCenter);
        text->installEventFilter(this);
        Forms::PlaceTwips(text, left, i_loTop, 1650, 390);
        return text;
    };
    auto makeCalendarButton = [&](const QString& name, int32_t left) {
        auto* button = new QPushButton(QStringLiteral("暦"), this);
        button->setObjectName(name);
        button->setFont(plain);
        button->setAutoDefault(false);
        Forms::PlaceTwips(button, left, i_loTop, 450, 390);
        return button;
    };
    PeriodButtons buttons;
    m_txtStart = makeText(QStringLiteral("TxtBox_StartTransactDate"), i_loLeft);
    buttons.start = makeCalendarButton(QStringLiteral("CmdBtn_StartTransactDate"), i_loLeft + 1650);
    auto* kara = new QLabel(QStringLiteral("～"), this);
    kara->setObjectName(QStringLiteral("Lbl_Kara"));
    kara->setFont(Forms::MakeFont(i_rstFontName, 12, true));
    kara->setAlignment(Qt::AlignCenter);
    Forms::PlaceTwips(kara, i_loLeft + 2100, i_loTop, 360, 390);
    m_txtEnd = makeText(QStringLiteral("TxtBox_EndTransactDate"), i_loLeft + 2460);
    buttons.end = makeCalendarButton(QStringLiteral("CmdBtn_EndTransactDate"), i_loLeft + 4110);
    return buttons;
}

void ReportOptionsForm::showEvent(QShowEvent* i_obEvent) {
    DialogForm::showEvent(i_obEvent);
    if (m_cmdOk && m_cmdOk->isEnabled()) m_cmdOk->setFocus();
}

void ReportOptionsForm::changeEvent(QEvent* i_obEvent) {
    DialogForm::changeEvent(i_obEvent);
    if (i_obEvent->type() == QEvent::ActivationChange && isActiveWindow() && m_cmdOk && m_cmdOk->isEnabled())
        m_cmdOk->setFocus();
}

void ReportOptionsForm::done(int i_inResult) {
    for (QLineEdit* text : {m_txtStart, m_txtEnd})
        if (text) SetImeMode(text, ImeMode::NoControl);
    DialogForm::done(i_inResult);
}

bool ReportOptionsForm::eventFilter(QObject* i_obWatched, QEvent* i_obEvent) {
    if (i_obWatched && (i_obWatched == m_txtStart || i_obWatched == m_txtEnd) &&
        FilterPeriodTextEvent(static_cast<QLineEdit*>(i_obWatched), i_obEvent))
        return true;
    return DialogForm::eventFilter(i_obWatched, i_obEvent);
}
