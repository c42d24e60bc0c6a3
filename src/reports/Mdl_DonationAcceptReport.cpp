/*
 * Builds the monthly offering acknowledgement for one month index from 0 to 11, in an eight-column
 * Cls_CellMatrix. buildRows reads the members ranked by reading, the offering items, and the
 * year's line items in one pass. That pass both feeds Mdl_MonthlyBalance::MonthSums and collects
 * the chosen month's gifts. The gifts are grouped by item in giftsOf, which holds pointers into
 * the gifts vector, so that vector must not change afterwards. putLeftBlock lists each monthly
 * item's givers by kana group with their days and target months. putRightBlock lays out the other
 * items' gifts in a separate four-column matrix and pastes it in. The model is given to the caller
 * before building, so on 2 the caller holds a partly filled model.
 */
#include "reports/Mdl_DonationAcceptReport.h"

#include "data/Mdl_Ado.h"
#include "data/Mdl_TableInfoCache.h"
#include "data/Mdl_TreeReach.h"
#include "data/ScopedRecordSet.h"
#include "platform/Format.h"
#include "reports/Mdl_MonthlyBalance.h"
#include "reports/Mdl_ReportFailure.h"
#include "reports/Mdl_ReportQuery.h"

#include <algorithm>
#include <array>
#include <QHash>
#include <vector>

