// The one rule of dated names: how a name is cut before its extension, how the stamp and the
// number are put in, and which names read back as dated names of a file (and which only look
// like them).
#include "platform/DatedName.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// A fixed moment, so every expected name carries the same fourteen-digit stamp, from year through
// second.
const QDateTime When(QDate(2025, 4, 1), QTime(12, 0, 5));

// Make cuts the file name, not the folder, at its last dot and puts the stamp there. It adds -N
// only for numbers above 1. A name with no dot takes the stamp at its end, and a leading dot still
// counts as the cut.
TEST(DatedNameTest, TheStampGoesBeforeTheLastDotOfTheFileName) {
    const struct {
        const char* name;
        QString path;
        int number;
        QString dated;
    } cases[] = {
        {"database file", u"/home/kyokai/KM.mdb"_s, 1, u"/home/kyokai/KM20250401120005.mdb"_s},
        {"second in the same second", u"/home/kyokai/KM.mdb"_s, 2, u"/home/kyokai/KM20250401120005-2.mdb"_s},
        {"tenth", u"/d/KM.mdb"_s, 10, u"/d/KM20250401120005-10.mdb"_s},
        {"number 1 is the plain name", u"/d/KM.mdb"_s, 1, u"/d/KM20250401120005.mdb"_s},
        {"last dot counts", u"/data/KM.backup.mdb"_s, 1, u"/data/KM.backup20250401120005.mdb"_s},
        {"dot in a folder only", u"/data.old/KM"_s, 1, u"/data.old/KM20250401120005"_s},
        {"name ending in a dot", u"/data/KM."_s, 1, u"/data/KM20250401120005."_s},
        {"hidden name with an extension", u"/data/.KM.mdb"_s, 1, u"/data/.KM20250401120005.mdb"_s},
        {"name that is only an extension", u"/data/.mdb"_s, 1, u"/data/20250401120005.mdb"_s},
        {"work file", u"/p/Temp.mdb"_s, 3, u"/p/Temp20250401120005-3.mdb"_s},
        {"file name alone", u"KM.mdb"_s, 1, u"KM20250401120005.mdb"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DatedName::Make(c.path, When, c.number), c.dated);
        // Every name made reads back as a dated name of its file, with its stamp and number.
        const qsizetype slash = c.path.lastIndexOf(u'/');
        const std::optional<DatedName::Stamp> stamp =
            DatedName::Parse(c.dated.mid(slash + 1), c.path.mid(slash + 1));
        ASSERT_TRUE(stamp.has_value());
        EXPECT_EQ(stamp->Digits, u"20250401120005"_s);
        EXPECT_EQ(stamp->Number, c.number);
    }
    // An empty path gives an empty name, not a bare stamp.
    EXPECT_EQ(DatedName::Make(QString(), When), QString());
}

// Parse accepts only the shape Make produces. That is the base's stem, exactly fourteen digits,
// optionally a dash and a number from 2 with at most nine digits and no leading zero, then the
// base's extension with nothing after it. The stem compares case-sensitively.
TEST(DatedNameTest, OnlyNamesOfTheRuleAreDatedNames) {
    const struct {
        QString name;
        QString base;
        bool dated;
    } cases[] = {
        {u"KM20250401120000.mdb"_s, u"KM.mdb"_s, true},
        {u"KM20250401120000-2.mdb"_s, u"KM.mdb"_s, true},
        {u"KM20250401120000-999999999.mdb"_s, u"KM.mdb"_s, true},
        {u"KM20250401120000-1000000000.mdb"_s, u"KM.mdb"_s, false}, // ten digits
        {u"KM20250401120000-1.mdb"_s, u"KM.mdb"_s, false},          // never made
        {u"KM20250401120000-0.mdb"_s, u"KM.mdb"_s, false},
        {u"KM20250401120000-02.mdb"_s, u"KM.mdb"_s, false},
        {u"KM20250401120000-x.mdb"_s, u"KM.mdb"_s, false},
        {u"KM20250401120000-.mdb"_s, u"KM.mdb"_s, false},
        {u"KM2025040112000.mdb"_s, u"KM.mdb"_s, false},   // thirteen digits
        {u"KM202504011200000.mdb"_s, u"KM.mdb"_s, false}, // fifteen
        {u"KM2025040112000x.mdb"_s, u"KM.mdb"_s, false},
        {u"KM20250401120000.mdb.part"_s, u"KM.mdb"_s, false},
        {u"KM20250401120000.mdb-journal"_s, u"KM.mdb"_s, false},
        {u"XKM20250401120000.mdb"_s, u"KM.mdb"_s, false},
        {u"km20250401120000.mdb"_s, u"KM.mdb"_s, false},
        {u"Temp20250401120000.mdb"_s, u"KM.mdb"_s, false},
        {u"Temp20250401120000.mdb"_s, u"Temp.mdb"_s, true},
        {u".KM20250401120000.mdb"_s, u".KM.mdb"_s, true},
        {u"20250401120000.mdb"_s, u".mdb"_s, true},
        {u"KM20250401120000"_s, u"KM"_s, true},
        {u"KM20250401120000.mdb"_s, u"KM"_s, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.name + u" of "_s + c.base).toStdString());
        EXPECT_EQ(DatedName::Parse(c.name, c.base).has_value(), c.dated);
    }
}

