#include "data/Mdl_Ado.h"
#include "data/Mdl_Misc_Values.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>

namespace {

struct Node {
    int guid;
    int parent; // 0: a root
    int code;
};

struct Tree {
    int index;
    int level;
};

// Items in a file; the pass runs on a client recordset ordered by Code, as the item module opens it.
class Mdl_Ado_BuildTreeInfoTest : public ::testing::Test {
protected:
    void add(const std::vector<Node>& nodes) {
        ado::Connection::Transaction t(*db.connection());
        for (const Node& n : nodes)
            db.addItem(ItemRow{.guid = key(n.guid),
                               .parentGuid = key(n.parent),
                               .code = Value(int32_t(n.code)),
                               .index = Value(int32_t(-7)),
                               .level = Value(int32_t(-9))});
        t.commit();
    }

    ado::RecordsetPtr items() {
        ado::RecordsetPtr rs;
        EXPECT_EQ(Mdl_Ado::OpenClientRecordSet(rs, db.connection(),
                                               ado::Query(u"SELECT * FROM \"ItemTable\" ORDER BY \"Code\""),
                                               false),
                  0);
        return rs;
    }

    // Index and Level as the file holds them.
    Tree stored(int guid) {
        const ado::RecordsetPtr rs = db.open(
            ado::Query(u"SELECT \"Index\", \"Level\" FROM \"ItemTable\" WHERE \"Guid\" = ?"_qs, {key(guid)}));
        return {rs->value(0).toLong().value_or(-100), rs->value(1).toLong().value_or(-100)};
    }

    void expectTree(const std::map<int, Tree>& expected) {
        for (const auto& [guid, tree] : expected) {
            SCOPED_TRACE(guid);
            const Tree t = stored(guid);
            EXPECT_EQ(t.index, tree.index);
            EXPECT_EQ(t.level, tree.level);
        }
    }

