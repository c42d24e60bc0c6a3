/*
 * Checks that Mdl_TreeReach::WithReached wraps a caller's query so that it can name Reached and
 * ReachedParents, and that these narrow a table to the rows that lead back through ParentGuid
 * links to a root hanging from the zero key. Rows whose chain ends at a missing parent or runs in
 * a circle are left out, and so is everything below them. Each case builds a small tree in a
 * TestDatabase and compares the sorted names that Reached returns.
 */
#include "data/Mdl_TreeReach.h"

#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The names of the reached rows, by both ways a select narrows to them: by key and by parent.
QStringList Reached(TestDatabase& db, const QString& table) {
    // Any table other than ItemTable is queried as PersonTable. The quoting is needed because the
    // names go into the SQL text as identifiers.
    const QString quotedTable = table == u"ItemTable"_s ? u"\"ItemTable\""_s : u"\"PersonTable\""_s;
    QList<QStringList> found;
    // The first narrowing matches a row's own key and the second matches its parent's key. Both
    // must pick the same rows, so ReachedParents must also hold the zero key that the root hangs
    // from.
    for (const QString& narrowing : {u"\"Guid\" IN (SELECT \"Guid\" FROM \"Reached\")"_s,
                                     u"\"ParentGuid\" IN (SELECT \"Guid\" FROM \"ReachedParents\")"_s}) {
        // The caller's "?" is bound to 除外 after wrapping. This shows that the query's own
        // condition and parameters still apply once WithReached has added the reach.
        const ado::RecordsetPtr rs = db.open(Mdl_TreeReach::WithReached(
            table, ado::Query(u"SELECT \"Name\" FROM %1 WHERE %2 AND \"Name\" <> ? ORDER BY \"Name\""_s.arg(
                                  quotedTable, narrowing),
                              {Value(u"除外"_s)})));
        QStringList names;
        for (; !rs->eof(); rs->moveNext())
            names << rs->value(0).toString();
        found << names;
    }
    // A difference is reported but the result by key is still returned, so the caller's
    // expectation is checked as well.
    EXPECT_EQ(found[0], found[1]) << "by key and by parent";
    return found[0];
}

TEST(Mdl_TreeReachTest, RowsOfABrokenChainAndTheirSubtreesAreLeftOut) {
    TestDatabase db;
    // Key 1 hangs from the zero key, so it is the root that every reached row leads back to.
    db.addPerson(key(1), ado::ZeroGuid, u"a教会"_s, Value::null(), false);
    db.addPerson(key(2), key(1), u"b青年会"_s, Value::null(), false);
    db.addPerson(key(3), key(2), u"c阿部"_s);
    db.addPerson(key(4), key(1), u"除外"_s); // reached, but the caller's own condition drops it
    // Key 99 is never added, so 5 is cut off, and 6 below it goes too.
    db.addPerson(key(5), key(99), u"x孤立"_s, Value::null(), false);
    db.addPerson(key(6), key(5), u"y孤立の会員"_s);
    db.addPerson(key(7), key(8), u"z輪"_s); // 7 and 8 are each other's parent
    db.addPerson(key(8), key(7), u"z輪"_s);
    // Nine hangs from the circle, which never reaches the root, so it is left out with 7 and 8.
    db.addPerson(key(9), key(8), u"z輪の会員"_s);
    // Groups within groups, five deep, and a row that hangs from a member.
    for (int depth = 0; depth < 5; ++depth)
        db.addPerson(key(20 + depth), depth == 0 ? key(1) : key(19 + depth), u"d%1組"_s.arg(depth),
                     Value::null(), false);
    // The chain runs 1 → 20 → 21 → 22 → 23 → 24 → 30 → 31. That puts f伊藤の家族 seven links below the
    // root, and part of the path goes through a member row rather than a group.
    db.addPerson(key(30), key(24), u"e伊藤"_s);
    db.addPerson(key(31), key(30), u"f伊藤の家族"_s);
    // The names come back sorted by Name. The list has no 除外, no x/y rows and no z rows.
    EXPECT_EQ(Reached(db, u"PersonTable"_s),
              (QStringList{u"a教会"_s, u"b青年会"_s, u"c阿部"_s, u"d0組"_s, u"d1組"_s, u"d2組"_s, u"d3組"_s,
                           u"d4組"_s, u"e伊藤"_s, u"f伊藤の家族"_s}));
}

// The same reach on the item table: 3 hangs from the absent key 77 and is dropped.
TEST(Mdl_TreeReachTest, TheItemTreeAlike) {
    TestDatabase db;
    db.addItem(key(1), ado::ZeroGuid, u"a科目"_s, Value::null(), false);
    db.addItem(key(2), key(1), u"b収入"_s, Value(int32_t(1000)), false);
    db.addItem(key(3), key(77), u"x孤立"_s, Value(int32_t(2000)));
    EXPECT_EQ(Reached(db, u"ItemTable"_s), (QStringList{u"a科目"_s, u"b収入"_s}));
}

} // namespace
