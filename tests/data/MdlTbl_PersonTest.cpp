/*
 * Checks the person table module: the order its cursor walks the members, what its inquiries give
 * for Null columns, how its setters cut or refuse values, and how BuildTreeInfo renumbers a row
 * added later. Each test fills the database with AddMembers and opens the module on the fixture's
 * connection. It then moves the module's single current row with Search, MoveFirst, MoveNext or
 * MoveLast before each Inq or Set call. Results are checked in memory through the inquiries, or in
 * the file through Stored.
 */
#include "data/MdlTbl_Person.h"

#include "support/TableModulesFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The helpers below all move the module's one current row, so a test that uses them must search
// again before it reads a particular row.
class MdlTbl_PersonTest : public TableModulesFixture {
protected:
    // The root group, its members out of reading order (one without a reading), a
    // subgroup with one member, and a member whose group is gone.
    void AddMembers() {
        // A ZeroGuid parent makes this row the root. The trailing false is given only to the two
        // groups, keys 1 and 4.
        db.addPerson(key(1), ado::ZeroGuid, u"教会"_s, Value::null(), false);
        db.addPerson(key(2), key(1), u"佐藤"_s, Value(u"サトウ"));
        db.addPerson(key(3), key(1), u"加藤"_s, Value(u"カトウ"));
        db.addPerson(key(4), key(1), u"青年会"_s, Value(u"セイネンカイ"), false);
        db.addPerson(key(5), key(4), u"阿部"_s, Value(u"アベ"));
        // Because its reading is Null, this member sorts before every sibling that has a reading.
        db.addPerson(key(6), key(1), u"無名"_s, Value::null());
        db.addPerson(key(7), key(1), u"安藤"_s, Value(u"アンドウ"));
        // The parent key 99 is never added, so no walk from the root reaches this row. It has no
        // name, so it reads as the empty text, and its birthday is used by the Null test.
        db.addPerson(PersonRow{.guid = key(8),
                               .parentGuid = key(99),
                               .birthday = DateTime::fromDate(QDate(1960, 5, 3)),
                               .naturalFlag = true});
    }
    // Collects names from MoveFirst until MoveNext stops returning 0. The cursor is left at the
    // end of the rows.
    QStringList Walk() {
        QStringList names;
        // A nonzero result means there is no row to stand on, so the list stays empty.
        if (MdlTbl_Person::MoveFirst() != 0) return names;
        do {
            QString name;
            EXPECT_EQ(MdlTbl_Person::InqName(name), 0);
            names << name;
        } while (MdlTbl_Person::MoveNext() == 0);
        return names;
    }
    // ASSERT inside a void helper ends only this helper, not the test, so a failed Find is
    // followed by checks on whatever row is still current.
    void Find(int n) { ASSERT_EQ(MdlTbl_Person::Search(u"Guid = "_s + key(n)), 0); }
};

TEST_F(MdlTbl_PersonTest, MembersStandInTreeOrderWithSiblingsByReading) {
    AddMembers();
    ASSERT_EQ(MdlTbl_Person::Open(db.connection()), 0);
    // Without a reading first, then アンドウ, カトウ, サトウ, セイネンカイ with its member;
    // the member of a missing group, not reached from the root, follows the tree.
    EXPECT_EQ(Walk(), (QStringList{u"教会"_s, u"無名"_s, u"安藤"_s, u"加藤"_s, u"佐藤"_s, u"青年会"_s,
                                   u"阿部"_s, u""_s}));
    // The count includes the row outside the tree, which Walk also reaches.
    EXPECT_EQ(MdlTbl_Person::RecordNum(), 8);

    // MoveLast and InqIndex: what the adders use to number a new row.
    ASSERT_EQ(MdlTbl_Person::MoveLast(), 0);
    int32_t index = -1, level = -1;
    EXPECT_EQ(MdlTbl_Person::InqIndex(index), 0);
    EXPECT_EQ(MdlTbl_Person::InqLevel(level), 0);
    // The last of 8 rows has position 7 when counting from 0.
    EXPECT_EQ(index, 7);
    EXPECT_EQ(level, -1) << "outside the tree";
    // SetFilter returns the number of matching rows. Level 1 holds the root's five direct
    // children; the subgroup's member is at level 2.
    EXPECT_EQ(MdlTbl_Person::SetFilter(u"Level = 1"_s), 5);
    EXPECT_EQ(MdlTbl_Person::MoveLast(), 0);
    QString name;
    EXPECT_EQ(MdlTbl_Person::InqName(name), 0);
    EXPECT_EQ(name, u"青年会"_s);
    EXPECT_EQ(MdlTbl_Person::SetFilter(u"Level = 9"_s), 0);
    // With no row in the filter, MoveLast returns 2 instead of moving.
    EXPECT_EQ(MdlTbl_Person::MoveLast(), 2);
}

