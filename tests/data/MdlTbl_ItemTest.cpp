/*
 * Tests the item table module, whose Open does more than read. Open orders each parent's children
 * by Code and writes every row's Index and Level back to the table, so the module then stands in
 * tree order. The tests cover that pass and the ways Open fails: a missing column, no connection
 * or a closed one, a missing table, and a refused write. After a failed Open every other call
 * gives its closed result. Further tests check one cursor shared by Search, SetFilter and the
 * moves, Code conversion in both directions, and setters writing through Update.
 */
#include "data/MdlTbl_Item.h"

#include "support/TableModulesFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Fixture with a six-row tree plus helpers that walk the module and read the current name.
class MdlTbl_ItemTest : public TableModulesFixture {
protected:
    // A root, three children out of code order (one without a code), a grandchild, and a
    // row whose parent is missing.
    void AddTree() {
        // The root has ZeroGuid as its parent and Code 0.
        db.addItem(key(1), ado::ZeroGuid, QStringLiteral("root"), Value(int32_t(0)), false);
        db.addItem(key(2), key(1), QStringLiteral("B"), Value(int32_t(200)));
        db.addItem(key(3), key(1), QStringLiteral("A"), Value(int32_t(100)), false);
        db.addItem(key(4), key(3), QStringLiteral("A1"), Value(int32_t(110)));
        // A NULL Code sorts before coded siblings, so N comes right after the root.
        db.addItem(key(5), key(1), QStringLiteral("N"), Value::null());
        // Parent key 99 is in no row, so the tree never reaches this row. Open overwrites its
        // stored Index 99 and Level 7.
        db.addItem(ItemRow{.guid = key(6),
                           .parentGuid = key(99),
                           .name = u"orphan",
                           .code = Value(int32_t(50)),
                           .index = Value(int32_t(99)),
                           .level = Value(int32_t(7))});
    }
    // Names from MoveFirst to the last row, or an empty list when MoveFirst fails.
    QStringList Walk() {
        QStringList names;
        if (MdlTbl_Item::MoveFirst() != 0) return names;
        do {
            QString name;
            EXPECT_EQ(MdlTbl_Item::InqName(name), 0);
            names << name;
        } while (MdlTbl_Item::MoveNext() == 0);
        return names;
    }
    // The marker stays when no row is current, because InqName then leaves the variable alone.
    QString CurrentName() {
        QString name = QStringLiteral("(untouched)");
        MdlTbl_Item::InqName(name);
        return name;
    }
};

// Index is the position in the walk: root 0, N 1, A 2, A1 3, B 4, orphan 5. Level is the depth
// below the root, and -1 for the orphan.
TEST_F(MdlTbl_ItemTest, OpenRecomputesTheTreeAndStandsInTreeOrder) {
    AddTree();
    ASSERT_EQ(MdlTbl_Item::Open(db.connection()), 0);
    EXPECT_TRUE(MdlTbl_Item::IsOpen());
    EXPECT_EQ(CurrentName(), QStringLiteral("root")); // the first row is current after Open
    // Siblings by code, the row without a code first; the unreached row after the others,
    // numbered after the tree at Level -1.
    EXPECT_EQ(Walk(), (QStringList{u"root"_s, u"N"_s, u"A"_s, u"A1"_s, u"B"_s, u"orphan"_s}));

    const struct {
        int key;
        int index;
        int level;
    } stored[] = {{1, 0, 0}, {5, 1, 1}, {3, 2, 1}, {4, 3, 2}, {2, 4, 1}, {6, 5, -1}};
    for (const auto& s : stored) {
        EXPECT_EQ(Stored(u"ItemTable"_s, u"Index"_s, key(s.key)), Value(int32_t(s.index))) << s.key;
        EXPECT_EQ(Stored(u"ItemTable"_s, u"Level"_s, key(s.key)), Value(int32_t(s.level))) << s.key;
    }
    // The module itself also holds the recomputed depth: A1, the root's grandchild, reads as 2.
    ASSERT_EQ(MdlTbl_Item::Search(QStringLiteral("Guid = ") + key(4)), 0);
    int32_t level = -1;
    EXPECT_EQ(MdlTbl_Item::InqLevel(level), 0);
    EXPECT_EQ(level, 2);
}

