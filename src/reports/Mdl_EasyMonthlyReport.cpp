#include "reports/Mdl_EasyMonthlyReport.h"

#include "data/Mdl_Ado.h"
#include "data/Mdl_TableInfoCache.h"
#include "data/ScopedRecordSet.h"
#include "platform/Format.h"
#include "reports/Mdl_MonthlyBalance.h"
#include "reports/Mdl_ReportFailure.h"
#include "reports/Mdl_ReportQuery.h"

#include <algorithm>
#include <QHash>
#include <vector>

namespace Mdl_EasyMonthlyReport {

namespace {

const QString AmountFormat = QStringLiteral("#,##0");
const QString SubItemFormat = QStringLiteral("(#,##0);(-#,##0)");

// One item of the tree with what the period booked on it.
struct Item {
    int32_t index = 0;
    int32_t level = 0;
    QString guid;
    QString parentGuid;
    QString name;
    bool payFlag = false;
    bool indicationFlag = false; // it or a descendant has a line item in the period
    Currency money;              // income less expenditure; after the roll-up, of the subtree
    QString note;                // the period's notes, joined with ", "
};

struct Build {
    Cls_CellMatrix* cm = nullptr;
    int32_t headingBox = -1;
    int32_t bodyBox = -1;
};

Value opt(int32_t v) {
    return Value(v);
}

// Opens a query on the shared connection into a client-side recordset; 2 when it fails.
int openQuery(ado::RecordsetPtr& io_rs, const ado::Query& query) {
    Mdl_Ado::CloseRecordSet(io_rs);
    if (Mdl_ReportFailure::OpenClientRecordSet(io_rs, query) == 0) return 0;
    Mdl_Ado::CloseRecordSet(io_rs);
    return 2;
}

// The tree of items that are no transfer items, root included, with Index and Level from
// the tree pass (children in the stored item order), in pre-order. Items outside the tree
// (no way up to a root) are left out.
int InqItemTree(std::vector<Item>& o_rItems) {
    ScopedRecordSet items;
    if (openQuery(items, ado::Query(QStringLiteral(
                             "SELECT \"Guid\", \"ParentGuid\", \"Name\", \"PayFlag\" FROM "
                             "\"ItemTable\" WHERE \"InsideFlag\" = 0 ORDER BY \"Index\""))) != 0)
        return 2;
    ScopedRecordSet table;
    table.get() = std::make_shared<ado::Recordset>();
    table->setCursorLocation(ado::adUseClient);
    const int nullable = ado::adFldIsNullable;
    table->appendField(QStringLiteral("Index"), ado::adInteger, 4, nullable);
    table->appendField(QStringLiteral("Level"), ado::adInteger, 4, nullable);
    table->appendField(QStringLiteral("Guid"), ado::adGUID, 38);
    table->appendField(QStringLiteral("ParentGuid"), ado::adGUID, 38);
    table->appendField(QStringLiteral("Name"), ado::adVarWChar, 126, nullable);
    table->appendField(QStringLiteral("PayFlag"), ado::adBoolean, 2);
    table->open();
    const QStringList fields = {QStringLiteral("Guid"), QStringLiteral("ParentGuid"), QStringLiteral("Name"),
                                QStringLiteral("PayFlag")};
    for (; !items->eof(); items->moveNext()) {
        const Value& name = items->value(2);
        table->addNew(fields, {items->value(0), items->value(1), name.isNull() ? Value(QString()) : name,
                               items->value(3)});
        table->update();
    }
    if (Mdl_Ado::BuildTreeInfo(table) != 0) return 2;
    o_rItems.clear();
    for (table->moveFirst(); !table->eof(); table->moveNext()) {
        const std::optional<int32_t> index = table->value(0).toLong();
        if (!index) continue;
        Item item;
        item.index = *index;
        item.level = table->value(1).toLong().value_or(0);
        item.guid = table->value(2).toString();
        item.parentGuid = table->value(3).toString();
        item.name = table->value(4).toString();
        item.payFlag = table->value(5).toBool().value_or(false);
        o_rItems.push_back(std::move(item));
    }
    std::sort(o_rItems.begin(), o_rItems.end(),
              [](const Item& a, const Item& b) { return a.index < b.index; });
    return 0;
}

// A note of the period with its line item's dates, all as stored.
struct DatedNote {
    Mdl_ReportQuery::KeptTexts::Handle transactDate;
    Mdl_ReportQuery::KeptTexts::Handle entryDate;
    size_t item = 0;
    Mdl_ReportQuery::KeptTexts::Handle text;
};

// The line items (no transfers) up to the later of the period's and the year's end, read
// once: those dated before `i_dtFrom` add to the carry, those up to `i_dtTo` to their item's
// net and notes, those of the year to the months; each item used in the period and its
// ancestors below the root are marked. 2 when a line item of the period names an item
// outside the tree.
int ReadLineItems(std::vector<Item>& io_rItems, const QHash<QString, size_t>& i_rPositions,
                  const QString& i_rstRootGuid, Currency& o_rcyCarry,
                  Mdl_MonthlyBalance::MonthSums& io_rMonths, const DateTime& i_dtFrom,
                  const DateTime& i_dtTo) {
    const auto keys = Mdl_ReportQuery::KeyPositions::OfGuids(io_rItems);
    const ado::Query query(
        QStringLiteral(
            "SELECT \"ItemGuid\", \"TransactDate\" >= ?, \"TransactDate\" <= ?, \"TransactDate\" "
            "BETWEEN ? AND ?, \"Income\", \"Expenditure\", \"Note\", \"TransactDate\", \"EntryDate\" "
            "FROM \"LineItemTable\" WHERE \"TransactDate\" <= ? AND \"InsideFlag\" = 0"),
        {Value(i_dtFrom), Value(i_dtTo), Value(io_rMonths.First()), Value(io_rMonths.Last()),
         Value(std::max(i_dtTo, io_rMonths.Last()))});
    Currency carryIn, carryOut;
    std::vector<Currency> in(io_rItems.size()), out(io_rItems.size());
    std::vector<bool> used(io_rItems.size());
    std::vector<DatedNote> notes;
    Mdl_ReportQuery::KeptTexts kept;
    bool unknown = false;
    const int status = Mdl_ReportQuery::ForEachRow(query, [&](const ado::Statement& row) {
        if (row.integer(3) != 0) io_rMonths.Add(row, 0, 7, 4, 5);
        if (row.integer(1) == 0) {
            carryIn += Mdl_ReportQuery::AmountAt(row, 4);
            carryOut += Mdl_ReportQuery::AmountAt(row, 5);
            return;
        }
        if (row.integer(2) == 0) return;
        const std::optional<size_t> p = keys.Find(row, 0);
        if (!p) {
            unknown = true;
            return;
        }
        used[*p] = true;
        in[*p] += Mdl_ReportQuery::AmountAt(row, 4);
        out[*p] += Mdl_ReportQuery::AmountAt(row, 5);
        const QByteArrayView note = row.text(6);
        if (note.isEmpty()) return;
        notes.push_back(DatedNote{kept.Keep(row, 7), kept.Keep(row, 8), *p, kept.Keep(row, 6)});
    });
    if (status != 0 || unknown) return 2;
    o_rcyCarry = carryIn - carryOut;

    for (size_t i = 0; i < io_rItems.size(); ++i) {
        if (!used[i]) continue;
        io_rItems[i].money = in[i] - out[i];
        // The item and its ancestors below the root are shown.
        for (size_t p = i;;) {
            Item& item = io_rItems[p];
            if (item.guid == i_rstRootGuid) break;
            item.indicationFlag = true;
            if (item.parentGuid == i_rstRootGuid) break;
            const auto found = i_rPositions.constFind(item.parentGuid);
            if (found == i_rPositions.cend()) return 2;
            p = *found;
        }
    }

    // The notes of each item in the order of their dates; line items of equal dates keep the
    // order they were read in, as they do in the database's sort. Each item's notes are joined
    // as stored and made a string once.
    std::stable_sort(notes.begin(), notes.end(), [&kept](const DatedNote& a, const DatedNote& b) {
        const int byTransact = kept.Compare(a.transactDate, b.transactDate);
        if (byTransact != 0) return byTransact < 0;
        return kept.Compare(a.entryDate, b.entryDate) < 0;
    });
    std::vector<QByteArray> joined(io_rItems.size());
    for (const DatedNote& n : notes) {
        QByteArray& note = joined[n.item];
        if (!note.isEmpty()) note += ", ";
        note += kept.View(n.text);
    }
    for (size_t i = 0; i < io_rItems.size(); ++i)
        if (!joined[i].isEmpty()) io_rItems[i].note = QString::fromUtf8(joined[i]);
    return 0;
}

// The item table of the period: every item's own net and notes, the used items and their
// ancestors below the root marked, and each item's net rolled up into its ancestors; and the
// carry of the line items before the period. `o_rRoot` is the position of the root.
int OpenReportRecordSet(std::vector<Item>& o_rItems, size_t& o_rRoot, Currency& o_rcyCarry,
                        Mdl_MonthlyBalance::MonthSums& io_rMonths, const DateTime& i_dtFrom,
                        const DateTime& i_dtTo) {
    if (InqItemTree(o_rItems) != 0) return 2;
    const auto root = std::find_if(o_rItems.begin(), o_rItems.end(),
                                   [](const Item& item) { return item.parentGuid == ado::ZeroGuid; });
    if (root == o_rItems.end()) return 2;
    o_rRoot = size_t(root - o_rItems.begin());
    QHash<QString, size_t> positions;
    for (size_t i = 0; i < o_rItems.size(); ++i)
        positions.insert(o_rItems[i].guid, i);
    if (ReadLineItems(o_rItems, positions, o_rItems[o_rRoot].guid, o_rcyCarry, io_rMonths, i_dtFrom,
                      i_dtTo) != 0)
        return 2;

    // In pre-order every child stands after its parent: going backwards, a subtree is
    // complete when its net is added to the parent.
    for (size_t i = o_rItems.size(); i-- > 0;) {
        const Item& item = o_rItems[i];
        if (item.level < 1) continue;
        const auto parent = positions.constFind(item.parentGuid);
        if (parent == positions.cend()) return 2;
        o_rItems[*parent].money += item.money;
    }
    return 0;
}

void mergeRow(Cls_CellMatrix& cm) {
    cm.SetUnion(opt(0), std::nullopt, opt(2), std::nullopt);
}

void putTitle(Cls_CellMatrix& cm) {
    cm.AddNewRow();
    mergeRow(cm);
    cm.SetActiveCellTextLeftFlag(false);
    cm.SetActiveCellTextRightFlag(false);
    cm.SetFontSize(14);
    cm.SetCellText(0, QStringLiteral("≪　会計報告書　≫"));
}

void putLeftText(Cls_CellMatrix& cm, const QString& text) {
    cm.AddNewRow();
    cm.SetActiveColumn(0);
    cm.SetActiveCellTextLeftFlag(true);
    cm.SetActiveCellTextRightFlag(false);
    cm.SetCellText(0, text);
}

void putHeadings(Build& b) {
    Cls_CellMatrix& cm = *b.cm;
    cm.AddNewRow();
    cm.StartGridBox(Value(b.headingBox));
    cm.SetCellText(0, QStringLiteral("項目"));
    cm.SetCellText(1, QStringLiteral("決算額"));
    cm.SetCellText(2, QStringLiteral("明細"));
    cm.EndGridBox(Value(b.headingBox));
}

// The shown items of one part in tree order; the sum of the level-1 items' nets.
Currency putItems(Build& b, const std::vector<Item>& items, bool expenditure) {
    Cls_CellMatrix& cm = *b.cm;
    Currency sum;
    bool first = true;
    for (const Item& item : items) {
        if (!item.indicationFlag || item.payFlag != expenditure) continue;
        cm.AddNewRow();
        if (first) cm.StartGridBox(Value(b.bodyBox));
        first = false;
        for (int32_t c : {0, 1}) {
            cm.SetActiveColumn(c);
            cm.SetActiveCellTextTopFlag(true);
            cm.SetActiveCellTextBottomFlag(false);
        }
        const Value shown(expenditure ? -item.money : item.money);
        if (item.level <= 1) {
            cm.SetCellText(0, item.name);
            cm.SetCellValue(1, shown, AmountFormat);
            sum += item.money;
        } else {
            cm.SetCellText(0, QStringLiteral(" (") + item.name + u')');
            cm.SetFontSize(9);
            cm.SetCellValue(1, shown, SubItemFormat);
        }
        cm.SetActiveColumn(2);
        cm.SetActiveCellTextTopFlag(true);
        cm.SetActiveCellTextBottomFlag(true);
        cm.SetActiveCellReturnFlag(true);
        cm.SetFontSize(11);
        cm.SetCellText(2, item.note);
    }
    cm.EndGridBox(Value(b.bodyBox));
    return sum;
}

// The 合計, 繰越金 and 総計 rows of a part.
void putTotals(Build& b, Currency total, Currency carry, const QString& carryNote) {
    Cls_CellMatrix& cm = *b.cm;
    cm.AddNewRow();
    cm.StartGridBox(Value(b.bodyBox));
    cm.SetCellText(0, QStringLiteral("合計"));
    cm.SetCellValue(1, Value(total), AmountFormat);
    cm.AddNewRow();
    cm.SetCellText(0, QStringLiteral("繰越金"));
    cm.SetCellValue(1, Value(carry), AmountFormat);
    cm.SetCellText(2, carryNote);
    cm.EndGridBox(Value(b.bodyBox));
    cm.AddNewRow();
    cm.StartGridBox(Value(b.bodyBox));
    cm.SetCellText(0, QStringLiteral("総計"));
    cm.SetCellValue(1, Value(total + carry), AmountFormat);
    cm.EndGridBox(Value(b.bodyBox));
}

int buildRows(Build& b, DateTime start, DateTime end) {
    Cls_CellMatrix& cm = *b.cm;
    if (end < start) std::swap(start, end);
    start = start.dateOnly();
    end = end.dateOnly();
    const DateTime fiscalStart = Mdl_TableInfoCache::MonthStartDate(0);
    const DateTime fiscalEnd = DateTime::fromSeconds(fiscalStart.addYears(1).seconds() - 1);
    if (end < fiscalStart || start > fiscalEnd) {
        putTitle(cm);
        cm.AddNewRow();
        cm.AddNewRow();
        mergeRow(cm);
        cm.SetActiveCellTextLeftFlag(true);
        cm.SetActiveCellTextRightFlag(false);
        cm.SetFontSize(11);
        cm.SetCellText(0, QStringLiteral("対象期間から外れています。"));
        return 0;
    }
    // The months' balances are computed on the way, from the same reading of the line items.
    Mdl_MonthlyBalance::MonthSums months;
    if (months.Begin(fiscalStart) != 0) return 2;
    std::vector<Item> items;
    size_t root = 0;
    Currency c0;
    const DateTime lastSecond = DateTime::fromSeconds(end.addDays(1).seconds() - 1);
    if (OpenReportRecordSet(items, root, c0, months, start, lastSecond) != 0) return 2;
    months.Store(Mdl_TableInfoCache::TotalStartBalance());
    c0 += Mdl_TableInfoCache::TotalStartBalance();
    const Currency c1 = c0 + items[root].money;

    putTitle(cm);
    cm.AddNewRow();
    mergeRow(cm);
    cm.SetActiveCellTextLeftFlag(false);
    cm.SetActiveCellTextRightFlag(false);
    cm.SetFontSize(11);
    cm.SetCellText(0, Format(Value(start), QStringLiteral("yyyy年mm月dd日 ～ ")) +
                          Format(Value(end), QStringLiteral("yyyy年mm月dd日")));
    putLeftText(cm, QStringLiteral("［収入の部］"));
    cm.SetActiveColumn(2);
    cm.SetActiveCellTextLeftFlag(false);
    cm.SetActiveCellTextRightFlag(true);
    const QString dateFormat = QStringLiteral("yyyy年m月d日");
    cm.SetCellFormat(2, dateFormat);
    cm.SetCellValue(2, Value(DateTime::now()), dateFormat);

    putHeadings(b);
    const Currency income = putItems(b, items, false);
    putTotals(b, income, c0, QStringLiteral("指定期間までの繰越金"));
    cm.AddNewRow();

    putLeftText(cm, QStringLiteral("［支出の部］"));
    putHeadings(b);
    const Currency expenditure = -putItems(b, items, true);
    putTotals(b, expenditure, c1, QStringLiteral("指定期間以後の繰越金"));
    cm.AddNewRow();

    putLeftText(cm, QStringLiteral("［収入-支出］"));
    cm.AddNewRow();
    cm.StartGridBox(Value(b.bodyBox));
    cm.SetCellText(0, QStringLiteral("差額"));
    cm.SetCellValue(1, Value(income - expenditure), AmountFormat);
    cm.EndGridBox(Value(b.bodyBox));
    return 0;
}

} // namespace

int BuildEasyMonthlyReport(std::shared_ptr<Cls_CellMatrix>& o_rCellMatrix, const DateTime& i_dtStart,
                           const DateTime& i_dtEnd) {
    o_rCellMatrix = std::make_shared<Cls_CellMatrix>();
    Cls_CellMatrix& cm = *o_rCellMatrix;
    Build b;
    b.cm = &cm;
    cm.SetColumnNum(3);
    cm.Init();
    cm.SetLeftMargin(89);
    const int32_t widths[] = {165, 90, 360};
    for (int32_t c = 0; c < 3; ++c)
        cm.SetColumnWidth(c, widths[c]);
    cm.SetDefaultRowHeight(20);
    for (int32_t* box : {&b.headingBox, &b.bodyBox}) {
        *box = cm.OpenGridBox(0, 2);
        cm.SetGridBoxFrameWidth(*box, 2);
        cm.SetGridBoxInnerWidth(*box, 1);
    }
    cm.SetGridBoxCellTextLeftFlag(b.bodyBox, 0, true);
    cm.SetGridBoxCellTextRightFlag(b.bodyBox, 1, true);
    cm.SetGridBoxCellTextLeftFlag(b.bodyBox, 2, true);
    try {
        return buildRows(b, i_dtStart, i_dtEnd);
    } catch (const std::exception&) {
        Mdl_ReportFailure::Note();
        return 2;
    }
}

} // namespace Mdl_EasyMonthlyReport
