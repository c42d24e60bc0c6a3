/*
 * Builds the cash book report's parameterised SQL and runs it in three ways: through a client
 * recordset (OpenReportRecordSet), as a forward-only statement read row by row (ReportRows), and
 * as a plain count of line items. It also reads an account's name and opening balance and a
 * carry-forward sum. reportQuery is the one place the row query is composed, so
 * OpenReportRecordSet and ReportRows::Open select the same rows and columns in the same order.
 * Each key list or date text appends its condition and pushes its parameter together, which keeps
 * the '?' marks and the parameters in step. The balance flag is one static shared by
 * SetEnableBalance and EnableBalance.
 */
#include "reports/Mdl_LineItenReport.h"

#include "data/Mdl_Ado.h"
#include "data/Mdl_Main.h"
#include "data/ScopedRecordSet.h"
#include "platform/ado/Statement.h"
#include "platform/ado/Storage.h"
#include "reports/Mdl_ReportFailure.h"

#include <algorithm>
#include <cstdint>

namespace Mdl_LineItenReport {

namespace {

// A function-local static, so the flag starts false on first use and both the setter and the
// getter reach the same bool.
bool& enableBalance() {
    static bool s_flag = false;
    return s_flag;
}

// Null and Empty read as a default Currency (zero). Any other value that toCurrency cannot convert
// throws ado::Error, which the callers catch and turn into status 2.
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
        // Zero keys are skipped, so a list holding only zero keys adds no condition at all. Each
        // remaining key pushes one parameter, in the same order as its '?'.
        if (key == ado::ZeroGuid) continue;
        marks << QStringLiteral("?");
        params << Value(key);
    }
    if (marks.isEmpty()) return;
    // One key gives "= ?" and several give "IN (...)". For example, keys {zero key, k1, k2} add
    // "AND column IN (?, ?) " with the parameters k1 and k2.
    if (marks.size() == 1)
        sql += QStringLiteral("AND %1 = ? ").arg(column);
    else
        sql += QStringLiteral("AND %1 IN (%2) ").arg(column, marks.join(QStringLiteral(", ")));
}

void appendDateCondition(QString& sql, QList<Value>& params, const QString& condition, const QString& text,
                         bool endOfDay) {
    // An empty text leaves that side of the range open: it adds no SQL and no parameter.
    if (text.isEmpty()) return;
    const std::optional<DateTime> date = DateTime::parse(text);
    if (!date) throw ado::Error(QStringLiteral("no date: ") + text);
    // The time of day is dropped. An end bound becomes the day's last second, start +
    // SecondsPerDay - 1, so "<=" takes in every row stamped on that day.
    const DateTime day = date->dateOnly();
    sql += condition + QStringLiteral(" ? ");
    params << Value(endOfDay ? DateTime::fromSeconds(day.seconds() + DateTime::SecondsPerDay - 1) : day);
}

// The query of the report's rows; false, the error noted, for a date text that is no date.
bool reportQuery(ado::Query& o_rQuery, const QString& i_rstAccountGuid, const QString& i_rstTransactDateStart,
                 const QString& i_rstTransactDateEnd, const QStringList& i_rastItemGuid,
                 const QStringList& i_rastOpponentGuid, const QString& i_rstTargetDateStart,
                 const QString& i_rstTargetDateEnd) {
    // The parameters follow the order of the marks in the text: the account first, then item keys,
    // opponent keys, transaction from/to and target from/to. COALESCE takes the person's name and
    // falls back to the account's, because the opponent key may point into either table.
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
        // The parse error is noted here, and the caller returns 2 without opening anything.
        Mdl_ReportFailure::Note();
        return false;
    }
    // Every appended condition ends in a space, so ORDER BY can follow directly.
    sql += QStringLiteral("ORDER BY T1.\"TransactDate\", T1.\"EntryDate\", T1.\"TargetDate\"");
    o_rQuery = ado::Query(sql, params);
    // The COALESCE expression has no declared column type, so its type is set on the query.
    // ReportRows::Open falls back to these query types.
    o_rQuery.type(QStringLiteral("OpponentName"), ado::adVarWChar);
    return true;
}