// The closed results are: RecordNum 0, SetFilter -1, both defined sizes 0, and 2 from every other
// call. Output variables keep their values, and Close gives 0 even when repeated.
TEST_F(MdlTbl_ItemTest, OpenFailsWithoutAColumnAndLeavesTheModuleClosed) {
    AddTree();
    db.execute(ado::Query(QStringLiteral("ALTER TABLE \"ItemTable\" DROP COLUMN \"Level\"")));
    EXPECT_EQ(MdlTbl_Item::Open(db.connection()), 2);
    EXPECT_FALSE(MdlTbl_Item::IsOpen());
    // Every operation gives its closed result and touches nothing.
    QString text = QStringLiteral("kept");
    bool flag = true;
    int32_t level = 7;
    Value code(int32_t(5));
    EXPECT_EQ(MdlTbl_Item::RecordNum(), 0);
    EXPECT_EQ(MdlTbl_Item::SetFilter(QString()), -1);
    EXPECT_EQ(MdlTbl_Item::Search(QStringLiteral("Guid = ") + key(1)), 2);
    EXPECT_EQ(MdlTbl_Item::MoveFirst(), 2);
    EXPECT_EQ(MdlTbl_Item::MoveNext(), 2);
    EXPECT_EQ(MdlTbl_Item::Requery(), 2);
    EXPECT_EQ(MdlTbl_Item::BuildTreeInfo(), 2);
    EXPECT_EQ(MdlTbl_Item::AddNew(), 2);
    EXPECT_EQ(MdlTbl_Item::Update(), 2);
    EXPECT_EQ(MdlTbl_Item::CancelUpdate(), 2);
    EXPECT_EQ(MdlTbl_Item::Delete(), 2);
    EXPECT_EQ(MdlTbl_Item::InqName(text), 2);
    EXPECT_EQ(MdlTbl_Item::InqPayFlag(flag), 2);
    EXPECT_EQ(MdlTbl_Item::InqLevel(level), 2);
    EXPECT_EQ(MdlTbl_Item::InqCode(code), 2);
    EXPECT_EQ(MdlTbl_Item::SetName(QStringLiteral("x")), 2);
    EXPECT_EQ(MdlTbl_Item::NameDefinedSize(), 0);
    EXPECT_EQ(MdlTbl_Item::NoteDefinedSize(), 0);
    EXPECT_EQ(text, QStringLiteral("kept"));
    EXPECT_TRUE(flag);
    EXPECT_EQ(level, 7);
    EXPECT_EQ(code, Value(int32_t(5)));
    EXPECT_EQ(MdlTbl_Item::Close(), 0);
    EXPECT_EQ(MdlTbl_Item::Close(), 0);
}

// A null pointer and a connection never opened both give 2, and the second also closes the module
// opened just before. A missing table is not a return code: the database error reaches the caller
// as ado::Error, and the module stays closed.
TEST_F(MdlTbl_ItemTest, OpenOnAClosedConnectionOrAMissingTable) {
    ado::ConnectionPtr none;
    EXPECT_EQ(MdlTbl_Item::Open(none), 2);
    AddTree();
    ASSERT_EQ(MdlTbl_Item::Open(db.connection()), 0);
    // A failed Open closes what an earlier one opened.
    ado::ConnectionPtr closed = std::make_shared<ado::Connection>();
    EXPECT_EQ(MdlTbl_Item::Open(closed), 2);
    EXPECT_FALSE(MdlTbl_Item::IsOpen());
    db.execute(ado::Query(QStringLiteral("DROP TABLE \"ItemTable\"")));
    EXPECT_THROW(MdlTbl_Item::Open(db.connection()), ado::Error);
    EXPECT_FALSE(MdlTbl_Item::IsOpen());
}

TEST_F(MdlTbl_ItemTest, ARefusedTreePassEndsOpenWithTheErrorAndTheModuleClosed) {
    AddTree();
    // The trigger aborts every UPDATE, so Open's write-back of Index and Level fails. That error
    // reaches the caller, and the module is closed afterwards.
    db.execute(ado::Query(u"CREATE TRIGGER \"Refuse\" BEFORE UPDATE ON \"ItemTable\" "
                          "BEGIN SELECT RAISE(ABORT, 'read only'); END"_s));
    EXPECT_THROW(MdlTbl_Item::Open(db.connection()), ado::Error);
    EXPECT_FALSE(MdlTbl_Item::IsOpen());
    EXPECT_EQ(MdlTbl_Item::SetFilter(QString()), -1);
}