// Split puts everything from the last dot on into Extension, dot included. A trailing dot alone is
// the extension ".", and a name with no dot has an empty one.
TEST(DatedNameTest, SplitsAtTheLastDot) {
    const struct {
        QString name;
        QString stem;
        QString extension;
    } cases[] = {
        {u"KM.mdb"_s, u"KM"_s, u".mdb"_s},   {u"KM.backup.mdb"_s, u"KM.backup"_s, u".mdb"_s},
        {u".KM.mdb"_s, u".KM"_s, u".mdb"_s}, {u".mdb"_s, QString(), u".mdb"_s},
        {u"KM"_s, u"KM"_s, QString()},       {u"KM."_s, u"KM"_s, u"."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const DatedName::Parts parts = DatedName::Split(c.name);
        EXPECT_EQ(parts.Stem, c.stem);
        EXPECT_EQ(parts.Extension, c.extension);
    }
}

// IsNewer compares the stamp digits first, then Number as an integer, so 10 beats 2 although "-10"
// sorts lower as text. Equal stamps are not newer.
TEST(DatedNameTest, NewerIsTheLaterStampThenTheHigherNumber) {
    const DatedName::Stamp a{u"20250401120000"_s, 1};
    const DatedName::Stamp a2{u"20250401120000"_s, 2};
    const DatedName::Stamp a10{u"20250401120000"_s, 10};
    const DatedName::Stamp b{u"20250401120001"_s, 1};
    EXPECT_TRUE(DatedName::IsNewer(a2, a));
    EXPECT_TRUE(DatedName::IsNewer(a10, a2));
    EXPECT_TRUE(DatedName::IsNewer(b, a10));
    EXPECT_FALSE(DatedName::IsNewer(a, a));
}

// TakeFree calls the take function on the plain dated name, then on -2, -3 and so on, and returns
// the first name taken.
TEST(DatedNameTest, TakeFreePassesOverTakenNamesAndStopsAtAnyOtherRefusal) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"KM.mdb"_s);
    // NewOnly makes open fail if any entry of that name exists, including a link to nothing, which
    // is how a taken name is told apart.
    const auto make = [](const QString& name) {
        QFile file(name);
        return file.open(QIODevice::NewOnly) && file.write("x") == 1;
    };
    const struct {
        const char* name;
        QStringList taken; // numbers whose names a file has ("" the plain one)
        bool refused;      // take fails for another reason than a taken name
        QString expected;  // the suffix of the name taken; null: none
    } cases[] = {
        {"the plain name free", {}, false, u""_s},
        {"the plain name taken", {u""_s}, false, u"-2"_s},
        {"the plain name and -2 taken", {u""_s, u"-2"_s}, false, u"-3"_s},
        {"a taken name that is a link to nothing", {u"link"_s}, false, u"-2"_s},
        {"refused", {}, true, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder. QDir::System is needed so that dangling links are
        // listed and removed too.
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::System))
            QFile::remove(dir.filePath(name));
        for (const QString& suffix : c.taken) {
            // Only "-2" maps to number 2, so both the plain entry and "link" take the plain name.
            const QString name = DatedName::Make(path, When, suffix == u"-2"_s ? 2 : 1);
            if (suffix == u"link"_s)
                ASSERT_TRUE(QFile::link(dir.filePath(u"nowhere"_s), name));
            else
                ASSERT_TRUE(make(name));
        }
        // In the refused case take fails although no file has the name, and TakeFree must return
        // an empty string instead of trying the next number.
        const QString taken =
            DatedName::TakeFree(path, When, [&](const QString& name) { return !c.refused && make(name); });
        if (c.expected.isNull()) {
            EXPECT_EQ(taken, QString());
        } else {
            // The result is the full path of the name taken, in the same folder as the base path.
            EXPECT_EQ(taken, dir.filePath(u"KM20250401120005"_s + c.expected + u".mdb"_s));
        }
    }
}

} // namespace