    TestDatabase db;
};

TEST_F(Mdl_Ado_BuildTreeInfoTest, AnEmptyTableIsNoFailure) {
    ado::RecordsetPtr rs = items();
    rs->setSort(u"Code"_qs);
    EXPECT_EQ(Mdl_Ado::BuildTreeInfo(rs), 0);
    EXPECT_EQ(rs->filter(), QString());
    EXPECT_EQ(rs->sort(), QString());
}

TEST_F(Mdl_Ado_BuildTreeInfoTest, ANodeIsNumberedBeforeItsSubtree) {
    // root 1: A (code 1) with A1, then B (code 2); B comes first in the file.
    add({{1, 0, 0}, {2, 1, 2}, {3, 1, 1}, {4, 3, 1}});
    ado::RecordsetPtr rs = items();
    EXPECT_EQ(Mdl_Ado::BuildTreeInfo(rs), 0);
    expectTree({{1, {0, 0}}, {3, {1, 1}}, {4, {2, 2}}, {2, {3, 1}}});
    // The rows in memory hold the same values.
    rs->find(QStringLiteral("Guid = ") + key(2));
    EXPECT_EQ(rs->value(u"Index"_qs), Value(int32_t(3)));
    EXPECT_EQ(rs->value(u"Level"_qs), Value(int32_t(1)));
}

TEST_F(Mdl_Ado_BuildTreeInfoTest, SeveralRootsFollowEachOtherInRecordsetOrder) {
    add({{1, 0, 2}, {2, 0, 1}, {3, 2, 1}, {4, 3, 1}, {5, 2, 2}, {6, 1, 1}});
    ado::RecordsetPtr rs = items();
    EXPECT_EQ(Mdl_Ado::BuildTreeInfo(rs), 0);
    expectTree({{2, {0, 0}}, {3, {1, 1}}, {4, {2, 2}}, {5, {3, 1}}, {1, {4, 0}}, {6, {5, 1}}});
}

TEST_F(Mdl_Ado_BuildTreeInfoTest, RowsNotReachedFromARootFollowTheTreeAtLevelMinusOne) {
    // 10 has a missing parent; 11 and 12 are each other's parent; 13 is its own parent;
    // 14 hangs under 10. They follow the tree in the recordset's order (by Code).
    add({{1, 0, 0}, {2, 1, 1}, {10, 99, 2}, {11, 12, 3}, {12, 11, 4}, {13, 13, 5}, {14, 10, 6}});
    ado::RecordsetPtr rs = items();
    EXPECT_EQ(Mdl_Ado::BuildTreeInfo(rs), 0);
    expectTree({{1, {0, 0}},
                {2, {1, 1}},
                {10, {2, -1}},
                {11, {3, -1}},
                {12, {4, -1}},
                {13, {5, -1}},
                {14, {6, -1}}});
}

TEST_F(Mdl_Ado_BuildTreeInfoTest, AnOrphanWithoutIndexNoLongerSortsBeforeTheRoot) {
    // As a restore leaves them: no Index and no Level anywhere.
    ado::Connection::Transaction t(*db.connection());
    db.addItem(ItemRow{.guid = key(1), .parentGuid = ado::ZeroGuid, .code = Value(int32_t(5))});
    db.addItem(ItemRow{.guid = key(2), .parentGuid = key(1), .code = Value(int32_t(6))});
    db.addItem(ItemRow{.guid = key(3), .parentGuid = key(98), .code = Value(int32_t(1))});
    t.commit();
    ado::RecordsetPtr rs = items();
    EXPECT_EQ(Mdl_Ado::BuildTreeInfo(rs), 0);
    expectTree({{1, {0, 0}}, {2, {1, 1}}, {3, {2, -1}}});
    rs->setSort(u"Index"_qs);
    rs->moveFirst();
    EXPECT_EQ(rs->value(u"Guid"_qs).toString(), key(1));
}

TEST_F(Mdl_Ado_BuildTreeInfoTest, TheOwnersFilterAndSortAreLost) {
    add({{1, 0, 0}, {2, 1, 2}, {3, 1, 1}});
    ado::RecordsetPtr rs = items();
    rs->setFilter(u"Code = 2"_qs);
    rs->setSort(u"Code DESC"_qs);
    EXPECT_EQ(Mdl_Ado::BuildTreeInfo(rs), 0);
    EXPECT_EQ(rs->filter(), QString());
    EXPECT_EQ(rs->sort(), QString());
    EXPECT_EQ(rs->recordCount(), 3);
    expectTree({{1, {0, 0}}, {3, {1, 1}}, {2, {2, 1}}});
}

TEST_F(Mdl_Ado_BuildTreeInfoTest, NoOpenRecordsetGives2) {
    ado::RecordsetPtr none;
    EXPECT_EQ(Mdl_Ado::BuildTreeInfo(none), 2);
    ado::RecordsetPtr rs = items();
    rs->close();
    EXPECT_EQ(Mdl_Ado::BuildTreeInfo(rs), 2);
}

TEST_F(Mdl_Ado_BuildTreeInfoTest, ARowKeyedByTheZeroGuidEndsThePass) {
    // A row keyed by the zero GUID is a root whose children would be the roots again.
    db.addItem(ItemRow{.guid = ado::ZeroGuid, .code = Value(int32_t(0))});
    add({{1, 0, 1}, {2, 1, 1}});
    ado::RecordsetPtr rs = items();
    EXPECT_EQ(Mdl_Ado::BuildTreeInfo(rs), 0);
    expectTree({{0, {0, 0}}, {1, {1, 0}}, {2, {2, 1}}});
}

TEST_F(Mdl_Ado_BuildTreeInfoTest, AnErrorKeepsTheRowsWrittenBeforeIt) {
    add({{1, 0, 0}, {2, 1, 1}, {3, 2, 1}, {4, 1, 2}});
    // The file refuses the write of row 4, after the subtree of row 2 is written.
    db.execute(ado::Query(
        QStringLiteral("CREATE TRIGGER \"Refuse\" BEFORE UPDATE ON \"ItemTable\" WHEN NEW.\"Guid\" = '%1' "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END")
            .arg(key(4))));
    ado::RecordsetPtr rs = items();
    EXPECT_THROW(Mdl_Ado::BuildTreeInfo(rs), ado::Error);
    // Row 3's group was written, then row 2 of the root's children; row 4 and the root were not.
    expectTree({{3, {2, 2}}, {2, {1, 1}}, {4, {-7, -9}}, {1, {-7, -9}}});
    EXPECT_EQ(rs->filter(), u"ParentGuid = "_qs + key(1));
}

TEST_F(Mdl_Ado_BuildTreeInfoTest, ARecordsetWithoutTheTreeColumnsIsAnError) {
    add({{1, 0, 0}});
    ado::RecordsetPtr rs;
    ASSERT_EQ(Mdl_Ado::OpenClientRecordSet(
                  rs, db.connection(),
                  ado::Query(u"SELECT \"Guid\", \"ParentGuid\", \"Index\" FROM \"ItemTable\""), false),
              0);
    EXPECT_THROW(Mdl_Ado::BuildTreeInfo(rs), ado::Error);
}

// The report builders pass recordsets built in memory: only those rows change.
TEST(Mdl_Ado_BuildTreeInfoMemoryTest, ARecordsetBuiltInMemoryIsNumberedInPlace) {
    auto rs = std::make_shared<ado::Recordset>();
    rs->appendField(u"Guid"_qs, ado::adGUID);
    rs->appendField(u"ParentGuid"_qs, ado::adGUID);
    rs->appendField(u"Index"_qs, ado::adInteger, 4, ado::adFldIsNullable);
    rs->appendField(u"Level"_qs, ado::adInteger, 4, ado::adFldIsNullable);
    rs->open();
    const std::pair<int, int> rows[] = {
        {1, 0}, {2, 1}, {3, 1}, {4, 2}, {1, 1}}; // key 1 twice, once under itself
    for (const auto& [guid, parent] : rows) {
        rs->addNew({u"Guid"_qs, u"ParentGuid"_qs}, {key(guid), key(parent)});
        rs->update();
    }
    EXPECT_EQ(Mdl_Ado::BuildTreeInfo(rs), 0);
    std::vector<std::pair<int32_t, int32_t>> got;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        got.emplace_back(rs->value(2).toLong().value_or(-1), rs->value(3).toLong().value_or(-1));
    // Row 5 (the second key 1, under key 1) is numbered once; key 1 is not expanded again.
    const std::vector<std::pair<int32_t, int32_t>> expected = {{0, 0}, {1, 1}, {3, 1}, {2, 2}, {4, 1}};
    EXPECT_EQ(got, expected);
}

// A tree of 5,000 members in groups: the pass must stay well inside start-up's patience.
TEST_F(Mdl_Ado_BuildTreeInfoTest, FiveThousandRowsInOnePass) {
    std::vector<Node> nodes{{1, 0, 0}};
    int next = 2;
    std::vector<int> groups;
    for (int g = 0; g < 50; ++g) {
        groups.push_back(next);
        nodes.push_back({next++, 1, g});
    }
    while (next <= 5000) {
        const int group = groups[next % groups.size()];
        nodes.push_back({next, group, 5000 - next}); // codes against the file order
        ++next;
    }
    add(nodes);
    ado::RecordsetPtr rs = items();
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(Mdl_Ado::BuildTreeInfo(rs), 0);
    const qint64 ms = timer.elapsed();
    std::printf("tree pass over 5000 rows: %lld ms\n", static_cast<long long>(ms));
    EXPECT_LT(ms, 25000);
    timer.start();
    EXPECT_EQ(Mdl_Ado::BuildTreeInfo(rs), 0);
    std::printf("again, nothing to change: %lld ms\n", static_cast<long long>(timer.elapsed()));

    // Every row numbered once, 0..4999, levels 0..2, and pre-order: a parent before its children.
    const ado::RecordsetPtr check = db.open(ado::Query(
        u"SELECT count(DISTINCT \"Index\") AS \"N\", min(\"Index\") AS \"Lo\", max(\"Index\") AS \"Hi\", "
        u"max(\"Level\") AS \"Deep\" FROM \"ItemTable\""));
    EXPECT_EQ(check->value(0), Value(int32_t(5000)));
    EXPECT_EQ(check->value(1), Value(int32_t(0)));
    EXPECT_EQ(check->value(2), Value(int32_t(4999)));
    EXPECT_EQ(check->value(3), Value(int32_t(2)));
    EXPECT_EQ(
        db.scalar(ado::Query(u"SELECT count(*) AS \"N\" FROM \"ItemTable\" AS c JOIN \"ItemTable\" AS p "
                             u"ON c.\"ParentGuid\" = p.\"Guid\" WHERE c.\"Index\" <= p.\"Index\" "
                             u"OR c.\"Level\" <> p.\"Level\" + 1")),
        Value(int32_t(0)));
}

} // namespace
