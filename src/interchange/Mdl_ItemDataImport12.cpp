/*
 * Writes one fixed tree of items into ItemTable inside a single transaction and records, in an
 * ItemGuidMap, which new item key takes each old item and sub-kind pair. The Rows table drives the
 * whole build. Each row gets a new key in table order, and a row finds its parent's key by row
 * number among the keys already made. A row's non-zero cells copy its key into the map. The map is
 * set to "0" when the call starts and again on any failure. A function-local text holds the
 * failure reason, and LastError reads it.
 */
#include "interchange/Mdl_ItemDataImport12.h"

#include "data/Mdl_Guid.h"

namespace Mdl_ItemDataImport12 {

namespace {

// A map cell that receives a row's key; item 0 marks an unused slot.
struct Cell {
    // Old item number, used as the map's first index; 0 means the cell is skipped.
    int oldItem = 0;
    // Sub-kind, the map's second index, from 0 up to LastSubKind.
    int subKind = 0;
};

// One item to insert. Rows with both cells left empty (`{}`) are groups that take no old pair.
struct TreeRow {
    const char16_t* name;
    int32_t code;
    int parentRow; // number of the parent row (from 1), 0 for the root
    // Written in this order to the six flag columns of the INSERT.
    bool insideFlag, ordinaryFlag, payFlag, recordableFlag, opponentFlag, monthlyFlag;
    // Value-initialised cells are {0, 0}, so an unused second cell is skipped by the oldItem
    // check.
    std::array<Cell, 2> cells;
};

// Short names that keep the flag columns of Rows aligned.
constexpr bool T = true, F = false;

// The rows in order of insertion; a parent always stands before its children.
// clang-format off
constexpr TreeRow Rows[] = {
    /*  1 */ {u"科目",           0,    0, F, F, F, F, F, F, {}},
    /*  2 */ {u"月定献金",       1100, 1, F, T, F, T, T, T, {{{1, 0}}}},
    /*  3 */ {u"礼拝献金",       1200, 1, F, T, F, T, F, F, {{{2, 1}}}},
    /*  4 */ {u"特別献金",       1300, 1, F, T, F, F, T, F, {}},
    /*  5 */ {u"イースター",     1310, 4, F, T, F, T, T, F, {{{3, 1}}}},
    /*  6 */ {u"夏季",           1320, 4, F, T, F, T, T, F, {{{3, 2}}}},
    /*  7 */ {u"クリスマス",     1330, 4, F, T, F, T, T, F, {{{3, 3}}}},
    /*  8 */ {u"感謝・記念等",   1340, 4, F, T, F, T, T, F, {{{3, 4}}}},
    /*  9 */ {u"繰入金",         1400, 1, F, T, F, T, F, F, {{{4, 0}, {4, 1}}}},
    /* 10 */ {u"雑収入",         1500, 1, F, T, F, T, F, F, {{{5, 0}}}},
    /* 11 */ {u"礼典費",         3100, 1, F, T, T, F, F, F, {}},
    /* 12 */ {u"礼典費",         3110, 11, F, T, T, T, F, F, {{{9, 1}}}},
    /* 13 */ {u"週報費",         3120, 11, F, T, T, T, F, F, {{{9, 2}}}},
    /* 14 */ {u"伝道費",         3200, 1, F, T, T, F, F, F, {}},
    /* 15 */ {u"伝道費",         3210, 14, F, T, T, T, F, F, {{{10, 1}}}},
    /* 16 */ {u"交通費",         3220, 14, F, T, T, T, F, F, {{{10, 2}}}},
    /* 17 */ {u"集会費",         3300, 1, F, T, T, T, F, F, {{{11, 0}}}},
    /* 18 */ {u"謝儀・手当",     3400, 1, F, T, T, F, F, F, {}},
    /* 19 */ {u"牧師謝儀",       3410, 18, F, T, T, T, F, F, {{{12, 1}}}},
    /* 20 */ {u"牧師手当",       3420, 18, F, T, T, T, F, F, {{{12, 2}}}},
    /* 21 */ {u"謝礼ほか",       3430, 18, F, T, T, T, F, F, {{{12, 3}}}},
    /* 22 */ {u"建築費",         3500, 1, F, T, T, T, F, F, {{{13, 0}}}},
    /* 23 */ {u"光熱用水費",     3600, 1, F, T, T, T, F, F, {{{14, 0}}}},
    /* 24 */ {u"事務費",         3700, 1, F, T, T, T, F, F, {{{15, 0}}}},
    /* 25 */ {u"雑費",           3800, 1, F, T, T, F, F, F, {}},
    /* 26 */ {u"慶弔費",         3810, 25, F, T, T, T, F, F, {{{16, 1}}}},
    /* 27 */ {u"図書費",         3820, 25, F, T, T, T, F, F, {{{16, 2}}}},
    /* 28 */ {u"雑費",           3830, 25, F, T, T, T, F, F, {{{16, 3}}}},
    /* 29 */ {u"積立金",         3900, 1, F, F, T, F, F, F, {}},
    /* 30 */ {u"退職積立金",     3910, 29, F, F, T, T, F, F, {{{18, 1}}}},
    /* 31 */ {u"会堂積立金",     3920, 29, F, F, T, T, F, F, {{{18, 2}}}},
    /* 32 */ {u"伝道基金",       3930, 29, F, F, T, T, F, F, {{{18, 3}}}},
    /* 33 */ {u"各部費",         4000, 1, F, F, T, F, F, F, {}},
    /* 34 */ {u"教会学校",       4010, 33, F, F, T, T, F, F, {{{20, 1}}}},
    /* 35 */ {u"各部費",         4020, 33, F, F, T, T, F, F, {{{20, 2}}}},
    /* 36 */ {u"負担分担金",     4100, 1, F, F, T, F, F, F, {}},
    /* 37 */ {u"教区負担金",     4110, 36, F, F, T, T, F, F, {{{21, 1}}}},
    /* 38 */ {u"各種分担金",     4120, 36, F, F, T, T, F, F, {{{21, 2}}}},
    /* 39 */ {u"健保等掛金",     4130, 36, F, F, T, T, F, F, {{{21, 3}}}},
    /* 40 */ {u"援助金",         4200, 1, F, F, T, T, F, F, {{{22, 0}}}},
    /* 41 */ {u"予備費",         4300, 1, F, F, T, F, F, F, {}},
    /* 42 */ {u"経常外支出",     4310, 41, F, F, T, T, F, F, {{{23, 1}}}},
    /* 43 */ {u"予備費",         4320, 41, F, F, T, T, F, F, {{{23, 2}}}},
    /* 44 */ {u"他口座から入金", 8100, 1, T, F, F, T, T, F, {}},
    /* 45 */ {u"他口座へ出金",   9100, 1, T, F, T, T, T, F, {}},
};
// clang-format on

constexpr int RowCount = int(std::size(Rows));

// The function-local static keeps the reason between calls, so LastError can read what
// MakeItemTable12 left there.
QString& lastError() {
    static QString text;
    return text;
}

// Fills every cell with NoItem, including row 0, which no old item uses.
void clearMap(ItemGuidMap& map) {
    for (auto& cells : map)
        cells.fill(NoItem);
}

} // namespace

int MakeItemTable12(ado::ConnectionPtr& i_robCnc, ItemGuidMap& o_rastItemGuid) {
    lastError().clear();
    // The map is cleared before the connection check, so a closed connection also leaves every
    // cell "0".
    clearMap(o_rastItemGuid);
    if (!i_robCnc || i_robCnc->state() != ado::adStateOpen) {
        lastError() = QStringLiteral("the connection is not open");
        return 2;
    }

    // Ten placeholders, bound in the same order as the value list passed to ado::Query below.
    static const QString insert = QStringLiteral(
        "INSERT INTO \"ItemTable\" (\"Guid\", \"ParentGuid\", \"Name\", \"Code\", \"InsideFlag\", "
        "\"OrdinaryFlag\", \"PayFlag\", \"RecordableFlag\", \"OpponentFlag\", \"MonthlyFlag\") "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // keys[i] is the key of row i + 1. Because a parent always comes earlier in Rows, its key
    // already exists when a child needs it.
    std::array<QString, RowCount> keys;
    try {
        // An exception leaves this scope before commit, so none of the rows written so far are
        // committed.
        ado::Connection::Transaction transaction(*i_robCnc);
        for (int i = 0; i < RowCount; ++i) {
            const TreeRow& row = Rows[i];
            keys[size_t(i)] = Mdl_Guid::NewGuid();
            // The generator gives the zero GUID when it fails: the root's children would then
            // hang under "none", so no tree is written at all.
            if (keys[size_t(i)] == ado::ZeroGuid) throw ado::Error(QStringLiteral("no new key can be made"));
            // Row 9 has two cells, (4, 0) and (4, 1), so both map cells get row 9's key. Groups
            // such as row 4 fill no cell.
            for (const Cell& cell : row.cells)
                if (cell.oldItem != 0)
                    o_rastItemGuid[size_t(cell.oldItem)][size_t(cell.subKind)] = keys[size_t(i)];
            // Example: row 5 has parentRow 4, so it takes keys[3], the key of row 4 written
            // earlier. The root has parentRow 0 and takes the zero GUID.
            const QString parent = row.parentRow == 0 ? ado::ZeroGuid : keys[size_t(row.parentRow - 1)];
            i_robCnc->execute(
                ado::Query(insert, {keys[size_t(i)], parent, QString::fromUtf16(row.name), Value(row.code),
                                    row.insideFlag, row.ordinaryFlag, row.payFlag, row.recordableFlag,
                                    row.opponentFlag, row.monthlyFlag}));
        }
        transaction.commit();
    } catch (const std::exception& e) {
        // Cells filled before the failing row are wiped again, so a failure never leaves a partial
        // map.
        clearMap(o_rastItemGuid);
        lastError() = QStringLiteral("the item tree cannot be written: ") + QString::fromUtf8(e.what());
        return 2;
    }
    return 0;
}

// Returns a copy of the stored reason; it is empty after a success.
QString LastError() {
    return lastError();
}

} // namespace Mdl_ItemDataImport12