// Columns of these types are the ones FieldValue sends through the per-column text cache when
// SQLite holds the value as text.
bool isTextType(ado::DataType i_type) {
    return i_type == ado::adGUID || i_type == ado::adVarWChar || i_type == ado::adLongVarWChar ||
           i_type == ado::adBSTR;
}

} // namespace

// Always returns 0.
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
    // CloseRecordSet runs before the query is built, so it runs even when the query then fails
    // with 2.
    Mdl_Ado::CloseRecordSet(io_rRcs);
    ado::Query query;
    if (!reportQuery(query, i_rstAccountGuid, i_rstTransactDateStart, i_rstTransactDateEnd, i_rastItemGuid,
                     i_rastOpponentGuid, i_rstTargetDateStart, i_rstTargetDateEnd))
        return 2;
    return Mdl_ReportFailure::OpenClientRecordSet(io_rRcs, query);
}

// --- the rows read forward ---

ReportRows::ReportRows() = default;

ReportRows::~ReportRows() = default;

int ReportRows::Open(const QString& i_rstAccountGuid, const QString& i_rstTransactDateStart,
                     const QString& i_rstTransactDateEnd, const QStringList& i_rastItemGuid,
                     const QStringList& i_rastOpponentGuid, const QString& i_rstTargetDateStart,
                     const QString& i_rstTargetDateEnd) {
    // The old statement is dropped first, so after a failed Open, Next returns false.
    m_statement.reset();
    ado::Query query;
    if (!reportQuery(query, i_rstAccountGuid, i_rstTransactDateStart, i_rstTransactDateEnd, i_rastItemGuid,
                     i_rastOpponentGuid, i_rstTargetDateStart, i_rstTargetDateEnd))
        return 2;
    const ado::ConnectionPtr& connection = Mdl_Main::Connection();
    if (!connection || connection->state() != ado::adStateOpen) return 2;
    try {
        // The statement is built in a local and moved into m_statement only after every column is
        // described. An exception therefore leaves m_statement null.
        auto statement = std::make_unique<ado::Statement>(*connection, query.sql);
        statement->bind(query.params);
        const int columns = statement->columnCount();
        // All three vectors are sized to the column count, so index c names the same column in
        // each. Reassigning m_texts discards the text caches of any earlier Open.
        m_names.assign(size_t(columns), QString());
        m_types.assign(size_t(columns), ado::adEmpty);
        m_texts.assign(size_t(columns), SharedTexts());
        for (int c = 0; c < columns; ++c) {
            m_names[size_t(c)] = statement->columnName(c);
            // A table column's declared type, else the query's type of the expression, else
            // the kind of value SQLite holds: as the recordset reads them.
            int size = 0;
            // The size out-parameter is required by the call but not kept.
            if (!ado::typeFromDeclared(statement->declaredType(c), m_types[size_t(c)], size))
                m_types[size_t(c)] = query.columnTypes.value(m_names[size_t(c)], ado::adEmpty);
        }
        m_statement = std::move(statement);
    } catch (const std::exception&) {
        Mdl_ReportFailure::Note();
        return 2;
    }
    return 0;
}

bool ReportRows::Next() {
    // Returns false before a successful Open and after a failed one.
    return m_statement && m_statement->next();
}

// A linear, case-sensitive search. The first match wins, and -1 means the name is absent.
int ReportRows::FieldIndex(const QString& i_rstName) const {
    for (size_t c = 0; c < m_names.size(); ++c)
        if (m_names[c] == i_rstName) return int(c);
    return -1;
}

