/*
 * Checks MdlTbl_Unit, a scope that groups writes made through the person and natural-person
 * modules while it is alive. Commit makes the writes reach the file together. Leaving the scope
 * without Commit, whether by return or by exception, undoes them in the file and reloads the
 * modules' memory, keeping the filter and the current row. An inner unit joins the outer one: its
 * own refusal undoes its writes, and the outermost unit decides on the rest. AtRollback callbacks
 * run when writes are undone. A trigger on member 4's details makes the second write of a unit
 * fail.
 */
#include "data/MdlTbl_Unit.h"
#include "data/MdlTbl_NaturalPerson.h"
#include "data/MdlTbl_Person.h"

#include "support/TableModulesFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A root, a group and two members with their details; a trigger that refuses any change
// of the details of member 4, so that the second row of a two-row write fails.
class MdlTbl_UnitTest : public TableModulesFixture {
protected:
    // Only members 3 and 4 get a details row. Both modules are opened so that units can cover
    // both.
    void SetUp() override {
        db.addPerson(key(1), ado::ZeroGuid, u"教会"_s, Value(u"キョウカイ"_s), false);
        db.addPerson(key(2), key(1), u"青年会"_s, Value(u"セイネンカイ"_s), false);
        db.addPerson(key(3), key(2), u"阿部"_s, Value(u"アベ"_s));
        db.addPerson(key(4), key(1), u"佐藤"_s, Value(u"サトウ"_s));
        db.addNaturalPerson({.guid = key(3), .mail = Value(u"abe@example.jp"_s)});
        db.addNaturalPerson({.guid = key(4), .mail = Value(u"sato@example.jp"_s)});
        ASSERT_EQ(MdlTbl_Person::Open(db.connection()), 0);
        ASSERT_EQ(MdlTbl_NaturalPerson::Open(db.connection()), 0);
    }
    // The trigger fires for UPDATE and DELETE only where the old Guid is member 4's. RAISE(ABORT)
    // fails the statement, and that failure surfaces as ado::Error.
    void RefuseDetailsOf4() {
        for (const char* event : {"UPDATE", "DELETE"})
            db.execute(ado::Query(
                QStringLiteral("CREATE TRIGGER \"Refuse%1\" BEFORE %1 ON \"NaturalPersonTable\" "
                               "WHEN OLD.\"Guid\" = '%2' BEGIN SELECT RAISE(ABORT, 'refused'); END")
                    .arg(QLatin1String(event), key(4))));
    }
    static void Find(int n) {
        ASSERT_EQ(MdlTbl_Person::Search(u"Guid = "_s + key(n)), 0);
        ASSERT_EQ(MdlTbl_NaturalPerson::Search(u"Guid = "_s + key(n)), 0);
    }
    // Reads the module's memory, not the file, and moves the cursor. A failed Search yields
    // "(none)".
    static QString NameInMemory(int n) {
        QString name;
        if (MdlTbl_Person::Search(u"Guid = "_s + key(n)) != 0) return u"(none)"_s;
        EXPECT_EQ(MdlTbl_Person::InqName(name), 0);
        return name;
    }
    static QString CurrentGuid() {
        QString guid;
        EXPECT_EQ(MdlTbl_Person::InqGuid(guid), 0);
        return guid;
    }
    // Renames member n in both rows of one unit (the details' mail says who wrote it).
    static void Rename(int n, const QString& name) {
        // The unit is created before any write, so both Updates fall inside it.
        MdlTbl_Unit unit;
        Find(n);
        ASSERT_EQ(MdlTbl_Person::SetName(name), 0);
        ASSERT_EQ(MdlTbl_NaturalPerson::SetMail(name + u"@example.jp"_s), 0);
        // The person row is written first, so a refused details row fails the second of the two
        // writes. Results are ignored because a refusal arrives as an exception that skips Commit.
        MdlTbl_Person::Update();
        MdlTbl_NaturalPerson::Update();
        unit.Commit();
    }
};

