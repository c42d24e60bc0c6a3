#include "reports/Mdl_MonthlyBalance.h"

#include "data/Mdl_Main.h"
#include "platform/ado/Recordset.h"
#include "reports/Mdl_ReportFailure.h"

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
        // One pass over the year: month i runs from the start plus i months to one second
        // before the start plus i + 1 months, so each line item falls in the first month
        // whose last second it does not pass.
        QString month = QStringLiteral("CASE");
        QList<Value> params;
        for (int i = 0; i < 11; ++i) {
            month += QStringLiteral(" WHEN l.\"TransactDate\" <= ? THEN %1").arg(i);
            params << Value(DateTime::fromSeconds(i_dtStart.addMonths(i + 1).seconds() - 1));
        }
        month += QStringLiteral(" ELSE 11 END");
        params << Value(i_dtStart) << Value(DateTime::fromSeconds(i_dtStart.addMonths(12).seconds() - 1));
        ado::Query query(
            QStringLiteral(
                "SELECT %1 AS \"Month\", i.\"PayFlag\" AS \"PayFlag\", SUM(l.\"Income\") AS \"Insum\", "
                "SUM(l.\"Expenditure\") AS \"Outsum\" FROM \"ItemTable\" AS i, \"LineItemTable\" AS l "
                "WHERE l.\"TransactDate\" BETWEEN ? AND ? AND l.\"ItemGuid\" = i.\"Guid\" "
                "AND l.\"InsideFlag\" = 0 GROUP BY \"Month\", i.\"PayFlag\" "
                "ORDER BY \"Month\", i.\"PayFlag\"")
                .arg(month),
            params);
        query.type(QStringLiteral("Insum"), ado::adCurrency).type(QStringLiteral("Outsum"), ado::adCurrency);
        ado::Recordset rs;
        rs.setActiveConnection(connection);
        rs.setSource(query);
        rs.open();
        std::array<Currency, 12> income{}, expenditure{};
        for (; !rs.eof(); rs.moveNext()) {
            const std::optional<int32_t> m = rs.value(0).toLong();
            if (!m || !inYear(*m)) continue;
            const Value& in = rs.value(2);
            const Value& out = rs.value(3);
            const Currency inSum = in.isNull() ? Currency() : in.toCurrency().value();
            const Currency outSum = out.isNull() ? Currency() : out.toCurrency().value();
            const std::optional<bool> pay = rs.value(1).toBool();
            // A refund booked on an expenditure item lowers the expenditure, a return of
            // income lowers the income: the balance follows the cash.
            if (pay.has_value() && !*pay)
                income[size_t(*m)] = inSum - outSum;
            else
                expenditure[size_t(*m)] = outSum - inSum;
        }
        rs.close();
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
