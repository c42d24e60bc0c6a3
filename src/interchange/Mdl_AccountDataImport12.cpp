/*
 * Reads the text of a version-1 backup file (header "[HED],QL DATA FORMAT,1.0") into the tables of
 * an open database, making new keys for every row. ReadAccountData12 opens one transaction, seeds
 * a Reader with the root group and the item keys from MakeItemTable12, and then runs three passes
 * over it: readLines gathers members, budgets and entries by section, settle gives keys and turns
 * member numbers into keys, and store writes the rows. ModuleState holds the connection during a
 * read and the line number that fault() puts before each reason. At the first fault every call
 * returns 2 and nothing is committed.
 */
#include "interchange/Mdl_AccountDataImport12.h"

#include "data/Mdl_Guid.h"
#include "data/Mdl_Misc_Values.h"
#include "interchange/Mdl_ItemDataImport12.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <QByteArray>
#include <QDate>
#include <QHash>
#include <vector>

namespace Mdl_AccountDataImport12 {

namespace {

using Mdl_ItemDataImport12::ItemGuidMap;

// The first 24 characters of every version-1 file, as the restore's version test reads them.
const QString Header = QStringLiteral("[HED],QL DATA FORMAT,1.0");

// The root member group until a "[GRP]" line names the congregation.
const QString DefaultRootName = QStringLiteral("東雲野教会");
const QString DefaultRootReading = QStringLiteral("シノノメノキョウカイ");
// The opponent of offerings booked without a member, added when such a line needs it.
const QString AnonymousName = QStringLiteral("（無記名）");
const QString AnonymousReading = QStringLiteral("（ムキメイ）");
// The name of the one AccountTable row that store writes, with BankFlag false; every entry is
// booked to it.
const QString CashBookName = QStringLiteral("現金");

// Old items of the first version whose lines the reader treats apart.
constexpr int MonthlyOfferingItem = 1;
// Entries under this old item carry a member number in their second field; budget and entry lines
// of old items up to LastIncomeItem book income, later ones expenditure.
constexpr int SpecialOfferingItem = 3;
constexpr int LastIncomeItem = 5;
constexpr int IgnoredBudgetItem = 7;

// Entries of one day are told apart by seconds after midnight, counted across the file.
constexpr qsizetype MaxEntries = 86400;

// Digit lines are read only in Members, BudgetDay and EntryDay; in the other sections they are
// skipped. Tag lines set the section, and a comment line is refused only in BeforeHeader.
enum class Section { BeforeHeader, Header, Group, Members, Ignored, Balance, BudgetDay, EntryDay };

// The root group is always persons[0], the member lines follow in file order, and the anonymous
// row, when added, is last; natural rows also get a NaturalPersonTable row.
struct PersonRecord {
    QString guid;
    QString parentGuid;
    QString name;
    QString pronunciation;
    bool natural = false;
    // Stays 0 for the root, so in settle the root is the first person found by number 0.
    int32_t oldNumber = 0;
    bool foundByNumber = true; // false for the anonymous row
    qsizetype line = 0;
};

// One row per item key: later lines of the same item add to this one, and line stays that of the
// first.
struct BudgetRecord {
    QString itemGuid;
    Currency income;
    Currency expenditure;
    QString note;
    qsizetype line = 0;
};

struct EntryRecord {
    // Only the date counts here; settle adds the entry's running number in seconds.
    DateTime transactDate; // the day; its seconds are added once the file is read
    QString itemGuid;
    bool hasMember = false;
    // Kept as LeadingNumber read it; settle accepts only whole values within int32.
    double memberNumber = 0;
    QString opponentGuid; // settled from the member number once the file is read
    Currency income;
    Currency expenditure;
    // Set only for monthly offerings; stored as Null otherwise.
    std::optional<DateTime> targetDate;
    QString note;
    qsizetype line = 0;
};

// Everything one read gathers before it stores anything.
struct Reader {
    // Indexed by old item and then sub-kind; a pair that no item takes holds NoItem, refused only
    // when store reaches that row.
    ItemGuidMap itemGuid;
    std::vector<PersonRecord> persons;
    std::vector<BudgetRecord> budgets;
    QHash<QString, size_t> budgetOfItem; // index in budgets of each item's row
    std::vector<EntryRecord> entries;
    QString accountGuid;
    std::optional<DateTime> startDate;
    Currency balance;
    // 0 until a four-digit "[DAY]" line; a monthly offering shared over months needs it.
    int budgetYear = 0;
    DateTime day;
    Section section = Section::BeforeHeader;
    // 0 until the first "[ITM]" line; needItem refuses budget and entry lines before it.
    int oldItem = 0;
    // Set by an entry with member number 0 under the special offering item or a shared monthly
    // offering; settle then adds the anonymous row.
    bool anonymous = false;
};

// connection is held from the start of the transaction until CloseRecordSets drops it; lineNumber
// 0 means a fault names no line.
struct ModuleState {
    ado::ConnectionPtr connection;
    qsizetype lineNumber = 0;
    QString lastError;
};

// One instance shared by every call; ReadAccountData12 clears lastError and lineNumber at its
// start.
ModuleState& state() {
    static ModuleState s;
    return s;
}

int fault(const QString& reason) {
    const qsizetype line = state().lineNumber;
    state().lastError = line > 0 ? QStringLiteral("line %1: %2").arg(line).arg(reason) : reason;
    return 2;
}

// A field longer than 40 characters is shown as its first 40 and an ellipsis, all in double
// quotes.
QString shown(QStringView text) {
    constexpr qsizetype Shown = 40;
    return u'"' +
           (text.size() > Shown ? text.left(Shown).toString() + QStringLiteral("…") : text.toString()) + u'"';
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// LeadingNumber skips these anywhere within a number, also between its digits.
bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n';
}

// Drops one leading and one trailing quote independently, so "\"ab" gives "ab"; doubled quotes
// inside stay doubled.
QStringView unquoted(QStringView field) {
    if (field.startsWith(u'"')) field = field.sliced(1);
    if (field.endsWith(u'"')) field.chop(1);
    return field;
}

QString newKey() {
    QString key = Mdl_Guid::NewGuid();
    // The throw reaches the catch of ReadAccountData12, which reports its text and leaves the
    // transaction uncommitted.
    if (key == ado::ZeroGuid) throw ado::Error(QStringLiteral("no new key can be made"));
    return key;
}

// ---- numbers of the fields ----

bool subKindOf(QStringView field, int& subKind) {
    const double value = LeadingNumber(field);
    // Tested before rounding, and the negated comparison also refuses an infinity. A value just
    // above LastSubKind fails although it would round to it.
    if (!(value <= Mdl_ItemDataImport12::LastSubKind)) {
        fault(shown(field) + QStringLiteral(": a sub-kind above 4"));
        return false;
    }
    // 2.5 gives 2 and 3.5 gives 4; -0.4 rounds to -0, which is not below 0, so it reads as
    // sub-kind 0.
    const double rounded = std::nearbyint(value); // half to even
    if (rounded < 0) {
        fault(shown(field) + QStringLiteral(": a negative sub-kind"));
        return false;
    }
    subKind = int(rounded);
    return true;
}

bool amountOf(QStringView field, Currency& amount) {
    const std::optional<Currency> value = Currency::fromDouble(LeadingNumber(field));
    // The smallest raw value is refused so that every amount has a negation within range.
    if (!value || value->raw() == std::numeric_limits<int64_t>::min()) {
        fault(shown(field) + QStringLiteral(": an amount outside the currency range"));
        return false;
    }
    amount = *value;
    return true;
}

int32_t monthMaskOf(QStringView field) {
    // An infinite LeadingNumber gives -1 here, and InqMonthFlags reads -1 as no month, so the
    // offering goes to the day's month alone.
    const double rounded = std::nearbyint(LeadingNumber(field));
    // Too large for a mask: it flags no month, as any mask outside 0 to 4096 does.
    if (!(rounded >= std::numeric_limits<int32_t>::min() && rounded <= std::numeric_limits<int32_t>::max()))
        return -1;
    return int32_t(rounded);
}

// The old member number of a member line: the whole field, blanks at its ends aside, is a
// number; a fraction is rounded half to even.
bool memberNumberOf(QStringView field, int32_t& number) {
    QStringView t = field;
    while (!t.isEmpty() && t.front() == u' ')
        t = t.sliced(1);
    while (!t.isEmpty() && t.back() == u' ')
        t.chop(1);
    // std::from_chars takes a minus sign but no plus sign.
    if (t.startsWith(u'+')) t = t.sliced(1);
    QByteArray ascii;
    ascii.reserve(t.size());
    for (QChar c : t) {
        // Any other character empties the buffer, so the empty-buffer test below refuses the
        // field; "12a" fails while " 12.5 " gives 12 and "1e2" gives 100.
        if (!isDigit(c) && c != u'-' && c != u'.' && c != u'e' && c != u'E') {
            ascii.clear();
            break;
        }
        ascii.append(char(c.unicode()));
    }
    double value = 0;
    const std::from_chars_result read =
        std::from_chars(ascii.constData(), ascii.constData() + ascii.size(), value);
    const double rounded = std::nearbyint(value);
    // The whole buffer must be consumed: "1-2" stops after "1" and fails.
    if (ascii.isEmpty() || read.ec != std::errc() || read.ptr != ascii.constData() + ascii.size() ||
        !(rounded >= std::numeric_limits<int32_t>::min() && rounded <= std::numeric_limits<int32_t>::max())) {
        fault(shown(field) + QStringLiteral(": the member number is no whole number"));
        return false;
    }
    number = int32_t(rounded);
    return true;
}

// A "[DAY]" field of 10 characters: "yyyy/mm/dd", or another form the program reads as a date.
std::optional<QDate> dayOf(QStringView field) {
    QDate date;
    // Precondition: the field has 10 characters, as readTag checks. When this shape matches, the
    // date is taken from it alone, so "2023/02/30" gives no date and is not read by
    // DateTime::parse.
    if (field[4] == u'/' && field[7] == u'/' && isDigit(field[0]) && isDigit(field[1]) && isDigit(field[2]) &&
        isDigit(field[3]) && isDigit(field[5]) && isDigit(field[6]) && isDigit(field[8]) &&
        isDigit(field[9])) {
        date = QDate(field.left(4).toInt(), field.sliced(5, 2).toInt(), field.sliced(8, 2).toInt());
    } else if (const auto parsed = DateTime::parse(field.toString())) {
        date = parsed->date();
    }
    // Years before 100 have no place in the database's dates.
    if (!date.isValid() || date.year() < 100) return std::nullopt;
    return date;
}

// ---- the reading pass ----

int needFields(QStringView tag, int count, int needed) {
    if (count == needed) return 0;
    return fault(QStringLiteral("%1 needs %2 fields, not %3").arg(tag).arg(needed).arg(count));
}

// [HED] must be the first tag. [GRP] renames the root, [DEF] starts a section whose lines are
// skipped, [BRT] sets the opening balance, [DAY] opens a budget year or an entry day, and [ITM]
// selects the old item for the lines that follow.
int readTag(Reader& r, const LineFields& fields, int count) {
    const QStringView tag = fields[0];
    if (tag == u"[HED]") {
        if (r.section != Section::BeforeHeader) return fault(QStringLiteral("a second header line"));
        r.section = Section::Header;
    } else if (tag == u"[GRP]") {
        if (needFields(tag, count, 3) != 0) return 2;
        // persons.front() is the root seeded by ReadAccountData12; a later [GRP] line overwrites
        // it again.
        r.persons.front().line = state().lineNumber;
        r.persons.front().name = fields[1].toString();
        r.persons.front().pronunciation = fields[2].toString();
        r.section = Section::Group;
    } else if (tag == u"[MEM]") {
        if (needFields(tag, count, 1) != 0) return 2;
        r.section = Section::Members;
    } else if (tag == u"[DEF]") {
        if (needFields(tag, count, 2) != 0) return 2;
        r.section = Section::Ignored;
    } else if (tag == u"[BRT]") {
        if (needFields(tag, count, 2) != 0) return 2;
        if (!amountOf(fields[1], r.balance)) return 2;
        r.section = Section::Balance;
    } else if (tag == u"[DAY]") {
        if (needFields(tag, count, 2) != 0) return 2;
        const QStringView field = fields[1];
        if (field.size() == 4) {
            const bool digits = std::all_of(field.begin(), field.end(), isDigit);
            // Non-digits give 0, so "abcd" and "0099" are both refused.
            const int year = digits ? field.toInt() : 0;
            if (year < 100) return fault(shown(field) + QStringLiteral(" is no budget year of four digits"));
            r.budgetYear = year;
            // The fiscal year starts on April 1, and the last four-digit [DAY] sets the cash
            // book's start date.
            r.startDate = DateTime::fromDate(QDate(year, 4, 1));
            r.section = Section::BudgetDay;
        } else if (field.size() == 10) {
            const std::optional<QDate> day = dayOf(field);
            if (!day) return fault(shown(field) + QStringLiteral(" is no date \"yyyy/mm/dd\""));
            r.day = DateTime::fromDate(*day);
            r.section = Section::EntryDay;
        } else {
            return fault(shown(field) + QStringLiteral(" is neither a budget year (4 characters) nor a day "
                                                       "(10 characters)"));
        }
    } else if (tag == u"[ITM]") {
        if (needFields(tag, count, 2) != 0) return 2;
        // Rounded before the range test, so "2.5" selects old item 2.
        const double rounded = std::nearbyint(LeadingNumber(fields[1]));
        if (!(rounded >= Mdl_ItemDataImport12::FirstOldItem && rounded <= Mdl_ItemDataImport12::LastOldItem))
            return fault(shown(fields[1]) + QStringLiteral(" is no old item number from 1 to 23"));
        r.oldItem = int(rounded);
    }
    // Any other tag keeps the section and the old item number.
    return 0;
}

int readMember(Reader& r, const LineFields& fields, int count) {
    // The parent key is set in settle: every member hangs directly below the root.
    if (count != 3) return fault(QStringLiteral("a member line needs 3 fields, not %1").arg(count));
    PersonRecord person;
    if (!memberNumberOf(fields[0], person.oldNumber)) return 2;
    person.name = fields[1].toString();
    person.pronunciation = fields[2].toString();
    person.natural = true;
    person.line = state().lineNumber;
    r.persons.push_back(std::move(person));
    return 0;
}

int needItem(const Reader& r, const char16_t* line) {
    if (r.oldItem != 0) return 0;
    return fault(QString::fromUtf16(line) + QStringLiteral(" before the first [ITM] line"));
}

// A monthly offering's budget line takes its sub-kind from field 1 and has no note; other lines
// take the sub-kind from field 0 and the note from field 3. Field 2 is the amount in every case.
int readBudget(Reader& r, const LineFields& fields, int count) {
    if (count != 4) return fault(QStringLiteral("a budget line needs 4 fields, not %1").arg(count));
    // Budget lines of this old item are skipped after the count check, also before any [ITM] line.
    if (r.oldItem == IgnoredBudgetItem) return 0;
    if (needItem(r, u"a budget line") != 0) return 2;
    const bool monthly = r.oldItem == MonthlyOfferingItem;
    int subKind = 0;
    Currency amount;
    if (!subKindOf(fields[monthly ? 1 : 0], subKind) || !amountOf(fields[2], amount)) return 2;
    // May be NoItem: such lines never merge, and store refuses the first of them by its line.
    const QString& itemGuid = r.itemGuid[size_t(r.oldItem)][size_t(subKind)];
    const QString note = monthly ? QString() : fields[3].toString();
    const bool income = r.oldItem <= LastIncomeItem;

    // An item has one budget row: lines that reach the same item (old item 4 sends sub-kinds
    // 0 and 1 to one item) add to the row of the first, their notes on lines of their own.
    const auto same = itemGuid == Mdl_ItemDataImport12::NoItem ? r.budgetOfItem.constEnd()
                                                               : r.budgetOfItem.constFind(itemGuid);
    // Lines of old item 4 with sub-kinds 0 and 1, amounts 1000 and 500, give one row with income
    // 1500.
    if (same != r.budgetOfItem.constEnd()) {
        BudgetRecord& budget = r.budgets[*same];
        (income ? budget.income : budget.expenditure) += amount; // throws beyond the currency range
        // A note that TextToFieldValue makes Null is not added; others join the earlier note after
        // CR LF.
        if (!Mdl_Misc::TextToFieldValue(note).isNull())
            budget.note = Mdl_Misc::TextToFieldValue(budget.note).isNull()
                              ? note
                              : budget.note + QStringLiteral("\r\n") + note;
        return 0;
    }
    BudgetRecord budget;
    budget.itemGuid = itemGuid;
    (income ? budget.income : budget.expenditure) = amount;
    budget.note = note;
    budget.line = state().lineNumber;
    if (itemGuid != Mdl_ItemDataImport12::NoItem) r.budgetOfItem.insert(itemGuid, r.budgets.size());
    r.budgets.push_back(std::move(budget));
    return 0;
}

EntryRecord entryOfDay(const Reader& r) {
    EntryRecord entry;
    entry.transactDate = r.day;
    entry.line = state().lineNumber;
    return entry;
}

// A monthly offering: one entry for the day's month, or the amount shared over the
// flagged months, the remainder going to the last of them.
int readMonthlyOffering(Reader& r, const LineFields& fields) {
    std::array<bool, 12> months{};
    // Field 0 is the member number, 1 the sub-kind, 2 the amount and 3 the month mask.
    const int monthCount = InqMonthFlags(monthMaskOf(fields[3]), months);
    int subKind = 0;
    Currency amount;
    if (!subKindOf(fields[1], subKind) || !amountOf(fields[2], amount)) return 2;
    EntryRecord entry = entryOfDay(r);
    entry.itemGuid = r.itemGuid[size_t(MonthlyOfferingItem)][size_t(subKind)];
    entry.hasMember = true;
    entry.memberNumber = LeadingNumber(fields[0]);

    // No flagged month: the whole amount goes to the first day of the [DAY] line's month.
    if (monthCount == 0) {
        const QDate day = r.day.date();
        entry.income = amount;
        entry.targetDate = DateTime::fromDate(QDate(day.year(), day.month(), 1));
        r.entries.push_back(std::move(entry));
        return 0;
    }
    // The months of a fiscal year run from April of the budget year to March of the next.
    if (r.budgetYear == 0)
        return fault(QStringLiteral("a monthly offering shared over months before any budget year"));
    // The amount is rounded to whole yen first, so a fraction does not reach a shared offering.
    const int64_t whole = amount.roundedYen();
    const Currency share = Currency::fromYen(whole / monthCount);
    for (int m = 0; m < 12; ++m) {
        if (!months[size_t(m)]) continue;
        EntryRecord month = entry;
        month.income = share;
        // Bit m is month m+1: January to March fall in the year after the budget year, April to
        // December in the budget year.
        month.targetDate = DateTime::fromDate(QDate(m >= 3 ? r.budgetYear : r.budgetYear + 1, m + 1, 1));
        r.entries.push_back(std::move(month));
        // Only the shared case sets the flag; with no flagged month a number 0 entry goes to the
        // root in settle.
        if (entry.memberNumber == 0) r.anonymous = true;
    }
    // 10000 over 3 months gives 3333 each and 3334 to the last pushed entry, the month of the
    // highest flagged bit, so with January and April flagged, April gets the remainder.
    r.entries.back().income += Currency::fromYen(whole % monthCount);
    return 0;
}

int readEntry(Reader& r, const LineFields& fields, int count) {
    // Field 0 is the sub-kind, 1 the member number (read only for special offerings), 2 the amount
    // and 3 the note.
    if (count != 4) return fault(QStringLiteral("an entry line needs 4 fields, not %1").arg(count));
    if (needItem(r, u"an entry line") != 0) return 2;
    if (r.oldItem == MonthlyOfferingItem) return readMonthlyOffering(r, fields);
    int subKind = 0;
    Currency amount;
    if (!subKindOf(fields[0], subKind) || !amountOf(fields[2], amount)) return 2;
    EntryRecord entry = entryOfDay(r);
    entry.itemGuid = r.itemGuid[size_t(r.oldItem)][size_t(subKind)];
    if (r.oldItem == SpecialOfferingItem) {
        entry.hasMember = true;
        entry.memberNumber = LeadingNumber(fields[1]);
        if (entry.memberNumber == 0) r.anonymous = true;
    }
    (r.oldItem <= LastIncomeItem ? entry.income : entry.expenditure) = amount;
    entry.note = fields[3].toString();
    r.entries.push_back(std::move(entry));
    return 0;
}

int readLines(Reader& r, QStringView text) {
    ModuleState& s = state();
    qsizetype position = 0;
    QStringView line;
    LineFields fields;
    // Starts again from position 0, so the header line is read here as a "[HED]" tag.
    s.lineNumber = 0;
    while (position < text.size()) {
        ++s.lineNumber;
        if (ReadLine(text, position, line) != 0)
            return fault(QStringLiteral("the text ends without CR LF after its last line (a cut-off file)"));
        const int count = SplitLine(line, fields);
        // Only an empty line has no field; it is skipped.
        if (count == 0) continue;
        const QChar first = line.front();
        if (first == u'#') {
            if (r.section == Section::BeforeHeader)
                return fault(QStringLiteral("a comment line before the header"));
        } else if (first == u'[') {
            if (readTag(r, fields, count) != 0) return 2;
        } else if (isDigit(first)) {
            int result = 0;
            switch (r.section) {
            case Section::Members:
                result = readMember(r, fields, count);
                break;
            case Section::BudgetDay:
                result = readBudget(r, fields, count);
                break;
            case Section::EntryDay:
                result = readEntry(r, fields, count);
                break;
            default:
                // A digit line in any other section, or a line starting with any character other
                // than '#', '[' or a digit, is passed over without a fault.
                break; // data lines of the other sections are not read
            }
            if (result != 0) return 2;
        }
    }
    return 0;
}

// ---- after the last line ----

// Adds the anonymous row when needed, gives every person and the cash book a key, puts the
// entries of a day in file order by their seconds, and turns member numbers into keys.
int settle(Reader& r) {
    ModuleState& s = state();
    if (r.anonymous) {
        PersonRecord anonymous;
        anonymous.name = AnonymousName;
        anonymous.pronunciation = AnonymousReading;
        anonymous.foundByNumber = false;
        r.persons.push_back(std::move(anonymous));
    }
    // The root gets ado::ZeroGuid as its parent, and every other person including the anonymous
    // row gets the root, so the tree has one level.
    r.persons.front().guid = newKey();
    r.persons.front().parentGuid = ado::ZeroGuid;
    for (size_t i = 1; i < r.persons.size(); ++i) {
        r.persons[i].guid = newKey();
        r.persons[i].parentGuid = r.persons.front().guid;
    }
    r.accountGuid = newKey();

    // Seconds run across the whole file, not per day: entries 0, 1 and 2 on days A, A and B get A
    // 00:00:00, A 00:00:01 and B 00:00:02.
    if (qsizetype(r.entries.size()) >= MaxEntries) {
        s.lineNumber = 0;
        return fault(QStringLiteral("%1 entries: from the 86,400th on, the seconds that keep them in file "
                                    "order would pass midnight")
                         .arg(r.entries.size()));
    }

    // The first person of each old number, root first; the anonymous row is found by none.
    QHash<int32_t, QString> byNumber;
    // The root comes first with number 0, so a member line numbered 0 is never found; of duplicate
    // numbers the earlier member wins.
    byNumber.reserve(qsizetype(r.persons.size()));
    for (const PersonRecord& person : r.persons)
        if (person.foundByNumber && !byNumber.contains(person.oldNumber))
            byNumber.insert(person.oldNumber, person.guid);
    // The anonymous row was pushed last in this call, so back() is it.
    const QString anonymousGuid = r.anonymous ? r.persons.back().guid : QString();

    int64_t n = 0;
    for (EntryRecord& entry : r.entries) {
        entry.transactDate = DateTime::fromSeconds(entry.transactDate.seconds() + n++);
        if (!entry.hasMember) continue;
        if (r.anonymous && entry.memberNumber == 0) {
            entry.opponentGuid = anonymousGuid;
            continue;
        }
        const double number = entry.memberNumber;
        // Only exact whole numbers match: an entry numbered 12.5 finds nothing, even though a
        // member line "12.5" stored 12.
        const bool whole = number == std::trunc(number) && number >= std::numeric_limits<int32_t>::min() &&
                           number <= std::numeric_limits<int32_t>::max();
        const auto found = whole ? byNumber.constFind(int32_t(number)) : byNumber.constEnd();
        if (found == byNumber.constEnd()) {
            s.lineNumber = entry.line;
            return fault(QStringLiteral("the member number %1 matches no member").arg(number));
        }
        entry.opponentGuid = *found;
    }
    return 0;
}

// Rows go in the order persons, natural persons, cash book, budgets, entries. Each execute that
// the database refuses throws, and the catch in ReadAccountData12 reports it with the line number
// set before it.
int store(Reader& r, ado::Connection& connection) {
    ModuleState& s = state();
    using Mdl_Misc::TextToFieldValue;

    static const QString personInsert =
        QStringLiteral("INSERT INTO \"PersonTable\" (\"Guid\", \"ParentGuid\", \"Name\", \"Pronunciation\", "
                       "\"NaturalFlag\") "
                       "VALUES (?, ?, ?, ?, ?)");
    for (const PersonRecord& person : r.persons) {
        s.lineNumber = person.line; // for a row the database refuses
        connection.execute(
            ado::Query(personInsert, {person.guid, person.parentGuid, TextToFieldValue(person.name),
                                      TextToFieldValue(person.pronunciation), person.natural}));
    }

    static const QString naturalPersonInsert =
        QStringLiteral("INSERT INTO \"NaturalPersonTable\" (\"Guid\") VALUES (?)");
    for (const PersonRecord& person : r.persons)
        if (person.natural) connection.execute(ado::Query(naturalPersonInsert, {person.guid}));

    // The missing start date concerns no line, so the fault names none; the person rows already
    // written are not committed.
    s.lineNumber = 0;
    if (!r.startDate) {
        return fault(
            QStringLiteral("no [DAY] line with a budget year: the cash book would have no start date"));
    }
    // The balance is the [BRT] amount, or the default Currency when the file has none.
    connection.execute(ado::Query(
        QStringLiteral(
            "INSERT INTO \"AccountTable\" (\"Guid\", \"Name\", \"BankFlag\", \"StartDate\", \"Balance\") "
            "VALUES (?, ?, ?, ?, ?)"),
        {r.accountGuid, CashBookName, false, *r.startDate, r.balance}));

    static const QString budgetInsert = QStringLiteral(
        "INSERT INTO \"BudgetTable\" (\"Guid\", \"ItemGuid\", \"Income\", \"Expenditure\", \"Note\") "
        "VALUES (?, ?, ?, ?, ?)");
    for (const BudgetRecord& budget : r.budgets) {
        if (budget.itemGuid == Mdl_ItemDataImport12::NoItem) {
            s.lineNumber = budget.line;
            return fault(QStringLiteral("a budget of an old item and sub-kind that no item takes"));
        }
        s.lineNumber = budget.line;
        connection.execute(ado::Query(budgetInsert, {newKey(), budget.itemGuid, budget.income,
                                                     budget.expenditure, TextToFieldValue(budget.note)}));
    }

    static const QString lineItemInsert = QStringLiteral(
        "INSERT INTO \"LineItemTable\" (\"Guid\", \"TransactDate\", \"EntryDate\", \"AccountGuid\", "
        "\"ItemGuid\", "
        "\"OpponentGuid\", \"InsideFlag\", \"Income\", \"Expenditure\", \"TargetDate\", \"Note\") "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const EntryRecord& entry : r.entries) {
        if (entry.itemGuid == Mdl_ItemDataImport12::NoItem) {
            s.lineNumber = entry.line;
            return fault(QStringLiteral("an entry of an old item and sub-kind that no item takes"));
        }
        s.lineNumber = entry.line; // for a row the database refuses
        // EntryDate repeats the transaction date and InsideFlag is always false.
        connection.execute(ado::Query(
            lineItemInsert,
            {newKey(), entry.transactDate, entry.transactDate, r.accountGuid, entry.itemGuid,
             entry.opponentGuid.isEmpty() ? Value::null() : Value(entry.opponentGuid), false, entry.income,
             entry.expenditure, entry.targetDate ? Value(*entry.targetDate) : Value::null(),
             TextToFieldValue(entry.note)}));
    }
    return 0;
}

} // namespace

int ReadAccountData12(ado::ConnectionPtr& i_robCnc, const QString& i_rstText) {
    ModuleState& s = state();
    s.lastError.clear();
    s.lineNumber = 0;
    if (!i_robCnc || i_robCnc->state() != ado::adStateOpen)
        return fault(QStringLiteral("the connection is not open"));

    // The restore hands over only texts whose first 24 characters are the header.
    const QStringView text(i_rstText);
    qsizetype position = 0;
    QStringView first;
    s.lineNumber = 1;
    if (ReadLine(text, position, first) != 0) return fault(QStringLiteral("no line ends with CR LF"));
    // Only the first 24 characters are tested; further fields of the header line are split off and
    // not read.
    if (!first.startsWith(Header))
        return fault(shown(first) + QStringLiteral(" does not begin with the header \"%1\"").arg(Header));

    try {
        // Held until CloseRecordSets, which runs on the fault, success and exception paths alike.
        s.connection = i_robCnc;
        ado::Connection::Transaction transaction(*i_robCnc);
        Reader reader;
        PersonRecord root;
        root.name = DefaultRootName;
        root.pronunciation = DefaultRootReading;
        reader.persons.push_back(std::move(root));

        // Runs while the transaction is open, on the same connection, before any line is read.
        int result = Mdl_ItemDataImport12::MakeItemTable12(i_robCnc, reader.itemGuid);
        if (result != 0) {
            s.lineNumber = 0;
            // The item reader's error is reported without a line number, and result stays nonzero
            // so no later pass runs.
            fault(Mdl_ItemDataImport12::LastError());
        }
        if (result == 0) result = readLines(reader, text);
        if (result == 0) result = settle(reader);
        if (result == 0) result = store(reader, *i_robCnc);
        CloseRecordSets();
        if (result != 0) return 2; // the transaction takes back every row written so far
        transaction.commit();
    } catch (const std::exception& e) {
        CloseRecordSets();
        return fault(QString::fromUtf8(e.what()));
    }
    s.lineNumber = 0;
    return 0;
}

QString LastError() {
    return state().lastError;
}

int CloseRecordSets() {
    // Drops only this module's copy; the caller's ConnectionPtr stays open.
    state().connection.reset();
    return 0;
}

int ReadLine(QStringView i_rstText, qsizetype& io_rloPosition, QStringView& o_rstLine) {
    // Cleared first, so a failing call leaves an empty line.
    o_rstLine = QStringView();
    if (io_rloPosition < 0 || io_rloPosition > i_rstText.size()) return 2;
    const qsizetype end = i_rstText.indexOf(u"\r\n", io_rloPosition);
    if (end < 0) return 2;
    o_rstLine = i_rstText.sliced(io_rloPosition, end - io_rloPosition);
    io_rloPosition = end + 2;
    return 0;
}

int SplitLine(QStringView i_rstLine, LineFields& o_rastField) {
    // Fields are views into the line; the last one takes the rest of the line with its commas once
    // MaxFields is reached. "a,\"b\",c" gives three fields a, b and c, and "a," gives two, the
    // second empty.
    o_rastField.fill(QStringView());
    if (i_rstLine.isEmpty()) return 0;
    int count = 0;
    qsizetype start = 0;
    while (count < MaxFields - 1) {
        const qsizetype comma = i_rstLine.indexOf(u',', start);
        if (comma < 0) break;
        o_rastField[size_t(count++)] = unquoted(i_rstLine.sliced(start, comma - start));
        start = comma + 1;
    }
    o_rastField[size_t(count++)] = unquoted(i_rstLine.sliced(start));
    return count;
}

int InqMonthFlags(int32_t i_loMonthMask, std::array<bool, 12>& o_rablMonthFlag) {
    o_rablMonthFlag.fill(false);
    // Bit 0 is January: mask 5 flags January and March and gives 2. Mask 4096 passes this test but
    // flags none of the twelve, so it gives 0.
    if (i_loMonthMask < 0 || i_loMonthMask > 4096) return 0;
    int count = 0;
    for (int i = 0; i < 12; ++i) {
        o_rablMonthFlag[size_t(i)] = (i_loMonthMask & (1 << i)) != 0;
        if (o_rablMonthFlag[size_t(i)]) ++count;
    }
    return count;
}

// Reads a number from the field's start and ignores the rest: "12abc" gives 12, and blanks between
// digits are skipped, so "1 2" gives 12. No digits give 0.
double LeadingNumber(QStringView i_rstField) {
    const qsizetype n = i_rstField.size();
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < n && isBlank(i_rstField[i]))
            ++i;
    };
    const auto takeDigits = [&](QByteArray& digits) {
        for (;;) {
            skipBlanks();
            if (i >= n || !isDigit(i_rstField[i])) return;
            digits.append(char(i_rstField[i++].unicode()));
        }
    };

    bool negative = false;
    skipBlanks();
    if (i < n && (i_rstField[i] == u'+' || i_rstField[i] == u'-')) negative = i_rstField[i++] == u'-';
    QByteArray whole, fraction;
    takeDigits(whole);
    skipBlanks();
    if (i < n && i_rstField[i] == u'.') {
        ++i;
        takeDigits(fraction);
    }
    // A sign alone or a lone "." reaches this point with no digits.
    if (whole.isEmpty() && fraction.isEmpty()) return 0;

    // An exponent counts only with at least one digit.
    int64_t exponent = 0;
    skipBlanks();
    if (i < n && QStringView(u"EeDd").contains(i_rstField[i])) {
        const qsizetype mark = i++;
        skipBlanks();
        bool negativeExponent = false;
        if (i < n && (i_rstField[i] == u'+' || i_rstField[i] == u'-'))
            negativeExponent = i_rstField[i++] == u'-';
        QByteArray digits;
        takeDigits(digits);
        if (digits.isEmpty()) {
            // "5E" ignores the mark, and the value is 5.
            i = mark;
        } else {
            for (char d : digits)
                exponent = std::min<int64_t>(exponent * 10 + (d - '0'), 1000000);
            if (negativeExponent) exponent = -exponent;
        }
    }

    const QByteArray text = (negative ? QByteArray("-") : QByteArray()) +
                            (whole.isEmpty() ? QByteArray("0") : whole) + '.' + fraction + 'e' +
                            QByteArray::number(exponent);
    double value = 0;
    const std::from_chars_result read =
        std::from_chars(text.constData(), text.constData() + text.size(), value);
    // "1e400" has magnitude 0 + 400 and gives infinity; "0.001e-400" has two leading fraction
    // zeros, magnitude -3 - 400, and gives 0.
    if (read.ec == std::errc::result_out_of_range) {
        // Beyond a double: an infinity when the number is large, 0 when it is tiny. The
        // decimal exponent of its first significant digit tells which.
        qsizetype leadingZeros = 0;
        while (leadingZeros < whole.size() && whole[leadingZeros] == '0')
            ++leadingZeros;
        int64_t magnitude;
        if (leadingZeros < whole.size()) {
            magnitude = whole.size() - leadingZeros - 1 + exponent;
        } else {
            qsizetype zeros = 0;
            while (zeros < fraction.size() && fraction[zeros] == '0')
                ++zeros;
            magnitude = -(zeros + 1) + exponent;
        }
        if (magnitude < 0) return 0;
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    return value;
}

} // namespace Mdl_AccountDataImport12