TEST_F(MdlTbl_PersonTest, NullReadsGiveEmptyTextOrZero) {
    AddMembers();
    ASSERT_EQ(MdlTbl_Person::Open(db.connection()), 0);
    // The tree pass numbered the member of a missing group; a Null as another tool leaves it.
    db.execute(ado::Query(u"UPDATE \"PersonTable\" SET \"Level\" = NULL WHERE \"Guid\" = ?"_s, {key(8)}));
    ASSERT_EQ(MdlTbl_Person::Requery(), 0);
    Find(8);
    // The texts start as "x" so the checks prove that a Null column overwrites the target instead
    // of leaving it as it was.
    QString name = u"x"_s, tel = u"x"_s;
    int32_t level = -1;
    EXPECT_EQ(MdlTbl_Person::InqName(name), 0);
    EXPECT_EQ(MdlTbl_Person::InqTel(tel), 0);
    EXPECT_EQ(MdlTbl_Person::InqLevel(level), 0);
    EXPECT_EQ(name, QString());
    EXPECT_EQ(tel, QString());
    EXPECT_EQ(level, 0);

    // A date as text into a text, as a date into an empty value.
    Value asText{QString()}, asVariant;
    // A Value holding a text is a text target, so the date comes back formatted as year/month/day.
    EXPECT_EQ(MdlTbl_Person::InqBirthday(asText), 0);
    EXPECT_EQ(MdlTbl_Person::InqBirthday(asVariant), 0);
    EXPECT_EQ(asText, Value(u"1960/05/03"));
    EXPECT_EQ(asVariant, Value(DateTime::fromDate(QDate(1960, 5, 3))));
    // Null: the empty text into a text, 0 into an empty value.
    Value nullText{u"x"}, nullVariant;
    // ExtinctionDay was never set for this row, so it reads as Null.
    EXPECT_EQ(MdlTbl_Person::InqExtinctionDay(nullText), 0);
    EXPECT_EQ(MdlTbl_Person::InqExtinctionDay(nullVariant), 0);
    EXPECT_EQ(nullText, Value(u""));
    EXPECT_FALSE(nullVariant.isString());
    EXPECT_EQ(nullVariant.toLong(), 0);
}