namespace Mdl_DonationAcceptReport {

namespace {

// Shown in a block that has no rows to list.
const QString NoData = QStringLiteral("該当するデータは存在しません。");

// A member or group as the reports see it; rank orders people by reading and then by name.
struct Person {
    QString name;
    QString pronunciation;
    int32_t rank = 0; // place in the order of readings; -1 for no opponent
};

// index is the item's tree position and orders special offerings; monthly sends the item to the
// left block rather than the right.
struct OfferingItem {
    QString guid;
    QString name;
    int32_t index = 0;
    bool monthly = false;
};

// money is income minus expenditure, so an expenditure on an offering item is negative. targetDate
// stays a Value so that a null target can be told apart.
struct Gift {
    QString itemGuid;
    QString opponentGuid; // empty for none
    DateTime transactDate;
    Value targetDate;
    Currency money;
    QString note;
};

// One row of a monthly offering item: a person (or nobody) who gave in the month.
struct MonthlyRow {
    // pronunciation serves only to pick the kana group; memo is built by memoOf.
    QString name;
    QString pronunciation;
    QString memo;
};

// One row of the special offerings.
struct SpecialRow {
    DateTime date;
    QString itemGuid;
    QString itemName;
    int32_t itemIndex = 0;
    QString opponentGuid;
    QString opponentName;
    // The person's rank; -1 for nobody, so a gift without an opponent sorts first on the same date
    // and item.
    int32_t rank = 0;
    Currency money;
    QString note;
};

// The three left-block boxes are opened once by BuildDonationAcceptReport, started by PutKanaGroup
// and ended by putLeftBlock for each item.
struct Build {
    Cls_CellMatrix* cm = nullptr;
    int32_t labelBox = -1;
    int32_t nameBox = -1;
    int32_t outerBox = -1;
};

Value opt(int32_t v) {
    return Value(v);
}

// Null and empty values both become a null text.
QString textOf(const Value& v) {
    return v.isNull() || v.isEmpty() ? QString() : v.toString();
}

int openQuery(ado::RecordsetPtr& io_rs, const ado::Query& query) {
    // Any earlier set is closed first, and a failed open closes the set again, so 2 always leaves
    // it closed.
    Mdl_Ado::CloseRecordSet(io_rs);
    if (Mdl_ReportFailure::OpenClientRecordSet(io_rs, query) == 0) return 0;
    Mdl_Ado::CloseRecordSet(io_rs);
    return 2;
}

// Every member and group, ranked by reading and name.
int KMF_OpenPersonRecordSet(QHash<QString, Person>& o_rPersons) {
    ScopedRecordSet rs;
    // A member or group outside the tree (its group gone) is in no list of members.
    if (openQuery(
            rs, Mdl_TreeReach::WithReached(
                    QStringLiteral("PersonTable"),
                    ado::Query(QStringLiteral(
                        "SELECT \"Guid\", \"Name\", \"Pronunciation\" FROM \"PersonTable\" WHERE \"Guid\" IN "
                        "(SELECT \"Guid\" FROM \"Reached\") ORDER BY \"Pronunciation\" COLLATE JAPANESE, "
                        "\"Name\" COLLATE JAPANESE")))) != 0)
        return 2;
    // Ranks follow the query's order, 0, 1, 2 and so on, by reading and then by name in Japanese
    // collation.
    int32_t rank = 0;
    for (; !rs->eof(); rs->moveNext())
        o_rPersons.insert(rs->value(0).toString(),
                          Person{textOf(rs->value(1)), textOf(rs->value(2)), rank++});
    return 0;
}

// The offering items: income items that take amounts and ask for an opponent, in tree order.
int KMF_OpenItemRecordSet(std::vector<OfferingItem>& o_rItems) {
    ScopedRecordSet rs;
    if (openQuery(rs,
                  ado::Query(QStringLiteral("SELECT \"Guid\", \"Name\", \"Index\", \"MonthlyFlag\" FROM "
                                            "\"ItemTable\" WHERE \"InsideFlag\" = 0 AND \"PayFlag\" = 0 AND "
                                            "\"RecordableFlag\" = 1 AND \"OpponentFlag\" = 1 ORDER BY "
                                            "\"Index\""))) != 0)
        return 2;
    // A null Index counts as 0, and a null MonthlyFlag as not monthly.
    for (; !rs->eof(); rs->moveNext())
        o_rItems.push_back(OfferingItem{rs->value(0).toString(), textOf(rs->value(1)),
                                        rs->value(2).toLong().value_or(0),
                                        rs->value(3).toBool().value_or(false)});
    return 0;
}

// The line items of the year (no transfers), read once: each adds to the months, and those of
// month `i_loMonthIndex` booked on offering items are the gifts, by date, target month and
// entry date (line items of equal dates in the order they were read in, as the database
// sorts them).
int ReadLineItems(std::vector<Gift>& o_rGifts, Mdl_MonthlyBalance::MonthSums& io_rMonths,
                  const std::vector<OfferingItem>& i_rItems, int32_t i_loMonthIndex) {
    const auto offering = Mdl_ReportQuery::KeyPositions::OfGuids(i_rItems);
    const DateTime from = Mdl_TableInfoCache::MonthStartDate(i_loMonthIndex);
    // One second before the next month starts. A month beginning 2024/04/01 00:00:00 ends at
    // 2024/04/30 23:59:59.
    const DateTime to = DateTime::fromSeconds(from.addMonths(1).seconds() - 1);
    // The first two parameters feed the BETWEEN in the select list, which becomes column 8 and
    // flags rows of the chosen month. The last two bound the whole span of months in the WHERE
    // clause.
    const ado::Query query(
        QStringLiteral("SELECT \"ItemGuid\", \"OpponentGuid\", \"TransactDate\", \"TargetDate\", \"Income\", "
                       "\"Expenditure\", \"Note\", \"EntryDate\", \"TransactDate\" BETWEEN ? AND ? FROM "
                       "\"LineItemTable\" WHERE \"TransactDate\" BETWEEN ? AND ? AND \"InsideFlag\" = 0"),
        {Value(from), Value(to), Value(io_rMonths.First()), Value(io_rMonths.Last())});
    struct Sorted {
        Mdl_ReportQuery::KeptTexts::Handle transactDate, targetDate, entryDate;
        Gift gift;
    };
    std::vector<Sorted> gifts;
    Mdl_ReportQuery::KeptTexts dates; // the sort keys
    const int status = Mdl_ReportQuery::ForEachRow(query, [&](const ado::Statement& row) {
        // Every row of the span adds to the month sums before anything else filters it.
        io_rMonths.Add(row, 0, 2, 4, 5);
        // Rows outside the chosen month stop here, after being counted.
        if (row.integer(8) == 0) return;
        const std::optional<size_t> item = offering.Find(row, 0);
        if (!item) return;
        // The three sort keys are kept from the row before the gift itself is filled.
        Sorted sorted{dates.Keep(row, 2), dates.Keep(row, 3), dates.Keep(row, 7), Gift{}};
        Gift& gift = sorted.gift;
        gift.itemGuid = i_rItems[*item].guid;
        gift.opponentGuid = textOf(row.value(1, ado::adGUID));
        gift.transactDate = row.value(2, ado::adDate).toDate().value_or(DateTime());
        gift.targetDate = row.value(3, ado::adDate);
        gift.money = Mdl_ReportQuery::AmountAt(row, 4) - Mdl_ReportQuery::AmountAt(row, 5);
        gift.note = textOf(row.value(6, ado::adLongVarWChar));
        gifts.push_back(std::move(sorted));
    });
    if (status != 0) return 2;
    // The sort is stable, so gifts equal on all three keys keep the order they were read in.
    std::stable_sort(gifts.begin(), gifts.end(), [&dates](const Sorted& a, const Sorted& b) {
        for (const auto key : {&Sorted::transactDate, &Sorted::targetDate, &Sorted::entryDate}) {
            const int order = dates.Compare(a.*key, b.*key);
            if (order != 0) return order < 0;
        }
        return false;
    });
    o_rGifts.reserve(gifts.size());
    for (Sorted& sorted : gifts)
        o_rGifts.push_back(std::move(sorted.gift));
    return 0;
}

// The days of one person's gifts in the month with their target months: "4/3(4) 4/17(4,5) ".
QString memoOf(const std::vector<const Gift*>& gifts) {
    // Gifts arrive sorted by date, so gifts on the same day are next to each other and are merged.
    // Gifts on 4/3 for 4, on 4/17 for 4 and on 4/17 for 5 give "4/3(4) 4/17(4,5) ". A null target
    // leaves its month empty, as in "4/3()".
    QString memo, day, months;
    for (const Gift* gift : gifts) {
        // As the patterns "m/d" and "m" show them, written out directly: a gift is a row.
        const QDate date = gift->transactDate.date();
        const QString d = QString::number(date.month()) + u'/' + QString::number(date.day());
        const QString m =
            gift->targetDate.isNull() ? QString() : QString::number(gift->targetDate.asDate().date().month());
        // A null day means that no gift has been seen yet.
        if (!day.isNull() && d == day) {
            months += u',' + m;
            continue;
        }
        if (!day.isNull()) memo += day + u'(' + months + QStringLiteral(") ");
        day = d;
        months = m;
    }
    if (!day.isNull()) memo += day + u'(' + months + QStringLiteral(") ");
    return memo;
}

// The opponents of one item's gifts in the order of readings (nobody first); gifts whose
// opponent is no member or group are left out.
std::vector<std::pair<const Person*, std::vector<const Gift*>>>
slotsOf(const std::vector<const Gift*>& gifts, const QHash<QString, Person>& persons) {
    // Static, so the pointers returned to it stay valid after the call returns.
    static const Person nobody{QString(), QString(), -1};
    QHash<QString, size_t> slotOf;
    std::vector<std::pair<const Person*, std::vector<const Gift*>>> opponents;
    for (const Gift* gift : gifts) {
        const Person* person = &nobody;
        if (!gift->opponentGuid.isEmpty()) {
            const auto found = persons.constFind(gift->opponentGuid);
            // An opponent missing from persons, such as one outside the tree, drops the gift.
            if (found == persons.cend()) continue;
            person = &*found;
        }
        // Gifts with no opponent share one slot, keyed by the empty text. Within a slot, gifts
        // keep their given order.
        auto slot = slotOf.constFind(gift->opponentGuid);
        if (slot == slotOf.cend()) {
            slot = slotOf.insert(gift->opponentGuid, opponents.size());
            opponents.push_back({person, {}});
        }
        opponents[*slot].second.push_back(gift);
    }
    // Nobody, with rank -1, comes first, and the others follow by reading rank.
    std::stable_sort(opponents.begin(), opponents.end(),
                     [](const auto& a, const auto& b) { return a.first->rank < b.first->rank; });
    return opponents;
}

// The kana group of a reading: 0 to 9 for ア to ワ, 10 for 他. Readings are compared as
// full-width katakana, so a reading typed in hiragana or half-width kana finds its group.
int kanaGroup(const QString& pronunciation) {
    // Group g covers characters from bounds[g] up to, but not including, bounds[g+1]. For example,
    // キ lies between カ and サ, so it falls in group 1. Starting at the small ャ makes ヤ's group
    // include the small kana too.
    static const std::array<char16_t, 11> bounds = {u'ァ', u'カ', u'サ', u'タ', u'ナ', u'ハ',
                                                    u'マ', u'ャ', u'ラ', u'ヮ', u'ー'};
    if (pronunciation.isEmpty()) return 10;
    // A surrogate pair is taken whole, so normalisation sees the complete character.
    QString first = pronunciation.left(pronunciation.at(0).isHighSurrogate() ? 2 : 1);
    // NFKC turns half-width katakana into full-width.
    first = first.normalized(QString::NormalizationForm_KC);
    if (first.isEmpty()) return 10;
    char16_t c = first.at(0).unicode();
    // The hiragana block sits 0x60 below katakana: き (U+304D) becomes キ (U+30AD).
    if (c >= u'ぁ' && c <= u'ゖ') c = char16_t(c + 0x60);
    for (int g = 0; g < 10; ++g)
        if (c >= bounds[size_t(g)] && c < bounds[size_t(g) + 1]) return g;
    // Anything below ァ, or from ー onwards, falls under 他.
    return 10;
}

// Appends the rows of one kana group; the three boxes start on the box row.
int PutKanaGroup(Build& b, const std::vector<const MonthlyRow*>& rows, const QString& label, int32_t boxRow) {
    // An empty group adds no rows and no label. The label and its top line go on the group's first
    // row only.
    Cls_CellMatrix& cm = *b.cm;
    bool first = true;
    for (const MonthlyRow* row : rows) {
        cm.AddNewRow();
        if (first) {
            cm.SetActiveColumn(0);
            cm.SetActiveCellTopLineWidth(1);
            cm.SetCellText(0, label);
            first = false;
        }
        // Starts the three boxes on the first row after the item caption, whichever group that row
        // belongs to.
        if (cm.ActiveRow() == boxRow) {
            cm.StartGridBox(Value(b.labelBox));
            cm.StartGridBox(Value(b.nameBox));
            cm.StartGridBox(Value(b.outerBox));
        }
        // A name longer than its column wraps and the row grows, rather than being cut.
        cm.SetActiveColumn(1);
        cm.SetActiveCellTextTopFlag(true);
        cm.SetActiveCellReturnFlag(true);
        cm.SetCellText(1, row->name);
        cm.SetActiveColumn(2);
        cm.SetActiveCellTextTopFlag(true);
        cm.SetActiveCellReturnFlag(true);
        cm.SetCellText(2, row->memo);
    }
    // Always returns 0.
    return 0;
}

void mergedLeftRow(Cls_CellMatrix& cm, int32_t endColumn, const QString& text) {
    cm.AddNewRow();
    // Merges columns 0 to endColumn, so the text is laid out across all of them, left-aligned.
    cm.SetUnion(opt(0), std::nullopt, opt(endColumn), std::nullopt);
    cm.SetActiveCellTextLeftFlag(true);
    cm.SetActiveCellTextRightFlag(false);
    cm.SetCellText(0, text);
}

void putLeftBlock(Build& b, const std::vector<OfferingItem>& items,
                  const QHash<QString, std::vector<const Gift*>>& giftsOf,
                  const QHash<QString, Person>& persons) {
    Cls_CellMatrix& cm = *b.cm;
    static const std::array<QString, 11> labels = {
        QStringLiteral("ア"), QStringLiteral("カ"), QStringLiteral("サ"), QStringLiteral("タ"),
        QStringLiteral("ナ"), QStringLiteral("ハ"), QStringLiteral("マ"), QStringLiteral("ヤ"),
        QStringLiteral("ラ"), QStringLiteral("ワ"), QStringLiteral("他")};
    // With no monthly items, one message row stands for the whole block.
    int monthlyItems = 0;
    for (const OfferingItem& item : items)
        monthlyItems += item.monthly ? 1 : 0;
    if (monthlyItems == 0) {
        mergedLeftRow(cm, 2, QStringLiteral("該当する科目は存在しません。"));
        return;
    }
    for (const OfferingItem& item : items) {
        if (!item.monthly) continue;
        mergedLeftRow(cm, 2, QStringLiteral("［") + item.name + QStringLiteral("］"));
        std::vector<MonthlyRow> rows;
        // Rows come in reading order from slotsOf; grouping by kana then keeps that order within
        // each group.
        for (const auto& [person, gifts] : slotsOf(giftsOf.value(item.guid), persons))
            rows.push_back(MonthlyRow{person->name, person->pronunciation, memoOf(gifts)});
        // A monthly item with no givers shows the message, and the boxes then start on the row
        // after it.
        if (rows.empty()) mergedLeftRow(cm, 2, NoData);
        const int32_t boxRow = cm.ActiveRow() + 1;
        std::array<std::vector<const MonthlyRow*>, 11> groups;
        for (const MonthlyRow& row : rows)
            groups[size_t(kanaGroup(row.pronunciation))].push_back(&row);
        for (size_t g = 0; g < groups.size(); ++g)
            PutKanaGroup(b, groups[g], labels[g], boxRow);
        cm.EndGridBox(Value(b.labelBox));
        cm.EndGridBox(Value(b.nameBox));
        cm.EndGridBox(Value(b.outerBox));
        // A blank row separates items only when there are two or more monthly items.
        if (monthlyItems >= 2) cm.AddNewRow();
    }
}

// The special offerings block, pasted beside the left block.
void putRightBlock(Cls_CellMatrix& cm, const std::vector<OfferingItem>& items,
                   const QHash<QString, std::vector<const Gift*>>& giftsOf,
                   const QHash<QString, Person>& persons) {
    std::vector<SpecialRow> rows;
    for (const OfferingItem& item : items) {
        // Monthly items belong to the left block; only the others are listed here.
        if (item.monthly) continue;
        for (const auto& [person, gifts] : slotsOf(giftsOf.value(item.guid), persons))
            for (const Gift* gift : gifts)
                rows.push_back(SpecialRow{gift->transactDate.dateOnly(), item.guid, item.name, item.index,
                                          gift->opponentGuid.isEmpty() ? ado::ZeroGuid : gift->opponentGuid,
                                          person->name, person->rank, gift->money, gift->note});
    }
    // Rows sort by day, then by item tree position, then by reading rank. The stable sort keeps
    // the gift order within one person.
    std::stable_sort(rows.begin(), rows.end(), [](const SpecialRow& a, const SpecialRow& b) {
        if (a.date != b.date) return a.date < b.date;
        if (a.itemIndex != b.itemIndex) return a.itemIndex < b.itemIndex;
        return a.rank < b.rank;
    });

    // A separate four-column matrix, so the right block has its own column widths and boxes.
    Cls_CellMatrix block;
    block.SetColumnNum(4);
    block.Init();
    const int32_t widths[] = {70, 105, 112, 138};
    // The caption over the four columns names none of them alone.
    const QString names[] = {QStringLiteral("日付"), QStringLiteral("科目"), QStringLiteral("氏名"),
                             QStringLiteral("金額")};
    for (int32_t c = 0; c < 4; ++c) {
        block.SetColumnWidth(c, widths[c]);
        block.SetColumnName(c, names[c]);
    }
    block.SetDefaultRowHeight(20);
    // Each column gets a thin frame. Only the amount column draws inner lines, so the other
    // columns are ruled only where a value changes.
    for (int32_t c = 0; c < 4; ++c) {
        const int32_t box = block.OpenGridBox(c, c);
        block.SetGridBoxFrameWidth(box, 1);
        if (c == 3) block.SetGridBoxInnerWidth(box, 1);
    }
    const int32_t outer = block.OpenGridBox(0, 3);
    block.SetGridBoxFrameWidth(outer, 2);
    block.SetGridBoxCellTextRightFlag(outer, 0, true);
    block.SetGridBoxCellTextLeftFlag(outer, 1, true);
    block.SetGridBoxCellTextLeftFlag(outer, 2, true);
    block.SetGridBoxCellTextRightFlag(outer, 3, true);

    mergedLeftRow(block, 3, QStringLiteral("［特別献金］"));
    if (rows.empty()) {
        mergedLeftRow(block, 3, NoData);
    } else {
        const QString yen = QStringLiteral("#,##0円");
        // Repeated values are left blank. Column 2 is handled first, then 1, then 0, so a change
        // in a left column rewrites the cells to its right and extends the rule over them. A new
        // item on the same day shows item and person; a new day shows all three.
        QString lastDate, lastItem, lastOpponent;
        for (size_t i = 0; i < rows.size(); ++i) {
            const SpecialRow& row = rows[i];
            block.AddNewRow();
            if (i == 0) block.StartGridBox();
            block.SetActiveColumn(3);
            block.SetActiveCellReturnFlag(true);
            block.SetActiveCellTextTopFlag(true);
            block.SetActiveCellTextBottomFlag(true);
            // A note is written as a quoted text in front of the amount, so the cell is text
            // rather than a formatted value.
            if (!row.note.isEmpty())
                block.SetCellText(3, QStringLiteral("「") + row.note + QStringLiteral("」") +
                                         Format(Value(row.money), yen));
            else
                block.SetCellValue(3, Value(row.money), yen);
            // A line above the columns from `firstColumn` to the person's.
            auto line = [&block](int32_t firstColumn) {
                for (int32_t c = firstColumn; c <= 2; ++c) {
                    block.SetActiveColumn(c);
                    block.SetActiveCellTopLineWidth(1);
                }
            };
            // Item and person names longer than their columns wrap and the row grows.
            block.SetActiveColumn(2);
            block.SetActiveCellTextTopFlag(true);
            block.SetActiveCellReturnFlag(true);
            if (row.opponentGuid != lastOpponent) {
                lastOpponent = row.opponentGuid;
                block.SetActiveCellTopLineWidth(1);
                block.SetCellText(2, row.opponentName);
            }
            block.SetActiveColumn(1);
            block.SetActiveCellTextTopFlag(true);
            block.SetActiveCellReturnFlag(true);
            if (row.itemGuid != lastItem) {
                lastItem = row.itemGuid;
                line(1);
                block.SetCellText(1, row.itemName);
                block.SetCellText(2, row.opponentName);
            }
            block.SetActiveColumn(0);
            block.SetActiveCellTextTopFlag(true);
            // Days are compared by their full date text, even though only the month and day are
            // shown.
            const QString date = Format(Value(row.date), QStringLiteral("yyyy/mm/dd"));
            if (date != lastDate) {
                lastDate = date;
                line(0);
                block.SetCellValue(0, Value(row.date), QStringLiteral("m月d日"));
                block.SetCellText(1, row.itemName);
                block.SetCellText(2, row.opponentName);
            }
        }
        block.EndGridBox();
    }
    // Pasted into the page model once the left block's rows exist.
    cm.PutCellMatrix(&block, 4, 2);
}

// Returns 2 on any failed read, before anything is laid out.
int buildRows(Build& b, int32_t m) {
    Cls_CellMatrix& cm = *b.cm;
    // The months' balances are computed on the way, from the same reading of the line items.
    Mdl_MonthlyBalance::MonthSums months;
    // The month sums start at month 0, and Store adds the total start balance after the single
    // reading.
    if (months.Begin(Mdl_TableInfoCache::MonthStartDate(0)) != 0) return 2;
    QHash<QString, Person> persons;
    std::vector<OfferingItem> items;
    std::vector<Gift> gifts;
    if (KMF_OpenPersonRecordSet(persons) != 0 || KMF_OpenItemRecordSet(items) != 0 ||
        ReadLineItems(gifts, months, items, m) != 0)
        return 2;
    months.Store(Mdl_TableInfoCache::TotalStartBalance());
    QHash<QString, std::vector<const Gift*>> giftsOf;
    // The pointers refer to elements of gifts, which stays unchanged from here on.
    for (const Gift& gift : gifts)
        giftsOf[gift.itemGuid].push_back(&gift);

    cm.AddNewRow();
    cm.SetUnion(opt(0), std::nullopt, opt(7), std::nullopt);
    cm.SetActiveCellTextLeftFlag(false);
    cm.SetActiveCellTextRightFlag(false);
    cm.SetFontSize(14);
    // The month's start date, formatted by a pattern that turns it into the title.
    cm.SetCellValue(0, Value(Mdl_TableInfoCache::MonthStartDate(m)),
                    QStringLiteral("≪m月分献金受領感謝報告≫"));
    // Set before the next row, for the rows that follow.
    cm.SetFontSize(11);
    cm.AddNewRow();
    cm.SetActiveColumn(7);
    cm.SetActiveCellTextLeftFlag(false);
    cm.SetActiveCellTextRightFlag(true);
    const QString dateFormat = QStringLiteral("yyyy年m月d日");
    cm.SetCellFormat(7, dateFormat);
    // The print date, right-aligned in the last column.
    cm.SetCellValue(7, Value(DateTime::now()), dateFormat);

    putLeftBlock(b, items, giftsOf, persons);
    putRightBlock(cm, items, giftsOf, persons);
    return 0;
}

} // namespace

int BuildDonationAcceptReport(std::shared_ptr<Cls_CellMatrix>& o_rCellMatrix, int32_t i_loMonthIndex) {
    // An index outside 0-11 is refused before the caller's model is touched.
    if (i_loMonthIndex < 0 || i_loMonthIndex > 11) return 2;
    o_rCellMatrix = std::make_shared<Cls_CellMatrix>();
    Cls_CellMatrix& cm = *o_rCellMatrix;
    Build b;
    b.cm = &cm;
    cm.SetColumnNum(8);
    cm.Init();
    cm.SetLeftMargin(51);
    // Only columns 0-3 are set here; the pasted block brings its own widths.
    const int32_t widths[] = {20, 112, 120, 15};
    // Under the items' captions: the kana of the readings, the names, the days and months given.
    const QString names[] = {QStringLiteral("読み"), QStringLiteral("氏名"),
                             QStringLiteral("受領日（対象月）"), QString()};
    for (int32_t c = 0; c < 4; ++c) {
        cm.SetColumnWidth(c, widths[c]);
        cm.SetColumnName(c, names[c]);
    }
    cm.SetDefaultRowHeight(20);
    // The label column has no inner lines. The name and memo columns are ruled between them, and a
    // thick frame surrounds all three.
    b.labelBox = cm.OpenGridBox(0, 0);
    cm.SetGridBoxFrameWidth(b.labelBox, 1);
    cm.SetGridBoxInnerWidth(b.labelBox, 0);
    b.nameBox = cm.OpenGridBox(1, 2);
    cm.SetGridBoxFrameWidth(b.nameBox, 1);
    cm.SetGridBoxInnerWidth(b.nameBox, 1);
    b.outerBox = cm.OpenGridBox(0, 2);
    cm.SetGridBoxFrameWidth(b.outerBox, 2);
    cm.SetGridBoxInnerWidth(b.outerBox, 0);
    for (int32_t c = 0; c <= 2; ++c)
        cm.SetGridBoxCellTextLeftFlag(b.outerBox, c, true);
    try {
        return buildRows(b, i_loMonthIndex);
    } catch (const std::exception&) {
        // Any std::exception is recorded and gives 2, and the partly built model stays with the
        // caller.
        Mdl_ReportFailure::Note();
        return 2;
    }
}

} // namespace Mdl_DonationAcceptReport
