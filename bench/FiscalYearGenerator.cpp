/*
 * Builds a reproducible one-year test database. It creates the initial file and opens it as the
 * program's database. Inside one transaction it writes the cash books, member groups and members,
 * optional extra items, one budget per recordable non-inside item, and the planned line items.
 * KeyMaker and Dice are both seeded with fixed values and drawn in a fixed order, so the same
 * count and profile give the same rows. Moving or adding any draw shifts every later key, amount
 * and date. After commit the tree columns are rebuilt and the file is closed, and Inspect reopens
 * it on its own connection to recount the rows.
 */
#include "FiscalYearGenerator.h"

#include "data/Mdl_Ado.h"
#include "data/Mdl_Main.h"
#include "data/Mdl_TableInfoCache.h"
#include "data/MdlTbl_Account.h"
#include "data/MdlTbl_Budget.h"
#include "data/MdlTbl_Item.h"
#include "data/MdlTbl_LineItem.h"
#include "data/MdlTbl_NaturalPerson.h"
#include "data/MdlTbl_Person.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "seed/Mdl_MakeInitialMdb.h"

#include <algorithm>
#include <array>
#include <QFileInfo>
#include <QStringList>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

// ---------------------------------------------------------------- fixed content

struct Reading {
    const char16_t* text;
    const char16_t* kana;
};

// Family names with their readings; 髙 (a variant the legacy code pages lack) and a
// reading with small kana are among them.
constexpr Reading FamilyNames[] = {
    {u"佐藤", u"サトウ"},   {u"鈴木", u"スズキ"},     {u"髙橋", u"タカハシ"}, {u"田中", u"タナカ"},
    {u"伊藤", u"イトウ"},   {u"渡辺", u"ワタナベ"},   {u"山本", u"ヤマモト"}, {u"中村", u"ナカムラ"},
    {u"小林", u"コバヤシ"}, {u"加藤", u"カトウ"},     {u"吉田", u"ヨシダ"},   {u"山田", u"ヤマダ"},
    {u"佐々木", u"ササキ"}, {u"山口", u"ヤマグチ"},   {u"松本", u"マツモト"}, {u"井上", u"イノウエ"},
    {u"木村", u"キムラ"},   {u"林", u"ハヤシ"},       {u"清水", u"シミズ"},   {u"斎藤", u"サイトウ"},
    {u"長", u"チョウ"},     {u"東海林", u"ショウジ"}, {u"今井", u"イマイ"},   {u"石川", u"イシカワ"},
    {u"前田", u"マエダ"},
};

// Given names; "ジョージ" and "マリー" carry small kana and the long-vowel mark "ー".
constexpr Reading GivenNames[] = {
    {u"一郎", u"イチロウ"},     {u"花子", u"ハナコ"},   {u"太郎", u"タロウ"},   {u"恵子", u"ケイコ"},
    {u"誠", u"マコト"},         {u"洋子", u"ヨウコ"},   {u"健一", u"ケンイチ"}, {u"京子", u"キョウコ"},
    {u"翔太", u"ショウタ"},     {u"美咲", u"ミサキ"},   {u"修", u"オサム"},     {u"由美", u"ユミ"},
    {u"ジョージ", u"ジョージ"}, {u"マリー", u"マリー"}, {u"祐介", u"ユウスケ"}, {u"千尋", u"チヒロ"},
    {u"亮", u"リョウ"},         {u"智子", u"トモコ"},   {u"勇", u"イサム"},     {u"幸子", u"サチコ"},
};

// Groups: a parent per line of this list when parent >= 0 (its index), else under the root.
struct GroupRow {
    const char16_t* name;
    const char16_t* kana;
    // Index of an earlier row of Groups; writeMembers looks it up in the keys written so far, so a
    // parent must come before its children.
    int parent;
};
// Rows 1 to 3 must stay the three districts: the extra classes are placed under index 1 + i % 3
// and named after those rows.
constexpr GroupRow Groups[] = {
    {u"地区", u"チク", -1},
    {u"東地区①", u"ヒガシチク", 0},
    {u"西地区②", u"ニシチク", 0},
    {u"南地区③", u"ミナミチク", 0},
    {u"壮年会", u"ソウネンカイ", -1},
    {u"婦人会", u"フジンカイ", -1},
    {u"青年会～ユース～", u"セイネンカイ", -1},
    {u"教会学校", u"キョウカイガッコウ", -1},
    {u"髙田集会所", u"タカダシュウカイジョ", -1},
    {u"求道者", u"キュウドウシャ", -1},
};

