#pragma once
// The period choice "集計期間の選択" before the simple accounting report: a start and an
// end date typed (digits and "/") or taken from the calendar, on which the days with line
// items of any cash book are underlined. The last readable pair is kept for the run and
// shown again at the next opening, whether or not it was confirmed.

#include "platform/DateTime.h"
#include "reportoutput/ui/ReportOptionsForm.h"

class QLineEdit;
class QListWidget;
class QPushButton;

class Fom_ReportDateSelector : public ReportOptionsForm {
    Q_OBJECT
public:
    explicit Fom_ReportDateSelector(QWidget* i_obOwner = nullptr);
    ~Fom_ReportDateSelector() override;

    /// 0 with the start and end dates (as the user left them, not ordered) when the last
    /// opening ended with OK; else 2 and both left untouched.
    int SelectedDate(DateTime& o_rstStart, DateTime& o_rstEnd) const;
    /// The latest transaction date of all cash books, or the fiscal year's first day when
    /// there is none or the query cannot be opened.
    static DateTime InqLastTransactDate();

protected:
    bool Load() override;

private:
    void CheckInput();
    void ClickCalendar(QLineEdit* i_obText, bool i_blStart);
    DateTime StoredDate(const QString& i_rstKey) const;

    QListWidget* m_lstTransactDate = nullptr;
};
