/*
 * Seeds a new database. MakeInitialMdb hands Mdl_AdoManager::CreateDatabase a callback that fills
 * the person, item and cash book tables in that order. Each table goes through FillTable, which
 * opens a recordset on the table and runs that table's fill function. Every fill makes all its
 * keys before its first addNew. The item fill links each row to its parent through the key already
 * given to the parent's code, so ItemRows must list parents before their children.
 */
#include "seed/Mdl_MakeInitialMdb.h"

#include "data/Mdl_Ado.h"
#include "data/Mdl_AdoManager.h"
#include "data/Mdl_Guid.h"
#include "data/ScopedRecordSet.h"

#include <QHash>
#include <QStringList>
#include <vector>

namespace Mdl_MakeInitialMdb {

namespace {

// One row of the default item tree. parentCode -1: the root, whose parent is the zero key.
// flags: InsideFlag, OrdinaryFlag, PayFlag, RecordableFlag, OpponentFlag, MonthlyFlag.
struct ItemRow {
    int32_t code;
    const char16_t* name;
    int32_t parentCode;
    // Six characters, in the order of FlagColumns; only 'T' becomes true, and any other character
    // becomes false.
    const char* flags;
};

// In the order of addition; among siblings the codes ascend, so the tree ordered by
// "Code" lists the rows in exactly this order.
const ItemRow ItemRows[] = {
    {0, u"科目", -1, "FFFFFF"},
    {1100, u"月定献金", 0, "FTFTTT"},
    {1200, u"礼拝献金", 0, "FTFTFF"},
    {1300, u"特別献金", 0, "FTFFTF"},
    {1310, u"イースター献金", 1300, "FTFTTF"},
    {1320, u"夏季献金", 1300, "FTFTTF"},
    {1330, u"クリスマス献金", 1300, "FTFTTF"},
    {1340, u"感謝・記念等", 1300, "FTFTTF"},
    {1400, u"繰入金", 0, "FTFTFF"},
    {1500, u"財産収入", 0, "FTFTFF"},
    {1600, u"雑収入", 0, "FTFTFF"},
    {2100, u"対外指定献金", 0, "FFFTFF"},
    {2200, u"教会学校収入", 0, "FFFTFF"},
    {2300, u"教区援助金", 0, "FFFTFF"},
    {2400, u"その他の援助金", 0, "FFFTFF"},
    {2500, u"補助金", 0, "FFFTFF"},
    {2600, u"借入金", 0, "FFFTFF"},
    {3100, u"礼拝・礼典費", 0, "FTTFFF"},
    {3110, u"礼拝・礼典費", 3100, "FTTTFF"},
    {3120, u"週報費", 3100, "FTTTFF"},
    {3200, u"伝道費", 0, "FTTFFF"},
    {3210, u"伝道費", 3200, "FTTTFF"},
    {3220, u"交通費", 3200, "FTTTFF"},
    {3300, u"諸集会費", 0, "FTTTFF"},
    {3400, u"牧師謝儀手当", 0, "FTTFFF"},
    {3410, u"牧師謝儀", 3400, "FTTTFF"},
    {3420, u"牧師手当", 3400, "FTTTFF"},
    {3430, u"謝礼ほか", 3400, "FTTTFF"},
    {3500, u"給与", 0, "FTTTFF"},
    {3600, u"建物費", 0, "FTTTFF"},
    {3700, u"借地借家料", 0, "FTTTFF"},
    {3800, u"光熱用水費", 0, "FTTTFF"},
    {3900, u"事務費", 0, "FTTTFF"},
    {4100, u"旅費研修費", 0, "FTTTFF"},
    {4200, u"雑費", 0, "FTTFFF"},
    {4210, u"慶弔費", 4200, "FTTTFF"},
    {4220, u"図書費", 4200, "FTTTFF"},
    {4230, u"雑費", 4200, "FTTTFF"},
    {5100, u"隠退教師及遺族謝恩金", 0, "FFTTFF"},
    {5200, u"教会学校費", 0, "FFTTFF"},
    {5300, u"各部支出", 0, "FFTTFF"},
    {5400, u"教会事業繰入金", 0, "FFTTFF"},
    {5500, u"負担金等", 0, "FFTTFF"},
    {5600, u"教団･教区･教会等献金", 0, "FFTTFF"},
    {5700, u"諸保険等掛金", 0, "FFTTFF"},
    {5800, u"積立金", 0, "FFTFFF"},
    {5810, u"退職積立金", 5800, "FFTTFF"},
    {5820, u"会堂積立金", 5800, "FFTTFF"},
    {5830, u"伝道基金", 5800, "FFTTFF"},
    {5900, u"寄付金", 0, "FFTTFF"},
    {6100, u"借入金返済金", 0, "FFTTFF"},
    {6200, u"臨時費繰入", 0, "FFTTFF"},
    {6300, u"予備費", 0, "FFTFFF"},
    {6310, u"経常外雑支出", 6300, "FFTTFF"},
    {6320, u"予備費", 6300, "FFTTFF"},
    {8100, u"他口座から入金", 0, "TFFTTF"},
    {9100, u"他口座へ出金", 0, "TFTTTF"},
};

// Its order is the order of the characters in ItemRow::flags, and every flags string must be at
// least as long as this list.
const QStringList FlagColumns = {QStringLiteral("InsideFlag"),   QStringLiteral("OrdinaryFlag"),
                                 QStringLiteral("PayFlag"),      QStringLiteral("RecordableFlag"),
                                 QStringLiteral("OpponentFlag"), QStringLiteral("MonthlyFlag")};

// Keys for n rows, made before anything is written, so that a failing generator
// (which gives the zero key) leaves the table untouched.
bool MakeKeys(int n, std::vector<QString>& o_keys) {
    // Cleared first, so the caller's vector holds only this call's keys; on failure it is left
    // partly filled and the callers drop it.
    o_keys.clear();
    for (int i = 0; i < n; ++i) {
        QString key = Mdl_Guid::NewGuid();
        if (!Mdl_Guid::IsGuid(key) || Mdl_Guid::IsZeroGuid(Value(key))) return false;
        o_keys.push_back(std::move(key));
    }
    return true;
}

int FillTable(ado::ConnectionPtr& i_robCnc, const QString& i_rstTable, int (*i_fill)(ado::RecordsetPtr&)) {
    ScopedRecordSet recordSet;
    // When the recordset cannot be opened, the fill is never called and the table stays empty;
    // otherwise the fill's own result is returned.
    if (Mdl_Ado::OpenRecordSet(recordSet, i_robCnc, ado::Query(i_rstTable), false) != 0) return 2;
    return i_fill(recordSet);
}

} // namespace

DateTime FiscalStartDate(const QDate& i_dtToday) {
    // April starts the year: any day from April to December gives 1 April of its own year, and a
    // day from January to March gives 1 April of the year before.
    const int year = i_dtToday.month() >= 4 ? i_dtToday.year() : i_dtToday.year() - 1;
    return DateTime::fromDate(QDate(year, 4, 1));
}

int MakeInitialPersonTable(ado::RecordsetPtr& io_robRcs) {
    if (!Mdl_Ado::IsRecordSetOpen(io_robRcs)) return 2;
    std::vector<QString> keys;
    // The key is made before addNew, so a failed key leaves no half-written row.
    if (!MakeKeys(1, keys)) return 2;
    ado::Recordset& rs = *io_robRcs;
    rs.addNew();
    rs.setValue(QStringLiteral("Guid"), keys[0]);
    rs.setValue(QStringLiteral("ParentGuid"), ado::ZeroGuid);
    rs.setValue(QStringLiteral("Name"), Value(u"教会"));
    rs.setValue(QStringLiteral("NaturalFlag"), false);
    rs.update();
    return 0;
}

int MakeInitialItemTable(ado::RecordsetPtr& io_robRcs) {
    if (!Mdl_Ado::IsRecordSetOpen(io_robRcs)) return 2;
    constexpr int rowCount = int(std::size(ItemRows));
    std::vector<QString> keys;
    if (!MakeKeys(rowCount, keys)) return 2;
    ado::Recordset& rs = *io_robRcs;
    QHash<int32_t, QString> keyOfCode; // the root and the groups, for the rows under them
    for (int i = 0; i < rowCount; ++i) {
        const ItemRow& row = ItemRows[i];
        // Entered before the parent lookup below, so every later row can find this row's code; a
        // parentCode not yet entered would give an empty string, since value() returns a default
        // for a missing key.
        keyOfCode.insert(row.code, keys[i]);
        rs.addNew();
        rs.setValue(QStringLiteral("Guid"), keys[i]);
        // Example: row 1310 has parentCode 1300, which was entered at index 3, so it gets keys[3];
        // only the root, with -1, gets the zero key.
        rs.setValue(QStringLiteral("ParentGuid"),
                    row.parentCode < 0 ? ado::ZeroGuid : keyOfCode.value(row.parentCode));
        rs.setValue(QStringLiteral("Name"), Value(row.name));
        rs.setValue(QStringLiteral("Code"), Value(row.code));
        for (int f = 0; f < FlagColumns.size(); ++f)
            rs.setValue(FlagColumns[f], Value(row.flags[f] == 'T'));
        rs.update();
    }
    return 0;
}

int MakeInitialAccountTable(ado::RecordsetPtr& io_robRcs) {
    if (!Mdl_Ado::IsRecordSetOpen(io_robRcs)) return 2;
    std::vector<QString> keys;
    if (!MakeKeys(1, keys)) return 2;
    ado::Recordset& rs = *io_robRcs;
    rs.addNew();
    rs.setValue(QStringLiteral("Guid"), keys[0]);
    rs.setValue(QStringLiteral("Name"), Value(u"現金"));
    rs.setValue(QStringLiteral("BankFlag"), false);
    // The start follows today's date at the moment the file is made, and Balance starts at zero.
    rs.setValue(QStringLiteral("StartDate"), FiscalStartDate(QDate::currentDate()));
    rs.setValue(QStringLiteral("Balance"), Currency());
    rs.update();
    return 0;
}

int MakeInitialMdb(const QString& i_rstPath) {
    return Mdl_AdoManager::CreateDatabase(i_rstPath, [](ado::ConnectionPtr& io_robCnc) {
        // The || chain stops at the first table that fails, so later tables are not filled and 2
        // goes back to CreateDatabase.
        if (FillTable(io_robCnc, QStringLiteral("PersonTable"), MakeInitialPersonTable) != 0 ||
            FillTable(io_robCnc, QStringLiteral("ItemTable"), MakeInitialItemTable) != 0 ||
            FillTable(io_robCnc, QStringLiteral("AccountTable"), MakeInitialAccountTable) != 0)
            return 2;
        return 0;
    });
}

} // namespace Mdl_MakeInitialMdb