// Six rows, one current row: a failed Search clears it, a failed filter clears it, and the next
// successful move or search sets it again.
TEST_F(MdlTbl_ItemTest, SearchFilterAndMovesShareOneCursor) {
    AddTree();
    ASSERT_EQ(MdlTbl_Item::Open(db.connection()), 0);
    EXPECT_EQ(MdlTbl_Item::RecordNum(), 6);

    // A key in no row: 2, and no current row until the next move.
    EXPECT_EQ(MdlTbl_Item::Search(QStringLiteral("Guid = ") + key(77)), 2);
    EXPECT_EQ(CurrentName(), QStringLiteral("(untouched)"));
    EXPECT_EQ(MdlTbl_Item::MoveFirst(), 0);
    EXPECT_EQ(CurrentName(), QStringLiteral("root"));

    // A row that exists but does not pass the filter is not found.
    EXPECT_EQ(MdlTbl_Item::SetFilter(QStringLiteral("RecordableFlag = FALSE")), 2);
    EXPECT_EQ(MdlTbl_Item::RecordNum(), 2);
    EXPECT_EQ(MdlTbl_Item::Search(QStringLiteral("Guid = ") + key(2)), 2);
    EXPECT_EQ(MdlTbl_Item::Search(QStringLiteral("Guid = ") + key(3)), 0);
    EXPECT_EQ(CurrentName(), QStringLiteral("A"));

    // A filter that no row passes leaves no current row; "" brings every row back.
    EXPECT_EQ(MdlTbl_Item::SetFilter(QStringLiteral("Code = 12345")), 0);
    EXPECT_EQ(CurrentName(), QStringLiteral("(untouched)"));
    EXPECT_EQ(MdlTbl_Item::MoveFirst(), 2);
    EXPECT_EQ(MdlTbl_Item::Search(QStringLiteral("Guid = ") + key(1)), 2);
    // The empty filter gives all 6 rows and makes the first, the root, current.
    EXPECT_EQ(MdlTbl_Item::SetFilter(QString()), 6);
    EXPECT_EQ(CurrentName(), QStringLiteral("root"));

    // At the last row MoveNext gives 2 and stays.
    ASSERT_EQ(MdlTbl_Item::Search(QStringLiteral("Guid = ") + key(6)), 0);
    EXPECT_EQ(MdlTbl_Item::MoveNext(), 2);
    EXPECT_EQ(CurrentName(), QStringLiteral("orphan"));
}

