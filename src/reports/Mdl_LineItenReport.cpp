#include "reports/Mdl_LineItenReport.h"

#include "data/Mdl_Ado.h"
#include "data/Mdl_Main.h"
#include "data/ScopedRecordSet.h"
#include "reports/Mdl_ReportFailure.h"

namespace Mdl_LineItenReport {

namespace {

bool& enableBalance() {
    static bool s_flag = false;
    return s_flag;
}

Currency currencyOf(const Value& v) {
    if (v.isNull() || v.isEmpty()) return Currency();
    const std::optional<Currency> c = v.toCurrency();
    if (!c) throw ado::Error(QStringLiteral("amount is no currency"));
    return *c;
}

// "AND column = ?" or "AND column IN (?, ...)" for the keys that are not the zero key.
void appendKeyCondition(QString& sql, QList<Value>& params, const QString& column, const QStringList& keys) {
    QStringList marks;
    for (const QString& key : keys) {
        if (key == ado::ZeroGuid) continue;
        marks << QStringLiteral("?");
        params << Value(key);
    }
    if (marks.isEmpty()) return;
    if (marks.size() == 1)
        sql += QStringLiteral("AND %1 = ? ").arg(column);
    else
        sql += QStringLiteral("AND %1 IN (%2) ").arg(column, marks.join(QStringLiteral(", ")));
}

void appendDateCondition(QString& sql, QList<Value>& params, const QString& condition, const QString& text,
                         bool endOfDay) {
    if (text.isEmpty()) return;
    const std::optional<DateTime> date = DateTime::parse(text);
    if (!date) throw ado::Error(QStringLiteral("no date: ") + text);
    const DateTime day = date->dateOnly();
    sql += condition + QStringLiteral(" ? ");
    params << Value(endOfDay ? DateTime::fromSeconds(day.seconds() + DateTime::SecondsPerDay - 1) : day);
}

} // namespace

int SetEnableBalance(bool i_blFlag) {
    enableBalance() = i_blFlag;
    return 0;
}

bool EnableBalance() {
    return enableBalance();
}

int OpenReportRecordSet(ado::RecordsetPtr& io_rRcs, const QString& i_rstAccountGuid,
                        const QString& i_rstTransactDateStart, const QString& i_rstTransactDateEnd,
                        const QStringList& i_rastItemGuid, const QStringList& i_rastOpponentGuid,
                        const QString& i_rstTargetDateStart, const QString& i_rstTargetDateEnd) {
    Mdl_Ado::CloseRecordSet(io_rRcs);
    QString sql = QStringLiteral(
        "SELECT T1.\"Guid\", T1.\"EntryDate\", T1.\"TransactDate\", T2.\"Name\" AS \"ItemName\", "
        "COALESCE(P.\"Name\", A.\"Name\") AS \"OpponentName\", T1.\"TargetDate\", T1.\"Note\", "
        "T1.\"Income\", "
        "T1.\"Expenditure\", T1.\"AccountGuid\", T2.\"OpponentFlag\", T1.\"ItemGuid\", T1.\"OpponentGuid\" "
        "FROM \"LineItemTable\" AS T1 INNER JOIN \"ItemTable\" AS T2 ON T1.\"ItemGuid\" = T2.\"Guid\" "
        "LEFT OUTER JOIN \"PersonTable\" AS P ON T1.\"OpponentGuid\" = P.\"Guid\" "
        "LEFT OUTER JOIN \"AccountTable\" AS A ON T1.\"OpponentGuid\" = A.\"Guid\" "
        "WHERE T1.\"AccountGuid\" = ? AND T2.\"RecordableFlag\" = 1 ");
    QList<Value> params{Value(i_rstAccountGuid)};
    try {
        appendKeyCondition(sql, params, QStringLiteral("T1.\"ItemGuid\""), i_rastItemGuid);
        appendKeyCondition(sql, params, QStringLiteral("T1.\"OpponentGuid\""), i_rastOpponentGuid);
        appendDateCondition(sql, params, QStringLiteral("AND T1.\"TransactDate\" >="), i_rstTransactDateStart,
                            false);
        appendDateCondition(sql, params, QStringLiteral("AND T1.\"TransactDate\" <="), i_rstTransactDateEnd,
                            true);
        appendDateCondition(sql, params, QStringLiteral("AND T1.\"TargetDate\" >="), i_rstTargetDateStart,
                            false);
        appendDateCondition(sql, params, QStringLiteral("AND T1.\"TargetDate\" <="), i_rstTargetDateEnd,
                            true);
    } catch (const ado::Error&) {
        Mdl_ReportFailure::Note();
        return 2;
    }
    sql += QStringLiteral("ORDER BY T1.\"TransactDate\", T1.\"EntryDate\", T1.\"TargetDate\"");
    ado::Query query(sql, params);
    query.type(QStringLiteral("OpponentName"), ado::adVarWChar);
    return Mdl_ReportFailure::OpenClientRecordSet(io_rRcs, query);
}

int InqAccount(QString& o_rstName, Currency& o_rcyBalance, const QString& i_rstAccountGuid) {
    o_rstName.clear();
    o_rcyBalance = Currency();
    ScopedRecordSet rs;
    const ado::Query query(
        QStringLiteral("SELECT \"Name\", \"Balance\" FROM \"AccountTable\" WHERE \"Guid\" = ?"),
        {Value(i_rstAccountGuid)});
    int status = 2;
    try {
        if (Mdl_ReportFailure::OpenClientRecordSet(rs, query) == 0 && !rs->eof()) {
            if (!rs->value(0).isNull()) o_rstName = rs->value(0).toString();
            o_rcyBalance = currencyOf(rs->value(1));
            status = 0;
        }
    } catch (const std::exception&) {
        Mdl_ReportFailure::Note();
        status = 2;
    }
    return status;
}

int InqCarryForward(Currency& o_rcyAmount, const DateTime& i_dtDate, const QString& i_rstAccountGuid) {
    o_rcyAmount = Currency();
    QString sql = QStringLiteral("SELECT SUM(\"Income\") AS \"Insum\", SUM(\"Expenditure\") AS \"Outsum\" "
                                 "FROM \"LineItemTable\" WHERE \"TransactDate\" < ?");
    QList<Value> params{Value(i_dtDate.dateOnly())};
    if (!i_rstAccountGuid.isEmpty()) {
        sql += QStringLiteral(" AND \"AccountGuid\" = ?");
        params << Value(i_rstAccountGuid);
    }
    ado::Query query(sql, params);
    query.type(QStringLiteral("Insum"), ado::adCurrency).type(QStringLiteral("Outsum"), ado::adCurrency);
    ScopedRecordSet rs;
    int status = 2;
    try {
        if (Mdl_ReportFailure::OpenClientRecordSet(rs, query) == 0) {
            if (!rs->eof()) o_rcyAmount = currencyOf(rs->value(0)) - currencyOf(rs->value(1));
            status = 0;
        }
    } catch (const std::exception&) {
        Mdl_ReportFailure::Note();
        status = 2;
    }
    return status;
}

} // namespace Mdl_LineItenReport
