#include "reports/Mdl_MonthlyBalance.h"

#include "reports/Mdl_ReportFailure.h"
#include "reports/Mdl_ReportQuery.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace Mdl_MonthlyBalance {

namespace {

struct State {
    std::array<Currency, 12> income{};
    std::array<Currency, 12> expenditure{};
    std::array<Currency, 13> startBalance{};
    std::array<Currency, 12> endBalance{};
};

State& state() {
    static State s_state;
    return s_state;
}

bool inYear(int32_t month) {
    return month >= 0 && month <= 11;
}

} // namespace

int MonthSums::Begin(const DateTime& i_dtStart) {
    m_first = i_dtStart;
    m_last = DateTime::fromSeconds(i_dtStart.addMonths(12).seconds() - 1);
    // Month i runs from the start plus i months to one second before the start plus i + 1
    // months: a line item falls in the first month whose last second it does not pass, its
    // date compared as stored.
    for (size_t i = 0; i < 12; ++i)
        m_lastSecond[i] = DateTime::fromSeconds(i_dtStart.addMonths(int(i) + 1).seconds() - 1)
                              .toStorageText()
                              .toStdString();
    m_inOfIncome = m_outOfIncome = m_inOfOther = m_outOfOther = {};
    return Mdl_ReportQuery::ForEachRow(
        QStringLiteral("SELECT \"Guid\", \"PayFlag\" FROM \"ItemTable\""), [&](const ado::Statement& row) {
            m_incomeItem.Insert(QString::fromUtf8(row.text(0)), row.integer(1) == 0 ? 1 : 0);
        });
}

void MonthSums::Add(const ado::Statement& i_rRow, int i_loItemColumn, int i_loDateColumn,
                    int i_loIncomeColumn, int i_loExpenditureColumn) {
    const std::optional<size_t> income = m_incomeItem.Find(i_rRow, i_loItemColumn);
    if (!income) return;
    const QByteArrayView date = i_rRow.text(i_loDateColumn);
    const std::string_view day(date.data(), size_t(date.size()));
    const size_t m =
        size_t(std::lower_bound(m_lastSecond.begin(), m_lastSecond.end() - 1, day,
                                [](const std::string& bound, std::string_view d) { return bound < d; }) -
               m_lastSecond.begin());
    (*income ? m_inOfIncome : m_inOfOther)[m] += Mdl_ReportQuery::AmountAt(i_rRow, i_loIncomeColumn);
    (*income ? m_outOfIncome : m_outOfOther)[m] += Mdl_ReportQuery::AmountAt(i_rRow, i_loExpenditureColumn);
}

void MonthSums::Store(Currency i_cyStartBalance) const {
    // A refund booked on an expenditure item lowers the expenditure, a return of income
    // lowers the income: the balance follows the cash.
    std::array<Currency, 12> income{}, expenditure{};
    for (size_t i = 0; i < 12; ++i) {
        income[i] = m_inOfIncome[i] - m_outOfIncome[i];
        expenditure[i] = m_outOfOther[i] - m_inOfOther[i];
    }
    State& s = state();
    s.startBalance[0] = i_cyStartBalance;
    for (size_t i = 0; i < 12; ++i) {
        s.income[i] = income[i];
        s.expenditure[i] = expenditure[i];
        s.endBalance[i] = s.startBalance[i] + income[i] - expenditure[i];
        s.startBalance[i + 1] = s.endBalance[i];
    }
}

int CalcMonthlyBalance(const DateTime& i_dtStart, Currency i_cyStartBalance) {
    state().startBalance[0] = i_cyStartBalance;
    try {
        MonthSums sums;
        if (sums.Begin(i_dtStart) != 0) return 2;
        // One pass over the year, the line items added up here rather than grouped by the
        // database, which would sort the whole year first.
        const int status = Mdl_ReportQuery::ForEachRow(
            ado::Query(QStringLiteral(
                           "SELECT \"ItemGuid\", \"TransactDate\", \"Income\", \"Expenditure\" FROM "
                           "\"LineItemTable\" WHERE \"TransactDate\" BETWEEN ? AND ? AND \"InsideFlag\" = 0"),
                       {Value(sums.First()), Value(sums.Last())}),
            [&](const ado::Statement& row) { sums.Add(row, 0, 1, 2, 3); });
        if (status != 0) return 2;
        sums.Store(i_cyStartBalance);
    } catch (const std::exception&) {
        Mdl_ReportFailure::Note();
        return 2;
    }
    return 0;
}

Currency StartBalance(int32_t i_loMonth) {
    return inYear(i_loMonth) ? state().startBalance[size_t(i_loMonth)] : Currency();
}

Currency EndBalance(int32_t i_loMonth) {
    return inYear(i_loMonth) ? state().endBalance[size_t(i_loMonth)] : Currency();
}

Currency MonthlyIncome(int32_t i_loMonth) {
    return inYear(i_loMonth) ? state().income[size_t(i_loMonth)] : Currency();
}

Currency MonthlyExpenditure(int32_t i_loMonth) {
    return inYear(i_loMonth) ? state().expenditure[size_t(i_loMonth)] : Currency();
}

} // namespace Mdl_MonthlyBalance
