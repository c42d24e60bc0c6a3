/*
 * Builds the member list's page model. It collects the ticked column descriptions and sizes and
 * centres the page from their widths. It then writes a title row, a date row, a heading grid box
 * and one body row per member read from OpenMemberRecordSet. Two pages return 0 early: one when no
 * column is ticked, one when the query yields no rows. A query that fails to open, or any
 * exception, gives 2, and an exception is noted first.
 */
#include "reports/Mdl_MemberListReport.h"

#include "data/Mdl_Ado.h"
#include "data/Mdl_Main.h"
#include "data/Mdl_Misc_Values.h"
#include "data/Mdl_TableInfoCache.h"
#include "data/Mdl_TreeReach.h"
#include "data/ScopedRecordSet.h"
#include "platform/Format.h"
#include "reports/Mdl_ReportFailure.h"

#include <vector>

namespace Mdl_MemberListReport {

namespace {

// One selectable column. source indexes the member query's SELECT list, so the entries of all[]
// must keep the query's column order.
struct ColumnDescription {
    QString heading;
    int32_t width;
    bool centred;
    int source; // result column of the member query
};

// Wraps a column index as the Value passed to SetUnion.
Value opt(int32_t v) {
    return Value(v);
}

} // namespace

int OpenMemberRecordSet(ado::RecordsetPtr& io_rRcs) {
    // The inner SELECT reads ReachedParents, which it relies on the WithReached wrapping to
    // provide.
    Mdl_Ado::CloseRecordSet(io_rRcs);
    // Members whose group is gone are not in the tree, nor in its list.
    const ado::Query query = Mdl_TreeReach::WithReached(
        QStringLiteral("PersonTable"),
        ado::Query(QStringLiteral(
            "SELECT P.\"Name\", P.\"Pronunciation\", P.\"Postcode\", P.\"Address\", P.\"Tel\", "
            "N.\"Mail\", P.\"Birthday\", P.\"ExtinctionDay\", N.\"BaptismalDay\", "
            "N.\"BaptismalPlace\", P.\"Note\" FROM \"PersonTable\" AS P, \"NaturalPersonTable\" AS N "
            "WHERE P.\"NaturalFlag\" = 1 AND P.\"Guid\" = N.\"Guid\" "
            "AND P.\"ParentGuid\" IN (SELECT \"Guid\" FROM \"ReachedParents\") "
            "ORDER BY P.\"Pronunciation\" COLLATE JAPANESE ASC")));
    return Mdl_ReportFailure::OpenRecordSet(io_rRcs, query);
}

int BuildMemberListReport(std::shared_ptr<Cls_CellMatrix>& o_rCellMatrix, bool i_blNameFlag,
                          bool i_blPronunciationFlag, bool i_blPostcodeFlag, bool i_blAddressFlag,
                          bool i_blTelFlag, bool i_blMailFlag, bool i_blBirthdayFlag,
                          bool i_blExtinctionDayFlag, bool i_blBaptismaDayFlag, bool i_blBaptismaPlaceFlag,
                          bool i_blNoteFlag) {
    // The flags are in the order of all[], so flags[i] selects all[i].
    const bool flags[11] = {i_blNameFlag,          i_blPronunciationFlag, i_blPostcodeFlag,
                            i_blAddressFlag,       i_blTelFlag,           i_blMailFlag,
                            i_blBirthdayFlag,      i_blExtinctionDayFlag, i_blBaptismaDayFlag,
                            i_blBaptismaPlaceFlag, i_blNoteFlag};
    static const ColumnDescription all[11] = {
        {QStringLiteral("名前"), 112, false, 0},    {QStringLiteral("フリガナ"), 150, false, 1},
        {QStringLiteral("郵便番号"), 72, true, 2},  {QStringLiteral("住所"), 350, false, 3},
        {QStringLiteral("電話番号"), 110, true, 4}, {QStringLiteral("メールアドレス"), 200, false, 5},
        {QStringLiteral("誕生日"), 88, true, 6},    {QStringLiteral("昇天日"), 88, true, 7},
        {QStringLiteral("受洗日"), 88, true, 8},    {QStringLiteral("受洗場所"), 120, false, 9},
        {QStringLiteral("備考"), 150, false, 10},
    };
    // The title is the root group name, then the fiscal year of month 0, then the list heading.
    const QString title = Mdl_TableInfoCache::RootGroupName() +
                          Format(Value(Mdl_TableInfoCache::MonthStartDate(0)), QStringLiteral(" yyyy年度")) +
                          QStringLiteral("会員名簿");

    std::vector<ColumnDescription> columns;
    int32_t width = 0;
    // For example, ticking name (112) and address (350) gives two columns and a width of 462.
    for (int i = 0; i < 11; ++i) {
        if (!flags[i]) continue;
        columns.push_back(all[i]);
        width += all[i].width;
    }

    o_rCellMatrix = std::make_shared<Cls_CellMatrix>();
    Cls_CellMatrix& cm = *o_rCellMatrix;
    // With no column ticked, the page is one 400-wide column holding the title and a message. It
    // returns 0 without touching the database.
    if (columns.empty()) {
        cm.SetColumnNum(1);
        cm.Init();
        cm.SetLeftMargin(90);
        cm.SetColumnWidth(0, 400);
        cm.SetDefaultRowHeight(20);
        cm.AddNewRow();
        cm.SetActiveCellTextLeftFlag(false);
        cm.SetActiveCellTextRightFlag(false);
        cm.SetFontSize(14);
        cm.SetCellValue(0, Value(title), QString());
        cm.AddNewRow();
        cm.SetFontSize(11);
        cm.AddNewRow();
        cm.SetActiveCellTextLeftFlag(true);
        cm.SetActiveCellTextRightFlag(false);
        cm.SetCellValue(0, Value(QStringLiteral("出力されるデータが選択されていません。")), QString());
        return 0;
    }

    const int32_t count = int32_t(columns.size());
    const int32_t last = count - 1;
    cm.SetColumnNum(count);
    cm.Init();
    // This centres the table in 794: a width of 462 gives (794 - 462) / 2 = 166. Any width of 749
    // or more gets the floor of 45.
    cm.SetLeftMargin(794 - width > 45 ? (794 - width) / 2 : 45);
    for (int32_t c = 0; c < count; ++c)
        cm.SetColumnWidth(c, columns[size_t(c)].width);
    cm.SetDefaultRowHeight(20);
    // Headings and body rows are framed as two separate boxes over the same columns.
    const int32_t headingBox = cm.OpenGridBox(0, last);
    const int32_t bodyBox = cm.OpenGridBox(0, last);
    for (int32_t box : {headingBox, bodyBox}) {
        cm.SetGridBoxFrameWidth(box, 2);
        cm.SetGridBoxInnerWidth(box, 1);
    }
    // Only the body box's non-centred columns are set to left alignment.
    for (int32_t c = 0; c < count; ++c)
        if (!columns[size_t(c)].centred) cm.SetGridBoxCellTextLeftFlag(bodyBox, c, true);

    ScopedRecordSet members;
    try {
        // The query opens only after the layout is set, so a failure returns 2 with o_rCellMatrix
        // holding a model that has only columns and boxes.
        if (OpenMemberRecordSet(members) != 0) return 2;

        cm.AddNewRow();
        cm.SetUnion(opt(0), std::nullopt, opt(last), std::nullopt);
        cm.SetActiveCellTextLeftFlag(false);
        cm.SetActiveCellTextRightFlag(false);
        cm.SetFontSize(14);
        cm.SetCellValue(0, Value(title), QString());

        // With no member rows, a message row follows the title, and the call still returns 0.
        if (members->recordCount() == 0) {
            cm.AddNewRow();
            cm.SetFontSize(11);
            cm.AddNewRow();
            cm.SetUnion(opt(0), std::nullopt, opt(last), std::nullopt);
            cm.SetActiveCellTextLeftFlag(true);
            cm.SetActiveCellTextRightFlag(false);
            cm.SetCellValue(0, Value(QStringLiteral("会員データが存在しません。")), QString());
            return 0;
        }

        members->moveFirst();
        cm.SetFontSize(11);
        cm.AddNewRow();
        cm.SetUnion(opt(0), std::nullopt, opt(last), std::nullopt);
        cm.SetActiveCellTextLeftFlag(false);
        cm.SetActiveCellTextRightFlag(true);
        cm.SetCellValue(0, Value(DateTime::today()), QStringLiteral("yyyy年m月d日"));

        cm.AddNewRow();
        cm.StartGridBox(Value(headingBox));
        for (int32_t c = 0; c < count; ++c)
            cm.SetCellValue(c, Value(columns[size_t(c)].heading), QString());
        cm.EndGridBox(Value(headingBox));

        bool firstRow = true;
        // The body box starts on the first member row and ends after the loop. The empty case has
        // already returned, so at least one row is always added.
        for (; !members->eof(); members->moveNext()) {
            cm.AddNewRow();
            if (firstRow) cm.StartGridBox(Value(bodyBox));
            firstRow = false;
            for (int32_t c = 0; c < count; ++c) {
                // source picks the query column for each chosen column, whatever its position on
                // the page.
                const Value& v = members->value(columns[size_t(c)].source);
                // Dates show as dates alone: a stored time of day is no part of a birthday.
                const QString text =
                    v.type() == VarType::Date ? v.asDate().dateOnly().toText() : Mdl_Misc::NullToEmpty(v);
                cm.SetCellValue(c, Value(text), QString());
            }
        }
        cm.EndGridBox(Value(bodyBox));
    } catch (const std::exception&) {
        // Any exception, including one from the recordset reads, is noted and gives 2.
        Mdl_ReportFailure::Note();
        return 2;
    }
    return 0;
}

} // namespace Mdl_MemberListReport
