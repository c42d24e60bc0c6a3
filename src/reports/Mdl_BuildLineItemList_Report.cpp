/*
 * Builds the cash book report into a new Cls_CellMatrix. It checks and normalises the keys and
 * date texts, opens the rows once through ReportRows, then lays out a title row, a filter row,
 * headings, one row per line item and a totals row. When a balance is shown, it also adds
 * brought-forward and carried-forward rows. ChosenNames collects the names of the chosen item and
 * opponent keys while the rows stream past, so the filter row is added before the body and its
 * text is filled in only after the last row. The model reaches the caller only when 0 is returned;
 * any std::exception is noted through Mdl_ReportFailure and gives 2.
 */
#include "reports/Mdl_BuildLineItemList_Report.h"

#include "data/Mdl_Ado.h"
#include "data/Mdl_Guid.h"
#include "data/Mdl_TableInfoCache.h"
#include "platform/Format.h"
#include "reports/Mdl_LineItenReport.h"
#include "reports/Mdl_ReportFailure.h"

#include <QHash>

namespace Mdl_BuildLineItemList {

namespace {

// The pattern for every amount cell: thousands separators, no decimals.
const QString AmountFormat = QStringLiteral("#,##0");

// Wraps a column number as a Value for SetUnion, whose row arguments are passed as std::nullopt.
Value opt(int32_t v) {
    return Value(v);
}

// A date text rewritten as "yyyy/MM/dd"; false when it is neither empty nor a date.
bool normaliseDate(QString& io_text, std::optional<DateTime>& o_date) {
    // Cleared first, so an empty text leaves no date from an earlier use of the caller's variable.
    o_date.reset();
    if (io_text.isEmpty()) return true;
    o_date = DateTime::parse(io_text);
    if (!o_date) return false;
    o_date = o_date->dateOnly();
    // Any time part is dropped by dateOnly, so the text passed on to the query holds the date
    // alone.
    io_text = o_date->toString(QStringLiteral("yyyy/MM/dd"));
    return true;
}

// True when any key differs from the zero key. A list of zero keys alone, duplicates included,
// narrows nothing.
bool narrows(const QStringList& keys) {
    for (const QString& key : keys)
        if (key != ado::ZeroGuid) return true;
    return false;
}

// Names of the chosen keys that occur in the report, joined with "、" in the keys' order:
// the name of each key's first row, gathered while the rows are read.
class ChosenNames {
public:
    // Only non-zero keys get an entry, and a key listed twice shares one entry. Names start as
    // null texts, so a key that is never seen, or is seen with a null name, adds nothing to
    // Joined.
    explicit ChosenNames(const QStringList& keys) : m_keys(keys) {
        for (const QString& key : keys)
            if (key != ado::ZeroGuid) m_names.insert(key, QString());
    }
    // The first row of a key decides its name. The key is marked found before its name is checked,
    // so a later row cannot replace a null name. Keys that were not chosen are ignored.
    void See(const Value& key, const Value& name) {
        if (key.isNull()) return;
        const QString k = key.toString();
        if (!m_names.contains(k) || m_found.contains(k)) return;
        m_found.insert(k, true);
        if (!name.isNull()) m_names[k] = name.toString();
    }
    // Follows the caller's key order, skipping the zero key and repeats. For keys {A, B, A} with
    // both found as "X" and "Y", the result is "X、Y"; with B never found, it is "X".
    QString Joined() const {
        QStringList parts;
        QHash<QString, bool> used;
        for (const QString& key : m_keys) {
            if (key == ado::ZeroGuid || used.contains(key)) continue;
            used.insert(key, true);
            if (m_found.contains(key) && !m_names.value(key).isNull()) parts << m_names.value(key);
        }
        return parts.join(QStringLiteral("、"));
    }

private:
    QStringList m_keys;
    QHash<QString, QString> m_names;
    QHash<QString, bool> m_found;
};

// The same start and end give one date. One open side gives a leading or trailing "～". Both open
// give an empty text, and the title then ends in "()".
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

// SetActiveColumn must come first, because the flag setters act on the active cell.
void setTop(Cls_CellMatrix& cm, int32_t column) {
    cm.SetActiveColumn(column);
    cm.SetActiveCellTextTopFlag(true);
    cm.SetActiveCellTextBottomFlag(false);
}

// Clears the left flag as well, so no earlier left alignment stays on the cell.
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
    // Empty key lists are completed in place, and the caller sees this. Only the first key of each
    // list is checked as a GUID and replaced by the zero key.
    if (io_rastItemGuid.isEmpty()) io_rastItemGuid << ado::ZeroGuid;
    if (io_rastOpponentGuid.isEmpty()) io_rastOpponentGuid << ado::ZeroGuid;
    if (!Mdl_Guid::IsGuid(io_rastItemGuid[0])) io_rastItemGuid[0] = ado::ZeroGuid;
    if (!Mdl_Guid::IsGuid(io_rastOpponentGuid[0])) io_rastOpponentGuid[0] = ado::ZeroGuid;
    const QString accountGuid = Mdl_Guid::IsGuid(i_rstAccountGuid) ? i_rstAccountGuid : ado::ZeroGuid;
    // A missing or malformed account key fails before any query is made.
    if (accountGuid == ado::ZeroGuid) return 2;

