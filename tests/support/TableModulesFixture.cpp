/*
 * Closes each resident table module after every test and gives the tests two probes on the shared
 * test database: the running count of rows changed on its connection, and one stored column value
 * found by key.
 */
#include "support/TableModulesFixture.h"

#include "data/MdlTbl_Account.h"
#include "data/MdlTbl_Budget.h"
#include "data/MdlTbl_Item.h"
#include "data/MdlTbl_NaturalPerson.h"
#include "data/MdlTbl_Person.h"
#include "platform/ado/Storage.h"

void TableModulesFixture::TearDown() {
    MdlTbl_Account::Close();
    MdlTbl_Budget::Close();
    MdlTbl_Item::Close();
    MdlTbl_Person::Close();
    MdlTbl_NaturalPerson::Close();
}

int64_t TableModulesFixture::Changes() {
    return db.connection()->totalChanges();
}

// The table and column names are quoted as identifiers, and the key is bound as a parameter; when
// no row has the key, the result is a null Value.
Value TableModulesFixture::Stored(const QString& table, const QString& column, const QString& guid) {
    return db.scalar(ado::Query(
        QStringLiteral("SELECT %1 FROM %2 WHERE \"Guid\" = ?").arg(ado::quoted(column), ado::quoted(table)),
        {guid}));
}