// Accounts has exactly AccountCount rows. Transfers pick their bank book from indices 1 to 4, all
// of them bank rows. Balances are whole yen, converted with Currency::fromYen.
struct AccountRow {
    const char16_t* name;
    bool bank;
    int64_t balanceYen;
};
// The first row is the cash book of the initial database, renamed and given its balance.
constexpr AccountRow Accounts[FiscalYearGenerator::AccountCount] = {
    {u"現金", false, 152'380},
    {u"ゆうちょ銀行 通常貯金", true, 1'204'550},
    {u"みずほ銀行 普通預金", true, 3'850'210},
    {u"みずほ銀行 定期預金", true, 10'000'000},
    {u"会堂積立金", true, 6'420'000},
    {u"伝道基金", true, 830'000},
    {u"教会学校会計", false, 45'300},
    {u"婦人会会計", false, 72'800},
    {u"青年会会計", false, 18'650},
    {u"小口現金", false, 20'000},
};

// The empty entry becomes a NULL note, and one entry carries a CR LF line break inside the note.
constexpr const char16_t* PaymentNotes[] = {
    u"週報用紙",
    u"電気料金",
    u"ガス料金",
    u"水道料金",
    u"コピー機リース",
    u"切手代",
    u"花代",
    u"聖餐式用品",
    u"交通費（牧師）",
    u"図書購入",
    u"茶菓代",
    u"修繕費～屋根～",
    u"ＣＳ教材",
    u"慶弔費①",
    u"謝礼（奏楽）",
    u"電話料金",
    u"インターネット",
    u"火災保険",
    u"領収書あり\r\n立替分を精算",
    u"",
};
// Six of the ten entries are empty, so most offerings get a NULL note.
constexpr const char16_t* OfferingNotes[] = {
    u"", u"", u"", u"口座振替", u"現金書留", u"振込", u"", u"前月分含む\r\n本人申告", u"", u"",
};
constexpr const char16_t* TransferNotes[] = {u"預け入れ", u"引き出し", u"定期積立", u"", u"ATM"};

// ---------------------------------------------------------------- helpers

const QString LineItemColumns[] = {
    QStringLiteral("Guid"),        QStringLiteral("TransactDate"), QStringLiteral("EntryDate"),
    QStringLiteral("AccountGuid"), QStringLiteral("ItemGuid"),     QStringLiteral("OpponentGuid"),
    QStringLiteral("InsideFlag"),  QStringLiteral("Income"),       QStringLiteral("Expenditure"),
    QStringLiteral("TargetDate"),  QStringLiteral("Note"),
};

// Prefixes every failing step's name, so an exception shows it came from the generator.
void check(int status, const char* step) {
    if (status != 0) throw std::runtime_error(std::string("generating the fiscal year: ") + step + " failed");
}

// Keys in the canonical braced upper-case form, from a fixed seed.
class KeyMaker {
public:
    explicit KeyMaker(uint64_t seed) : m_engine(seed) {}
    // Two 64-bit draws per key. The third group is a 4 followed by three hex digits, and the
    // fourth group always has its top bit set, so its first digit is 8 to B. This is the layout of
    // a random UUID. With braces and dashes every key is 38 characters long.
    QString next() {
        const uint64_t a = m_engine(), b = m_engine();
        return QString::asprintf("{%08X-%04X-4%03X-%04X-%012llX}", unsigned(a >> 32),
                                 unsigned((a >> 16) & 0xFFFF), unsigned(a & 0xFFF),
                                 unsigned(0x8000 | ((b >> 48) & 0x3FFF)),
                                 static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFull));
    }

private:
    std::mt19937_64 m_engine;
};

// Portable draws: the engine's raw output is fixed by the standard, distributions are not.
class Dice {
public:
    explicit Dice(uint32_t seed) : m_engine(seed) {}
    // n must be at least 1, since it is used as a modulus.
    int below(int n) { return int(m_engine() % uint32_t(n)); }
    int64_t yen(int64_t low, int64_t high, int64_t step) {
        // A multiple of step from low to high inclusive: yen(3'000, 30'000, 1'000) draws below(28)
        // and gives 3 000 to 30 000 in steps of 1 000.
        return low + step * below(int((high - low) / step) + 1);
    }

private:
    std::mt19937 m_engine;
};

// The flags copied from the item table that decide which kind of line item an item can carry.
struct Item {
    QString guid;
    bool inside, pay, recordable, opponent, monthly;
};

struct PlannedRow {
    DateTime transactDate;
    int order = 0; // the place among the rows of one day, as they were entered
    QString accountGuid;
    QString itemGuid;
    Value opponentGuid = Value::null();
    bool inside = false;
    Value income = Value::null();
    Value expenditure = Value::null();
    Value targetDate = Value::null();
    Value note = Value::null();
};

// Turns the empty text of a note table into NULL rather than an empty string.
Value noteValue(const char16_t* text) {
    const QString s = QString::fromUtf16(text);
    return s.isEmpty() ? Value::null() : Value(s);
}

// Every item of the resident module, read by flags only (no name or code is looked up).
std::vector<Item> readItems() {
    // Walks the item table from its first row until MoveNext returns non-zero; MoveFirst must
    // succeed, so the table needs at least one row.
    std::vector<Item> items;
    check(MdlTbl_Item::MoveFirst(), "MdlTbl_Item::MoveFirst");
    do {
        Item it;
        check(MdlTbl_Item::InqGuid(it.guid), "MdlTbl_Item::InqGuid");
        check(MdlTbl_Item::InqInsideFlag(it.inside), "MdlTbl_Item::InqInsideFlag");
        check(MdlTbl_Item::InqPayFlag(it.pay), "MdlTbl_Item::InqPayFlag");
        check(MdlTbl_Item::InqRecordableFlag(it.recordable), "MdlTbl_Item::InqRecordableFlag");
        check(MdlTbl_Item::InqOpponentFlag(it.opponent), "MdlTbl_Item::InqOpponentFlag");
        check(MdlTbl_Item::InqMonthlyFlag(it.monthly), "MdlTbl_Item::InqMonthlyFlag");
        items.push_back(std::move(it));
    } while (MdlTbl_Item::MoveNext() == 0);
    return items;
}

// Only recordable items are considered. Each kind planLineItems asks for must exist, or generation
// stops with an exception.
template <typename Pred> std::vector<QString> itemsWhere(const std::vector<Item>& items, Pred pred) {
    std::vector<QString> keys;
    for (const Item& it : items)
        if (it.recordable && pred(it)) keys.push_back(it.guid);
    if (keys.empty())
        throw std::runtime_error("generating the fiscal year: the item tree lacks an item kind");
    return keys;
}

QString rootGroupGuid() {
    // Positions the person table on the row whose ParentGuid is ado::ZeroGuid and reads that row's
    // key.
    check(MdlTbl_Person::Search(QStringLiteral("ParentGuid = ") + ado::ZeroGuid), "finding the member root");
    QString guid;
    check(MdlTbl_Person::InqGuid(guid), "MdlTbl_Person::InqGuid");
    return guid;
}

// Returns the keys in the order of Accounts; index 0 is the active book that most line items go
// to.
std::vector<QString> writeAccounts(KeyMaker& keys) {
    std::vector<QString> guids;
    const Value start(FiscalYearGenerator::StartDate());
    check(MdlTbl_Account::MoveFirst(), "MdlTbl_Account::MoveFirst");
    QString first;
    check(MdlTbl_Account::InqGuid(first), "MdlTbl_Account::InqGuid");
    for (int i = 0; i < FiscalYearGenerator::AccountCount; ++i) {
        const AccountRow& a = Accounts[i];
        // The initial database's cash book is rewritten in place, keeping its key, instead of
        // being added again.
        if (i == 0) {
            check(MdlTbl_Account::Search(QStringLiteral("Guid = ") + first), "MdlTbl_Account::Search");
            guids.push_back(first);
        } else {
            check(MdlTbl_Account::AddNew(), "MdlTbl_Account::AddNew");
            guids.push_back(keys.next());
            check(MdlTbl_Account::SetGuid(guids.back()), "MdlTbl_Account::SetGuid");
        }
        check(MdlTbl_Account::SetName(QString::fromUtf16(a.name)), "MdlTbl_Account::SetName");
        check(MdlTbl_Account::SetBankFlag(a.bank), "MdlTbl_Account::SetBankFlag");
        check(MdlTbl_Account::SetStartDate(start), "MdlTbl_Account::SetStartDate");
        check(MdlTbl_Account::SetBalance(Value(Currency::fromYen(a.balanceYen))),
              "MdlTbl_Account::SetBalance");
        check(MdlTbl_Account::Update(), "MdlTbl_Account::Update");
    }
    // Leaves the table positioned on the first cash book again.
    check(MdlTbl_Account::Search(QStringLiteral("Guid = ") + first), "MdlTbl_Account::Search");
    return guids;
}

void writeGroup(const QString& guid, const QString& parent, const QString& name, const QString& kana,
                Dice& dice) {
    check(MdlTbl_Person::AddNew(), "MdlTbl_Person::AddNew");
    check(MdlTbl_Person::SetGuid(guid), "MdlTbl_Person::SetGuid");
    check(MdlTbl_Person::SetParentGuid(parent), "SetParentGuid");
    check(MdlTbl_Person::SetName(name), "MdlTbl_Person::SetName");
    check(MdlTbl_Person::SetPronunciation(kana), "SetPronunciation");
    // Even groups consume a Dice draw here, a year from 1960 to 2009, so they take part in the
    // draw order.
    check(MdlTbl_Person::SetBirthday(Value(DateTime::fromDate(QDate(1960 + dice.below(50), 4, 1)))),
          "MdlTbl_Person::SetBirthday");
    check(MdlTbl_Person::SetNaturalFlag(false), "MdlTbl_Person::SetNaturalFlag");
    check(MdlTbl_Person::Update(), "MdlTbl_Person::Update");
}

std::vector<QString> writeMembers(const FiscalYearGenerator::Profile& profile, KeyMaker& keys, Dice& dice) {
    const QString root = rootGroupGuid();
    std::vector<QString> groups;
    for (const GroupRow& g : Groups) {
        groups.push_back(keys.next());
        // A row with parent < 0 goes under the root; otherwise it goes under the key already
        // written for that earlier row.
        writeGroup(groups.back(), g.parent < 0 ? root : groups[size_t(g.parent)], QString::fromUtf16(g.name),
                   QString::fromUtf16(g.kana), dice);
    }
    // A large congregation's further groups: the districts' classes (班) in turn.
    for (int i = 0; i < profile.extraGroups; ++i) {
        // i = 0, 1, 2 go to districts 1, 2, 3 as class 1, and i = 3 returns to district 1 as class
        // 2. The name drops the district name's last character before adding the class.
        const int district = 1 + i % 3;
        groups.push_back(keys.next());
        writeGroup(
            groups.back(), groups[size_t(district)],
            QString::fromUtf16(Groups[district].name).chopped(1) + QStringLiteral("第%1班").arg(1 + i / 3),
            QString::fromUtf16(Groups[district].kana) + QStringLiteral("ダイ%1ハン").arg(1 + i / 3), dice);
    }
    const int groupCount = int(groups.size());

    std::vector<QString> members;
    const int families = int(std::size(FamilyNames)), givens = int(std::size(GivenNames));
    for (int m = 0; m < profile.members; ++m) {
        const Reading& family = FamilyNames[m % families];
        // Family and given names combine from the two lists, and the combinations repeat as m
        // grows.
        const Reading& given = GivenNames[(m / families + m) % givens];
        // Namesakes are told apart as a congregation does, with a circled number.
        const int namesake = m / (families * givens);
        QString name = QString::fromUtf16(family.text) + u'　' + QString::fromUtf16(given.text);
        // m = 500 adds U+2460 and m = 1000 adds U+2461; lower m get no mark.
        if (namesake > 0) name += QChar(0x2460 + namesake - 1);
        // Members under the district groups, the societies and the root itself.
        const int slot = m % (groupCount + 1);
        // Slot 0, the districts' parent row, and slot groupCount both put the member under the
        // root. With the ten fixed groups, slots 1 to 9 use the groups and 2 of every 11 members
        // go to the root.
        const QString parent = slot == groupCount || slot == 0 ? root : groups[size_t(slot)];

        check(MdlTbl_Person::AddNew(), "MdlTbl_Person::AddNew");
        members.push_back(keys.next());
        check(MdlTbl_Person::SetGuid(members.back()), "MdlTbl_Person::SetGuid");
        check(MdlTbl_Person::SetParentGuid(parent), "MdlTbl_Person::SetParentGuid");
        check(MdlTbl_Person::SetName(name), "MdlTbl_Person::SetName");
        check(MdlTbl_Person::SetPronunciation(QString::fromUtf16(family.kana) + u'　' +
                                              QString::fromUtf16(given.kana)),
              "MdlTbl_Person::SetPronunciation");
        // Postcode, address, phone and birthday draw in this order (2, 3, 2 and 3 draws);
        // reordering them changes every later value.
        check(MdlTbl_Person::SetPostcode(
                  QString::asprintf("%03d-%04d", 100 + dice.below(900), dice.below(10000))),
              "MdlTbl_Person::SetPostcode");
        check(MdlTbl_Person::SetAddress(QStringLiteral("東京都新宿区髙田馬場%1丁目%2-%3")
                                            .arg(1 + dice.below(4))
                                            .arg(1 + dice.below(30))
                                            .arg(1 + dice.below(20))),
              "MdlTbl_Person::SetAddress");
        check(MdlTbl_Person::SetTel(QString::asprintf("03-%04d-%04d", dice.below(10000), dice.below(10000))),
              "MdlTbl_Person::SetTel");
        check(MdlTbl_Person::SetBirthday(Value(
                  DateTime::fromDate(QDate(1930 + dice.below(80), 1 + dice.below(12), 1 + dice.below(28))))),
              "MdlTbl_Person::SetBirthday");
        // About one member in 97 gets an end date in June 2024.
        if (m % 97 == 5)
            check(MdlTbl_Person::SetExtinctionDay(Value(DateTime::fromDate(QDate(2024, 6, 1 + m % 28)))),
                  "MdlTbl_Person::SetExtinctionDay");
        check(MdlTbl_Person::SetNaturalFlag(true), "MdlTbl_Person::SetNaturalFlag");
        if (m % 11 == 0)
            check(MdlTbl_Person::SetNote(QStringLiteral("奏楽奉仕\r\n聖歌隊")), "MdlTbl_Person::SetNote");
        check(MdlTbl_Person::Update(), "MdlTbl_Person::Update");

        check(MdlTbl_NaturalPerson::AddNew(), "MdlTbl_NaturalPerson::AddNew");
        check(MdlTbl_NaturalPerson::SetGuid(members.back()), "MdlTbl_NaturalPerson::SetGuid");
        // Two members in three get a mail address; three in four get a baptism day, with the place
        // alternating by parity.
        if (m % 3 != 0)
            check(MdlTbl_NaturalPerson::SetMail(QStringLiteral("member%1@example.jp").arg(m)), "SetMail");
        if (m % 4 != 3) {
            check(MdlTbl_NaturalPerson::SetBaptismalDay(Value(DateTime::fromDate(
                      QDate(1950 + dice.below(70), 1 + dice.below(12), 1 + dice.below(28))))),
                  "MdlTbl_NaturalPerson::SetBaptismalDay");
            check(MdlTbl_NaturalPerson::SetBaptismalPlace(m % 2 ? QStringLiteral("当教会")
                                                                : QStringLiteral("髙田教会")),
                  "MdlTbl_NaturalPerson::SetBaptismalPlace");
        }
        check(MdlTbl_NaturalPerson::Update(), "MdlTbl_NaturalPerson::Update");
    }
    return members;
}

// A large congregation's further items: groups of expenditure items between the reserve
// (6300) and the transfer items (8100), ten items in each.
void writeExtraItems(const FiscalYearGenerator::Profile& profile, KeyMaker& keys) {
    // Nothing is written without extra groups, so the standard file keeps the initial item tree.
    if (profile.extraItemGroups <= 0) return;
    check(MdlTbl_Item::Search(QStringLiteral("ParentGuid = ") + ado::ZeroGuid), "finding the item root");
    QString root;
    check(MdlTbl_Item::InqGuid(root), "MdlTbl_Item::InqGuid");
    const auto add = [&](const QString& guid, const QString& parent, const QString& name, int32_t code,
                         bool recordable) {
        check(MdlTbl_Item::AddNew(), "MdlTbl_Item::AddNew");
        check(MdlTbl_Item::SetGuid(guid), "MdlTbl_Item::SetGuid");
        check(MdlTbl_Item::SetParentGuid(parent), "MdlTbl_Item::SetParentGuid");
        check(MdlTbl_Item::SetName(name), "MdlTbl_Item::SetName");
        check(MdlTbl_Item::SetCode(Value(code)), "MdlTbl_Item::SetCode");
        check(MdlTbl_Item::SetInsideFlag(false), "MdlTbl_Item::SetInsideFlag");
        check(MdlTbl_Item::SetOrdinaryFlag(false), "MdlTbl_Item::SetOrdinaryFlag");
        check(MdlTbl_Item::SetPayFlag(true), "MdlTbl_Item::SetPayFlag");
        check(MdlTbl_Item::SetRecordableFlag(recordable), "MdlTbl_Item::SetRecordableFlag");
        check(MdlTbl_Item::SetOpponentFlag(false), "MdlTbl_Item::SetOpponentFlag");
        check(MdlTbl_Item::SetMonthlyFlag(false), "MdlTbl_Item::SetMonthlyFlag");
        check(MdlTbl_Item::Update(), "MdlTbl_Item::Update");
    };
    for (int g = 0; g < profile.extraItemGroups; ++g) {
        // Group g takes code 7000 + 20g and its items the next ten codes: g = 0 gives 7000 and
        // 7001 to 7010, and g = 12 gives 7240 and 7241 to 7250.
        const int32_t code = 7000 + 20 * g;
        const QString group = keys.next();
        // The group row is not recordable, so it gets neither budget nor line items. Its ten
        // children are recordable payment items without opponent, so they join the expenditure
        // items that payments pick from.
        add(group, root, QStringLiteral("事業費%1").arg(g + 1), code, false);
        for (int i = 1; i <= 10; ++i)
            add(keys.next(), group, QStringLiteral("事業費%1－%2").arg(g + 1).arg(i), code + i, true);
    }
}

int writeBudgets(const std::vector<Item>& items, KeyMaker& keys, Dice& dice) {
    int count = 0;
    for (const Item& it : items) {
        // Inside (transfer) items and non-recordable items get no budget.
        if (!it.recordable || it.inside) continue;
        // 10 000 to 3 000 000 yen in steps of 10 000, booked as expenditure for payment items and
        // as income otherwise.
        const Value amount(Currency::fromYen(dice.yen(10'000, 3'000'000, 10'000)));
        check(MdlTbl_Budget::AddNew(), "MdlTbl_Budget::AddNew");
        check(MdlTbl_Budget::SetGuid(keys.next()), "MdlTbl_Budget::SetGuid");
        check(MdlTbl_Budget::SetItemGuid(it.guid), "MdlTbl_Budget::SetItemGuid");
        check(it.pay ? MdlTbl_Budget::SetExpenditure(amount) : MdlTbl_Budget::SetIncome(amount),
              "budget amount");
        check(MdlTbl_Budget::Update(), "MdlTbl_Budget::Update");
        ++count;
    }
    return count;
}

// How the requested count divides: ~90% in the first cash book.
struct Plan {
    // Row counts per kind of line item; transferPairs counts pairs, each written as two rows.
    int transferPairs, otherBook, monthly, special, worship, payments;
};

// n = 1000 gives 40 pairs (80 rows), 60 other-book rows and 860 active rows: 516 monthly, 86
// special, 43 worship and 215 payments. Payments take the remainder, so the kinds always add up to
// n. Here 860 rows plus one side of each of the 40 pairs, 900 rows, fall in the first book.
Plan makePlan(int n) {
    Plan p{};
    p.transferPairs = n * 4 / 100;
    p.otherBook = n * 6 / 100;
    const int active = n - 2 * p.transferPairs - p.otherBook;
    p.monthly = active * 60 / 100;
    p.special = active * 10 / 100;
    p.worship = active * 5 / 100;
    p.payments = active - p.monthly - p.special - p.worship;
    return p;
}

std::vector<PlannedRow> planLineItems(const Plan& plan, int32_t payingPercent,
                                      const std::vector<QString>& accounts,
                                      const std::vector<QString>& members, const std::vector<Item>& items,
                                      Dice& dice) {
    const DateTime start = FiscalYearGenerator::StartDate();
    const QDate startDate = start.date();
    // The year runs from the start date to the day before its anniversary.
    const QDate lastDate = startDate.addYears(1).addDays(-1);
    const int days = int(startDate.daysTo(lastDate)) + 1;
    std::vector<DateTime> sundays;
    for (QDate d = startDate; d <= lastDate; d = d.addDays(1))
        if (d.dayOfWeek() == Qt::Sunday) sundays.push_back(DateTime::fromDate(d));
    const int sundayCount = int(sundays.size());

    const auto monthly = itemsWhere(items, [](const Item& i) { return !i.inside && !i.pay && i.monthly; });
    const auto special =
        itemsWhere(items, [](const Item& i) { return !i.inside && !i.pay && i.opponent && !i.monthly; });
    const auto income = itemsWhere(items, [](const Item& i) { return !i.inside && !i.pay && !i.opponent; });
    const auto expenditure =
        itemsWhere(items, [](const Item& i) { return !i.inside && i.pay && !i.opponent; });
    const auto transferIn = itemsWhere(items, [](const Item& i) { return i.inside && !i.pay; });
    const auto transferOut = itemsWhere(items, [](const Item& i) { return i.inside && i.pay; });
    const auto pick = [&](const std::vector<QString>& v) -> const QString& {
        return v[size_t(dice.below(int(v.size())))];
    };
    const QString& active = accounts[0];

    std::vector<PlannedRow> rows;
    rows.reserve(size_t(plan.monthly + plan.special + plan.worship + plan.payments + 2 * plan.transferPairs +
                        plan.otherBook));

    // Monthly offerings: every month for as many members as the count allows; beyond
    // 300 members by 12 months, further instalments.
    const int memberCount = int(members.size());
    // The lower bound of 1 never exceeds the upper bound because of the inner max. The members
    // list must not be empty, since members are indexed by this number. 516 monthly rows with 300
    // members at 70% gives min(43, 210) = 43 payers.
    const int payingMembers =
        std::clamp(plan.monthly / 12, 1, std::max(1, memberCount * payingPercent / 100));
    for (int k = 0; k < plan.monthly; ++k) {
        const int month = k % 12;
        const int member = (k / 12) % payingMembers;
        // Past 12 * payingMembers rows the same payer gets further instalments, which also shift
        // the Sunday chosen.
        const int instalment = k / (12 * payingMembers);
        const QDate target = startDate.addMonths(month);
        // Most pay on a Sunday of the month itself, some a month late (not past the year's end).
        const bool late = member % 7 == 3 && month < 11;
        const QDate payMonth = late ? target.addMonths(1) : target;
        std::vector<DateTime> inMonth;
        for (const DateTime& s : sundays)
            if (s.date().month() == payMonth.month() && s.date().year() == payMonth.year())
                inMonth.push_back(s);
        PlannedRow r;
        // Spreads payers over the Sundays of the paying month by payer and instalment.
        r.transactDate = inMonth[size_t((member + instalment) % int(inMonth.size()))];
        r.accountGuid = active;
        r.itemGuid = monthly[0];
        r.opponentGuid = members[size_t(member)];
        r.income = Value(Currency::fromYen(dice.yen(3'000, 30'000, 1'000)));
        r.targetDate = Value(DateTime::fromDate(target));
        r.note = noteValue(OfferingNotes[dice.below(int(std::size(OfferingNotes)))]);
        rows.push_back(std::move(r));
    }
    for (int k = 0; k < plan.special; ++k) {
        PlannedRow r;
        // About a week apart per k, with up to two Sundays of jitter, wrapping round the year.
        r.transactDate = sundays[size_t((k * 7 + dice.below(3)) % sundayCount)];
        r.accountGuid = active;
        r.itemGuid = pick(special);
        r.opponentGuid = members[size_t(dice.below(memberCount))];
        r.income = Value(Currency::fromYen(dice.yen(1'000, 50'000, 1'000)));
        r.note = noteValue(OfferingNotes[dice.below(int(std::size(OfferingNotes)))]);
        rows.push_back(std::move(r));
    }
    for (int k = 0; k < plan.worship; ++k) {
        PlannedRow r;
        // Worship collections cycle through the Sundays and the income items in turn and name no
        // member.
        r.transactDate = sundays[size_t(k % sundayCount)];
        r.accountGuid = active;
        r.itemGuid = income[size_t(k % int(income.size()))];
        r.income = Value(Currency::fromYen(dice.yen(5'000, 120'000, 10)));
        rows.push_back(std::move(r));
    }
    for (int k = 0; k < plan.payments; ++k) {
        PlannedRow r;
        r.transactDate = start.addDays(dice.below(days));
        r.accountGuid = active;
        r.itemGuid = pick(expenditure);
        r.expenditure = Value(Currency::fromYen(dice.yen(100, 300'000, 10)));
        r.note = noteValue(PaymentNotes[dice.below(int(std::size(PaymentNotes)))]);
        rows.push_back(std::move(r));
    }
    // Transfers between the first cash book and a bank book: two rows, each naming the other book.
    for (int k = 0; k < plan.transferPairs; ++k) {
        // Index 1 to 4, always one of the bank books.
        const QString& bank = accounts[size_t(1 + dice.below(4))];
        // Two transfers in three are deposits from the active book into the bank book; the third
        // is a withdrawal.
        const bool deposit = k % 3 != 2;
        const DateTime day = start.addDays(dice.below(days));
        const Value amount(Currency::fromYen(dice.yen(10'000, 500'000, 1'000)));
        const Value note = noteValue(TransferNotes[dice.below(int(std::size(TransferNotes)))]);
        PlannedRow out;
        out.transactDate = day;
        out.accountGuid = deposit ? active : bank;
        out.itemGuid = pick(transferOut);
        out.opponentGuid = deposit ? bank : active;
        out.inside = true;
        out.expenditure = amount;
        out.note = note;
        // The receiving row copies the day, amount, note and inside flag, then swaps book and
        // opponent and moves the amount to income. For a deposit, out is on the active book with
        // the bank as opponent, and in is on the bank with the active book as opponent.
        PlannedRow in = out;
        in.accountGuid = deposit ? bank : active;
        in.itemGuid = pick(transferIn);
        in.opponentGuid = deposit ? active : bank;
        in.expenditure = Value::null();
        in.income = amount;
        rows.push_back(std::move(out));
        rows.push_back(std::move(in));
    }
    for (int k = 0; k < plan.otherBook; ++k) {
        PlannedRow r;
        r.transactDate = start.addDays(dice.below(days));
        // Cycles through books 1 to 9; even k draw income and odd k draw expenditure.
        r.accountGuid = accounts[size_t(1 + k % (FiscalYearGenerator::AccountCount - 1))];
        if (k % 2) {
            r.itemGuid = pick(expenditure);
            r.expenditure = Value(Currency::fromYen(dice.yen(100, 100'000, 10)));
            r.note = noteValue(PaymentNotes[dice.below(int(std::size(PaymentNotes)))]);
        } else {
            r.itemGuid = pick(income);
            r.income = Value(Currency::fromYen(dice.yen(100, 200'000, 10)));
        }
        rows.push_back(std::move(r));
    }

    // Entered day by day, in the evening after the transaction: the file keeps the rows in
    // the order a treasurer would have typed them.
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].order = int(i);
    // Stable, so rows of one day keep the order they were generated in: monthly, special, worship,
    // payments, transfers, other books.
    std::stable_sort(rows.begin(), rows.end(), [](const PlannedRow& a, const PlannedRow& b) {
        return a.transactDate < b.transactDate;
    });
    return rows;
}

int writeLineItems(const std::vector<PlannedRow>& rows, KeyMaker& keys) {
    ado::RecordsetPtr rs;
    check(MdlTbl_LineItem::OpenRecordSet(
              rs, ado::Query(QStringLiteral("SELECT * FROM \"LineItemTable\" LIMIT 1"))),
          "MdlTbl_LineItem::OpenRecordSet");
    // Column order must match the order of the values given to addNew below.
    const QStringList names(std::begin(LineItemColumns), std::end(LineItemColumns));
    DateTime day;
    int inDay = 0;
    for (const PlannedRow& r : rows) {
        // Counts the rows already written for the same day; the first row compares against a
        // default DateTime.
        inDay = r.transactDate == day ? inDay + 1 : 0;
        day = r.transactDate;
        // Entered at 19:00 on the next day, 20 seconds apart: the third row of a day gets
        // 19:00:40.
        const DateTime entry =
            DateTime::fromSeconds(r.transactDate.addDays(1).seconds() + 19 * 3600 + int64_t(inDay) * 20);
        rs->addNew(names, {Value(keys.next()), Value(r.transactDate), Value(entry), Value(r.accountGuid),
                           Value(r.itemGuid), r.opponentGuid, Value(r.inside), r.income, r.expenditure,
                           r.targetDate, r.note});
        rs->update();
    }
    MdlTbl_LineItem::CloseRecordSet(rs);
    return int(rows.size());
}

// One value of a one-row query.
Value scalar(const ado::ConnectionPtr& cn, const ado::Query& q) {
    // A client-side cursor; a query that returns no rows yields NULL.
    ado::Recordset rs;
    rs.setActiveConnection(cn);
    rs.setSource(q);
    rs.setCursorLocation(ado::adUseClient);
    rs.open();
    if (rs.eof()) return Value::null();
    return rs.value(0);
}

} // namespace

DateTime FiscalYearGenerator::StartDate() {
    return DateTime::fromDate(QDate(2024, 4, 1));
}

FiscalYearGenerator::Profile FiscalYearGenerator::Standard() {
    return {};
}

FiscalYearGenerator::Profile FiscalYearGenerator::Large(int32_t i_loMembers) {
    Profile p;
    p.members = i_loMembers;
    // Extra groups = clamp(members / 100, 10, 200) - 10: 500 members gives 0, 3 000 gives 20, and
    // 50 000 or more gives 190.
    p.extraGroups = std::clamp(i_loMembers / 100, 10, 200) - 10;
    p.extraItemGroups = 13;
    p.payingPercent = 70;
    return p;
}

FiscalYearGenerator::Summary FiscalYearGenerator::Generate(const QString& i_rstPath, int32_t i_loLineItems,
                                                           const Profile& i_rProfile) {
    const Profile& profile = i_rProfile;
    // Refuses fewer than 100 line items and an existing file, so an earlier file is never
    // overwritten.
    if (i_loLineItems < 100) throw std::runtime_error("generating the fiscal year: at least 100 line items");
    if (QFileInfo::exists(i_rstPath)) throw std::runtime_error("generating the fiscal year: the file exists");
    check(Mdl_MakeInitialMdb::MakeInitialMdb(i_rstPath), "Mdl_MakeInitialMdb::MakeInitialMdb");

    Mdl_Main::SetDatabasePath(i_rstPath);
    check(Mdl_Main::OpenDatabase(), "Mdl_Main::OpenDatabase");
    check(Mdl_Main::OpenTables(), "Mdl_Main::OpenTables");

    // The count is added to the key seed, so files of different sizes get different keys; the Dice
    // seed is the same for every size.
    KeyMaker keys(0x4B4D'2024'0401ull + uint64_t(i_loLineItems));
    Dice dice(20240401u);
    const Plan plan = makePlan(i_loLineItems);
    Summary counts;
    {
        // Everything up to the line items is written in this one transaction and becomes durable
        // only at commit.
        ado::Connection::Transaction transaction(*Mdl_Main::Connection());
        const std::vector<QString> accounts = writeAccounts(keys);
        const std::vector<QString> members = writeMembers(profile, keys, dice);
        writeExtraItems(profile, keys);
        // Items are read after the extra ones are written, so budgets and line items include them.
        const std::vector<Item> items = readItems();
        counts.budgets = writeBudgets(items, keys, dice);
        const std::vector<PlannedRow> rows =
            planLineItems(plan, profile.payingPercent, accounts, members, items, dice);
        counts.lineItems = writeLineItems(rows, keys);
        transaction.commit();
    }
    // The tree columns of the new groups and members, as the next opening would store them.
    check(MdlTbl_Person::BuildTreeInfo(), "MdlTbl_Person::BuildTreeInfo");
    if (profile.extraItemGroups > 0) check(MdlTbl_Item::BuildTreeInfo(), "MdlTbl_Item::BuildTreeInfo");
    Mdl_Main::Term();

    // Counts are re-read from the closed file. The per-kind counts come from the plan, not from
    // the file; only the line item and budget totals are checked against what was written.
    Summary s = Inspect(i_rstPath);
    s.monthlyOfferings = plan.monthly;
    s.specialOfferings = plan.special;
    s.worshipOfferings = plan.worship;
    s.payments = plan.payments;
    s.transferPairs = plan.transferPairs;
    s.otherBookItems = plan.otherBook;
    if (s.lineItems != counts.lineItems || s.budgets != counts.budgets)
        throw std::runtime_error("generating the fiscal year: the file does not hold what was written");
    return s;
}

FiscalYearGenerator::Summary FiscalYearGenerator::Inspect(const QString& i_rstPath) {
    if (!QFileInfo(i_rstPath).isFile())
        throw std::runtime_error("no generated file at " + i_rstPath.toStdString());
    auto cn = std::make_shared<ado::Connection>();
    cn->setConnectionString(QStringLiteral("Data Source=") + i_rstPath);
    cn->open();
    // A NULL or non-numeric result counts as 0.
    const auto count = [&](const QString& sql, QList<Value> params = {}) {
        const Value v = scalar(cn, ado::Query(sql, std::move(params)));
        return v.toLong().value_or(0);
    };
    const auto text = [&](const QString& sql, QList<Value> params = {}) {
        return scalar(cn, ado::Query(sql, std::move(params))).toString();
    };

    Summary s;
    // The cash book the main window opens active: the first row of the cash book table.
    s.activeAccountGuid =
        text(QStringLiteral("SELECT \"Guid\" FROM \"AccountTable\" ORDER BY rowid LIMIT 1"));
    s.lineItems = count(QStringLiteral("SELECT COUNT(*) FROM \"LineItemTable\""));
    s.activeLineItems =
        count(QStringLiteral("SELECT COUNT(*) FROM \"LineItemTable\" WHERE \"AccountGuid\" = ?"),
              {s.activeAccountGuid});
    s.members = count(QStringLiteral("SELECT COUNT(*) FROM \"PersonTable\" WHERE \"NaturalFlag\" = 1"));
    // Non-natural persons include the root row, which is not counted as a group.
    s.groups = count(QStringLiteral("SELECT COUNT(*) FROM \"PersonTable\" WHERE \"NaturalFlag\" = 0")) - 1;
    s.budgets = count(QStringLiteral("SELECT COUNT(*) FROM \"BudgetTable\""));
    s.items = count(QStringLiteral("SELECT COUNT(*) FROM \"ItemTable\""));
    s.monthlyItemGuid = text(QStringLiteral(
        "SELECT \"Guid\" FROM \"ItemTable\" WHERE \"MonthlyFlag\" = 1 AND \"RecordableFlag\" = 1 LIMIT 1"));
    // The member with the most rows that carry a target month in the active book; ties go to the
    // smaller key.
    s.busyMemberGuid =
        text(QStringLiteral("SELECT \"OpponentGuid\" FROM \"LineItemTable\" WHERE \"AccountGuid\" = ? "
                            "AND \"TargetDate\" IS NOT NULL GROUP BY \"OpponentGuid\" "
                            "ORDER BY COUNT(*) DESC, \"OpponentGuid\" LIMIT 1"),
             {s.activeAccountGuid});
    s.monthlyItemName =
        text(QStringLiteral("SELECT \"Name\" FROM \"ItemTable\" WHERE \"Guid\" = ?"), {s.monthlyItemGuid});
    s.busyMemberName =
        text(QStringLiteral("SELECT \"Name\" FROM \"PersonTable\" WHERE \"Guid\" = ?"), {s.busyMemberGuid});
    // The first natural person, in insertion order, with no row of the monthly item.
    s.idleMemberGuid = text(
        QStringLiteral("SELECT \"Guid\" FROM \"PersonTable\" WHERE \"NaturalFlag\" = 1 AND \"Guid\" NOT IN "
                       "(SELECT \"OpponentGuid\" FROM \"LineItemTable\" WHERE \"ItemGuid\" = ? AND "
                       "\"OpponentGuid\" IS NOT NULL) ORDER BY rowid LIMIT 1"),
        {s.monthlyItemGuid});
    const auto busy =
        scalar(cn, ado::Query(QStringLiteral("SELECT \"TransactDate\" FROM \"LineItemTable\" "
                                             "WHERE \"AccountGuid\" = ? GROUP BY \"TransactDate\" "
                                             "ORDER BY COUNT(*) DESC, \"TransactDate\" LIMIT 1"),
                              {s.activeAccountGuid}))
            .toDate();
    // Falls back to the start date when the active book has no rows.
    s.busyDay = busy ? *busy : StartDate();
    s.firstTargetMonth = StartDate();
    cn->close();
    // A file counts as generated only with at least one line item and 38-character keys for the
    // active book and the monthly item.
    if (s.lineItems < 1 || s.activeAccountGuid.size() != 38 || s.monthlyItemGuid.size() != 38)
        throw std::runtime_error("the file at " + i_rstPath.toStdString() +
                                 " holds no generated fiscal year");
    return s;
}