// A refused value gives 2, and Update then still stores the 200 reset before each case. Digit text
// and both integer kinds convert. Text without a number and floating point are refused. Null and
// the empty text store NULL.
TEST_F(MdlTbl_ItemTest, SetCodeConvertsOrRefuses) {
    AddTree();
    ASSERT_EQ(MdlTbl_Item::Open(db.connection()), 0);
    const struct {
        const char* name;
        Value value;
        int result;
        Value stored;
    } cases[] = {
        {"digits", Value(u"4321"), 0, Value(int32_t(4321))},
        {"long", Value(int32_t(77)), 0, Value(int32_t(77))},
        {"integer", Value::integer(12), 0, Value(int32_t(12))},
        {"no number", Value(u"abc"), 2, Value(int32_t(200))},
        {"floating point", Value(1.0), 2, Value(int32_t(200))},
        {"null", Value::null(), 0, Value::null()},
        {"empty text", Value(u""), 0, Value::null()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db.execute(ado::Query(QStringLiteral("UPDATE \"ItemTable\" SET \"Code\" = 200 WHERE \"Guid\" = ?"),
                              {key(2)}));
        // Requery reloads the rows so the row the module edits carries the 200 just written.
        ASSERT_EQ(MdlTbl_Item::Requery(), 0);
        ASSERT_EQ(MdlTbl_Item::Search(QStringLiteral("Guid = ") + key(2)), 0);
        EXPECT_EQ(MdlTbl_Item::SetCode(c.value), c.result);
        EXPECT_EQ(MdlTbl_Item::Update(), 0);
        EXPECT_EQ(Stored(u"ItemTable"_s, u"Code"_s, key(2)), c.stored);
    }
}

// An empty Value gets int32 100, a string gets "100", and a Currency gets 100 yen. A NULL Code
// gives the empty text to a string and a non-string reading 0 to an empty Value.
TEST_F(MdlTbl_ItemTest, InqCodeFollowsTheCallersType) {
    AddTree();
    ASSERT_EQ(MdlTbl_Item::Open(db.connection()), 0);
    ASSERT_EQ(MdlTbl_Item::Search(QStringLiteral("Guid = ") + key(3)), 0);
    Value variant;
    EXPECT_EQ(MdlTbl_Item::InqCode(variant), 0);
    EXPECT_EQ(variant, Value(int32_t(100)));
    Value text{QString()};
    EXPECT_EQ(MdlTbl_Item::InqCode(text), 0);
    EXPECT_EQ(text, Value(u"100"));
    Value amount{Currency()};
    EXPECT_EQ(MdlTbl_Item::InqCode(amount), 0);
    EXPECT_EQ(amount, Value(Currency::fromYen(100)));

    // Null: the empty text into a text, 0 otherwise.
    ASSERT_EQ(MdlTbl_Item::Search(QStringLiteral("Guid = ") + key(5)), 0);
    Value nullText{u"x"};
    EXPECT_EQ(MdlTbl_Item::InqCode(nullText), 0);
    EXPECT_EQ(nullText, Value(u""));
    Value nullVariant;
    EXPECT_EQ(MdlTbl_Item::InqCode(nullVariant), 0);
    EXPECT_FALSE(nullVariant.isString());
    EXPECT_EQ(nullVariant.toLong(), 0);
}

// Name holds 255 characters and Note 65535.
TEST_F(MdlTbl_ItemTest, AccessorsWriteThroughAndCutTexts) {
    AddTree();
    ASSERT_EQ(MdlTbl_Item::Open(db.connection()), 0);
    EXPECT_EQ(MdlTbl_Item::NameDefinedSize(), 255);
    EXPECT_EQ(MdlTbl_Item::NoteDefinedSize(), 65535);

    ASSERT_EQ(MdlTbl_Item::AddNew(), 0);
    // Guid is cut to 38 characters, the length of key(10), so the tail is dropped and the row is
    // found by key(10).
    EXPECT_EQ(MdlTbl_Item::SetGuid(key(10) + QStringLiteral("tail")), 0); // the first 38 characters
    EXPECT_EQ(MdlTbl_Item::SetParentGuid(key(1)), 0);
    // 300 characters are cut to the 255 of NameDefinedSize, and the set still gives 0.
    EXPECT_EQ(MdlTbl_Item::SetName(QString(300, u'名')), 0);
    EXPECT_EQ(MdlTbl_Item::SetCode(Value(int32_t(150))), 0);
    EXPECT_EQ(MdlTbl_Item::SetInsideFlag(true), 0);
    EXPECT_EQ(MdlTbl_Item::SetOrdinaryFlag(false), 0);
    EXPECT_EQ(MdlTbl_Item::SetPayFlag(true), 0);
    EXPECT_EQ(MdlTbl_Item::SetRecordableFlag(true), 0);
    EXPECT_EQ(MdlTbl_Item::SetOpponentFlag(true), 0);
    EXPECT_EQ(MdlTbl_Item::SetMonthlyFlag(false), 0);
    // An empty Note is stored as NULL.
    EXPECT_EQ(MdlTbl_Item::SetNote(QString()), 0);
    EXPECT_EQ(MdlTbl_Item::SetLevel(1), 0);
    EXPECT_EQ(MdlTbl_Item::Update(), 0);
    EXPECT_EQ(db.count(u"ItemTable"_s), 7);
    EXPECT_EQ(Stored(u"ItemTable"_s, u"Name"_s, key(10)), Value(QString(255, u'名')));
    EXPECT_TRUE(Stored(u"ItemTable"_s, u"Note"_s, key(10)).isNull());
    EXPECT_EQ(Stored(u"ItemTable"_s, u"PayFlag"_s, key(10)), Value(true));

    bool flag = false;
    QString parent;
    EXPECT_EQ(MdlTbl_Item::InqOpponentFlag(flag), 0);
    EXPECT_TRUE(flag);
    EXPECT_EQ(MdlTbl_Item::InqParentGuid(parent), 0);
    EXPECT_EQ(parent, key(1));

    // The tree pass places the new row among its siblings by code.
    EXPECT_EQ(MdlTbl_Item::BuildTreeInfo(), 0);
    EXPECT_EQ(Walk(),
              (QStringList{u"root"_s, u"N"_s, u"A"_s, u"A1"_s, QString(255, u'名'), u"B"_s, u"orphan"_s}));

    // A change abandoned stores nothing; a deletion reaches the file.
    ASSERT_EQ(MdlTbl_Item::Search(QStringLiteral("Guid = ") + key(2)), 0);
    EXPECT_EQ(MdlTbl_Item::SetName(QStringLiteral("changed")), 0);
    EXPECT_EQ(MdlTbl_Item::CancelUpdate(), 0);
    EXPECT_EQ(CurrentName(), QStringLiteral("B"));
    EXPECT_EQ(Stored(u"ItemTable"_s, u"Name"_s, key(2)), Value(u"B"));
    EXPECT_EQ(MdlTbl_Item::Delete(), 0);
    EXPECT_EQ(db.count(u"ItemTable"_s), 6);
    // RecordNum follows the deletion: seven rows less one.
    EXPECT_EQ(MdlTbl_Item::RecordNum(), 6);
}

} // namespace
