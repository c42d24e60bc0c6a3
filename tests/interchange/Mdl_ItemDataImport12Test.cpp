// The fixed item tree of a database made from version-1 data, and the map from the old
// item numbers and sub-kinds to its items.

#include "interchange/Mdl_ItemDataImport12.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <map>
#include <QSet>

// Named: the test programs are built a few files at a time as one translation unit.
namespace ItemDataImport12Cases {

using namespace Mdl_ItemDataImport12;

// One expected row of ItemTable: its name and code, its parent named by code, and the six flags in
// the column order the query reads them (InsideFlag, OrdinaryFlag, PayFlag, RecordableFlag,
// OpponentFlag, MonthlyFlag).
struct ExpectedItem {
    const char16_t* name;
    int code;
    int parentCode; // -1 for the root
    bool inside, ordinary, pay, recordable, opponent, monthly;
};

// Shorthand only, so that each row of the expected tree fits on one line.
constexpr bool T = true, F = false;

// The 45 rows in order of insertion, with their parent named by its code.
// clang-format off
const ExpectedItem ExpectedTree[] = {
    {u"科目", 0, -1, F, F, F, F, F, F},
    {u"月定献金", 1100, 0, F, T, F, T, T, T},
    {u"礼拝献金", 1200, 0, F, T, F, T, F, F},
    {u"特別献金", 1300, 0, F, T, F, F, T, F},
    {u"イースター", 1310, 1300, F, T, F, T, T, F},
    {u"夏季", 1320, 1300, F, T, F, T, T, F},
    {u"クリスマス", 1330, 1300, F, T, F, T, T, F},
    {u"感謝・記念等", 1340, 1300, F, T, F, T, T, F},
    {u"繰入金", 1400, 0, F, T, F, T, F, F},
    {u"雑収入", 1500, 0, F, T, F, T, F, F},
    {u"礼典費", 3100, 0, F, T, T, F, F, F},
    {u"礼典費", 3110, 3100, F, T, T, T, F, F},
    {u"週報費", 3120, 3100, F, T, T, T, F, F},
    {u"伝道費", 3200, 0, F, T, T, F, F, F},
    {u"伝道費", 3210, 3200, F, T, T, T, F, F},
    {u"交通費", 3220, 3200, F, T, T, T, F, F},
    {u"集会費", 3300, 0, F, T, T, T, F, F},
    {u"謝儀・手当", 3400, 0, F, T, T, F, F, F},
    {u"牧師謝儀", 3410, 3400, F, T, T, T, F, F},
    {u"牧師手当", 3420, 3400, F, T, T, T, F, F},
    {u"謝礼ほか", 3430, 3400, F, T, T, T, F, F},
    {u"建築費", 3500, 0, F, T, T, T, F, F},
    {u"光熱用水費", 3600, 0, F, T, T, T, F, F},
    {u"事務費", 3700, 0, F, T, T, T, F, F},
    {u"雑費", 3800, 0, F, T, T, F, F, F},
    {u"慶弔費", 3810, 3800, F, T, T, T, F, F},
    {u"図書費", 3820, 3800, F, T, T, T, F, F},
    {u"雑費", 3830, 3800, F, T, T, T, F, F},
    {u"積立金", 3900, 0, F, F, T, F, F, F},
    {u"退職積立金", 3910, 3900, F, F, T, T, F, F},
    {u"会堂積立金", 3920, 3900, F, F, T, T, F, F},
    {u"伝道基金", 3930, 3900, F, F, T, T, F, F},
    {u"各部費", 4000, 0, F, F, T, F, F, F},
    {u"教会学校", 4010, 4000, F, F, T, T, F, F},
    {u"各部費", 4020, 4000, F, F, T, T, F, F},
    {u"負担分担金", 4100, 0, F, F, T, F, F, F},
    {u"教区負担金", 4110, 4100, F, F, T, T, F, F},
    {u"各種分担金", 4120, 4100, F, F, T, T, F, F},
    {u"健保等掛金", 4130, 4100, F, F, T, T, F, F},
    {u"援助金", 4200, 0, F, F, T, T, F, F},
    {u"予備費", 4300, 0, F, F, T, F, F, F},
    {u"経常外支出", 4310, 4300, F, F, T, T, F, F},
    {u"予備費", 4320, 4300, F, F, T, T, F, F},
    {u"他口座から入金", 8100, 0, T, F, F, T, T, F},
    {u"他口座へ出金", 9100, 0, T, F, T, T, T, F},
};

// The map after the call: the code of the item each cell names, or 0 for "0".
const int ExpectedMap[24][5] = {
    {0, 0, 0, 0, 0}, // no old item 0
    {1100, 0, 0, 0, 0},
    {0, 1200, 0, 0, 0},
    {0, 1310, 1320, 1330, 1340},
    {1400, 1400, 0, 0, 0},
    {1500, 0, 0, 0, 0},
    {0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0},
    {0, 3110, 3120, 0, 0},
    {0, 3210, 3220, 0, 0},
    {3300, 0, 0, 0, 0},
    {0, 3410, 3420, 3430, 0},
    {3500, 0, 0, 0, 0},
    {3600, 0, 0, 0, 0},
    {3700, 0, 0, 0, 0},
    {0, 3810, 3820, 3830, 0},
    {0, 0, 0, 0, 0},
    {0, 3910, 3920, 3930, 0},
    {0, 0, 0, 0, 0},
    {0, 4010, 4020, 0, 0},
    {0, 4110, 4120, 4130, 0},
    {4200, 0, 0, 0, 0},
    {0, 4310, 4320, 0, 0},
};
// clang-format on

struct StoredItem {
    // Code, Note, Index and Level stay as Value so the tests can compare Code as a Value and ask
    // isNull of the other three.
    QString guid, parentGuid, name;
    Value code, note, index, level;
    // Filled from result columns 4 to 9, in the same order as the flag fields of ExpectedItem.
    bool flags[6];
};

// Reads every row of ItemTable ordered by rowid, so that the rows can be compared one for one with
// ExpectedTree, which lists them in the order they were inserted.
std::vector<StoredItem> storedItems(TestDatabase& db) {
    const ado::RecordsetPtr rs = db.open(ado::Query(QStringLiteral(
        "SELECT \"Guid\", \"ParentGuid\", \"Name\", \"Code\", \"InsideFlag\", \"OrdinaryFlag\", \"PayFlag\", "
        "\"RecordableFlag\", \"OpponentFlag\", \"MonthlyFlag\", \"Note\", \"Index\", \"Level\" "
        "FROM \"ItemTable\" ORDER BY rowid")));
    std::vector<StoredItem> items;
    // An empty table returns at once, so moveFirst and getRows are reached only when there is a
    // record.
    if (rs->recordCount() == 0) return items;
    rs->moveFirst();
    for (const auto& row : rs->getRows()) {
        // Fields are filled by position from the SELECT list: columns 0 to 3, then 10 to 12 for
        // Note, Index and Level, with the flags left empty and set just below.
        StoredItem item{row[0].asString(), row[1].asString(), row[2].asString(), row[3],
                        row[10],           row[11],           row[12],           {}};
        // For example, f = 2 reads column 6, PayFlag, into flags[2].
        for (int f = 0; f < 6; ++f)
            item.flags[f] = row[size_t(4 + f)].asBool();
        items.push_back(item);
    }
    return items;
}

TEST(ItemDataImport12Test, WritesTheFixedTreeRowForRow) {
    TestDatabase db(QStringLiteral("Temp.mdb"));
    ItemGuidMap map;
    ASSERT_EQ(MakeItemTable12(db.connection(), map), 0) << LastError().toStdString();
    EXPECT_TRUE(LastError().isEmpty());

    const std::vector<StoredItem> items = storedItems(db);
    ASSERT_EQ(items.size(), std::size(ExpectedTree));
    // Built over all rows before the comparison, so that a parent's code resolves to its guid
    // wherever the parent stands; the 45 codes are all distinct, so no entry is overwritten.
    std::map<int, QString> guidOfCode;
    for (const StoredItem& item : items)
        guidOfCode[item.code.asLong()] = item.guid;
    for (size_t i = 0; i < items.size(); ++i) {
        const ExpectedItem& e = ExpectedTree[i];
        const StoredItem& item = items[i];
        SCOPED_TRACE(testing::Message() << "row " << i + 1 << " code " << e.code);
        EXPECT_EQ(item.name, QString::fromUtf16(e.name));
        EXPECT_EQ(item.code, Value(int32_t(e.code)));
        // The root's parent is ado::ZeroGuid; a parent code with no row makes operator[] yield an
        // empty string, so the comparison fails instead of crashing.
        EXPECT_EQ(item.parentGuid, e.parentCode < 0 ? ado::ZeroGuid : guidOfCode[e.parentCode]);
        const bool flags[6] = {e.inside, e.ordinary, e.pay, e.recordable, e.opponent, e.monthly};
        for (int f = 0; f < 6; ++f)
            EXPECT_EQ(item.flags[f], flags[f]) << "flag " << f;
        // Note stays empty; Index and Level are left to the tree pass.
        EXPECT_TRUE(item.note.isNull());
        EXPECT_TRUE(item.index.isNull());
        EXPECT_TRUE(item.level.isNull());
    }
    // Every parent was written before its children.
    for (size_t i = 1; i < items.size(); ++i) {
        // Searches only the rows before row i; when nothing matches, find_if returns items.begin()
        // + i, which the check below reports. Row 0, the root, is skipped.
        const auto parent = std::find_if(items.begin(), items.begin() + qsizetype(i),
                                         [&](const StoredItem& p) { return p.guid == items[i].parentGuid; });
        EXPECT_NE(parent, items.begin() + qsizetype(i)) << "row " << i + 1;
    }
    // The middle dots are the katakana middle dot U+30FB.
    EXPECT_TRUE(items[7].name.contains(QChar(0x30FB)));
    EXPECT_TRUE(items[17].name.contains(QChar(0x30FB)));
}

TEST(ItemDataImport12Test, MapsEachOldItemAndSubKindToItsItemOrToNone) {
    TestDatabase db(QStringLiteral("Temp.mdb"));
    ItemGuidMap map;
    ASSERT_EQ(MakeItemTable12(db.connection(), map), 0);
    std::map<QString, int> codeOfGuid;
    for (const StoredItem& item : storedItems(db))
        codeOfGuid[item.guid] = item.code.asLong();

    // named counts the cells that name an item, and distinct counts the different keys among them.
    int named = 0;
    QSet<QString> distinct;
    // ExpectedMap has 24 rows of 5 cells, so it is indexed within its bounds only while
    // LastOldItem is at most 23 and LastSubKind at most 4.
    for (int oldItem = 0; oldItem <= LastOldItem; ++oldItem)
        for (int subKind = 0; subKind <= LastSubKind; ++subKind) {
            SCOPED_TRACE(testing::Message() << "cell (" << oldItem << ", " << subKind << ")");
            const QString& cell = map[size_t(oldItem)][size_t(subKind)];
            const int expected = ExpectedMap[oldItem][subKind];
            if (expected == 0) {
                EXPECT_EQ(cell, NoItem);
                continue;
            }
            // Checked first so that codeOfGuid[cell] below never inserts a default 0 for an
            // unknown key.
            ASSERT_TRUE(codeOfGuid.count(cell)) << cell.toStdString();
            EXPECT_EQ(codeOfGuid[cell], expected);
            ++named;
            distinct.insert(cell);
        }
    // 34 non-zero cells in ExpectedMap, for example 4 in row 3 and 3 each in rows 12, 16, 18 and
    // 21; they hold 33 keys, because both cells of row 4 name code 1400.
    EXPECT_EQ(named, 34);
    EXPECT_EQ(distinct.size(), 33);
    EXPECT_EQ(map[4][0], map[4][1]);
    // Groups and transfer items take no amounts of version-1 data.
    for (const QString& guid : distinct) {
        const int code = codeOfGuid[guid];
        EXPECT_TRUE(code != 8100 && code != 9100) << code;
    }
}

TEST(ItemDataImport12Test, EveryRowHasItsOwnNewKeyAndAMapComingInIsOverwritten) {
    TestDatabase db(QStringLiteral("Temp.mdb"));
    ItemGuidMap map;
    // Every cell starts as "stale", and one cell that should stay empty gets a well-formed key, so
    // a cell the call leaves untouched would show.
    for (auto& cells : map)
        cells.fill(QStringLiteral("stale"));
    map[6][0] = TestDatabase::key(1);
    ASSERT_EQ(MakeItemTable12(db.connection(), map), 0);
    for (const auto& cells : map)
        for (const QString& cell : cells)
            EXPECT_TRUE(cell == NoItem || cell.size() == 38) << cell.toStdString();
    EXPECT_EQ(map[6][0], NoItem);
    EXPECT_EQ(map[0][0], NoItem);

    QSet<QString> keys;
    for (const StoredItem& item : storedItems(db)) {
        EXPECT_EQ(item.guid.size(), 38);
        EXPECT_NE(item.guid, ado::ZeroGuid);
        EXPECT_EQ(item.guid, item.guid.toUpper());
        keys.insert(item.guid);
    }
    // 45 distinct keys for the 45 rows means that no two rows share a key.
    EXPECT_EQ(keys.size(), 45);

    // A second tree in another database has keys of its own.
    TestDatabase other(QStringLiteral("Temp.mdb"));
    ItemGuidMap second;
    ASSERT_EQ(MakeItemTable12(other.connection(), second), 0);
    for (const StoredItem& item : storedItems(other))
        EXPECT_FALSE(keys.contains(item.guid));
}

// Code 3910 is the 30th row inserted, so 29 rows are already written when the trigger aborts. An
// empty table afterwards means the call undoes those rows, and the map is cleared as well.
TEST(ItemDataImport12Test, ARowTheDatabaseRefusesLeavesNoTreeAndAnEmptyMap) {
    TestDatabase db(QStringLiteral("Temp.mdb"));
    // The 30th row is refused, as a full disk would refuse it.
    db.execute(
        ado::Query(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON \"ItemTable\" "
                                  "WHEN NEW.\"Code\" = 3910 BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
    ItemGuidMap map;
    EXPECT_EQ(MakeItemTable12(db.connection(), map), 2);
    EXPECT_NE(LastError().indexOf(QStringLiteral("disk full")), -1) << LastError().toStdString();
    EXPECT_EQ(db.count(QStringLiteral("ItemTable")), 0);
    for (const auto& cells : map)
        for (const QString& cell : cells)
            EXPECT_EQ(cell, NoItem);

    // Without the refusal the same database takes the tree.
    db.execute(ado::Query(QStringLiteral("DROP TRIGGER refuse")));
    // The same map is passed again, now filled in place of the NoItem cells left by the failure.
    EXPECT_EQ(MakeItemTable12(db.connection(), map), 0);
    EXPECT_EQ(db.count(QStringLiteral("ItemTable")), 45);
}

// A null ConnectionPtr returns 2, and the cell preset to "x" must still be reset, so the map is
// cleared even when nothing can be written.
TEST(ItemDataImport12Test, AClosedConnectionIsRefused) {
    ado::ConnectionPtr none;
    ItemGuidMap map;
    map[1][0] = QStringLiteral("x");
    EXPECT_EQ(MakeItemTable12(none, map), 2);
    EXPECT_EQ(map[1][0], NoItem);
}

} // namespace ItemDataImport12Cases
