#include "reportoutput/ui/ReportOptionsForm.h"

#include "platform/forms/ImeMode.h"
#include "reportoutput/ui/PeriodTextKeys.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

ReportOptionsForm::ReportOptionsForm(QWidget* i_obOwner) : DialogForm(i_obOwner) {
}

ReportOptionsForm::~ReportOptionsForm() = default;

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
        RefusePeriodTextKey(static_cast<QLineEdit*>(i_obWatched), i_obEvent))
        return true;
    return DialogForm::eventFilter(i_obWatched, i_obEvent);
}
