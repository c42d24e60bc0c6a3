#include "reports/Mdl_OfficialMonthlyReport.h"

#include "data/Mdl_Ado.h"
#include "data/Mdl_Main.h"
#include "data/Mdl_TableInfoCache.h"
#include "data/ScopedRecordSet.h"
#include "platform/Format.h"
#include "reports/Mdl_MonthlyBalance.h"
#include "reports/Mdl_ReportFailure.h"

#include <QHash>

namespace Mdl_OfficialMonthlyReport {

namespace {

const QString AmountFormat = QStringLiteral("#,##0");
const QString SubItemFormat = QStringLiteral("(#,##0);(-#,##0)");

// What one build keeps between its steps.
struct Build {
    Cls_CellMatrix* cm = nullptr;
    int32_t bodyFontSize = 11;
    int32_t headerBox = -1;
    int32_t itemBox = -1;
    int32_t totalsBox = -1;
    int32_t number = 1; // running number of item and total rows
};

Value opt(int32_t v) {
    return Value(v);
}

void mergeColumns(Cls_CellMatrix& cm, int32_t endColumn) {
    cm.SetUnion(opt(0), std::nullopt, opt(endColumn), std::nullopt);
}

Currency currencyOf(const Value& v) {
    if (v.isNull() || v.isEmpty()) return Currency();
    const std::optional<Currency> c = v.toCurrency();
    if (!c) throw ado::Error(QStringLiteral("amount is no currency"));
    return *c;
}

DateTime lastSecondBefore(const DateTime& d) {
    return DateTime::fromSeconds(d.seconds() - 1);
}

// Income less expenditure per item key over the line items (no transfers) of a period.
int InqItemSums(QHash<QString, Currency>& o_rSums, const DateTime& i_dtFrom, const DateTime& i_dtTo) {
    ado::Query query(QStringLiteral("SELECT \"ItemGuid\", SUM(\"Income\") AS \"Insum\", "
                                    "SUM(\"Expenditure\") AS \"Outsum\" FROM \"LineItemTable\" "
                                    "WHERE \"TransactDate\" BETWEEN ? AND ? AND \"InsideFlag\" = 0 "
                                    "GROUP BY \"ItemGuid\""),
                     {Value(i_dtFrom), Value(i_dtTo)});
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

int InqCarryForward(Currency& o_rcyCarry) {
    ado::Query query(
        QStringLiteral("SELECT SUM(\"Income\") AS \"Insum\", SUM(\"Expenditure\") AS \"Outsum\" "
                       "FROM \"LineItemTable\" WHERE \"TransactDate\" < ? AND \"InsideFlag\" = 0"),
        {Value(Mdl_TableInfoCache::MonthStartDate(0))});
    query.type(QStringLiteral("Insum"), ado::adCurrency).type(QStringLiteral("Outsum"), ado::adCurrency);
    ScopedRecordSet rs;
    if (Mdl_ReportFailure::OpenClientRecordSet(rs, query) != 0) return 2;
    if (!rs->eof()) o_rcyCarry += currencyOf(rs->value(0)) - currencyOf(rs->value(1));
    return 0;
}

int CreateReportRecordSet(ado::RecordsetPtr& io_rTable) {
    Mdl_Ado::CloseRecordSet(io_rTable);
    io_rTable = std::make_shared<ado::Recordset>();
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
    io_rTable->appendField(QStringLiteral("Money"), ado::adCurrency, 8, nullable);
    io_rTable->appendField(QStringLiteral("Amount"), ado::adCurrency, 8, nullable);
    io_rTable->open();
    return 0;
}

// The item table: one row per item that is no transfer item, root included, in the stored
// pre-order, with its budget and its month and cumulative sums.
int OpenReportRecordSet(ado::RecordsetPtr& io_rTable, int32_t i_loMonthIndex) {
    if (i_loMonthIndex < 0 || i_loMonthIndex > 11) return 2;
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
    QHash<QString, Currency> monthSums, cumulativeSums;
    const DateTime monthStart = Mdl_TableInfoCache::MonthStartDate(i_loMonthIndex);
    const DateTime upper = lastSecondBefore(monthStart.addMonths(1));
    if (Mdl_ReportFailure::OpenClientRecordSet(items, itemQuery) != 0 ||
        InqItemSums(monthSums, monthStart, upper) != 0 ||
        InqItemSums(cumulativeSums, Mdl_TableInfoCache::MonthStartDate(0), upper) != 0) {
        return 2;
    }

    const QStringList fields = {
        QStringLiteral("Guid"),           QStringLiteral("ParentGuid"),   QStringLiteral("Name"),
        QStringLiteral("Code"),           QStringLiteral("OrdinaryFlag"), QStringLiteral("PayFlag"),
        QStringLiteral("RecordableFlag"), QStringLiteral("OpponentFlag"), QStringLiteral("MonthlyFlag"),
        QStringLiteral("Budget"),         QStringLiteral("Money"),        QStringLiteral("Amount")};
    try {
        for (; !items->eof(); items->moveNext()) {
            const QString guid = items->value(0).toString();
            const Value& name = items->value(2);
            const Currency budget = currencyOf(items->value(9)) - currencyOf(items->value(10));
            table->addNew(fields, {items->value(0), items->value(1), name.isNull() ? Value(QString()) : name,
                                   items->value(3), items->value(4), items->value(5), items->value(6),
                                   items->value(7), items->value(8), Value(budget),
                                   Value(monthSums.value(guid)), Value(cumulativeSums.value(guid))});
            table->update();
        }
    } catch (const std::exception&) {
        return 2;
    }
    io_rTable = table.release();
    return 0;
}

void putAmounts(Cls_CellMatrix& cm, Currency b, Currency m, Currency c, bool negate, const QString& format) {
    cm.SetCellValue(2, Value(negate ? -b : b), format);
    cm.SetCellValue(3, Value(negate ? -m : m), format);
    cm.SetCellValue(4, Value(negate ? -c : c), format);
}

int32_t levelOf(const ado::Recordset& table) {
    return table.value(QStringLiteral("Level")).toLong().value_or(0);
}

// Writes the rows of one level from the current row on, its children by recursion, and
// adds every item once into the sums.
int PutItemRows(Build& b, ado::Recordset& table, int32_t first, Currency& io_B, Currency& io_M,
                Currency& io_C, bool expenditure) {
    Cls_CellMatrix& cm = *b.cm;
    const int32_t level = levelOf(table);
    Currency x, y, z;
    int32_t r = -1;
    while (!table.eof()) {
        const int32_t current = levelOf(table);
        if (current < level) return 0;
        if (current > level) {
            io_B -= x, io_M -= y, io_C -= z;
            PutItemRows(b, table, first, x, y, z, expenditure);
            io_B += x, io_M += y, io_C += z;
            if (r >= 0) {
                const int32_t active = cm.ActiveRow();
                cm.SetActiveRow(r);
                cm.SetFontSize(b.bodyFontSize);
                putAmounts(cm, x, y, z, expenditure, AmountFormat);
                cm.SetActiveRow(active);
            }
            continue;
        }
        const QString name = table.value(QStringLiteral("Name")).toString();
        const QString label = level <= 1 ? QString::number(b.number) + u'.' + name
                                         : QStringLiteral("  (%1)").arg(b.number) + name;
        x = currencyOf(table.value(QStringLiteral("Budget")));
        y = currencyOf(table.value(QStringLiteral("Money")));
        z = currencyOf(table.value(QStringLiteral("Amount")));
        io_B += x, io_M += y, io_C += z;
        cm.AddNewRow();
        r = cm.ActiveRow();
        if (r == first) cm.StartGridBox(Value(b.itemBox));
        cm.SetActiveColumn(1);
        cm.SetFontSize(b.bodyFontSize);
        cm.SetActiveCellText(label);
        QString format = AmountFormat;
        if (level > 1) {
            cm.SetFontSize(9);
            format = SubItemFormat;
        }
        putAmounts(cm, x, y, z, expenditure, format);
        ++b.number;
        table.moveNext();
    }
    return 0;
}

// One section: its item rows, the vertical section name and the section total.
int PutSection(Build& b, ado::Recordset& table, Currency& io_B, Currency& io_M, Currency& io_C,
               bool expenditure, const QString& section) {
    Cls_CellMatrix& cm = *b.cm;
    const int32_t first = cm.ActiveRow() + 1;
    Currency sb, sm, sc;
    // A walk ends at a row above its level; the next walk takes up from there, so that no
    // filtered row is left out whatever the tree's shape.
    while (!table.eof())
        PutItemRows(b, table, first, sb, sm, sc, expenditure);
    cm.EndGridBox(Value(b.itemBox));
    cm.SetUnion(opt(0), opt(first), opt(0), opt(cm.RowNum() - 1));
    cm.SetActiveRow(first);
    cm.SetActiveColumn(0);
    cm.SetActiveCellVerticalFlag(true);
    cm.SetActiveCellTextTopFlag(true);
    cm.SetActiveCellTextBottomFlag(true);
    cm.SetCellValue(0, Value(section), QString());

    cm.AddNewRow();
    mergeColumns(cm, 1);
    cm.StartGridBox(Value(b.totalsBox));
    cm.SetFontSize(b.bodyFontSize);
    cm.SetActiveColumn(0);
    cm.SetActiveCellText(QString::number(b.number) + u'.' + section + QStringLiteral("合計"));
    putAmounts(cm, sb, sm, sc, expenditure, AmountFormat);
    cm.EndGridBox(Value(b.totalsBox));
    ++b.number;
    io_B += sb, io_M += sm, io_C += sc;
    return 0;
}

void putNumberedTotal(Build& b, const QString& pattern, Currency x, Currency y, Currency z) {
    Cls_CellMatrix& cm = *b.cm;
    cm.AddNewRow();
    cm.StartGridBox(Value(b.totalsBox));
    mergeColumns(cm, 1);
    cm.SetCellValue(0, Value(b.number), pattern);
    putAmounts(cm, x, y, z, false, AmountFormat);
    cm.EndGridBox(Value(b.totalsBox));
    ++b.number;
}

// The part total: on the one section's total row when only one section was written, else
// on a row of its own.
void putPartTotal(Build& b, int sections, const QString& pattern, Currency x, Currency y, Currency z) {
    if (sections != 1) {
        putNumberedTotal(b, pattern, x, y, z);
        return;
    }
    Cls_CellMatrix& cm = *b.cm;
    --b.number;
    cm.StartGridBox(Value(b.totalsBox));
    mergeColumns(cm, 1);
    cm.SetFontSize(b.bodyFontSize);
    cm.SetCellValue(0, Value(b.number), pattern);
    cm.EndGridBox(Value(b.totalsBox));
    ++b.number;
}

// Writes the sections of one part; the number of sections written.
int putPart(Build& b, ado::Recordset& table, const QString& root, bool expenditure, Currency& B, Currency& M,
            Currency& C) {
    const QString pay = expenditure ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    int written = 0;
    for (bool ordinary : {true, false}) {
        table.setFilter(QStringLiteral("PayFlag = %1 AND OrdinaryFlag = %2 AND Guid <> %3")
                            .arg(pay, ordinary ? QStringLiteral("TRUE") : QStringLiteral("FALSE"), root));
        if (table.eof()) continue;
        if (!ordinary) b.cm->AddNewRow();
        const QString section = expenditure
                                    ? (ordinary ? QStringLiteral("経常支出") : QStringLiteral("経常外支出"))
                                    : (ordinary ? QStringLiteral("経常収入") : QStringLiteral("経常外収入"));
        PutSection(b, table, B, M, C, expenditure, section);
        ++written;
    }
    table.setFilter(QString());
    return written;
}

int buildRows(Build& b, int32_t m) {
    Cls_CellMatrix& cm = *b.cm;
    const DateTime start = Mdl_TableInfoCache::MonthStartDate(0);
    const DateTime monthStart = Mdl_TableInfoCache::MonthStartDate(m);

    Currency opening;
    if (InqCarryForward(opening) != 0) return 2;
    opening += Mdl_TableInfoCache::TotalStartBalance();
    if (Mdl_MonthlyBalance::CalcMonthlyBalance(start, opening) != 0) return 2;

    ScopedRecordSet table;
    if (OpenReportRecordSet(table, m) != 0) return 2;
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

    // Title and date.
    cm.AddNewRow();
    mergeColumns(cm, 4);
    cm.SetActiveCellTextLeftFlag(false);
    cm.SetActiveCellTextRightFlag(false);
    cm.SetFontSize(14);
    cm.SetCellValue(0,
                    Value(Mdl_TableInfoCache::RootGroupName() +
                          Format(Value(start), QStringLiteral(" yyyy年度")) +
                          Format(Value(monthStart), QStringLiteral("m月分会計報告"))),
                    QString());
    cm.SetFontSize(b.bodyFontSize);
    cm.AddNewRow();
    cm.SetActiveColumn(4);
    cm.SetActiveCellTextLeftFlag(false);
    cm.SetActiveCellTextRightFlag(true);
    const QString dateFormat = QStringLiteral("yyyy年m月d日");
    cm.SetCellFormat(4, dateFormat);
    cm.SetCellValue(4, Value(DateTime::now()), dateFormat);

    // Income part.
    cm.AddNewRow();
    mergeColumns(cm, 1);
    cm.SetActiveCellTextLeftFlag(true);
    cm.SetActiveCellTextRightFlag(false);
    cm.SetCellText(0, QStringLiteral("[収入の部]"));
    cm.AddNewRow();
    cm.StartGridBox(Value(b.headerBox));
    mergeColumns(cm, 1);
    cm.SetCellText(0, QStringLiteral("項目"));
    cm.SetCellValue(2, Value(start), QStringLiteral("yyyy年度予算"));
    cm.SetCellValue(3, Value(monthStart), QStringLiteral("m月度決算"));
    cm.SetCellValue(4, Value(start), QStringLiteral("m月からの累積"));
    cm.EndGridBox(Value(b.headerBox));

    Currency bI, mI, cI;
    const int incomeSections = putPart(b, *table, root, false, bI, mI, cI);
    putPartTotal(b, incomeSections, QStringLiteral("#0.収入合計"), bI, mI, cI);
    const Currency startOfMonth = Mdl_MonthlyBalance::StartBalance(m);
    putNumberedTotal(b, QStringLiteral("#0.前期繰越金"), opening, startOfMonth, opening);
    const Currency gB = bI + opening, gM = mI + startOfMonth, gC = cI + opening;
    putNumberedTotal(b, QStringLiteral("#0.総計"), gB, gM, gC);
    cm.AddNewRow();
    cm.AddNewRow();

    // Expenditure part.
    cm.AddNewRow();
    mergeColumns(cm, 1);
    cm.SetActiveCellTextLeftFlag(true);
    cm.SetActiveCellTextRightFlag(false);
    cm.SetActiveCellText(QStringLiteral("[支出の部]"));
    Currency bX, mX, cX;
    const int expenditureSections = putPart(b, *table, root, true, bX, mX, cX);
    bX = -bX, mX = -mX, cX = -cX;
    putPartTotal(b, expenditureSections, QStringLiteral("#0.支出合計"), bX, mX, cX);
    const Currency endOfMonth = Mdl_MonthlyBalance::EndBalance(m);
    putNumberedTotal(b, QStringLiteral("#0.次期繰越金"), gB - bX, endOfMonth, endOfMonth);
    putNumberedTotal(b, QStringLiteral("#0.総計"), gB, mX + endOfMonth, cX + endOfMonth);
    return 0;
}

} // namespace

int BuildOfficialMonthlyReport(std::shared_ptr<Cls_CellMatrix>& o_rCellMatrix, int32_t i_loMonthIndex) {
    if (i_loMonthIndex < 0 || i_loMonthIndex > 11) return 2;
    o_rCellMatrix = std::make_shared<Cls_CellMatrix>();
    Cls_CellMatrix& cm = *o_rCellMatrix;
    Build b;
    b.cm = &cm;
    cm.SetColumnNum(5);
    cm.Init();
    cm.SetLeftMargin(108);
    const int32_t widths[] = {27, 190, 120, 120, 120};
    for (int32_t c = 0; c < 5; ++c)
        cm.SetColumnWidth(c, widths[c]);
    cm.SetDefaultRowHeight(20);
    int32_t* boxes[] = {&b.headerBox, &b.itemBox, &b.totalsBox};
    for (int32_t* box : boxes) {
        *box = cm.OpenGridBox(0, 4);
        cm.SetGridBoxFrameWidth(*box, 2);
        cm.SetGridBoxInnerWidth(*box, 1);
    }
    cm.SetGridBoxCellTextLeftFlag(b.itemBox, 1, true);
    cm.SetGridBoxCellTextLeftFlag(b.totalsBox, 0, true);
    for (int32_t c = 2; c <= 4; ++c) {
        cm.SetGridBoxCellTextRightFlag(b.itemBox, c, true);
        cm.SetGridBoxCellTextRightFlag(b.totalsBox, c, true);
    }
    try {
        return buildRows(b, i_loMonthIndex);
    } catch (const std::exception&) {
        Mdl_ReportFailure::Note();
        return 2;
    }
}

} // namespace Mdl_OfficialMonthlyReport
