#pragma once
// The month choice "月の選択" before the monthly accounting report and the report of
// received offerings: the twelve months of the fiscal year in a drop-down list. The list
// starts at the first fiscal month at every opening; only the place is kept between them.

#include "reportoutput/ui/ReportOptionsForm.h"

class QComboBox;
class QPushButton;

class Fom_ReportMonthSelector : public ReportOptionsForm {
    Q_OBJECT
public:
    explicit Fom_ReportMonthSelector(QWidget* i_obOwner = nullptr);
    ~Fom_ReportMonthSelector() override;

    /// The index 0..11 of the fiscal month chosen with OK (0 = the fiscal year's first
    /// month); -1 when the last opening ended any other way.
    int32_t SelectedMonth() const;

protected:
    bool Load() override;

private:
    void ClickOk();
    void ClickCancel();

    QComboBox* m_cmbMonth = nullptr;
};
