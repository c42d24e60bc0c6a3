#include "data/Mdl_TableInfoCache.h"

#include "data/MdlTbl_Account.h"
#include "data/MdlTbl_Item.h"
#include "data/MdlTbl_Person.h"

namespace Mdl_TableInfoCache {

namespace {

// The facts of the fiscal year; zero or empty until the first Sync.
struct Cache {
    DateTime startDate;
    DateTime endDate;
    Currency totalStartBalance;
    QString rootGroupName;
    int32_t entryMonthIndex = 0;
    int32_t entryDay = 0;
};

Cache& cache() {
    static Cache s_cache;
    return s_cache;
}

} // namespace

int Sync() {
    Cache& c = cache();

    if (!MdlTbl_Account::IsOpen() || MdlTbl_Account::RecordNum() <= 0) return 2;
    // Every cash book shares one start date: the one under the cursor will do.
    Value startDate{DateTime()};
    if (MdlTbl_Account::InqStartDate(startDate) != 0) return 2;
    c.startDate = startDate.asDate();
    c.endDate = c.startDate.addYears(1).addDays(-1);

    MdlTbl_Account::MoveFirst();
    c.totalStartBalance = Currency();
    const int32_t accountCount = MdlTbl_Account::RecordNum();
    for (int32_t i = 0; i < accountCount; ++i) {
        Value balance{Currency()};
        if (MdlTbl_Account::InqBalance(balance) != 0) return 2;
        c.totalStartBalance += balance.asCurrency();
        MdlTbl_Account::MoveNext(); // stays on the last cash book at the end
    }
    MdlTbl_Account::MoveFirst();

    if (!MdlTbl_Item::IsOpen() || MdlTbl_Item::RecordNum() <= 0) return 2;
    if (!MdlTbl_Person::IsOpen() || MdlTbl_Person::RecordNum() <= 0) return 2;

    QString currentGuid;
    if (MdlTbl_Person::InqGuid(currentGuid) != 0) return 2;
    if (MdlTbl_Person::Search(QStringLiteral("ParentGuid = ") + ado::ZeroGuid) != 0) return 2;
    QString rootName;
    if (MdlTbl_Person::InqName(rootName) != 0) return 2;
    c.rootGroupName = rootName;
    if (MdlTbl_Person::Search(QStringLiteral("Guid = ") + currentGuid) != 0) return 2;

    // The date the entry dialogs propose goes back to today within the fiscal year of the
    // books, and to the fiscal start outside it.
    const DateTime today = DateTime::today();
    if (FiscalYear(today) == FiscalYear(c.startDate)) {
        c.entryMonthIndex = MonthIndex(today);
        c.entryDay = today.day();
    } else {
        c.entryMonthIndex = MonthIndex(c.startDate);
        c.entryDay = c.startDate.day();
    }
    return 0;
}

QString RootGroupName() {
    return cache().rootGroupName;
}

Currency TotalStartBalance() {
    return cache().totalStartBalance;
}

DateTime MonthStartDate(int32_t i_loMonthIndex) {
    const DateTime& start = cache().startDate;
    if (i_loMonthIndex == 0 || i_loMonthIndex > 11) return start;
    return start.addMonths(i_loMonthIndex);
}

DateTime EndDate() {
    return cache().endDate;
}

int32_t FiscalYear(const DateTime& i_dtDate) {
    const QDate date = i_dtDate.date();
    return date.year() - (date.month() < cache().startDate.month() ? 1 : 0);
}

int32_t MonthIndex(const DateTime& i_dtDate) {
    const int32_t index = i_dtDate.month() - cache().startDate.month();
    return index < 0 ? index + 12 : index;
}

DateTime MonthOffsetDate(int32_t i_loOffset) {
    const DateTime& start = cache().startDate;
    const int32_t year = start.year();
    // Compared as a real quotient: an offset of a part of a year beyond a bound is out.
    const double years = double(i_loOffset) / 12.0;
    if (years < double(100 - year) || years > double(9999 - year)) return DateTime();
    return start.addMonths(i_loOffset);
}

int32_t EntryMonthIndex() {
    return cache().entryMonthIndex;
}

int SetEntryMonthIndex(int32_t i_loMonthIndex) {
    cache().entryMonthIndex = i_loMonthIndex;
    return 0;
}

int32_t EntryDay() {
    return cache().entryDay;
}

int SetEntryDay(int32_t i_loDay) {
    if (i_loDay < 1 || i_loDay > 31) return 2;
    cache().entryDay = i_loDay;
    return 0;
}

} // namespace Mdl_TableInfoCache