TEST_F(MdlTbl_PersonTest, TextsAreCutToTheirSizeAndEmptyStoresNull) {
    AddMembers();
    ASSERT_EQ(MdlTbl_Person::Open(db.connection()), 0);
    const struct {
        const char* column;
        int32_t (*size)();
        int32_t expected;
    } sizes[] = {{"Name", MdlTbl_Person::NameDefinedSize, 255},
                 {"Pronunciation", MdlTbl_Person::PronunciationDefinedSize, 255},
                 {"Postcode", MdlTbl_Person::PostcodeDefinedSize, 8},
                 {"Address", MdlTbl_Person::AddressDefinedSize, 255},
                 {"Tel", MdlTbl_Person::TelDefinedSize, 255},
                 {"Note", MdlTbl_Person::NoteDefinedSize, 65535}};
    // Each DefinedSize getter must equal the column width that the schema declares.
    for (const auto& s : sizes)
        EXPECT_EQ(s.size(), s.expected) << s.column;

    Find(2);
    // Ten characters go into a column of 8, so only the first eight are stored, as the check on
    // Postcode below confirms.
    EXPECT_EQ(MdlTbl_Person::SetPostcode(u"1234567890"_s), 0);
    // An empty text is stored as Null, not as an empty string.
    EXPECT_EQ(MdlTbl_Person::SetAddress(QString()), 0);
    EXPECT_EQ(MdlTbl_Person::SetNaturalFlag(false), 0);
    EXPECT_EQ(MdlTbl_Person::SetBirthday(Value(u"2001/02/03")), 0);
    // A text that is not a date returns 2, but it does not stop the Update. The column keeps its
    // Null.
    EXPECT_EQ(MdlTbl_Person::SetExtinctionDay(Value(u"no date")), 2);
    EXPECT_EQ(MdlTbl_Person::Update(), 0);
    EXPECT_EQ(Stored(u"PersonTable"_s, u"Postcode"_s, key(2)), Value(u"12345678"));
    EXPECT_TRUE(Stored(u"PersonTable"_s, u"Address"_s, key(2)).isNull());
    EXPECT_EQ(Stored(u"PersonTable"_s, u"NaturalFlag"_s, key(2)), Value(false));
    EXPECT_EQ(Stored(u"PersonTable"_s, u"Birthday"_s, key(2)), Value(DateTime::fromDate(QDate(2001, 2, 3))));
    EXPECT_TRUE(Stored(u"PersonTable"_s, u"ExtinctionDay"_s, key(2)).isNull());

    MdlTbl_Person::Close();
    // After Close there is no recordset, so the size getter gives 0 and MoveLast gives 2.
    EXPECT_EQ(MdlTbl_Person::PostcodeDefinedSize(), 0);
    EXPECT_EQ(MdlTbl_Person::MoveLast(), 2);
}

TEST_F(MdlTbl_PersonTest, BuildTreeInfoRenumbersRowsAddedSince) {
    AddMembers();
    ASSERT_EQ(MdlTbl_Person::Open(db.connection()), 0);
    ASSERT_EQ(MdlTbl_Person::AddNew(), 0);
    EXPECT_EQ(MdlTbl_Person::SetGuid(key(20)), 0);
    EXPECT_EQ(MdlTbl_Person::SetParentGuid(key(1)), 0);
    EXPECT_EQ(MdlTbl_Person::SetName(u"井上"_s), 0);
    EXPECT_EQ(MdlTbl_Person::SetPronunciation(u"イノウエ"_s), 0);
    EXPECT_EQ(MdlTbl_Person::SetNaturalFlag(true), 0);
    // The 8 comes right after the existing positions 0 to 7. BuildTreeInfo replaces it.
    EXPECT_EQ(MdlTbl_Person::SetIndex(8), 0); // the adders' provisional number
    EXPECT_EQ(MdlTbl_Person::SetLevel(1), 0);
    EXPECT_EQ(MdlTbl_Person::Update(), 0);
    // The new reading sorts between the first and second readings among the siblings. The pass
    // reorders memory as well, as the Walk below shows.
    EXPECT_EQ(MdlTbl_Person::BuildTreeInfo(), 0);
    EXPECT_EQ(Walk(), (QStringList{u"教会"_s, u"無名"_s, u"安藤"_s, u"井上"_s, u"加藤"_s, u"佐藤"_s,
                                   u"青年会"_s, u"阿部"_s, u""_s}));
    // Root 0, the member without a reading 1, the first by reading 2, so the new row gets 3.
    EXPECT_EQ(Stored(u"PersonTable"_s, u"Index"_s, key(20)), Value(int32_t(3)));
}

} // namespace
