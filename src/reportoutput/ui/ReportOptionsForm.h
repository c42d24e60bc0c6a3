#pragma once
// What the report option dialogs share: OK takes the focus whenever the dialog is shown or
// activated while it is enabled, and the period texts (where a dialog has them) keep the rule
// of a date on every route into them (PeriodTextRule), are wide enough for a date written
// with 年, 月 and 日, and leave the input method as they found it when the dialog closes.
// A dialog sets m_cmdOk, and m_txtStart and m_txtEnd when it has a period, while it builds
// itself.

#include "dialogs/DialogForm.h"

#include <cstdint>

class QLineEdit;
class QPushButton;

class ReportOptionsForm : public DialogForm {
    Q_OBJECT
public:
    explicit ReportOptionsForm(QWidget* i_obOwner = nullptr);
    ~ReportOptionsForm() override;

protected:
    /// The two calendar buttons of a period row, and where the row ends.
    struct PeriodButtons {
        QPushButton* start = nullptr;
        QPushButton* end = nullptr;
        /// The right edge of the end text's button, in twips.
        int32_t right = 0;
    };
    /// Builds the period row at (i_loLeft, i_loTop) in twips: the start text and its
    /// calendar button, "～", the end text and its button. Sets m_txtStart and m_txtEnd,
    /// which keep the rule of a date from then on.
    PeriodButtons BuildPeriodRow(int32_t i_loLeft, int32_t i_loTop, const QString& i_rstFontName);

    void showEvent(QShowEvent* i_obEvent) override;
    void changeEvent(QEvent* i_obEvent) override;
    void done(int i_inResult) override;

    QPushButton* m_cmdOk = nullptr;
    QLineEdit* m_txtStart = nullptr;
    QLineEdit* m_txtEnd = nullptr;
};
