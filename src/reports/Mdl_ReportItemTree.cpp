/*
 * Reads the item tree and the per-item amounts for the report builders, and walks the tree one
 * section at a time. ReadItemTree copies the items and their summed budgets into an in-memory
 * table and has Mdl_Ado::BuildTreeInfo number it. It then keeps, in Index order, only the items
 * the root reaches. InqItemSums and InqCarryForward sum line items with InsideFlag 0 as income
 * minus expenditure, limited to the chosen cash books when keys are given. WalkSection visits a
 * section's items in tree order, calling back per item and per finished subtree.
 */
#include "reports/Mdl_ReportItemTree.h"

#include "data/Mdl_Ado.h"
#include "data/Mdl_Main.h"
#include "data/Mdl_TableInfoCache.h"
#include "data/ScopedRecordSet.h"
#include "reportoutput/Cls_CellMatrix.h"
#include "reports/Mdl_ReportFailure.h"

#include <QSet>

namespace Mdl_ReportItemTree {

namespace {

// " AND "AccountGuid" IN (?, ...)" with the keys appended to the bound values; nothing for
// every cash book.
QString accountCondition(const QStringList& keys, QList<Value>& io_params) {
    // The keys follow whatever the caller bound first, which matches the SQL, where this condition
    // comes after the earlier placeholders.
    if (keys.isEmpty()) return QString();
    QStringList marks;
    for (const QString& key : keys) {
        marks << QStringLiteral("?");
        io_params << Value(key);
    }
    return QStringLiteral(" AND \"AccountGuid\" IN (") + marks.join(u',') + u')';
}

// The items and their summed budgets in a table of their own, numbered by the tree pass.
int openTree(ScopedRecordSet& o_rTable) {
    // Budgets are summed per item so that an item is listed once whatever the budget table holds.
    ado::Query itemQuery(QStringLiteral(
        "SELECT T1.\"Guid\", T1.\"ParentGuid\", T1.\"Name\", T1.\"PayFlag\", T1.\"OrdinaryFlag\", "
        "T2.\"Income\" AS \"Income\", T2.\"Expenditure\" AS \"Expenditure\" FROM \"ItemTable\" AS T1 "
        "LEFT OUTER JOIN (SELECT \"ItemGuid\", SUM(\"Income\") AS \"Income\", SUM(\"Expenditure\") AS "
        "\"Expenditure\" FROM \"BudgetTable\" GROUP BY \"ItemGuid\") AS T2 ON T1.\"Guid\" = T2.\"ItemGuid\" "
        "WHERE T1.\"InsideFlag\" = 0 ORDER BY T1.\"Index\""));
    itemQuery.type(QStringLiteral("Income"), ado::adCurrency)
        .type(QStringLiteral("Expenditure"), ado::adCurrency);
    ScopedRecordSet items;
    if (Mdl_ReportFailure::OpenClientRecordSet(items, itemQuery) != 0) return 2;

    // The in-memory copy is what BuildTreeInfo numbers; Index and Level are nullable and left
    // empty here.
    o_rTable.get() = std::make_shared<ado::Recordset>();
    ado::Recordset& table = *o_rTable;
    table.setCursorLocation(ado::adUseClient);
    const int nullable = ado::adFldIsNullable;
    table.appendField(QStringLiteral("Index"), ado::adInteger, 4, nullable);
    table.appendField(QStringLiteral("Level"), ado::adInteger, 4, nullable);
    table.appendField(QStringLiteral("Guid"), ado::adGUID, 38);
    table.appendField(QStringLiteral("ParentGuid"), ado::adGUID, 38);
    table.appendField(QStringLiteral("Name"), ado::adVarWChar, 126, nullable);
    table.appendField(QStringLiteral("PayFlag"), ado::adBoolean, 2);
    table.appendField(QStringLiteral("OrdinaryFlag"), ado::adBoolean, 2);
    table.appendField(QStringLiteral("Budget"), ado::adCurrency, 8, nullable);
    table.open();
    const QStringList fields = {QStringLiteral("Guid"),         QStringLiteral("ParentGuid"),
                                QStringLiteral("Name"),         QStringLiteral("PayFlag"),
                                QStringLiteral("OrdinaryFlag"), QStringLiteral("Budget")};
    for (; !items->eof(); items->moveNext()) {
        const Value& name = items->value(2);
        // Budget is income minus expenditure, so an expenditure item's budget is negative; an item
        // with no budget rows gets nulls, which read as zero.
        const Currency budget = CurrencyOf(items->value(5)) - CurrencyOf(items->value(6));
        table.addNew(fields, {items->value(0), items->value(1), name.isNull() ? Value(QString()) : name,
                              items->value(3), items->value(4), Value(budget)});
        table.update();
    }
    if (table.recordCount() == 0) return 2;
    return Mdl_Ado::BuildTreeInfo(o_rTable);
}

} // namespace

Currency CurrencyOf(const Value& i_vrValue) {
    // Null or empty reads as zero; any other value that is no currency throws ado::Error instead
    // of counting as zero.
    if (i_vrValue.isNull() || i_vrValue.isEmpty()) return Currency();
    const std::optional<Currency> c = i_vrValue.toCurrency();
    if (!c) throw ado::Error(QStringLiteral("amount is no currency"));
    return *c;
}

int ReadItemTree(std::vector<Item>& o_rItems) {
    // Cleared first, so every early return leaves the vector empty.
    o_rItems.clear();
    ScopedRecordSet table;
    if (openTree(table) != 0) return 2;
    // The root is the first row whose ParentGuid equals ado::ZeroGuid; without one the tree has no
    // root and 2 is returned.
    table->setFilter(QStringLiteral("ParentGuid = ") + ado::ZeroGuid);
    if (table->eof()) return 2;
    const QString root = table->value(QStringLiteral("Guid")).toString();
    table->setFilter(QString());
    table->setSort(QStringLiteral("Index"));

    // In tree order a parent stands before its children, so one pass finds every item that
    // the root reaches; the others (no way up to the root) are left out with their subtrees.
    QSet<QString> reached;
    for (table->moveFirst(); !table->eof(); table->moveNext()) {
        const std::optional<int32_t> level = table->value(QStringLiteral("Level")).toLong();
        // Rows the tree pass left without a Level or an Index are skipped.
        if (!level || table->value(QStringLiteral("Index")).isNull()) continue;
        const QString guid = table->value(QStringLiteral("Guid")).toString();
        // Take R as the root, A under R, B under A, and C under an item absent from the table: R,
        // A and B enter reached, while C and anything under C do not.
        if (guid != root && !reached.contains(table->value(QStringLiteral("ParentGuid")).toString()))
            continue;
        reached.insert(guid);
        Item item;
        item.guid = guid;
        item.name = table->value(QStringLiteral("Name")).toString();
        item.level = *level;
        item.payFlag = table->value(QStringLiteral("PayFlag")).toBool().value_or(false);
        item.ordinaryFlag = table->value(QStringLiteral("OrdinaryFlag")).toBool().value_or(false);
        item.budget = CurrencyOf(table->value(QStringLiteral("Budget")));
        o_rItems.push_back(std::move(item));
    }
    return o_rItems.empty() ? 2 : 0;
}

int InqItemSums(QHash<QString, Currency>& o_rSums, const DateTime& i_dtFrom, const DateTime& i_dtTo,
                const QStringList& i_astAccountGuids) {
    // The dates are bound first because their placeholders come before the account condition;
    // BETWEEN includes both ends.
    QList<Value> params{Value(i_dtFrom), Value(i_dtTo)};
    const QString condition = accountCondition(i_astAccountGuids, params);
    ado::Query query(QStringLiteral("SELECT \"ItemGuid\", SUM(\"Income\") AS \"Insum\", "
                                    "SUM(\"Expenditure\") AS \"Outsum\" FROM \"LineItemTable\" "
                                    "WHERE \"TransactDate\" BETWEEN ? AND ? AND \"InsideFlag\" = 0") +
                         condition + QStringLiteral(" GROUP BY \"ItemGuid\""),
                     params);
    query.type(QStringLiteral("Insum"), ado::adCurrency).type(QStringLiteral("Outsum"), ado::adCurrency);
    ScopedRecordSet rs;
    if (Mdl_ReportFailure::OpenClientRecordSet(rs, query) != 0) return 2;
    // Cleared only once the query is open, so a failure leaves the earlier contents in place.
    o_rSums.clear();
    for (; !rs->eof(); rs->moveNext()) {
        const Value& key = rs->value(0);
        if (key.isNull()) continue;
        o_rSums.insert(key.toString(), CurrencyOf(rs->value(1)) - CurrencyOf(rs->value(2)));
    }
    return 0;
}

int InqCarryForward(Currency& o_rcyCarry, const QStringList& i_astAccountGuids) {
    // Every line before the fiscal start counts; the date is bound first because its placeholder
    // comes before the account condition.
    QList<Value> params{Value(Mdl_TableInfoCache::MonthStartDate(0))};
    const QString condition = accountCondition(i_astAccountGuids, params);
    ado::Query query(QStringLiteral("SELECT SUM(\"Income\") AS \"Insum\", SUM(\"Expenditure\") AS \"Outsum\" "
                                    "FROM \"LineItemTable\" WHERE \"TransactDate\" < ?") +
                         condition + QStringLiteral(" AND \"InsideFlag\" = 0"),
                     params);
    query.type(QStringLiteral("Insum"), ado::adCurrency).type(QStringLiteral("Outsum"), ado::adCurrency);
    ScopedRecordSet rs;
    if (Mdl_ReportFailure::OpenClientRecordSet(rs, query) != 0) return 2;
    // Without GROUP BY the query returns one row even when there are no lines, and its null sums
    // add zero.
    if (!rs->eof()) o_rcyCarry += CurrencyOf(rs->value(0)) - CurrencyOf(rs->value(1));
    return 0;
}

namespace {

// The items of one level from position io_pos on and, by recursion, those below each.
void walkLevel(const std::vector<const Item*>& rows, size_t& io_pos, Figures& io_sum,
               const std::function<void(const Item&)>& onItem,
               const std::function<void(const Item&, const Figures&)>& onSubtree) {
    // The first item sets the level, so lastItem is set before any deeper item is met.
    const int32_t level = rows[io_pos]->level;
    Figures last;
    const Item* lastItem = nullptr;
    while (io_pos < rows.size()) {
        const Item& item = *rows[io_pos];
        // An item above this level ends the walk with io_pos on it, for the caller to continue
        // from.
        if (item.level < level) return;
        if (item.level > level) {
            // `last` holds the item's own figures; the walk below adds its subtree's.
            io_sum -= last;
            // The recursion takes last as its io_sum, so the children's figures accumulate into
            // it. For A 10 with children 3 and 4, last ends at 17, io_sum goes 10 → 0 → 17, and
            // onSubtree sees A with 17.
            walkLevel(rows, io_pos, last, onItem, onSubtree);
            io_sum += last;
            if (lastItem) onSubtree(*lastItem, last);
            continue;
        }
        // A new sibling replaces last, so a deeper run that follows belongs to this sibling.
        last = item.figures;
        io_sum += last;
        lastItem = &item;
        onItem(item);
        ++io_pos;
    }
}

// Each item is filtered by its own flags, so a descendant flagged unlike its ancestor is summed in
// its own section, outside that ancestor's subtree; level-0 items never enter.
std::vector<const Item*> section(const std::vector<Item>& items, bool pay, bool ordinary) {
    std::vector<const Item*> rows;
    for (const Item& item : items)
        if (item.level > 0 && item.payFlag == pay && item.ordinaryFlag == ordinary) rows.push_back(&item);
    return rows;
}

} // namespace

bool HasSection(const std::vector<Item>& i_rItems, bool i_blPay, bool i_blOrdinary) {
    return !section(i_rItems, i_blPay, i_blOrdinary).empty();
}

Figures WalkSection(const std::vector<Item>& i_rItems, bool i_blPay, bool i_blOrdinary,
                    const std::function<void(const Item&)>& i_obItem,
                    const std::function<void(const Item&, const Figures&)>& i_obSubtree) {
    const std::vector<const Item*> rows = section(i_rItems, i_blPay, i_blOrdinary);
    // Summed over all walks. With levels 2, 2, 1, the first walk covers both level-2 items and
    // stops at the level-1 one, where the next walk starts.
    Figures total;
    // A walk ends at an item above its level; the next walk takes up from there, so that no
    // item of the section is left out whatever the tree's shape.
    for (size_t pos = 0; pos < rows.size();)
        walkLevel(rows, pos, total, i_obItem, i_obSubtree);
    return total;
}

// The widths array has exactly five entries by its type, one for each of columns 0 to 4.
void SetFiveColumns(Cls_CellMatrix& io_rCellMatrix, int32_t i_loLeftMargin, const int32_t (&i_aloWidths)[5]) {
    io_rCellMatrix.SetColumnNum(5);
    io_rCellMatrix.Init();
    io_rCellMatrix.SetLeftMargin(i_loLeftMargin);
    for (int32_t c = 0; c < 5; ++c)
        io_rCellMatrix.SetColumnWidth(c, i_aloWidths[c]);
    io_rCellMatrix.SetDefaultRowHeight(20);
}

} // namespace Mdl_ReportItemTree
