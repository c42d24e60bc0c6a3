#include "reports/Mdl_PlReport.h"

#include "data/Mdl_Ado.h"
#include "data/Mdl_Main.h"
#include "data/Mdl_TableInfoCache.h"
#include "data/ScopedRecordSet.h"
#include "platform/Format.h"
#include "reports/Mdl_ReportFailure.h"

#include <QHash>

namespace Mdl_PlReport {

namespace {

const QString AmountFormat = QStringLiteral("#,##0");

// What one build keeps between its steps.
struct Build {
    Cls_CellMatrix* cm = nullptr;
    int32_t headerBox = -1;
    int32_t itemBox = -1;
    QStringList keys; // the chosen cash books, each once; empty = all
};

// The rows a section wrote that the builder fills in afterwards.
struct SectionRows {
    int32_t carry = -1;    // 前年度繰越金 or 次年度繰越金
    int32_t subtotal = -1; // 小計
};

Value opt(int32_t v) {
    return Value(v);
}

Currency currencyOf(const Value& v) {
    if (v.isNull() || v.isEmpty()) return Currency();
    const std::optional<Currency> c = v.toCurrency();
    if (!c) throw ado::Error(QStringLiteral("amount is no currency"));
    return *c;
}

// " AND "AccountGuid" IN (?, ...)" with the keys appended to the bound values; nothing for
// every cash book.
QString accountCondition(const QStringList& keys, QList<Value>& io_params) {
    if (keys.isEmpty()) return QString();
    QStringList marks;
    for (const QString& key : keys) {
        marks << QStringLiteral("?");
        io_params << Value(key);
    }
    return QStringLiteral(" AND \"AccountGuid\" IN (") + marks.join(u',') + u')';
}

// The balances brought over from the previous year by the chosen cash books; 2 when a key
// names no cash book.
int InqStartBalance(Currency& o_rcyBalance, const QStringList& keys) {
    QList<Value> params;
    QString sql =
        QStringLiteral("SELECT COUNT(*) AS \"Num\", SUM(\"Balance\") AS \"Bal\" FROM \"AccountTable\"");
    if (!keys.isEmpty()) {
        QStringList marks;
        for (const QString& key : keys) {
            marks << QStringLiteral("?");
            params << Value(key);
        }
        sql += QStringLiteral(" WHERE \"Guid\" IN (") + marks.join(u',') + u')';
    }
    ado::Query query(sql, params);
    query.type(QStringLiteral("Num"), ado::adInteger).type(QStringLiteral("Bal"), ado::adCurrency);
    ScopedRecordSet rs;
    if (Mdl_ReportFailure::OpenClientRecordSet(rs, query) != 0 || rs->eof()) return 2;
    const int32_t found = rs->value(0).toLong().value_or(0);
    const Currency balance = currencyOf(rs->value(1));
    if (!keys.isEmpty() && found != keys.size()) return 2;
    o_rcyBalance += balance;
    return 0;
}

// Adds income less expenditure of the chosen cash books' line items (no transfers) dated
// before the fiscal start.
int InqCarryForward(Currency& o_rcyCarry, const QStringList& keys) {
    QList<Value> params{Value(Mdl_TableInfoCache::MonthStartDate(0))};
    const QString condition = accountCondition(keys, params);
    ado::Query query(QStringLiteral("SELECT SUM(\"Income\") AS \"Insum\", SUM(\"Expenditure\") AS \"Outsum\" "
                                    "FROM \"LineItemTable\" WHERE \"TransactDate\" < ?") +
                         condition + QStringLiteral(" AND \"InsideFlag\" = 0"),
                     params);
    query.type(QStringLiteral("Insum"), ado::adCurrency).type(QStringLiteral("Outsum"), ado::adCurrency);
    ScopedRecordSet rs;
    if (Mdl_ReportFailure::OpenClientRecordSet(rs, query) != 0) return 2;
    if (!rs->eof()) o_rcyCarry += currencyOf(rs->value(0)) - currencyOf(rs->value(1));
    return 0;
}

// Income less expenditure per item key over the chosen cash books' line items (no
// transfers) of the fiscal year.
int InqYearSums(QHash<QString, Currency>& o_rSums, const QStringList& keys) {
    const DateTime start = Mdl_TableInfoCache::MonthStartDate(0);
    const DateTime last = DateTime::fromSeconds(start.addYears(1).seconds() - 1);
    QList<Value> params{Value(start), Value(last)};
    const QString condition = accountCondition(keys, params);
    ado::Query query(QStringLiteral("SELECT \"ItemGuid\", SUM(\"Income\") AS \"Insum\", "
                                    "SUM(\"Expenditure\") AS \"Outsum\" FROM \"LineItemTable\" "
                                    "WHERE \"TransactDate\" BETWEEN ? AND ? AND \"InsideFlag\" = 0") +
                         condition + QStringLiteral(" GROUP BY \"ItemGuid\""),
                     params);
    query.type(QStringLiteral("Insum"), ado::adCurrency).type(QStringLiteral("Outsum"), ado::adCurrency);
    ScopedRecordSet rs;
    if (Mdl_ReportFailure::OpenClientRecordSet(rs, query) != 0) return 2;
    o_rSums.clear();
    for (; !rs->eof(); rs->moveNext()) {
        const Value& key = rs->value(0);
        if (key.isNull()) continue;
        o_rSums.insert(key.toString(), currencyOf(rs->value(1)) - currencyOf(rs->value(2)));
    }
    return 0;
}

int CreateReportRecordSet(ado::RecordsetPtr& io_rTable) {
    Mdl_Ado::CloseRecordSet(io_rTable);
    io_rTable = std::make_shared<ado::Recordset>();
    io_rTable->setCursorLocation(ado::adUseClient);
    const int nullable = ado::adFldIsNullable;
    io_rTable->appendField(QStringLiteral("Index"), ado::adInteger, 4, nullable);
    io_rTable->appendField(QStringLiteral("Level"), ado::adInteger, 4, nullable);
    io_rTable->appendField(QStringLiteral("Guid"), ado::adGUID, 38);
    io_rTable->appendField(QStringLiteral("ParentGuid"), ado::adGUID, 38);
    io_rTable->appendField(QStringLiteral("Name"), ado::adVarWChar, 126, nullable);
    io_rTable->appendField(QStringLiteral("Code"), ado::adInteger, 4, nullable);
    for (const char16_t* flag :
         {u"OrdinaryFlag", u"PayFlag", u"RecordableFlag", u"OpponentFlag", u"MonthlyFlag"})
        io_rTable->appendField(QString::fromUtf16(flag), ado::adBoolean, 2);
    io_rTable->appendField(QStringLiteral("Budget"), ado::adCurrency, 8, nullable);
    io_rTable->appendField(QStringLiteral("Amount"), ado::adCurrency, 8, nullable);
    io_rTable->appendField(QStringLiteral("Difference"), ado::adCurrency, 8, nullable);
    io_rTable->open();
    return 0;
}

// The item table: one row per item that is no transfer item, root included, in the stored
// pre-order, with its budget, its result of the year and the difference.
int OpenReportRecordSet(ado::RecordsetPtr& io_rTable, const QStringList& keys) {
    Mdl_Ado::CloseRecordSet(io_rTable);
    ScopedRecordSet table;
    CreateReportRecordSet(table);
    // Budgets are summed per item so that an item is listed once whatever the budget table holds.
    ado::Query itemQuery(QStringLiteral(
        "SELECT T1.\"Guid\", T1.\"ParentGuid\", T1.\"Name\", T1.\"Code\", T1.\"OrdinaryFlag\", "
        "T1.\"PayFlag\", "
        "T1.\"RecordableFlag\", T1.\"OpponentFlag\", T1.\"MonthlyFlag\", T2.\"Income\" AS \"Income\", "
        "T2.\"Expenditure\" AS \"Expenditure\" FROM \"ItemTable\" AS T1 LEFT OUTER JOIN "
        "(SELECT \"ItemGuid\", SUM(\"Income\") AS \"Income\", SUM(\"Expenditure\") AS \"Expenditure\" "
        "FROM \"BudgetTable\" GROUP BY \"ItemGuid\") AS T2 ON T1.\"Guid\" = T2.\"ItemGuid\" "
        "WHERE T1.\"InsideFlag\" = 0 ORDER BY T1.\"Index\""));
    itemQuery.type(QStringLiteral("Income"), ado::adCurrency)
        .type(QStringLiteral("Expenditure"), ado::adCurrency);
    ScopedRecordSet items;
    QHash<QString, Currency> yearSums;
    if (Mdl_ReportFailure::OpenClientRecordSet(items, itemQuery) != 0 || InqYearSums(yearSums, keys) != 0) {
        return 2;
    }
    const QStringList fields = {
        QStringLiteral("Guid"),           QStringLiteral("ParentGuid"),   QStringLiteral("Name"),
        QStringLiteral("Code"),           QStringLiteral("OrdinaryFlag"), QStringLiteral("PayFlag"),
        QStringLiteral("RecordableFlag"), QStringLiteral("OpponentFlag"), QStringLiteral("MonthlyFlag"),
        QStringLiteral("Budget"),         QStringLiteral("Amount"),       QStringLiteral("Difference")};
    try {
        for (; !items->eof(); items->moveNext()) {
            const Value& name = items->value(2);
            const Currency budget = currencyOf(items->value(9)) - currencyOf(items->value(10));
            const Currency amount = yearSums.value(items->value(0).toString());
            table->addNew(fields, {items->value(0), items->value(1), name.isNull() ? Value(QString()) : name,
                                   items->value(3), items->value(4), items->value(5), items->value(6),
                                   items->value(7), items->value(8), Value(budget), Value(amount),
                                   Value(budget - amount)});
            table->update();
        }
    } catch (const std::exception&) {
        Mdl_ReportFailure::Note();
        return 2;
    }
    io_rTable = table.release();
    return 0;
}

void putAmounts(Cls_CellMatrix& cm, Currency b, Currency a, Currency d, bool negate) {
    cm.SetCellValue(2, Value(negate ? -b : b), AmountFormat);
    cm.SetCellValue(3, Value(negate ? -a : a), AmountFormat);
    cm.SetCellValue(4, Value(negate ? -d : d), AmountFormat);
}

int32_t levelOf(const ado::Recordset& table) {
    return table.value(QStringLiteral("Level")).toLong().value_or(0);
}

// Walks the rows of one level from the current row on, its children by recursion: a
// level-1 item gets one row with the amounts of its whole subtree; every item is added
// once into the sums.
int PutItemRows(Build& b, ado::Recordset& table, int32_t first, Currency& io_B, Currency& io_A,
                Currency& io_D, bool expenditure) {
    Cls_CellMatrix& cm = *b.cm;
    const int32_t level = levelOf(table);
    Currency x, y, z;
    int32_t r = -1;
    while (!table.eof()) {
        const int32_t current = levelOf(table);
        if (current < level) return 0;
        if (current > level) {
            io_B -= x, io_A -= y, io_D -= z;
            PutItemRows(b, table, first, x, y, z, expenditure);
            io_B += x, io_A += y, io_D += z;
            if (level == 1 && r >= 0) {
                const int32_t active = cm.ActiveRow();
                cm.SetActiveRow(r);
                putAmounts(cm, x, y, z, expenditure);
                cm.SetActiveRow(active);
            }
            continue;
        }
        x = currencyOf(table.value(QStringLiteral("Budget")));
        y = currencyOf(table.value(QStringLiteral("Amount")));
        z = currencyOf(table.value(QStringLiteral("Difference")));
        io_B += x, io_A += y, io_D += z;
        if (level == 1) {
            cm.AddNewRow();
            r = cm.ActiveRow();
            // The box frames a part from its first written row on; once started, this is a
            // no-op, so a section that opens with a deeper item cannot leave it unstarted.
            if (r >= first) cm.StartGridBox(Value(b.itemBox));
            cm.SetActiveColumn(1);
            cm.SetActiveCellText(table.value(QStringLiteral("Name")).toString());
            putAmounts(cm, x, y, z, expenditure);
        }
        table.moveNext();
    }
    return 0;
}

// One section: its item rows, the carry row of an extraordinary section, an empty row, the
// subtotal and the vertical section name over all of them.
SectionRows PutSection(Build& b, ado::Recordset& table, Currency& io_B, Currency& io_A, Currency& io_D,
                       bool expenditure, bool extraordinary, const QString& section) {
    Cls_CellMatrix& cm = *b.cm;
    SectionRows rows;
    const int32_t p = cm.ActiveRow();
    Currency sb, sa, sd;
    // A walk ends at a row above its level; the next walk takes up from there, so that no
    // filtered row is left out whatever the tree's shape.
    while (!table.eof())
        PutItemRows(b, table, p + 1, sb, sa, sd, expenditure);
    if (extraordinary) {
        cm.AddNewRow();
        cm.StartGridBox(Value(b.itemBox));
        cm.SetCellText(1, expenditure ? QStringLiteral("次年度繰越金") : QStringLiteral("前年度繰越金"));
        rows.carry = cm.ActiveRow();
    }
    cm.AddNewRow();
    cm.AddNewRow();
    rows.subtotal = cm.ActiveRow();
    cm.SetCellText(1, QStringLiteral("小計"));
    putAmounts(cm, sb, sa, sd, expenditure);
    cm.SetUnion(opt(0), opt(p + 1), opt(0), opt(cm.RowNum() - 1));
    cm.SetActiveRow(p + 1);
    cm.SetActiveColumn(0);
    cm.SetActiveCellVerticalFlag(true);
    cm.SetActiveCellTextTopFlag(true);
    cm.SetActiveCellTextBottomFlag(true);
    cm.SetCellValue(0, Value(section), QString());
    cm.SetActiveRow(rows.subtotal);
    io_B += sb, io_A += sa, io_D += sd;
    return rows;
}

// Filters the table to one section's items (the root left out).
void filterSection(ado::Recordset& table, const QString& root, bool expenditure, bool ordinary) {
    table.setFilter(QStringLiteral("PayFlag = %1 AND OrdinaryFlag = %2 AND Guid <> %3")
                        .arg(expenditure ? QStringLiteral("TRUE") : QStringLiteral("FALSE"),
                             ordinary ? QStringLiteral("TRUE") : QStringLiteral("FALSE"), root));
}

// The 総計 row of a part, the item box ended on it.
void putGrandTotal(Build& b, Currency x, Currency y, Currency z) {
    Cls_CellMatrix& cm = *b.cm;
    cm.AddNewRow();
    cm.SetCellText(1, QStringLiteral("総計"));
    putAmounts(cm, x, y, z, false);
    cm.EndGridBox(Value(b.itemBox));
    // Label column and section column read as one cell.
    cm.SetActiveColumn(0);
    cm.SetActiveCellRightLineWidth(0);
    cm.SetActiveColumn(1);
    cm.SetActiveCellLeftLineWidth(0);
}

int buildRows(Build& b) {
    Cls_CellMatrix& cm = *b.cm;
    const DateTime start = Mdl_TableInfoCache::MonthStartDate(0);

    Currency carryIn;
    if (InqStartBalance(carryIn, b.keys) != 0) return 2;
    if (InqCarryForward(carryIn, b.keys) != 0) return 2;

    ScopedRecordSet table;
    if (OpenReportRecordSet(table, b.keys) != 0) return 2;
    if (table->recordCount() == 0) return 2;
    for (const char16_t* f : {u"Index", u"Level", u"Guid", u"ParentGuid", u"PayFlag", u"OrdinaryFlag"})
        table->setFieldProperty(table->fieldIndex(QString::fromUtf16(f)), QStringLiteral("Optimize"),
                                Value(true));
    if (Mdl_Ado::BuildTreeInfo(table) != 0) return 2;
    // The walk reads the rows in pre-order.
    table->setSort(QStringLiteral("Index"));
    table->setFilter(QStringLiteral("ParentGuid = ") + ado::ZeroGuid);
    if (table->eof()) return 2;
    const QString root = table->value(QStringLiteral("Guid")).toString();
    table->setFilter(QString());

    // Title, an empty row and the period.
    cm.AddNewRow();
    cm.SetUnion(opt(0), std::nullopt, opt(4), std::nullopt);
    cm.SetActiveCellTextLeftFlag(false);
    cm.SetActiveCellTextRightFlag(false);
    cm.SetFontSize(14);
    cm.SetCellValue(0,
                    Value(Mdl_TableInfoCache::RootGroupName() +
                          Format(Value(start), QStringLiteral(" yyyy年度")) + QStringLiteral("収支決算書")),
                    QString());
    cm.AddNewRow();
    cm.SetFontSize(8);
    cm.AddNewRow();
    cm.SetFontSize(11);
    cm.SetActiveColumn(2);
    cm.SetUnion(opt(2), std::nullopt, opt(3), std::nullopt);
    cm.SetActiveCellTextLeftFlag(false);
    cm.SetActiveCellTextRightFlag(false);
    cm.SetCellText(2,
                   Format(Value(start), QStringLiteral("(自 yyyy年m月d日")) +
                       Format(Value(Mdl_TableInfoCache::EndDate()), QStringLiteral("   至 yyyy年m月d日)")));
    cm.SetActiveColumn(4);
    cm.SetActiveCellTextLeftFlag(false);
    cm.SetActiveCellTextRightFlag(true);
    cm.SetCellText(4, QStringLiteral("（単位 円）"));

    // The two heading rows; no line between 予算差額 and (Ａ)－(Ｂ).
    cm.AddNewRow();
    const int32_t headingRow = cm.ActiveRow();
    cm.StartGridBox(Value(b.headerBox));
    cm.SetActiveColumn(2);
    cm.SetUnion(opt(2), std::nullopt, opt(3), std::nullopt);
    cm.SetCellText(2, QStringLiteral("年度"));
    cm.SetActiveColumn(4);
    cm.SetActiveCellBottomLineWidth(0);
    cm.SetCellText(4, QStringLiteral("予算差額"));
    cm.AddNewRow();
    cm.SetCellText(2, QStringLiteral("予算額(Ａ)"));
    cm.SetCellText(3, QStringLiteral("決算額(Ｂ)"));
    cm.SetCellText(4, QStringLiteral("(Ａ)－(Ｂ)"));
    cm.EndGridBox(Value(b.headerBox));
    cm.SetActiveColumn(4);
    cm.SetActiveCellTopLineWidth(0);
    cm.SetUnion(opt(0), opt(headingRow), opt(1), opt(headingRow + 1));
    cm.SetActiveRow(headingRow);
    cm.SetCellText(0, QStringLiteral("科目"));
    cm.SetActiveRow(headingRow + 1);

    // Income part.
    Currency ordB, ordA, ordD;
    filterSection(*table, root, false, true);
    if (!table->eof()) PutSection(b, *table, ordB, ordA, ordD, false, false, QStringLiteral("経常収入"));
    Currency extB, extA, extD;
    filterSection(*table, root, false, false);
    SectionRows rows = PutSection(b, *table, extB, extA, extD, false, true, QStringLiteral("経常外収入"));
    int32_t active = cm.ActiveRow();
    cm.SetActiveRow(rows.carry);
    putAmounts(cm, carryIn, carryIn, Currency(), false);
    extB += carryIn, extA += carryIn;
    cm.SetActiveRow(rows.subtotal);
    putAmounts(cm, extB, extA, extD, false);
    cm.SetActiveRow(active);
    const Currency incomeB = ordB + extB, incomeA = ordA + extA, incomeD = ordD + extD;
    putGrandTotal(b, incomeB, incomeA, incomeD);

    // Expenditure part, signed as income less expenditure until it is shown.
    Currency payB, payA, payD;
    filterSection(*table, root, true, true);
    if (!table->eof()) PutSection(b, *table, payB, payA, payD, true, false, QStringLiteral("経常支出"));
    Currency xpB, xpA, xpD;
    filterSection(*table, root, true, false);
    rows = PutSection(b, *table, xpB, xpA, xpD, true, true, QStringLiteral("経常外支出"));
    table->setFilter(QString());
    const Currency s = incomeB + payB + xpB, t = incomeA + payA + xpA;
    active = cm.ActiveRow();
    cm.SetActiveRow(rows.carry);
    putAmounts(cm, s, t, s - t, false);
    xpB -= s, xpA -= t, xpD -= s - t;
    cm.SetActiveRow(rows.subtotal);
    putAmounts(cm, xpB, xpA, xpD, true);
    cm.SetActiveRow(active);
    putGrandTotal(b, -(payB + xpB), -(payA + xpA), -(payD + xpD));
    return 0;
}

} // namespace

int BuildPlReport(std::shared_ptr<Cls_CellMatrix>& o_rCellMatrix, const QStringList& i_astAccountGuids) {
    o_rCellMatrix = std::make_shared<Cls_CellMatrix>();
    Cls_CellMatrix& cm = *o_rCellMatrix;
    Build b;
    b.cm = &cm;
    for (const QString& key : i_astAccountGuids)
        if (!b.keys.contains(key)) b.keys << key;
    cm.SetColumnNum(5);
    cm.Init();
    cm.SetLeftMargin(81);
    const int32_t widths[] = {27, 173, 144, 144, 144};
    for (int32_t c = 0; c < 5; ++c)
        cm.SetColumnWidth(c, widths[c]);
    cm.SetDefaultRowHeight(20);
    for (int32_t* box : {&b.headerBox, &b.itemBox}) {
        *box = cm.OpenGridBox(0, 4);
        cm.SetGridBoxFrameWidth(*box, 2);
        cm.SetGridBoxInnerWidth(*box, 1);
    }
    cm.SetGridBoxCellTextLeftFlag(b.itemBox, 1, true);
    for (int32_t c = 2; c <= 4; ++c)
        cm.SetGridBoxCellTextRightFlag(b.itemBox, c, true);
    try {
        return buildRows(b);
    } catch (const std::exception&) {
        Mdl_ReportFailure::Note();
        return 2;
    }
}

} // namespace Mdl_PlReport