TEST_F(MdlTbl_UnitTest, ChangeOfTwoRowsReachesTheFileTogether) {
    Rename(3, u"阿部次郎"_s);
    EXPECT_EQ(Stored(u"PersonTable"_s, u"Name"_s, key(3)).toString(), u"阿部次郎"_s);
    EXPECT_EQ(Stored(u"NaturalPersonTable"_s, u"Mail"_s, key(3)).toString(), u"阿部次郎@example.jp"_s);
    // Commit ends the unit, so none is active afterwards.
    EXPECT_FALSE(MdlTbl_Unit::IsActive());
}

TEST_F(MdlTbl_UnitTest, RefusedSecondRowLeavesBothRowsAndMemoryAsTheyWere) {
    RefuseDetailsOf4();
    // The exception leaves Rename before Commit, and the unit is destroyed during unwinding.
    EXPECT_THROW(Rename(4, u"佐藤次郎"_s), ado::Error);
    EXPECT_FALSE(MdlTbl_Unit::IsActive());
    // The person row was written without error, yet the file still holds the old name.
    EXPECT_EQ(Stored(u"PersonTable"_s, u"Name"_s, key(4)).toString(), u"佐藤"_s);
    EXPECT_EQ(Stored(u"NaturalPersonTable"_s, u"Mail"_s, key(4)).toString(), u"sato@example.jp"_s);
    // Memory was read again: the written name is gone, and the cursor stands on the row.
    EXPECT_EQ(CurrentGuid(), key(4));
    QString name;
    ASSERT_EQ(MdlTbl_Person::InqName(name), 0);
    EXPECT_EQ(name, u"佐藤"_s);
    // Reloading memory kept all four rows.
    EXPECT_EQ(MdlTbl_Person::RecordNum(), 4);
}

TEST_F(MdlTbl_UnitTest, RefusedDeletionKeepsBothRowsInFileAndMemory) {
    RefuseDetailsOf4();
    const auto deleteMember = [] {
        MdlTbl_Unit unit;
        Find(4);
        MdlTbl_Person::Delete();
        MdlTbl_NaturalPerson::Delete();
        unit.Commit();
    };
    EXPECT_THROW(deleteMember(), ado::Error);
    // Both deletions are undone: the file still holds 4 persons and 2 details.
    EXPECT_EQ(db.count(u"PersonTable"_s), 4);
    EXPECT_EQ(db.count(u"NaturalPersonTable"_s), 2);
    EXPECT_EQ(MdlTbl_Person::RecordNum(), 4);
    EXPECT_EQ(NameInMemory(4), u"佐藤"_s);
    EXPECT_EQ(MdlTbl_NaturalPerson::Search(u"Guid = "_s + key(4)), 0);
}

TEST_F(MdlTbl_UnitTest, FilterStaysAndANewRowIsDroppedAfterARefusal) {
    // Only members 3 and 4 are natural persons, so the filter holds 2 rows.
    ASSERT_EQ(MdlTbl_Person::SetFilter(u"NaturalFlag = TRUE"_s), 2);
    {
        MdlTbl_Unit unit;
        ASSERT_EQ(MdlTbl_Person::AddNew(), 0);
        MdlTbl_Person::SetGuid(key(9));
        MdlTbl_Person::SetParentGuid(key(1));
        MdlTbl_Person::SetName(u"新人"_s);
        MdlTbl_Person::SetNaturalFlag(true);
        MdlTbl_Person::Update();
        // Inside the unit the new row already shows under the filter.
        EXPECT_EQ(MdlTbl_Person::RecordNum(), 3);
        // no Commit: a return or an error before it undoes the unit
    }
    EXPECT_EQ(db.count(u"PersonTable"_s), 4);
    // After the undo, the filter still applies and the added row is gone from memory as well as
    // from the file.
    EXPECT_EQ(MdlTbl_Person::RecordNum(), 2);
    EXPECT_EQ(MdlTbl_Person::SetFilter(QString()), 4);
    EXPECT_EQ(NameInMemory(9), u"(none)"_s);
}

struct NestingCase {
    const char* name;
    bool innerCommits;
    bool outerCommits;
    const char16_t* group;  // name of row 2 afterwards
    const char16_t* member; // name of row 3 afterwards
};

class MdlTbl_UnitNestingTest : public MdlTbl_UnitTest, public ::testing::WithParamInterface<NestingCase> {};

