#include "reports/Mdl_MonthlyBalance.h"

#include "data/Mdl_Main.h"
#include "platform/ado/Recordset.h"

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
        ado::ConnectionPtr& connection = Mdl_Main::Connection();
        if (!connection || connection->state() != ado::adStateOpen) return 2;
        for (int month = 0; month < 12; ++month) {
            const DateTime lower = i_dtStart.addMonths(month);
            const DateTime upper = DateTime::fromSeconds(i_dtStart.addMonths(month + 1).seconds() - 1);
            ado::Query query(
                QStringLiteral(
                    "SELECT i.\"PayFlag\" AS \"PayFlag\", SUM(l.\"Income\") AS \"Insum\", "
                    "SUM(l.\"Expenditure\") AS \"Outsum\" FROM \"ItemTable\" AS i, \"LineItemTable\" AS l "
                    "WHERE l.\"TransactDate\" BETWEEN ? AND ? AND l.\"ItemGuid\" = i.\"Guid\" "
                    "AND l.\"InsideFlag\" = 0 GROUP BY i.\"PayFlag\""),
                {Value(lower), Value(upper)});
            query.type(QStringLiteral("Insum"), ado::adCurrency)
                .type(QStringLiteral("Outsum"), ado::adCurrency);
            ado::Recordset rs;
            rs.setActiveConnection(connection);
            rs.setSource(query);
            rs.open();
            Currency income, expenditure;
            for (; !rs.eof(); rs.moveNext()) {
                const Value& in = rs.value(1);
                const Value& out = rs.value(2);
                const Currency inSum = in.isNull() ? Currency() : in.toCurrency().value();
                const Currency outSum = out.isNull() ? Currency() : out.toCurrency().value();
                const std::optional<bool> pay = rs.value(0).toBool();
                // A refund booked on an expenditure item lowers the expenditure, a return of
                // income lowers the income: the balance follows the cash.
                if (pay.has_value() && !*pay)
                    income = inSum - outSum;
                else
                    expenditure = outSum - inSum;
            }
            rs.close();
            s.income[size_t(month)] = income;
            s.expenditure[size_t(month)] = expenditure;
            s.endBalance[size_t(month)] = s.startBalance[size_t(month)] + income - expenditure;
            s.startBalance[size_t(month) + 1] = s.endBalance[size_t(month)];
        }
    } catch (const std::exception&) {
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
