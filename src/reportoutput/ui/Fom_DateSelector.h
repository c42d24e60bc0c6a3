#pragma once
// The calendar pop-up "日付の選択" of the report option dialogs: the twelve months of a
// fiscal (or calendar) year as labels and one month's days as 37 buttons, Sunday first.
// Attention dates (days with line items) are underlined, as are the labels of months that
// hold one. A click on a day chooses it and closes the window; Esc or the close box closes
// it without a choice. One object serves the whole run (Instance()); its attention dates,
// start month, initial date and place outlive a closing. Main thread only.

#include "platform/DateTime.h"

#include <QColor>
#include <QDialog>

#include <array>
#include <cstdint>
#include <set>

class QFrame;
class QLabel;
class QPushButton;

class Fom_DateSelector : public QDialog {
    Q_OBJECT
public:
    /// The one calendar of the run, made at its first use.
    static Fom_DateSelector& Instance();

    /// The fiscal year's first month less 1 (0..11), used from the next loading; else 2.
    int SetStartMonthOffset(int32_t i_loMonth);
    /// The day the calendar opens on (time of day dropped); 2 for a year outside 999..9999.
    int SetInitialDate(const DateTime& i_dtDate);
    int ClearAttentionDate();
    /// Adds a date, time of day included: only a date at midnight underlines its day.
    int AddAttentionDate(const DateTime& i_dtDate);
    /// True when the last opening ended with a click on a day.
    bool IsSelectOk() const { return m_selectOk; }
    DateTime SelectDate() const { return m_selectedDate; }

    /// Loads the window (fiscal-year mode on the selected date's month) and places it.
    void LoadForm();
    /// Loads and shows the calendar modally without an owner.
    void Show();

    /// What the window shows (for its openers' tests).
    int ShownYear() const { return m_shownYear; }
    int MonthIndex() const { return m_monthIndex; }
    int RememberedDay() const { return m_rememberedDay; }

    explicit Fom_DateSelector(QWidget* i_obParent = nullptr);
    ~Fom_DateSelector() override;

protected:
    void showEvent(QShowEvent* i_obEvent) override;
    void done(int i_inResult) override;
    void keyPressEvent(QKeyEvent* i_obEvent) override;
    bool eventFilter(QObject* i_obWatched, QEvent* i_obEvent) override;

private:
    void ToggleYearMode();
    void WriteYearCaption();
    void PaintMonths();
    void SelectMonthLabel();
    void PaintDays();
    bool HasAttentionMonth(int i_inYear, int i_inMonth) const;
    bool IsAttentionDate(const DateTime& i_dtDate) const;
    void LocateSelectDate();
    void MakeSelectDate();
    void ClickMonth(int i_inIndex);
    void ClickDay(int i_inIndex);
    void ChangeYear(int i_inStep);
    void ApplyMonthColours(int i_inIndex, const QColor& i_rFore, const QColor& i_rBack);
    int FirstColumn() const;

    bool m_selectOk = false;
    int32_t m_startMonthOffset = 0;
    int32_t m_monthOffsetInUse = -1;
    QString m_mode;
    int m_shownYear = 0;
    int m_monthIndex = 0;
    int m_rememberedDay = 1;
    DateTime m_initialDate;
    DateTime m_selectedDate;
    int32_t m_savedTop = -1;
    int32_t m_savedLeft = -1;
    std::array<QColor, 12> m_storedFore;
    std::array<QColor, 12> m_storedBack;
    std::array<QColor, 12> m_currentFore;
    std::array<QColor, 12> m_currentBack;
    /// Seconds from the zero date; held sorted so that a month or a day is found in log n.
    std::multiset<int64_t> m_attentionDates;

    QLabel* m_lblYearMonth = nullptr;
    std::array<QLabel*, 12> m_lblMonth{};
    std::array<QPushButton*, 37> m_cmdDay{};
    std::array<QFrame*, 4> m_linCursor{};
};