// The outer unit renames the group, the inner one a member; the outermost decides.
TEST_P(MdlTbl_UnitNestingTest, InnerUnitJoinsTheOuter) {
    // Each case sets which of the two units commits and the names rows 2 and 3 must end with.
    const NestingCase& c = GetParam();
    bool inRestoreRan = false;
    {
        MdlTbl_Unit outer;
        ASSERT_EQ(MdlTbl_Person::Search(u"Guid = "_s + key(2)), 0);
        MdlTbl_Person::SetName(u"壮年会"_s);
        MdlTbl_Person::Update();
        {
            MdlTbl_Unit inner;
            // The callback is registered while the inner unit is active, so it belongs to the
            // inner unit's writes.
            MdlTbl_Unit::AtRollback([&] { inRestoreRan = true; });
            ASSERT_EQ(MdlTbl_Person::Search(u"Guid = "_s + key(3)), 0);
            MdlTbl_Person::SetName(u"阿部三郎"_s);
            MdlTbl_Person::Update();
            // A missing inner Commit undoes only the member's rename. As the InnerRefused case
            // shows, the outer unit can still commit the group's rename.
            if (c.innerCommits) inner.Commit();
        }
        // Without this Commit both renames are undone, even one the inner unit committed.
        if (c.outerCommits) outer.Commit();
    }
    EXPECT_EQ(Stored(u"PersonTable"_s, u"Name"_s, key(2)).toString(), QString::fromUtf16(c.group));
    EXPECT_EQ(Stored(u"PersonTable"_s, u"Name"_s, key(3)).toString(), QString::fromUtf16(c.member));
    EXPECT_EQ(NameInMemory(2), QString::fromUtf16(c.group));
    EXPECT_EQ(NameInMemory(3), QString::fromUtf16(c.member));
    // The inner unit's restore runs whenever its writes were undone.
    EXPECT_EQ(inRestoreRan, !(c.innerCommits && c.outerCommits));
}

// Only BothCommit keeps both new names, and it is the one case where the callback must not run.
INSTANTIATE_TEST_SUITE_P(Cases, MdlTbl_UnitNestingTest,
                         ::testing::Values(NestingCase{"BothCommit", true, true, u"壮年会", u"阿部三郎"},
                                           NestingCase{"InnerRefused", false, true, u"壮年会", u"阿部"},
                                           NestingCase{"OuterRefused", true, false, u"青年会", u"阿部"},
                                           NestingCase{"NeitherCommits", false, false, u"青年会", u"阿部"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The move is undone, and so is the renumbering that BuildTreeInfo wrote: the member keeps parent
// 2 and level 2 in the file and in memory.
TEST_F(MdlTbl_UnitTest, TreePassInsideARefusedUnitLeavesTheStoredTree) {
    // The member moved to the root: the pass renumbers the rows; the unit is refused.
    {
        MdlTbl_Unit unit;
        ASSERT_EQ(MdlTbl_Person::Search(u"Guid = "_s + key(3)), 0);
        MdlTbl_Person::SetParentGuid(key(1));
        MdlTbl_Person::Update();
        ASSERT_EQ(MdlTbl_Person::BuildTreeInfo(), 0);
    }
    EXPECT_EQ(Stored(u"PersonTable"_s, u"ParentGuid"_s, key(3)).toString(), key(2));
    EXPECT_EQ(Stored(u"PersonTable"_s, u"Level"_s, key(3)).toLong(), 2);
    ASSERT_EQ(MdlTbl_Person::Search(u"Guid = "_s + key(3)), 0);
    int32_t level = -1;
    ASSERT_EQ(MdlTbl_Person::InqLevel(level), 0);
    EXPECT_EQ(level, 2);
}

TEST_F(MdlTbl_UnitTest, WithoutAnOpenModuleNoUnitBegins) {
    MdlTbl_Person::Close();
    MdlTbl_NaturalPerson::Close();
    db.close();
    // Beginning a unit needs an open connection. Without one the constructor throws and no unit is
    // left active.
    EXPECT_THROW(MdlTbl_Unit unit, ado::Error);
    EXPECT_FALSE(MdlTbl_Unit::IsActive());
}

} // namespace
