/*
 * Runs the window-facing queries on LineItemTable over the connection kept by
 * MdlTbl_LineItem::Open. Each function builds an ado::Query with bound values, plus a declared
 * type where a column must read as a date or currency. It opens the query through openQuery into a
 * ScopedRecordSet and reads the rows once. amountOf and textOf turn stored values into results,
 * and only amountOf throws, for an amount that is no currency. readDates and appendNamedKeys hold
 * the shared loop of the list queries. Without an open connection every query throws, while
 * DeleteLineItem returns 2 instead.
 */
#include "data/MdlTbl_LineItem_Queries.h"

#include "data/Mdl_Guid.h"
#include "data/MdlTbl_LineItem.h"
#include "data/ScopedRecordSet.h"

namespace MdlTbl_LineItem {

namespace {

// Opens a query on the module's connection; an error of the database or a connection that
// is not open is thrown.
void openQuery(ScopedRecordSet& o_rRows, const ado::Query& i_rQuery) {
    // OpenRecordSet reports an empty query or a closed connection as 2. Turning that into a throw
    // lets every caller read rows without a result check.
    if (OpenRecordSet(o_rRows, i_rQuery) != 0)
        throw ado::Error(QStringLiteral("the line item table is not open"));
}

// An amount as stored, or none for Null; any other value is refused.
std::optional<Currency> amountOf(const Value& i_vrValue) {
    // Both Null and Empty mean no amount, which is what SUM gives when no row has one.
    if (i_vrValue.isNull() || i_vrValue.isEmpty()) return std::nullopt;
    const std::optional<Currency> amount = i_vrValue.toCurrency();
    if (!amount) throw ado::Error(QStringLiteral("a stored amount is no currency value"));
    return *amount;
}

// Null, as a LEFT JOIN gives for a missing cash book, or any non-text value becomes an empty
// string.
QString textOf(const Value& i_vrValue) {
    return i_vrValue.isString() ? i_vrValue.asString() : QString();
}

// The distinct dates of a grouped date query's first column, read as stored.
QList<QDate> readDates(const ado::Query& i_rQuery) {
    ScopedRecordSet rows;
    openQuery(rows, i_rQuery);
    QList<QDate> dates;
    dates.reserve(rows->recordCount());
    for (; !rows->eof(); rows->moveNext()) {
        // Rows whose first column does not read as a date are dropped, so the list can be shorter
        // than the row count.
        const std::optional<DateTime> date = rows->value(0).toDate();
        if (date) dates << date->date();
    }
    return dates;
}

void appendNamedKeys(std::vector<NamedKey>& io_rList, const ado::Query& i_rQuery) {
    ScopedRecordSet rows;
    openQuery(rows, i_rQuery);
    // The count is clamped at 0, so a negative count reserves nothing extra.
    io_rList.reserve(io_rList.size() + size_t(std::max(rows->recordCount(), 0)));
    for (; !rows->eof(); rows->moveNext())
        io_rList.push_back(NamedKey{textOf(rows->value(0)), textOf(rows->value(1))});
}

} // namespace

Sums InqAccountSums(const QString& i_rstAccountGuid, const std::optional<DateTime>& i_dtFrom,
                    const std::optional<DateTime>& i_dtTo) {
    // SUM fails with "integer overflow" past the stored range rather than losing a yen.
    ado::Query query(
        QStringLiteral("SELECT SUM(\"Income\") AS \"SumIncome\", SUM(\"Expenditure\") AS \"SumExpenditure\" "
                       "FROM \"LineItemTable\" WHERE \"AccountGuid\" = ?"),
        {Value(i_rstAccountGuid)});
    // The lower bound is the start of i_dtFrom's day, so a time of day in it cannot drop earlier
    // entries of that day.
    if (i_dtFrom) {
        query.sql += QStringLiteral(" AND \"TransactDate\" >= ?");
        query.params << Value(i_dtFrom->dateOnly());
    }
    if (i_dtTo) {
        query.sql += QStringLiteral(" AND \"TransactDate\" < ?");
        // An end at any hour of day D becomes "before midnight of D+1", so every entry of day D is
        // counted, its later hours included.
        query.params << Value(i_dtTo->dateOnly().addDays(1));
    }
    // Declaring both sums as currency makes them read as currency values, which amountOf accepts.
    query.type(QStringLiteral("SumIncome"), ado::adCurrency)
        .type(QStringLiteral("SumExpenditure"), ado::adCurrency);
    ScopedRecordSet rows;
    openQuery(rows, query);
    Sums sums;
    if (!rows->eof()) {
        sums.income = amountOf(rows->value(0));
        sums.expenditure = amountOf(rows->value(1));
    }
    return sums;
}

int DeleteLineItem(const QString& i_rstGuid) {
    return Execute(
        ado::Query(QStringLiteral("DELETE FROM \"LineItemTable\" WHERE \"Guid\" = ?"), {Value(i_rstGuid)}));
}

// Worked case: alike rows A, B and C are entered in that order, with mirrors X and Y. Earlier
// gives A 0, B 1 and C 2, so OFFSET picks X for A, Y for B and nothing for C, whose
// counterpartGuid is then empty. IS matches two Nulls, so an income-only row mirrors an
// expenditure-only row. COALESCE puts rows without an EntryDate first, and Guid breaks ties.
std::optional<TransferSide> InqTransferSide(const QString& i_rstGuid) {
    // Rows alike (the same two cash books, day and amounts) are interchangeable, and so are
    // their mirrors: the n-th alike row in order of entry pairs with the n-th mirror, and an
    // alike row past the last mirror has none. "Earlier" counts the alike rows entered
    // before this one.
    const ado::Query query =
        ado::Query(
            QStringLiteral(
                "WITH \"T\" AS (SELECT \"Guid\", \"AccountGuid\", \"OpponentGuid\", \"TransactDate\", "
                "COALESCE(\"EntryDate\", '') AS \"Entered\", \"Income\", \"Expenditure\" "
                "FROM \"LineItemTable\" WHERE \"Guid\" = ? AND \"InsideFlag\" <> 0 "
                "AND \"OpponentGuid\" IS NOT NULL), "
                "\"Earlier\" AS (SELECT COUNT(*) AS \"N\" FROM \"LineItemTable\" AS \"S\", \"T\" "
                "WHERE \"S\".\"AccountGuid\" = \"T\".\"AccountGuid\" "
                "AND \"S\".\"OpponentGuid\" = \"T\".\"OpponentGuid\" AND \"S\".\"InsideFlag\" <> 0 "
                "AND \"S\".\"TransactDate\" = \"T\".\"TransactDate\" "
                "AND \"S\".\"Income\" IS \"T\".\"Income\" AND \"S\".\"Expenditure\" IS \"T\".\"Expenditure\" "
                "AND (COALESCE(\"S\".\"EntryDate\", ''), \"S\".\"Guid\") < (\"T\".\"Entered\", "
                "\"T\".\"Guid\")) "
                "SELECT \"Book\".\"Name\" AS \"BookName\", \"T\".\"TransactDate\" AS \"Day\", "
                "COALESCE(\"T\".\"Income\", \"T\".\"Expenditure\") AS \"Amount\", "
                "(SELECT \"O\".\"Guid\" FROM \"LineItemTable\" AS \"O\" "
                "WHERE \"O\".\"AccountGuid\" = \"T\".\"OpponentGuid\" "
                "AND \"O\".\"OpponentGuid\" = \"T\".\"AccountGuid\" AND \"O\".\"InsideFlag\" <> 0 "
                "AND \"O\".\"TransactDate\" = \"T\".\"TransactDate\" "
                "AND \"O\".\"Income\" IS \"T\".\"Expenditure\" AND \"O\".\"Expenditure\" IS \"T\".\"Income\" "
                "AND \"O\".\"Guid\" <> \"T\".\"Guid\" "
                "ORDER BY COALESCE(\"O\".\"EntryDate\", ''), \"O\".\"Guid\" "
                "LIMIT 1 OFFSET (SELECT \"N\" FROM \"Earlier\")) AS \"OtherGuid\" "
                "FROM \"T\" LEFT JOIN \"AccountTable\" AS \"Book\" ON \"Book\".\"Guid\" = "
                "\"T\".\"OpponentGuid\""),
            {Value(i_rstGuid)})
            .type(QStringLiteral("Day"), ado::adDate)
            .type(QStringLiteral("Amount"), ado::adCurrency);
    ScopedRecordSet rows;
    openQuery(rows, query);
    // No row comes back when T is empty: the key is unknown, InsideFlag is 0 or OpponentGuid is
    // Null.
    if (rows->eof()) return std::nullopt;
    TransferSide side;
    side.accountName = textOf(rows->value(0));
    // A Null date or amount gives a default DateTime or Currency, not none.
    side.transactDate = rows->value(1).toDate().value_or(DateTime());
    side.amount = amountOf(rows->value(2)).value_or(Currency());
    side.counterpartGuid = textOf(rows->value(3));
    return side;
}

std::optional<DateTime> InqLastTransactDate() {
    const ado::Query query =
        ado::Query(QStringLiteral("SELECT MAX(\"TransactDate\") AS \"LastDate\" FROM \"LineItemTable\""))
            .type(QStringLiteral("LastDate"), ado::adDate);
    ScopedRecordSet rows;
    openQuery(rows, query);
    // MAX over an empty table returns one row holding Null rather than no row, so the result then
    // rests on what toDate gives for Null.
    if (rows->eof()) return std::nullopt;
    return rows->value(0).toDate();
}

std::vector<PaidMonth> InqPaidMonths() {
    // Any cash book; transfers and rows without a month or a giver never count.
    const ado::Query query(QStringLiteral(
        "SELECT \"OpponentGuid\", \"ItemGuid\", \"TargetDate\" FROM \"LineItemTable\" "
        "WHERE \"OpponentGuid\" IS NOT NULL AND \"InsideFlag\" = 0 AND \"TargetDate\" IS NOT NULL"));
    ScopedRecordSet rows;
    openQuery(rows, query);
    std::vector<PaidMonth> months;
    months.reserve(size_t(std::max(rows->recordCount(), 0)));
    for (; !rows->eof(); rows->moveNext()) {
        const std::optional<DateTime> target = rows->value(2).toDate();
        // A target that does not read as a date is skipped rather than stored as a default date.
        if (!target) continue;
        months.push_back(PaidMonth{textOf(rows->value(0)), textOf(rows->value(1)), *target});
    }
    return months;
}

QList<QDate> InqTransactDays(const QString& i_rstAccountGuid) {
    // Stored dates are "yyyy-MM-dd HH:mm:ss": the first ten characters are the day.
    ado::Query query(
        QStringLiteral("SELECT substr(\"TransactDate\", 1, 10) AS \"Day\" FROM \"LineItemTable\""));
    // The zero GUID adds no WHERE clause, so the days of every cash book are listed.
    if (!Mdl_Guid::IsZeroGuid(Value(i_rstAccountGuid))) {
        query.sql += QStringLiteral(" WHERE \"AccountGuid\" = ?");
        query.params << Value(i_rstAccountGuid);
    }
    // Grouping on the ten-character day keeps each day once, and the zero-padded text sorts in
    // date order.
    query.sql += QStringLiteral(" GROUP BY 1 ORDER BY 1");
    return readDates(query);
}

// The seven characters yyyy-MM plus '-01' give the first of the month, so entries on the 5th and
// the 20th of one month both group under the 1st.
QList<QDate> InqTargetMonths(const QString& i_rstAccountGuid) {
    // One entry per year and month, so that every target date of a month falls under it.
    return readDates(ado::Query(
        QStringLiteral("SELECT substr(\"TargetDate\", 1, 7) || '-01' AS \"Month\" FROM \"LineItemTable\" "
                       "WHERE \"AccountGuid\" = ? AND \"TargetDate\" IS NOT NULL GROUP BY 1 ORDER BY 1"),
        {Value(i_rstAccountGuid)}));
}

std::vector<NamedKey> InqUsedItems(const QString& i_rstAccountGuid) {
    std::vector<NamedKey> items;
    // The inner join drops line items whose item no longer exists. Index joins the GROUP BY
    // because the list is ordered by it.
    appendNamedKeys(
        items, ado::Query(QStringLiteral("SELECT T2.\"Name\", T1.\"ItemGuid\" "
                                         "FROM \"LineItemTable\" AS T1, \"ItemTable\" AS T2 "
                                         "WHERE T1.\"AccountGuid\" = ? AND T1.\"ItemGuid\" = T2.\"Guid\" "
                                         "GROUP BY T1.\"ItemGuid\", T2.\"Name\", T2.\"Index\" "
                                         "ORDER BY T2.\"Index\""),
                          {Value(i_rstAccountGuid)}));
    return items;
}

std::vector<NamedKey> InqUsedOpponents(const QString& i_rstAccountGuid) {
    std::vector<NamedKey> opponents;
    // PersonTable matches come first because this list is appended first. The second call extends
    // the same vector rather than replacing it.
    appendNamedKeys(
        opponents,
        ado::Query(QStringLiteral("SELECT T2.\"Name\", T1.\"OpponentGuid\" "
                                  "FROM \"LineItemTable\" AS T1, \"PersonTable\" AS T2 "
                                  "WHERE T1.\"AccountGuid\" = ? AND T1.\"OpponentGuid\" = T2.\"Guid\" "
                                  "GROUP BY T1.\"OpponentGuid\", T2.\"Name\", T2.\"Index\" "
                                  "ORDER BY T2.\"Index\""),
                   {Value(i_rstAccountGuid)}));
    // Cash books in the order of the cash book table (the cash book menu's order).
    appendNamedKeys(
        opponents,
        ado::Query(QStringLiteral("SELECT T2.\"Name\", T1.\"OpponentGuid\" "
                                  "FROM \"LineItemTable\" AS T1, \"AccountTable\" AS T2 "
                                  "WHERE T1.\"AccountGuid\" = ? AND T1.\"OpponentGuid\" = T2.\"Guid\" "
                                  "GROUP BY T1.\"OpponentGuid\", T2.\"Name\" ORDER BY MIN(T2.rowid)"),
                   {Value(i_rstAccountGuid)}));
    return opponents;
}

} // namespace MdlTbl_LineItem
