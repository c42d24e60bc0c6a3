#include "reports/Mdl_BuildLineItemList_Report.h"

#include "data/Mdl_Ado.h"
#include "data/Mdl_Guid.h"
#include "data/Mdl_TableInfoCache.h"
#include "data/ScopedRecordSet.h"
#include "platform/Format.h"
#include "reports/Mdl_LineItenReport.h"
#include "reports/Mdl_ReportFailure.h"

#include <QHash>

namespace Mdl_BuildLineItemList {

namespace {

const QString AmountFormat = QStringLiteral("#,##0");

Value opt(int32_t v) {
    return Value(v);
}

// A date text rewritten as "yyyy/MM/dd"; false when it is neither empty nor a date.
bool normaliseDate(QString& io_text, std::optional<DateTime>& o_date) {
    o_date.reset();
    if (io_text.isEmpty()) return true;
    o_date = DateTime::parse(io_text);
    if (!o_date) return false;
    o_date = o_date->dateOnly();
    io_text = o_date->toString(QStringLiteral("yyyy/MM/dd"));
    return true;
}

bool narrows(const QStringList& keys) {
    for (const QString& key : keys)
        if (key != ado::ZeroGuid) return true;
    return false;
}

// Names of the chosen keys that occur in the report, joined with "、" in the keys' order.
QString chosenNames(ado::Recordset& rs, int keyField, int nameField, const QStringList& keys) {
    QHash<QString, QString> names;
    for (const QString& key : keys)
        if (key != ado::ZeroGuid) names.insert(key, QString());
    QHash<QString, bool> found;
    rs.moveFirst();
    for (; !rs.eof(); rs.moveNext()) {
        const Value& key = rs.value(keyField);
        if (key.isNull()) continue;
        const QString k = key.toString();
        if (!names.contains(k) || found.contains(k)) continue;
        found.insert(k, true);
        const Value& name = rs.value(nameField);
        if (!name.isNull()) names[k] = name.toString();
    }
    QStringList parts;
    QHash<QString, bool> used;
    for (const QString& key : keys) {
        if (key == ado::ZeroGuid || used.contains(key)) continue;
        used.insert(key, true);
        if (found.contains(key) && !names.value(key).isNull()) parts << names.value(key);
    }
    rs.moveFirst();
    return parts.join(QStringLiteral("、"));
}

QString periodText(const std::optional<DateTime>& start, const std::optional<DateTime>& end) {
    const QString pattern = QStringLiteral("yyyy年m月d日");
    if (start && end) {
        if (*start == *end) return Format(Value(*start), pattern);
        return Format(Value(*start), pattern) + QStringLiteral("～") + Format(Value(*end), pattern);
    }
    if (start) return Format(Value(*start), pattern) + QStringLiteral("～");
    if (end) return QStringLiteral("～") + Format(Value(*end), pattern);
    return QString();
}

void setTop(Cls_CellMatrix& cm, int32_t column) {
    cm.SetActiveColumn(column);
    cm.SetActiveCellTextTopFlag(true);
    cm.SetActiveCellTextBottomFlag(false);
}

void rightAlign(Cls_CellMatrix& cm, int32_t column) {
    cm.SetActiveColumn(column);
    cm.SetActiveCellTextLeftFlag(false);
    cm.SetActiveCellTextRightFlag(true);
}

} // namespace

int BuildLineItemReport(std::shared_ptr<Cls_CellMatrix>& o_rCellMatrix, const QString& i_rstAccountGuid,
                        const QString& i_rstTransactDateStart, const QString& i_rstTransactDateEnd,
                        QStringList& io_rastItemGuid, QStringList& io_rastOpponentGuid,
                        const QString& i_rstTargetDateStart, const QString& i_rstTargetDateEnd) {
    if (io_rastItemGuid.isEmpty()) io_rastItemGuid << ado::ZeroGuid;
    if (io_rastOpponentGuid.isEmpty()) io_rastOpponentGuid << ado::ZeroGuid;
    if (!Mdl_Guid::IsGuid(io_rastItemGuid[0])) io_rastItemGuid[0] = ado::ZeroGuid;
    if (!Mdl_Guid::IsGuid(io_rastOpponentGuid[0])) io_rastOpponentGuid[0] = ado::ZeroGuid;
    const QString accountGuid = Mdl_Guid::IsGuid(i_rstAccountGuid) ? i_rstAccountGuid : ado::ZeroGuid;
    if (accountGuid == ado::ZeroGuid) return 2;

    QString transactStart = i_rstTransactDateStart, transactEnd = i_rstTransactDateEnd;
    QString targetStart = i_rstTargetDateStart, targetEnd = i_rstTargetDateEnd;
    std::optional<DateTime> tsDate, teDate, gsDate, geDate;
    if (!normaliseDate(transactStart, tsDate) || !normaliseDate(transactEnd, teDate) ||
        !normaliseDate(targetStart, gsDate) || !normaliseDate(targetEnd, geDate))
        return 2;
    if (tsDate && teDate && *tsDate > *teDate) return 2;
    if (gsDate && geDate && *gsDate > *geDate) return 2;

    ScopedRecordSet rs;
    if (Mdl_LineItenReport::OpenReportRecordSet(rs, accountGuid, transactStart, transactEnd, io_rastItemGuid,
                                                io_rastOpponentGuid, targetStart, targetEnd) != 0)
        return 2;

    const bool itemChosen = narrows(io_rastItemGuid);
    const bool opponentChosen = narrows(io_rastOpponentGuid);
    // A running balance is true only over every line item of the period: any further
    // narrowing, the end of a target range too, leaves it out.
    const bool balance = !itemChosen && !opponentChosen && targetStart.isEmpty() && targetEnd.isEmpty() &&
                         Mdl_LineItenReport::EnableBalance();

    QString accountName;
    Currency opening;
    if (Mdl_LineItenReport::InqAccount(accountName, opening, accountGuid) != 0) return 2;

    auto cmPtr = std::make_shared<Cls_CellMatrix>();
    Cls_CellMatrix& cm = *cmPtr;
    try {
        const int fTransact = rs->fieldIndex(QStringLiteral("TransactDate"));
        const int fItemName = rs->fieldIndex(QStringLiteral("ItemName"));
        const int fOpponentName = rs->fieldIndex(QStringLiteral("OpponentName"));
        const int fTarget = rs->fieldIndex(QStringLiteral("TargetDate"));
        const int fNote = rs->fieldIndex(QStringLiteral("Note"));
        const int fIncome = rs->fieldIndex(QStringLiteral("Income"));
        const int fExpenditure = rs->fieldIndex(QStringLiteral("Expenditure"));
        const int fItemGuid = rs->fieldIndex(QStringLiteral("ItemGuid"));
        const int fOpponentGuid = rs->fieldIndex(QStringLiteral("OpponentGuid"));
        const bool hasRows = rs->recordCount() > 0;

        // Only a choice of keys names anything: the whole cash book is not read for nothing.
        QString itemNames, opponentNames;
        if (hasRows && itemChosen) itemNames = chosenNames(*rs, fItemGuid, fItemName, io_rastItemGuid);
        if (hasRows && opponentChosen)
            opponentNames = chosenNames(*rs, fOpponentGuid, fOpponentName, io_rastOpponentGuid);
        const QString monthText = gsDate ? Format(Value(*gsDate), QStringLiteral("m月分(yyyy)")) : QString();

        Currency broughtForward = opening;
        if (tsDate) {
            Currency carry;
            if (Mdl_LineItenReport::InqCarryForward(carry, *tsDate, accountGuid) != 0) return 2;
            broughtForward = carry + opening;
        }

        const int32_t columnCount = balance ? 8 : 7;
        const int32_t last = columnCount - 1;
        cm.SetColumnNum(columnCount);
        cm.Init();
        // A row per line item and at most eight more: the page model never grows on the way.
        cm.ReserveRows(rs->recordCount() + 8);
        cm.SetLeftMargin(44);
        cm.SetTopMargin(60);
        const int32_t widths[] = {80, 100, 90, 45, balance ? 140 : 230, 80, 80, 90};
        for (int32_t c = 0; c < columnCount; ++c)
            cm.SetColumnWidth(c, widths[c]);
        cm.SetDefaultRowHeight(23);

        auto openBox = [&cm](int32_t first, int32_t lastColumn) {
            const int32_t box = cm.OpenGridBox(first, lastColumn);
            cm.SetGridBoxFrameWidth(box, 2);
            cm.SetGridBoxInnerWidth(box, 1);
            return box;
        };
        const int32_t headingBox = openBox(0, 6);
        const int32_t balanceHeadingBox = balance ? openBox(7, 7) : -1;
        const int32_t bodyBox = openBox(0, 6);
        for (int32_t c : {1, 2, 4})
            cm.SetGridBoxCellTextLeftFlag(bodyBox, c, true);
        for (int32_t c : {3, 5, 6})
            cm.SetGridBoxCellTextRightFlag(bodyBox, c, true);
        const int32_t balanceBodyBox = balance ? openBox(7, 7) : -1;
        if (balance) cm.SetGridBoxCellTextRightFlag(balanceBodyBox, 7, true);
        auto startBoxes = [&](int32_t box, int32_t balanceBox) {
            cm.StartGridBox(Value(box));
            if (balance) cm.StartGridBox(Value(balanceBox));
        };
        auto endBoxes = [&](int32_t box, int32_t balanceBox) {
            cm.EndGridBox(Value(box));
            if (balance) cm.EndGridBox(Value(balanceBox));
        };

        const DateTime yearStart = Mdl_TableInfoCache::MonthStartDate(0).dateOnly();
        const DateTime yearEnd = yearStart.addYears(1);
        rs->setFieldProperty(rs->fieldIndex(QStringLiteral("EntryDate")), QStringLiteral("Optimize"),
                             Value(true));
        rs->setFieldProperty(fTransact, QStringLiteral("Optimize"), Value(true));

        if (!hasRows) {
            cm.AddNewRow();
            cm.SetUnion(opt(0), std::nullopt, opt(last), std::nullopt);
            cm.SetActiveCellTextLeftFlag(true);
            cm.SetActiveCellTextRightFlag(false);
            cm.SetFontSize(14);
            cm.SetCellValue(0, Value(QStringLiteral("該当するデータは存在しません。")), QString());
            o_rCellMatrix = cmPtr;
            return 0;
        }
        rs->setSort(QString());
        rs->moveFirst();

        // Title and filter rows.
        cm.AddNewRow();
        cm.SetUnion(opt(0), std::nullopt, opt(last), std::nullopt);
        cm.SetActiveCellTextLeftFlag(false);
        cm.SetActiveCellTextRightFlag(false);
        cm.SetFontSize(14);
        cm.SetCellValue(0, Value(accountName + QStringLiteral("出納帳(") + periodText(tsDate, teDate) + u')'),
                        QString());
        QString filterText;
        if (itemChosen || opponentChosen || !targetStart.isEmpty()) {
            filterText = QStringLiteral("【") + itemNames;
            for (const QString& part : {opponentNames, monthText}) {
                if (part.isEmpty()) continue;
                if (!filterText.endsWith(u'【')) filterText += QStringLiteral("／");
                filterText += part;
            }
            filterText += QStringLiteral("】");
        }
        cm.AddNewRow();
        cm.SetUnion(opt(0), std::nullopt, opt(last), std::nullopt);
        cm.SetActiveCellTextLeftFlag(true);
        cm.SetActiveCellTextRightFlag(false);
        cm.SetFontSize(11);
        cm.SetCellValue(0, Value(filterText), QString());

        // Headings.
        cm.AddNewRow();
        startBoxes(headingBox, balanceHeadingBox);
        const char16_t* headings[] = {u"日付", u"科目", u"相手", u"月", u"備考", u"収入", u"支出", u"残高"};
        for (int32_t c = 0; c < columnCount; ++c)
            cm.SetCellText(c, QString::fromUtf16(headings[c]));
        endBoxes(headingBox, balanceHeadingBox);

        Currency running = broughtForward;
        if (balance) {
            cm.AddNewRow();
            startBoxes(bodyBox, balanceBodyBox);
            rightAlign(cm, 4);
            cm.SetCellText(4, QStringLiteral("【前期繰越】"));
            cm.SetCellValue(7, Value(broughtForward), AmountFormat);
        }

        Currency incomeTotal, expenditureTotal;
        const QString emptyText;
        bool firstRow = true;
        for (; !rs->eof(); rs->moveNext()) {
            cm.AddNewRow();
            if (firstRow && !balance) cm.StartGridBox(Value(bodyBox));
            firstRow = false;
            for (int32_t c : {0, 1, 2, 3, 5, 6})
                setTop(cm, c);
            if (balance) setTop(cm, 7);
            cm.SetCellValue(0, rs->value(fTransact), QStringLiteral("yyyy/mm/dd"));
            cm.SetCellValue(1, rs->value(fItemName), QString());
            cm.SetCellValue(2, rs->value(fOpponentName), QString());
            const Value& target = rs->value(fTarget);
            if (!target.isNull() && !(target.isString() && target.asString().isEmpty())) {
                const std::optional<DateTime> t = target.toDate();
                const bool inYear = t && *t >= yearStart && *t < yearEnd;
                cm.SetCellValue(3, target, inYear ? QStringLiteral("m月") : QStringLiteral("yy/mm"));
            }
            cm.SetActiveColumn(4);
            cm.SetActiveCellTextTopFlag(true);
            cm.SetActiveCellTextBottomFlag(true);
            cm.SetActiveCellReturnFlag(true);
            cm.SetCellValue(4, rs->value(fNote), QString());
            Currency income, expenditure;
            const Value& in = rs->value(fIncome);
            if (in.isNull()) {
                cm.SetCellValue(5, Value(emptyText), QString());
            } else {
                income = in.toCurrency().value();
                incomeTotal += income;
                cm.SetCellValue(5, Value(income), AmountFormat);
            }
            const Value& out = rs->value(fExpenditure);
            if (out.isNull()) {
                cm.SetCellValue(6, Value(emptyText), QString());
            } else {
                expenditure = out.toCurrency().value();
                expenditureTotal += expenditure;
                cm.SetCellValue(6, Value(expenditure), AmountFormat);
            }
            if (balance) {
                running = running + income - expenditure;
                cm.SetCellValue(7, Value(running), AmountFormat);
            }
        }
        endBoxes(bodyBox, balanceBodyBox);

        cm.AddNewRow();
        startBoxes(bodyBox, balanceBodyBox);
        rightAlign(cm, 4);
        cm.SetCellText(4, QStringLiteral("【合計】"));
        cm.SetCellValue(5, Value(incomeTotal), AmountFormat);
        cm.SetCellValue(6, Value(expenditureTotal), AmountFormat);
        if (balance) {
            cm.AddNewRow();
            cm.SetCellText(4, QStringLiteral("【次期繰越】"));
            cm.SetCellValue(7, Value(running), AmountFormat);
        }
        endBoxes(bodyBox, balanceBodyBox);
        rightAlign(cm, 4);
    } catch (const std::exception&) {
        Mdl_ReportFailure::Note();
        return 2;
    }
    o_rCellMatrix = cmPtr;
    return 0;
}

} // namespace Mdl_BuildLineItemList
