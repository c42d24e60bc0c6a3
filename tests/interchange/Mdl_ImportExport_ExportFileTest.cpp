// The backup of the open database to a file: the whole text with its final empty line, an
// old file of the name replaced only by a complete new one, and the refusals.
#include "DatabaseSwapFixture.h"

#include "interchange/Mdl_AccountDataExport.h"
#include "interchange/Mdl_AccountDataImport.h"
#include "platform/TextCodec.h"

using namespace Qt::StringLiterals;

namespace {

// Opens the program on the swap fixture's database before each test, so ExportFile has an open
// connection to read from.
class ExportFileTest : public DatabaseSwapFixture {
protected:
    void SetUp() override {
        DatabaseSwapFixture::SetUp();
        OpenProgram();
    }
    // Builds the bytes a backup should hold: the text MakeAccountDataText makes from the open
    // database, one more CR LF for the empty last line, then CP932. If the text cannot be encoded,
    // value_or gives an empty array, and the comparison fails instead of dereferencing an empty
    // optional.
    static QByteArray ExpectedBytes() {
        QString text;
        EXPECT_EQ(Mdl_AccountDataExport::MakeAccountDataText(Mdl_Main::Connection(), text), 0);
        return TextCodec::encodeCp932(text + u"\r\n"_s, TextCodec::Fidelity::SameJisCharacter)
            .value_or(QByteArray());
    }
};

// A Japanese file name, so the backup is also written under a non-ASCII path.
TEST_F(ExportFileTest, WritesTheWholeDatabaseEndingWithAnEmptyLine) {
    const QString path = InFolder(u"バックアップ.txt"_s);
    const ado::ConnectionPtr connection = Mdl_Main::Connection();
    ASSERT_EQ(Mdl_ImportExport::ExportFile(path), 0);

    const QByteArray bytes = Bytes(path);
    EXPECT_EQ(bytes, ExpectedBytes());
    EXPECT_TRUE(bytes.startsWith("[HED],QL DATA FORMAT,2.0\r\n"));
    EXPECT_TRUE(bytes.endsWith("\r\n\r\n"));
    // Reads back the header just written, so writer and version check must agree on version 2.
    EXPECT_EQ(Mdl_ImportExport::GetDataFileVersion(path), 2);
    // The backup reads the database only.
    EXPECT_EQ(Mdl_Main::Connection(), connection);
    EXPECT_TRUE(ProgramIsOpen());

    // The file reads back into an empty database as the same rows.
    TestDatabase copy;
    QString text;
    ASSERT_TRUE(TextCodec::decodeCp932(bytes).has_value());
    text = *TextCodec::decodeCp932(bytes);
    // The file is decoded and read into a fresh TestDatabase. That database is closed before its
    // snapshot, then compared table by table with the source.
    ASSERT_EQ(Mdl_AccountDataImport::ReadAccountData(copy.connection(), text), 0);
    copy.close();
    EXPECT_EQ(Snapshot(copy.path()), Snapshot(db.path()));
}

TEST_F(ExportFileTest, ReplacesAnOldFileOfTheName) {
    const QString path = InFolder(u"backup.txt"_s);
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'o')); // longer than the backup: nothing of it may remain
    }
    // The old file is 100000 bytes, so equality with ExpectedBytes proves it was replaced whole
    // and no tail of it remains.
    ASSERT_EQ(Mdl_ImportExport::ExportFile(path), 0);
    EXPECT_EQ(Bytes(path), ExpectedBytes());
}

// Every path must make ExportFile return 2. Afterwards the held file keeps its text and neither /a
// nor the gone folder exists, so a refusal writes no file and makes no folder.
TEST_F(ExportFileTest, RefusesWithoutTouchingAnyFile) {
    const QString held = InFolder(u"held.txt"_s);
    {
        QFile file(held);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the previous backup");
    }
    FileHolder holder(held);
    ASSERT_TRUE(holder.holds());

    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"empty path", QString()},
        {"one character", u"a"_s},
        {"two characters", u"/a"_s},
        {"a file another program holds", held},
        {"a folder that does not exist", InFolder(u"gone/backup.txt"_s)},
        {"a folder in place of the file", db.folder()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Mdl_ImportExport::ExportFile(c.path), 2) << c.name;
    EXPECT_EQ(Bytes(held), QByteArray("the previous backup"));
    EXPECT_FALSE(QFileInfo::exists(u"/a"_s));
    EXPECT_FALSE(QFileInfo::exists(InFolder(u"gone"_s)));
    EXPECT_TRUE(ProgramIsOpen());
}

// With the tables and database closed there is nothing to read, and no file, empty or partial, may
// appear at the path.
TEST_F(ExportFileTest, ADatabaseThatCannotBeReadWritesNothing) {
    const QString path = InFolder(u"backup.txt"_s);
    Mdl_Main::CloseTables();
    Mdl_Main::CloseDatabase();
    EXPECT_EQ(Mdl_ImportExport::ExportFile(path), 2);
    EXPECT_FALSE(QFileInfo::exists(path));
}

} // namespace
