/*
 * Builds the entry tests' data in the test database and reads it back. `SetUp` inserts the item
 * tree, the members and the two cash books; `OpenAll` then opens the table modules on that
 * connection and syncs the table-info cache. `K` turns the `EntryKeys` numbers into row keys, and
 * `RawLineItem` shows a stored column with its SQLite storage class.
 */
#include "support/EntryFixture.h"

#include "data/Mdl_TableInfoCache.h"
#include "data/MdlTbl_Account.h"
#include "data/MdlTbl_Budget.h"
#include "data/MdlTbl_Item.h"
#include "data/MdlTbl_LineItem.h"
#include "data/MdlTbl_NaturalPerson.h"
#include "data/MdlTbl_Person.h"

// Every key in the fixture goes through this, so an `EntryKeys` number and `K(number)` always name
// the same row.
QString EntryFixture::K(int n) {
    return TestDatabase::key(n);
}

// The column name is wrapped in double quotes and the guid is bound as a parameter. `typeof`
// supplies the storage class, and `IFNULL` turns a NULL into '', so a null column reads "null "
// with its trailing blank.
QString EntryFixture::RawLineItem(const QString& guid, const QString& column) {
    const QString c = QStringLiteral("\"%1\"").arg(column);
    return db
        .scalar(
            ado::Query(QStringLiteral("SELECT typeof(%1) || ' ' || IFNULL(CAST(%1 AS TEXT), '') AS \"Raw\" "
                                      "FROM \"LineItemTable\" WHERE \"Guid\" = ?")
                           .arg(c),
                       {guid}))
        .toString();
}

void EntryFixture::SetUp() {
    using namespace EntryKeys;
    // A parent of 0 puts the item under `ado::ZeroGuid`, and a code of 0 is stored as null.
    // `flags` must hold at least six 'T'/'F' characters in the order of the comment below.
    const auto item = [this](int n, int parent, const char16_t* name, int code, const char* flags,
                             const Value& note = Value::null()) {
        // flags: Inside, Ordinary, Pay, Recordable, Opponent, Monthly as "T"/"F"
        const auto f = [flags](int i) { return flags[i] == 'T'; };
        db.addItem({.guid = K(n),
                    .parentGuid = parent ? K(parent) : ado::ZeroGuid,
                    .name = QString::fromUtf16(name),
                    .code = code ? Value(int32_t(code)) : Value::null(),
                    .insideFlag = f(0),
                    .ordinaryFlag = f(1),
                    .payFlag = f(2),
                    .recordableFlag = f(3),
                    .opponentFlag = f(4),
                    .monthlyFlag = f(5),
                    .note = note});
    };
    // With "FFFFFF" the root has every flag off. For example, `Monthly`'s "FTFTTT" reads: not
    // inside, ordinary, not pay, recordable, opponent, monthly.
    item(ItemRoot, 0, u"科目", 0, "FFFFFF");
    item(IncomeGroup, ItemRoot, u"収入", 1000, "FTFFFF");
    item(Monthly, IncomeGroup, u"月定献金", 1100, "FTFTTT");
    item(Special, IncomeGroup, u"特別献金", 1200, "FTFTTF", QStringLiteral("イースター\r\nクリスマス"));
    item(Sundry, IncomeGroup, u"雑収入", 1300, "FTFTFF");
    item(Thanks, IncomeGroup, u"感謝献金", 1400, "FTFTTF");
    item(PayGroup, ItemRoot, u"支出", 2000, "FTTFFF");
    item(Office, PayGroup, u"事務費", 2100, "FTTTFF", QStringLiteral("文具\r\n\r\nコピー代"));
    item(Honorarium, PayGroup, u"謝儀", 2200, "FTTTFF");
    item(PayToMember, PayGroup, u"立替払", 2300, "FTTTTF");
    item(PayMonthly, PayGroup, u"月払", 2400, "FTTTFT");
    item(PayLoose, ItemRoot, u"雑費", 2500, "FTTTFF");
    item(Transfer, ItemRoot, u"預金入金", 3000, "TTFTTF");
    item(TransferOut, ItemRoot, u"預金出金", 3010, "TTTTTF");
    item(InsideAlone, ItemRoot, u"内部", 3100, "TTFTFF");

    // The two entries given a last argument of false are the ones the header names root and group.
    // The members leave that argument at its default.
    db.addPerson(K(PersonRoot), ado::ZeroGuid, QStringLiteral("会員"), QStringLiteral("かいいん"), false);
    db.addPerson(K(Youth), K(PersonRoot), QStringLiteral("青年会"), QStringLiteral("せいねんかい"), false);
    db.addPerson(K(Yamada), K(Youth), QStringLiteral("山田太郎"), QStringLiteral("やまだたろう"));
    db.addPerson(K(Sato), K(PersonRoot), QStringLiteral("佐藤花子"), QStringLiteral("さとうはなこ"));

    db.addAccount(K(Cash), QStringLiteral("現金"), false);
    db.addAccount(K(Bank), QStringLiteral("普通預金"), true);
}

// An ASSERT in a void helper returns only from the helper, so a caller that goes on after
// `OpenAll` fails must check `HasFatalFailure()` itself.
void EntryFixture::OpenAll() {
    ASSERT_EQ(MdlTbl_LineItem::Open(db.connection()), 0);
    ASSERT_EQ(MdlTbl_Account::Open(db.connection()), 0);
    ASSERT_EQ(MdlTbl_Budget::Open(db.connection()), 0);
    ASSERT_EQ(MdlTbl_Item::Open(db.connection()), 0);
    ASSERT_EQ(MdlTbl_Person::Open(db.connection()), 0);
    ASSERT_EQ(MdlTbl_NaturalPerson::Open(db.connection()), 0);
    // The cache is synced last, after all six modules are open on the connection.
    ASSERT_EQ(Mdl_TableInfoCache::Sync(), 0);
}
