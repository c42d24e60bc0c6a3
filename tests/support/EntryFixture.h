#pragma once
// A small fiscal year for the entry tests: an item tree with every kind of item the entry
// dialogs offer or leave out, a member tree with a group, two cash books starting on
// 1 April 2024, the five table modules and the line-item module open on it and the
// fiscal-year cache filled. Keys are TestDatabase::key(n) of the numbers below.

#include "support/TableModulesFixture.h"

namespace EntryKeys {
enum : int {
    // items (ItemTable)
    ItemRoot = 1,     // the root: no flags
    IncomeGroup = 2,  // 【収入】 group of outside income
    Monthly = 3,      // monthly offering: opponent and target month
    Special = 4,      // special offering: opponent, no month
    Sundry = 5,       // income without opponent
    PayGroup = 6,     // 【支出】 group of outside payments
    Office = 7,       // payment item with stock notes
    Honorarium = 8,   // payment item
    Transfer = 9,     // transfer between the books that receives: inside, opponent
    Thanks = 10,      // a second special offering item
    PayToMember = 11, // payment that asks for an opponent
    PayMonthly = 12,  // payment that asks for a target month
    InsideAlone = 13, // inside item without opponent flag (refused always)
    PayLoose = 14,    // payment item directly under the root
    TransferOut = 15, // transfer that pays out: inside, opponent, PayFlag
    // members (PersonTable)
    PersonRoot = 20,
    Youth = 21,  // 【青年会】 group
    Yamada = 22, // member in the group
    Sato = 23,   // member under the root
    // cash books (AccountTable)
    Cash = 30,
    Bank = 31,
};
} // namespace EntryKeys

class EntryFixture : public TableModulesFixture {
protected:
    void SetUp() override;
    /// Opens the line-item module and the five table modules and fills the cache.
    void OpenAll();
    /// The number of rows in LineItemTable.
    int LineItemCount() { return db.count(QStringLiteral("LineItemTable")); }
    /// One stored column of the line item with that key.
    Value LineItem(const QString& guid, const QString& column) {
        return Stored(QStringLiteral("LineItemTable"), column, guid);
    }
    /// A stored column as SQLite holds it: its storage class, a blank, and its text
    /// ("text 2024-05-03 00:00:00", "integer -12340000", "null ").
    QString RawLineItem(const QString& guid, const QString& column);
    static QString K(int n);
};
