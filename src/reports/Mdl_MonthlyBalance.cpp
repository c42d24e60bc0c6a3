#include "reports/Mdl_MonthlyBalance.h"

#include "reports/Mdl_ReportFailure.h"
#include "reports/Mdl_ReportQuery.h"

#include <algorithm>
#include <array>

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

int CalcMonthlyBalance(const DateTime& i_dtStart, Currency i_cyStartBalance) {
    State& s = state();
    s.startBalance[0] = i_cyStartBalance;
    try {
        // Whether each item is an income item, by key.
        Mdl_ReportQuery::KeyPositions incomeItem;
        int status = Mdl_ReportQuery::ForEachRow(
            QStringLiteral("SELECT \"Guid\", \"PayFlag\" FROM \"ItemTable\""),
            [&](const ado::Statement& row) {
                incomeItem.Insert(QString::fromUtf8(row.text(0)), row.integer(1) == 0 ? 1 : 0);
            });
        if (status != 0) return 2;
        // Month i runs from the start plus i months to one second before the start plus
        // i + 1 months: a line item falls in the first month whose last second it does not
        // pass, its date compared as stored.
        std::array<QByteArray, 12> lastSecond;
        for (size_t i = 0; i < 12; ++i)
            lastSecond[i] =
                DateTime::fromSeconds(i_dtStart.addMonths(int(i) + 1).seconds() - 1).toStorageText().toUtf8();
        // One pass over the year, the line items added up here rather than grouped by the
        // database, which would sort the whole year first; line items whose item is missing
        // count nowhere. Income and expenditure per month, apart for income items and others.
        std::array<Currency, 12> inOfIncome{}, outOfIncome{}, inOfOther{}, outOfOther{};
        status = Mdl_ReportQuery::ForEachRow(
            ado::Query(
                QStringLiteral(
                    "SELECT \"ItemGuid\", \"TransactDate\", \"Income\", \"Expenditure\" FROM "
                    "\"LineItemTable\" WHERE \"TransactDate\" BETWEEN ? AND ? AND \"InsideFlag\" = 0"),
                {Value(i_dtStart), Value(DateTime::fromSeconds(i_dtStart.addMonths(12).seconds() - 1))}),
            [&](const ado::Statement& row) {
                const std::optional<size_t> income = incomeItem.Find(row, 0);
                if (!income) return;
                const QByteArrayView date = row.text(1);
                const size_t m = size_t(std::lower_bound(lastSecond.begin(), lastSecond.end() - 1, date,
                                                         [](const QByteArray& bound, QByteArrayView d) {
                                                             return QByteArrayView(bound).compare(d) < 0;
                                                         }) -
                                        lastSecond.begin());
                (*income ? inOfIncome : inOfOther)[m] += Mdl_ReportQuery::AmountAt(row, 2);
                (*income ? outOfIncome : outOfOther)[m] += Mdl_ReportQuery::AmountAt(row, 3);
            });
        if (status != 0) return 2;
        // A refund booked on an expenditure item lowers the expenditure, a return of income
        // lowers the income: the balance follows the cash.
        std::array<Currency, 12> income{}, expenditure{};
        for (size_t i = 0; i < 12; ++i) {
            income[i] = inOfIncome[i] - outOfIncome[i];
            expenditure[i] = outOfOther[i] - inOfOther[i];
        }
        for (size_t i = 0; i < 12; ++i) {
            s.income[i] = income[i];
            s.expenditure[i] = expenditure[i];
            s.endBalance[i] = s.startBalance[i] + income[i] - expenditure[i];
            s.startBalance[i + 1] = s.endBalance[i];
        }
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