    QString transactStart = i_rstTransactDateStart, transactEnd = i_rstTransactDateEnd;
    QString targetStart = i_rstTargetDateStart, targetEnd = i_rstTargetDateEnd;
    std::optional<DateTime> tsDate, teDate, gsDate, geDate;
    // Each text is rewritten in place. One unreadable date makes the result 2, while an empty text
    // only leaves that side open.
    if (!normaliseDate(transactStart, tsDate) || !normaliseDate(transactEnd, teDate) ||
        !normaliseDate(targetStart, gsDate) || !normaliseDate(targetEnd, geDate))
        return 2;
    // A reversed range is refused. For example, a start of 2024/05/01 with an end of 2024/04/01
    // returns 2.
    if (tsDate && teDate && *tsDate > *teDate) return 2;
    if (gsDate && geDate && *gsDate > *geDate) return 2;

    // The rows are read once, straight into the page model: a year of line items is not
    // held a second time.
    Mdl_LineItenReport::ReportRows rows;
    // The normalised texts are passed on, not the caller's originals.
    if (rows.Open(accountGuid, transactStart, transactEnd, io_rastItemGuid, io_rastOpponentGuid, targetStart,
                  targetEnd) != 0)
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

    // Built aside and handed to o_rCellMatrix only on success, so the caller's model stays as it
    // was whenever 2 is returned.
    auto cmPtr = std::make_shared<Cls_CellMatrix>();
    Cls_CellMatrix& cm = *cmPtr;
    try {
        const int fTransact = rows.FieldIndex(QStringLiteral("TransactDate"));
        const int fItemName = rows.FieldIndex(QStringLiteral("ItemName"));
        const int fOpponentName = rows.FieldIndex(QStringLiteral("OpponentName"));
        const int fTarget = rows.FieldIndex(QStringLiteral("TargetDate"));
        const int fNote = rows.FieldIndex(QStringLiteral("Note"));
        const int fIncome = rows.FieldIndex(QStringLiteral("Income"));
        const int fExpenditure = rows.FieldIndex(QStringLiteral("Expenditure"));
        const int fItemGuid = rows.FieldIndex(QStringLiteral("ItemGuid"));
        const int fOpponentGuid = rows.FieldIndex(QStringLiteral("OpponentGuid"));

        ChosenNames itemNames(io_rastItemGuid), opponentNames(io_rastOpponentGuid);
        // Only the target start names a month; a target end alone adds nothing to the filter text.
        const QString monthText = gsDate ? Format(Value(*gsDate), QStringLiteral("m月分(yyyy)")) : QString();

        // Without a start date, only the opening balance is brought forward. With one, the carry
        // is added to it: opening 1,000 and carry 500 give 1,500.
        Currency broughtForward = opening;
        if (tsDate) {
            Currency carry;
            if (Mdl_LineItenReport::InqCarryForward(carry, *tsDate, accountGuid) != 0) return 2;
            broughtForward = carry + opening;
        }

        // The eighth column holds the running balance.
        const int32_t columnCount = balance ? 8 : 7;
        const int32_t last = columnCount - 1;
        cm.SetColumnNum(columnCount);
        cm.Init();
        // Narrowed by the period alone, the report has a row per line item of the period and
        // at most eight more: the page model makes room for them at once instead of growing
        // (and moving every cell) on the way.
        if (!itemChosen && !opponentChosen && targetStart.isEmpty() && targetEnd.isEmpty()) {
            // When CountLineItems yields no count, nothing is reserved and the model grows row by
            // row.
            if (const auto count =
                    Mdl_LineItenReport::CountLineItems(accountGuid, transactStart, transactEnd))
                cm.ReserveRows(*count + 8);
        }
        cm.SetLeftMargin(44);
        cm.SetTopMargin(60);
        // Column 4 narrows from 230 to 140 when the balance column is present, so both layouts are
        // 705 wide (80+100+90+45+140+80+80+90 against 80+100+90+45+230+80+80).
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
        // Heading and body get separate boxes over columns 0-6, and the balance column gets boxes
        // of its own, so it has its own frame next to them.
        const int32_t headingBox = openBox(0, 6);
        const int32_t balanceHeadingBox = balance ? openBox(7, 7) : -1;
        const int32_t bodyBox = openBox(0, 6);
        for (int32_t c : {1, 2, 4})
            cm.SetGridBoxCellTextLeftFlag(bodyBox, c, true);
        for (int32_t c : {3, 5, 6})
            cm.SetGridBoxCellTextRightFlag(bodyBox, c, true);
        const int32_t balanceBodyBox = balance ? openBox(7, 7) : -1;
        if (balance) cm.SetGridBoxCellTextRightFlag(balanceBodyBox, 7, true);
        // Starts and ends the balance box together with its partner box, so both frames cover the
        // same rows.
        auto startBoxes = [&](int32_t box, int32_t balanceBox) {
            cm.StartGridBox(Value(box));
            if (balance) cm.StartGridBox(Value(balanceBox));
        };
        auto endBoxes = [&](int32_t box, int32_t balanceBox) {
            cm.EndGridBox(Value(box));
            if (balance) cm.EndGridBox(Value(balanceBox));
        };

        // A target date within the year starting at month 0 shows as "m月", and any other as
        // "yy/mm". With a year start of 2024/04/01, 2025/03/10 falls inside the year and
        // 2025/04/01 does not.
        const DateTime yearStart = Mdl_TableInfoCache::MonthStartDate(0).dateOnly();
        const DateTime yearEnd = yearStart.addYears(1);

        // With no rows, the page gets the message alone, with no title, and the result is still 0.
        if (!rows.Next()) {
            cm.AddNewRow();
            cm.SetUnion(opt(0), std::nullopt, opt(last), std::nullopt);
            cm.SetActiveCellTextLeftFlag(true);
            cm.SetActiveCellTextRightFlag(false);
            cm.SetFontSize(14);
            cm.SetCellValue(0, Value(QStringLiteral("該当するデータは存在しません。")), QString());
            o_rCellMatrix = cmPtr;
            return 0;
        }
        // Title and filter rows.
        cm.AddNewRow();
        cm.SetUnion(opt(0), std::nullopt, opt(last), std::nullopt);
        cm.SetActiveCellTextLeftFlag(false);
        cm.SetActiveCellTextRightFlag(false);
        cm.SetFontSize(14);
        cm.SetCellValue(0, Value(accountName + QStringLiteral("出納帳(") + periodText(tsDate, teDate) + u')'),
                        QString());
        // The filter row names the chosen keys found in the rows: its text is written once
        // they are read.
        cm.AddNewRow();
        // Saved so the filter text can be written into this row after the loop.
        const int32_t filterRow = cm.ActiveRow();
        cm.SetUnion(opt(0), std::nullopt, opt(last), std::nullopt);
        cm.SetActiveCellTextLeftFlag(true);
        cm.SetActiveCellTextRightFlag(false);
        cm.SetFontSize(11);

        // Headings.
        cm.AddNewRow();
        startBoxes(headingBox, balanceHeadingBox);
        const char16_t* headings[] = {u"日付", u"科目", u"相手", u"月", u"備考", u"収入", u"支出", u"残高"};
        // columnCount limits the headings, so 残高 appears only with the balance column.
        for (int32_t c = 0; c < columnCount; ++c)
            cm.SetCellText(c, QString::fromUtf16(headings[c]));
        endBoxes(headingBox, balanceHeadingBox);

        Currency running = broughtForward;
        // With a balance, the brought-forward row opens the body boxes, and the loop below must
        // not open them again.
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
        do {
            cm.AddNewRow();
            // Without a balance, the first line-item row opens the body box instead.
            if (firstRow && !balance) cm.StartGridBox(Value(bodyBox));
            firstRow = false;
            for (int32_t c : {0, 1, 2, 3, 5, 6})
                setTop(cm, c);
            if (balance) setTop(cm, 7);
            cm.SetCellValue(0, rows.FieldValue(fTransact), QStringLiteral("yyyy/mm/dd"));
            const Value itemName = rows.FieldValue(fItemName);
            const Value opponentName = rows.FieldValue(fOpponentName);
            if (itemChosen) itemNames.See(rows.FieldValue(fItemGuid), itemName);
            if (opponentChosen) opponentNames.See(rows.FieldValue(fOpponentGuid), opponentName);
            cm.SetCellValue(1, itemName, QString());
            cm.SetCellValue(2, opponentName, QString());
            const Value target = rows.FieldValue(fTarget);
            // A null target, or an empty text, leaves the month cell blank.
            if (!target.isNull() && !(target.isString() && target.asString().isEmpty())) {
                const std::optional<DateTime> t = target.toDate();
                const bool inYear = t && *t >= yearStart && *t < yearEnd;
                cm.SetCellValue(3, target, inYear ? QStringLiteral("m月") : QStringLiteral("yy/mm"));
            }
            cm.SetActiveColumn(4);
            cm.SetActiveCellTextTopFlag(true);
            cm.SetActiveCellTextBottomFlag(true);
            // The note cell wraps, and its row grows to fit.
            cm.SetActiveCellReturnFlag(true);
            cm.SetCellValue(4, rows.FieldValue(fNote), QString());
            Currency income, expenditure;
            const Value in = rows.FieldValue(fIncome);
            // A null amount shows an empty cell rather than 0 and adds nothing to the totals.
            if (in.isNull()) {
                cm.SetCellValue(5, Value(emptyText), QString());
            } else {
                income = in.toCurrency().value();
                incomeTotal += income;
                cm.SetCellValue(5, Value(income), AmountFormat);
            }
            const Value out = rows.FieldValue(fExpenditure);
            if (out.isNull()) {
                cm.SetCellValue(6, Value(emptyText), QString());
            } else {
                expenditure = out.toCurrency().value();
                expenditureTotal += expenditure;
                cm.SetCellValue(6, Value(expenditure), AmountFormat);
            }
            if (balance) {
                // Brought forward 1,500 with income 300 and expenditure 200 gives 1,600 on this
                // row.
                running = running + income - expenditure;
                cm.SetCellValue(7, Value(running), AmountFormat);
            }
        } while (rows.Next());
        // Closed after the last line item, so the totals row can get its own box opened just
        // below.
        endBoxes(bodyBox, balanceBodyBox);

        cm.AddNewRow();
        startBoxes(bodyBox, balanceBodyBox);
        rightAlign(cm, 4);
        cm.SetCellText(4, QStringLiteral("【合計】"));
        cm.SetCellValue(5, Value(incomeTotal), AmountFormat);
        cm.SetCellValue(6, Value(expenditureTotal), AmountFormat);
        if (balance) {
            cm.AddNewRow();
            // The final running balance; it is written only when a balance is shown.
            cm.SetCellText(4, QStringLiteral("【次期繰越】"));
            cm.SetCellValue(7, Value(running), AmountFormat);
        }
        endBoxes(bodyBox, balanceBodyBox);
        // Applies to the active row: the carried-forward row when one was added, or the totals row
        // again when not.
        rightAlign(cm, 4);

        QString filterText;
        // A separator goes before a part only when one is already there. Item "X" with month text
        // "Y" gives "【X／Y】", and opponent "Z" alone gives "【Z】".
        if (itemChosen || opponentChosen || !targetStart.isEmpty()) {
            filterText = QStringLiteral("【") + itemNames.Joined();
            for (const QString& part : {opponentNames.Joined(), monthText}) {
                if (part.isEmpty()) continue;
                if (!filterText.endsWith(u'【')) filterText += QStringLiteral("／");
                filterText += part;
            }
            filterText += QStringLiteral("】");
        }
        // Written in the font of the filter row (11 points, the font of every later row).
        const int32_t lastRow = cm.ActiveRow();
        // The active row is moved back to the reserved filter row and then restored to the last
        // row.
        cm.SetActiveRow(filterRow);
        cm.SetCellValue(0, Value(filterText), QString());
        cm.SetActiveRow(lastRow);
    } catch (const std::exception&) {
        // Any std::exception during layout is recorded and gives 2, and the half-built model is
        // dropped.
        Mdl_ReportFailure::Note();
        return 2;
    }
    o_rCellMatrix = cmPtr;
    return 0;
}

} // namespace Mdl_BuildLineItemList
