// The backup written straight into its file must be the text's writer's file, byte for byte,
// and refuse what it refuses with the same reason: both are run on the same database.
#include "AccountDataFixture.h"
#include "interchange/Mdl_AccountDataExport.h"
#include "interchange/Mdl_AccountDataFile.h"
#include "platform/Cp932File.h"

#include <gtest/gtest.h>
#include <QDir>

#include <functional>

namespace mdl_account_data_export_file_test {

using namespace AccountDataFixture;

// The outcome of one way of writing the backup: the result code, the reason from whichever
// module's LastError answered for the step that failed, and the bytes the target file holds
// afterwards. The bytes are read even after a refusal, so the old content can be compared.
struct Written {
    int result = 0;
    QString reason;
    QByteArray bytes;
};

// Placed at both target paths before each backup. After a refused case the file must still hold
// exactly these bytes, which also keeps the later size check above zero.
const QByteArray kOldFile = QByteArrayLiteral("old backup\r\n");

// A file already at the path, which a refused backup must leave as it is.
QString targetPath(TestDatabase& db, const char* name) {
    // Each TestDatabase has a folder of its own, so the two target names cannot meet files of
    // another case.
    const QString path = db.folder() + u'/' + QString::fromLatin1(name);
    QFile file(path);
    // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning
    // void; a failed open is reported and the path is still returned.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kOldFile);
    return path;
}

// The two-step path: the whole backup is built as one string, then handed to WriteDataFile, and
// the second step runs only when the first gave 0.
Written byText(TestDatabase& db) {
    const QString path = targetPath(db, "text.txt");
    Written w;
    QString text;
    w.result = Mdl_AccountDataExport::MakeAccountDataText(db.connection(), text);
    // On a refusal the file writer is never called, so only the text writer's reason is kept;
    // otherwise the assignment inside the else-if replaces the result with the file writer's own
    // code.
    if (w.result != 0)
        w.reason = Mdl_AccountDataExport::LastError();
    else if ((w.result = Mdl_AccountDataFile::WriteDataFile(path, text)) != 0)
        w.reason = Mdl_AccountDataFile::LastError();
    // Read in every outcome: after success it is the new backup, after a refusal it must still be
    // kOldFile.
    w.bytes = fileBytes(path);
    return w;
}

// The one-step path: WriteAccountData streams into a file opened by OpenDataFile, and
// CommitDataFile runs only after that returned 0.
Written byFile(TestDatabase& db) {
    const QString path = targetPath(db, "file.txt");
    Written w;
    {
        // The Cp932File's lifetime ends at the closing brace, before the bytes are read and the
        // folder is listed below.
        Cp932File file = Mdl_AccountDataFile::OpenDataFile(path);
        w.result = Mdl_AccountDataExport::WriteAccountData(db.connection(), file);
        // Without a commit the path keeps its old content, which the refused cases check.
        if (w.result != 0)
            w.reason = Mdl_AccountDataExport::LastError();
        else if ((w.result = Mdl_AccountDataFile::CommitDataFile(file)) != 0)
            w.reason = Mdl_AccountDataFile::LastError();
    }
    w.bytes = fileBytes(path);
    // Nothing of a new file is left beside the old one.
    EXPECT_EQ(QDir(db.folder()).entryList({QStringLiteral("file.txt*")}, QDir::Files),
              QStringList{QStringLiteral("file.txt")});
    return w;
}

// Runs one SQL statement, with optional bound values, on the test database; every case's change
// goes through it.
void update(TestDatabase& db, const char* sql, const QList<Value>& values = {}) {
    db.execute(ado::Query(QString::fromUtf8(sql), values));
}

// One database shape: the name traced on failure, the change applied after fillSmall, and whether
// both writers must refuse it with code 2.
struct Case {
    const char* name;
    std::function<void(TestDatabase&)> change;
    bool refused;
};

// Each change works on the rows fillSmall made, so an UPDATE without WHERE reaches every row of
// its table.
const Case kCases[] = {
    {"the small database", [](TestDatabase&) {}, false},
    {"texts of every kind: empty and Null, CR LF, a lone CR, quotes, commas, <BR>",
     [](TestDatabase& db) {
         // An empty string beside a Null, a lone CR, and one note holding CR LF, quotes, a comma
         // and a literal <BR>.
         update(
             db,
             "UPDATE PersonTable SET Tel = '', Address = NULL, Postcode = 'a\rb', Note = 'x\r\ny\"z\",<BR>'");
         // Only the line items whose note was Null get a single double quote.
         update(db, "UPDATE LineItemTable SET Note = '\"' WHERE Note IS NULL");
     },
     false},
    {"dates stored without a time of day, times rolling over, years below 1000",
     [](TestDatabase& db) {
         // A TransactDate with no time of day, and an EntryDate whose hour 24 and second 61 lie
         // outside the usual ranges.
         update(db,
                "UPDATE LineItemTable SET TransactDate = '2024-04-07', EntryDate = '2024-04-07 24:30:61'");
         // A birthday in year 150, below 1000, and a leap day as the extinction day.
         update(db, "UPDATE PersonTable SET Birthday = '0150-03-04 05:06:07', ExtinctionDay = '2024-02-29'");
     },
     false},
    {"amounts at their ends, fractions and codes below zero",
     [](TestDatabase& db) {
         // The minimum of a signed 64-bit integer is written as an expression because SQLite reads
         // the literal 9223372036854775808 as a real number.
         update(db, "UPDATE AccountTable SET Balance = -9223372036854775807 - 1 WHERE Name = '現金'");
         update(db, "UPDATE AccountTable SET Balance = 9223372036854775807 WHERE Name <> '現金'");
         // One unit of income and an expenditure below zero on every line item.
         update(db, "UPDATE LineItemTable SET Income = 1, Expenditure = -10");
         // Only items without a code get -5, while MonthlyFlag 2 goes to every item.
         update(db, "UPDATE ItemTable SET Code = -5 WHERE Code IS NULL");
         update(db, "UPDATE ItemTable SET MonthlyFlag = 2");
     },
     false},
    {"keys in Japanese",
     [](TestDatabase& db) { update(db, "UPDATE LineItemTable SET OpponentGuid = '｛会員｝'"); }, false},
    {"many rows and a note longer than a block",
     [](TestDatabase& db) {
         std::vector<LineItemRow> rows;
         // Month 4 + i % 12 % 9 runs from 4 to 12 and day 1 + i % 28 from 1 to 28, so every date
         // exists. For i = 10 that is month 5, day 11, 10:10:03. The income starts at raw
         // -99999999 and rises by 12345 per row, and every third row carries a note.
         for (int i = 0; i < 20000; ++i)
             rows.push_back(LineItemRow{
                 .guid = key(1000 + i),
                 .transactDate = date(2024, 4 + i % 12 % 9, 1 + i % 28, i % 24, i % 60, i % 7),
                 .accountGuid = key(20),
                 .income = Currency::fromRaw(int64_t(i) * 12345 - 99999999),
                 .note = i % 3 == 0 ? Value(QStringLiteral("月定献金 %1月分").arg(i % 12)) : Value::null()});
         // A row holding only a key and a note of 300000 copies of one character, followed by a
         // quote, CR LF and five letters.
         rows.push_back(
             LineItemRow{.guid = key(99999),
                         .note = QString(300000, u'髙') + QStringLiteral("\"\r\n") + QString(5, u'x')});
         db.addLineItems(rows);
     },
     false},
    {"a note that CP932 cannot hold",
     [](TestDatabase& db) { update(db, "UPDATE LineItemTable SET Note = 'x€y'"); }, true},
    {"a key that CP932 cannot hold",
     [](TestDatabase& db) { update(db, "UPDATE LineItemTable SET ItemGuid = '{Müller}'"); }, true},
    {"a key and then a note that CP932 cannot hold",
     [](TestDatabase& db) {
         // A key no CP932 text can hold in the person table, then a note in the line item table.
         // Both writers must stop at the same first fault and give the same reason.
         update(db, "UPDATE PersonTable SET ParentGuid = '{€}'");
         update(db, "UPDATE LineItemTable SET Note = '😀'");
     },
     true},
    {"a year the reader does not take",
     [](TestDatabase& db) { update(db, "UPDATE LineItemTable SET TargetDate = '0099-01-01 00:00:00'"); },
     true},
    {"a date in another form",
     [](TestDatabase& db) { update(db, "UPDATE PersonTable SET Birthday = '2024/01/01'"); }, true},
    {"an amount that is text",
     [](TestDatabase& db) { update(db, "UPDATE LineItemTable SET Income = 'abc'"); }, true},
    {"a code beyond a whole number",
     [](TestDatabase& db) { update(db, "UPDATE ItemTable SET Code = 5000000000"); }, true},
};

// For each shape, both writers run on one database and must agree on result, reason and bytes.
TEST(AccountDataExportFileTest, WritesWhatTheTextWriterWritesAndRefusesWhatItRefuses) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestDatabase db;
        fillSmall(db);
        // Values a file of this program cannot hold, as a file made elsewhere may.
        update(db, "PRAGMA ignore_check_constraints = ON");
        c.change(db);
        // byText and byFile write different names in the same folder, so neither sees the other's
        // file.
        const Written text = byText(db);
        const Written file = byFile(db);
        EXPECT_EQ(text.result, c.refused ? 2 : 0) << text.reason.toStdString();
        EXPECT_EQ(file.result, text.result);
        EXPECT_EQ(file.reason.toStdString(), text.reason.toStdString());
        // A refused one-step backup must leave the old bytes in place, so nothing it wrote reached
        // the path.
        if (c.refused) {
            EXPECT_EQ(file.bytes, kOldFile);
        }
        // Holds in both outcomes: the file is either a new backup or kOldFile.
        EXPECT_GT(file.bytes.size(), 0);
        // On a mismatch the bytes are decoded and split at CR LF, so the message shows the first
        // differing line. value_or gives an empty string when a side does not decode.
        if (file.bytes != text.bytes) {
            // The first line that differs, readable.
            const QStringList want =
                TextCodec::decodeCp932(text.bytes).value_or(QString()).split(QStringLiteral("\r\n"));
            const QStringList got =
                TextCodec::decodeCp932(file.bytes).value_or(QString()).split(QStringLiteral("\r\n"));
            // Only the first 200 characters of each line are compared and printed, which keeps the
            // message short for the 300000-character note. The first difference ends the test
            // through ASSERT.
            for (qsizetype i = 0; i < std::min(want.size(), got.size()); ++i)
                ASSERT_EQ(got[i].left(200).toStdString(), want[i].left(200).toStdString())
                    << "line " << i + 1;
            // Reached when every compared line agreed, so the files differ in line count or beyond
            // the first 200 characters of a line.
            ADD_FAILURE() << "sizes " << file.bytes.size() << " and " << text.bytes.size();
        }
    }
}

// Checks the one-step writer against a stored expected file, so the two writers cannot pass by
// agreeing on the same wrong output.
TEST(AccountDataExportFileTest, SmallDatabaseGivesTheExpectedFileByteForByte) {
    TestDatabase db;
    fillSmall(db);
    const QByteArray expected = fileBytes(expectedSmallFilePath());
    // Stops at once if the expected file is missing or empty, instead of reporting a byte
    // mismatch.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_TRUE(byFile(db).bytes == expected);
}

} // namespace mdl_account_data_export_file_test