Value ReportRows::FieldValue(int i_inField) {
    // at() throws std::out_of_range for an index outside the columns. The call needs a successful
    // Open and a current row.
    const ado::DataType type = m_types.at(size_t(i_inField));
    // Only text-typed columns whose value is stored as text use the cache. Nulls and other storage
    // go through value() with the column's type.
    if (isTextType(type) && m_statement->storage(i_inField) == ado::Statement::Storage::Text)
        return Value(m_texts[size_t(i_inField)].Text(m_statement->text(i_inField)));
    return m_statement->value(i_inField, type);
}

QString ReportRows::SharedTexts::Text(QByteArrayView i_bytes) {
    // Keys stand in for the bytes without copying them; a column of texts that hardly
    // repeat stops adding them.
    constexpr qsizetype MaxTexts = 4096;
    // fromRawData wraps the statement's bytes without copying them, for the lookup only. The key
    // inserted below is a deep copy, because the bytes change with the next row.
    const auto known = Texts.constFind(QByteArray::fromRawData(i_bytes.data(), i_bytes.size()));
    if (known != Texts.cend()) return *known;
    QString text = QString::fromUtf8(i_bytes);
    // Once MaxTexts distinct texts are held, new texts are still converted and returned but are no
    // longer stored. Texts already held are still found.
    if (Texts.size() < MaxTexts) Texts.insert(i_bytes.toByteArray(), text);
    return text;
}

std::optional<int32_t> CountLineItems(const QString& i_rstAccountGuid, const QString& i_rstTransactDateStart,
                                      const QString& i_rstTransactDateEnd) {
    const ado::ConnectionPtr& connection = Mdl_Main::Connection();
    // Returns nullopt without a connection, and without noting an error.
    if (!connection || connection->state() != ado::adStateOpen) return std::nullopt;
    QString sql = QStringLiteral("SELECT COUNT(*) FROM \"LineItemTable\" WHERE \"AccountGuid\" = ? ");
    QList<Value> params{Value(i_rstAccountGuid)};
    try {
        appendDateCondition(sql, params, QStringLiteral("AND \"TransactDate\" >="), i_rstTransactDateStart,
                            false);
        appendDateCondition(sql, params, QStringLiteral("AND \"TransactDate\" <="), i_rstTransactDateEnd,
                            true);
        ado::Statement count(*connection, sql);
        count.bind(params);
        if (!count.next()) return std::nullopt;
        // The count is clamped: a count of 3,000,000,000 returns 2147483647.
        return int32_t(std::min<int64_t>(count.integer(0), INT32_MAX));
    } catch (const std::exception&) {
        // Only a hint: the report's own query meets the same trouble and reports it.
        return std::nullopt;
    }
}

int InqAccount(QString& o_rstName, Currency& o_rcyBalance, const QString& i_rstAccountGuid) {
    // The outputs are reset first, so every failure leaves an empty name and a zero balance.
    o_rstName.clear();
    o_rcyBalance = Currency();
    ScopedRecordSet rs;
    const ado::Query query(
        QStringLiteral("SELECT \"Name\", \"Balance\" FROM \"AccountTable\" WHERE \"Guid\" = ?"),
        {Value(i_rstAccountGuid)});
    // Stays 2 when no account has the key (eof), and no error is noted in that case.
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
    // With dateOnly and "<", the whole day i_dtDate is excluded. An empty key adds no account
    // condition, so every cash book is summed.
    QList<Value> params{Value(i_dtDate.dateOnly())};
    if (!i_rstAccountGuid.isEmpty()) {
        sql += QStringLiteral(" AND \"AccountGuid\" = ?");
        params << Value(i_rstAccountGuid);
    }
    ado::Query query(sql, params);
    // SUM expressions carry no declared type, so both are typed as currency here.
    query.type(QStringLiteral("Insum"), ado::adCurrency).type(QStringLiteral("Outsum"), ado::adCurrency);
    ScopedRecordSet rs;
    int status = 2;
    try {
        if (Mdl_ReportFailure::OpenClientRecordSet(rs, query) == 0) {
            // SUM over no rows yields NULL, which currencyOf reads as zero, so a period without
            // line items gives 0 - 0.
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
