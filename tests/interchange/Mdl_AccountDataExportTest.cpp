/*
 * Checks how account data becomes backup text and a Shift_JIS (CP932) file, and how that file is
 * read back. A small database's text must equal a stored expected file byte for byte, and an empty
 * database must still give every section tag. The single-field renderings and the growing output
 * buffer are checked on their own. Refusals by MakeAccountDataText, WriteDataFile and ReadDataFile
 * return 2 with a LastError the user can act on, naming section, column caption, character or
 * line; where a filled output text is passed in, the tests expect it emptied. Writing adds one
 * line end that reading gives back, and a refused write leaves an existing file as it was.
 */
#include "interchange/Mdl_AccountDataExport.h"
#include "AccountDataFixture.h"
#include "interchange/Mdl_AccountDataFile.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>
#include <QDir>

// Named: the test programs are built a few files at a time as one translation unit.
namespace AccountDataExportCases {

using namespace AccountDataFixture;
using namespace Mdl_AccountDataExport;

// EXPECT, not ASSERT, because the helper returns a value. Whatever text came back is still
// returned, so the caller's comparison fails as well.
QString makeText(TestDatabase& db) {
    QString text;
    EXPECT_EQ(MakeAccountDataText(db.connection(), text), 0) << LastError().toStdString();
    return text;
}

// Splits only at CR LF, so a bare CR or LF inside a field stays within its line. A text ending in
// CR LF gives a last empty element.
QStringList linesOf(const QString& text) {
    return text.split(QStringLiteral("\r\n"));
}

TEST(AccountDataExportTest, SmallDatabaseGivesTheExpectedFileByteForByte) {
    TestDatabase db;
    fillSmall(db);
    const QString text = makeText(db);
    const QString path = db.folder() + QStringLiteral("/backup.txt");
    ASSERT_EQ(Mdl_AccountDataFile::WriteDataFile(path, text), 0)
        << Mdl_AccountDataFile::LastError().toStdString();

    const QByteArray expected = fileBytes(expectedSmallFilePath());
    // An empty expected file is treated as missing, and the test stops with its path named.
    ASSERT_FALSE(expected.isEmpty()) << "missing " << expectedSmallFilePath().toStdString();
    const QByteArray written = fileBytes(path);
    // On a difference, both files are decoded and compared line by line, so the failure shows the
    // first differing line as text. The size check then catches extra or missing lines after the
    // common ones.
    if (written != expected) {
        // Show the first line that differs, in readable form.
        const QStringList want = linesOf(TextCodec::decodeCp932(expected).value_or(QString()));
        const QStringList got = linesOf(TextCodec::decodeCp932(written).value_or(QString()));
        for (qsizetype i = 0; i < std::min(want.size(), got.size()); ++i)
            ASSERT_EQ(got[i].toStdString(), want[i].toStdString()) << "line " << i + 1;
        ASSERT_EQ(got.size(), want.size());
    }
    // Also reached when the decoded lines agree but the bytes differ, or when decoding fails and
    // gives empty texts. The hex form then shows the bytes.
    EXPECT_EQ(written.toHex(), expected.toHex());
}

TEST(AccountDataExportTest, EmptyDatabaseStillWritesEveryTagInItsPlace) {
    TestDatabase db;
    // Even with no rows, every section's comment lines and tags stand in a fixed order: the
    // header, then persons with their personal data, items, and ACCOUNT, BUDGET and LINE_ITEM,
    // with empty lines between groups.
    EXPECT_EQ(makeText(db), TextCodec::crLfLines({
                                QStringLiteral("[HED],QL DATA FORMAT,2.0"),
                                QString(),
                                QStringLiteral("'会員情報"),
                                QStringLiteral("'"),
                                QStringLiteral("[PERSON]"),
                                QStringLiteral("[NATURALPERSON]"),
                                QString(),
                                QStringLiteral("'科目情報"),
                                QStringLiteral("'"),
                                QStringLiteral("[ITEM]"),
                                QString(),
                                QStringLiteral("'会計データ"),
                                QStringLiteral("'"),
                                QStringLiteral("[ACCOUNT]"),
                                QString(),
                                QStringLiteral("[BUDGET]"),
                                QStringLiteral("[LINE_ITEM]"),
                            }));
}

TEST(AccountDataExportTest, FieldRenderings) {
    struct Case {
        const char* name;
        QString actual;
        QString expected;
    } cases[] = {
        {"null field", FieldText(Value::null()), QString()},
        {"negative amount", FieldText(Currency::fromYen(-200)), QStringLiteral("-200")},
        {"amount with a fraction", FieldText(Currency::fromRaw(12345000)), QStringLiteral("1234.5")},
        {"large amount, no grouping", FieldText(Currency::fromRaw(9223372036854775807)),
         QStringLiteral("922337203685477.5807")},
        {"whole number", FieldText(Value(int32_t(999999))), QStringLiteral("999999")},
        {"date", FieldText(date(2024, 4, 1)), QStringLiteral("2024/04/01")},
        {"date with time", FieldText(date(2024, 4, 1, 7, 8, 9)), QStringLiteral("2024/04/01 07:08:09")},
        {"quotes doubled", DoubleQuotes(QStringLiteral("say \"hi\"")), QStringLiteral("say \"\"hi\"\"")},
        {"CR LF pairs only", EncodeLineBreaks(QStringLiteral("a\r\nb\rc\nd\n\re")),
         QStringLiteral("a<BR>b\rc\nd\n\re")},
        {"CR before a pair", EncodeLineBreaks(QStringLiteral("\r\r\n")), QStringLiteral("\r<BR>")},
        {"literal <BR> kept", EncodeLineBreaks(QStringLiteral("<BR>")), QStringLiteral("<BR>")},
        {"quotes, then line breaks", EscapedFieldText(QStringLiteral("\"\r\n\"")),
         QStringLiteral("\"\"<BR>\"\"")},
        {"null text", EscapedFieldText(Value::null()), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
}

TEST(AccountDataExportTest, AppendTextKeepsEveryTextAcrossGrowth) {
    QString buffer;
    qsizetype position = 0;
    QString expected;
    for (int i = 0; i < 50; ++i) {
        // Chunk lengths of i * 37 % 3000 jump around: 0 for i = 0, 37 for i = 1, 1813 for i = 49,
        // each plus a |. The buffer therefore has to grow at uneven points.
        const QString chunk = QString(i * 37 % 3000, QChar(u'a' + i % 26)) + u'|';
        EXPECT_EQ(AppendText(buffer, position, chunk), 0);
        expected += chunk;
    }
    // position ends at the total length written, and the buffer's content is exactly the chunks in
    // order, with no unused capacity showing in it.
    EXPECT_EQ(position, expected.size());
    EXPECT_EQ(buffer, expected);
}

TEST(AccountDataExportTest, ALongNoteEarlyInTheBuildIsWrittenWhole) {
    TestDatabase db;
    // A note of 9,000 characters, CR LF and 9,000 more, in the first data row, which is built
    // while the buffer is still small.
    const QString note = QString(9000, u'長') + QStringLiteral("\r\n") + QString(9000, u'x');
    db.addPerson(PersonRow{.guid = key(1), .name = u"a", .note = note});
    const QStringList lines = linesOf(makeText(db));
    // Index 5 is the first person row: the header, the empty line, the two comment lines and
    // [PERSON] come before it.
    ASSERT_GT(lines.size(), 5);
    // A row given no parent is written with ado::ZeroGuid; its empty texts are written as "" and
    // the flag unquoted.
    EXPECT_EQ(lines[5], QStringLiteral("\"%1\",\"%2\",\"a\",\"\",\"\",\"\",\"\",\"\",\"\",1,\"%3\"")
                            .arg(key(1), ado::ZeroGuid,
                                 QString(9000, u'長') + QStringLiteral("<BR>") + QString(9000, u'x')));
}

TEST(AccountDataExportTest, ACharacterWithoutACp932FormRefusesTheBackupAndNamesTheRow) {
    TestDatabase db;
    fillSmall(db);
    db.addPerson(
        PersonRow{.guid = key(7), .parentGuid = key(1), .name = u"Müller", .pronunciation = u"ミュラー"});
    // text starts as "old", so the test sees that a refusal empties it.
    QString text = QStringLiteral("old");
    EXPECT_EQ(MakeAccountDataText(db.connection(), text), 2);
    EXPECT_TRUE(text.isEmpty());
    const std::string error = LastError().toStdString();
    // The member by the name the user finds in the member window, the column by the caption of
    // its box there, the character.
    EXPECT_NE(error.find("会員情報の「Müller」の氏名に、ファイルの文字コード（Shift_JIS）で書けない文字"
                         "「ü」（U+00FC）があります。"),
              std::string::npos)
        << error;
}

TEST(AccountDataExportTest, EveryCharacterTheFileCannotHoldIsRefusedInNotesToo) {
    // None of these has a CP932 form, as the refusal shows. The emoji and 𠮷 take two UTF-16 units
    // each, and the message must quote the whole character.
    const QString refused[] = {QStringLiteral("€"), QStringLiteral("😀"), QStringLiteral("¥"),
                               QStringLiteral("𠮷")};
    for (const QString& c : refused) {
        SCOPED_TRACE(c.toStdString());
        TestDatabase db;
        // A fresh database for each character, with the character in a line item's note.
        db.addLineItem(LineItemRow{.guid = key(1), .note = QStringLiteral("会費") + c});
        QString text;
        EXPECT_EQ(MakeAccountDataText(db.connection(), text), 2);
        EXPECT_NE(LastError().indexOf(QStringLiteral("取引データの")), -1) << LastError().toStdString();
        EXPECT_NE(
            LastError().indexOf(
                QStringLiteral("の備考に、ファイルの文字コード（Shift_JIS）で書けない文字「") + c + u'」'),
            -1)
            << LastError().toStdString();
    }
}

TEST(AccountDataExportTest, AValueNotOfItsColumnsKindRefusesTheBackup) {
    // A date the file's column form admits but the calendar does not.
    TestDatabase db;
    // The row is inserted as SQL text, so the impossible date reaches the table without passing
    // through a date value.
    db.execute(
        ado::Query(QStringLiteral("INSERT INTO \"PersonTable\" (\"Guid\", \"ParentGuid\", \"Birthday\", "
                                  "\"NaturalFlag\") VALUES (?, ?, '2024-02-30 00:00:00', 1)"),
                   {key(1), ado::ZeroGuid}));
    QString text;
    EXPECT_EQ(MakeAccountDataText(db.connection(), text), 2);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_NE(LastError().indexOf(QStringLiteral("Birthday")), -1) << LastError().toStdString();
}

TEST(AccountDataExportTest, AClosedConnectionFails) {
    TestDatabase db;
    // First a closed connection, then a null pointer; both must give 2.
    db.connection()->close();
    QString text = QStringLiteral("old");
    EXPECT_EQ(MakeAccountDataText(db.connection(), text), 2);
    EXPECT_TRUE(text.isEmpty());
    ado::ConnectionPtr none;
    EXPECT_EQ(MakeAccountDataText(none, text), 2);
}

TEST(AccountDataExportTest, AMissingTableFails) {
    TestDatabase db;
    // The missing table must be named in the refusal.
    db.execute(ado::Query(QStringLiteral("DROP TABLE \"BudgetTable\"")));
    QString text;
    EXPECT_EQ(MakeAccountDataText(db.connection(), text), 2);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_NE(LastError().indexOf(QStringLiteral("BudgetTable")), -1) << LastError().toStdString();
}

TEST(AccountDataExportTest, AMissingColumnIsNamedByItsCaption) {
    const struct {
        const char* table;
        const char* column;
        const char* refusal;
    } cases[] = {
        {"PersonTable", "Pronunciation",
         "会員情報の表にフリガナの列がありません（データベースファイルが異常です）。"},
        {"AccountTable", "Balance",
         "口座情報の表に前年度繰越金の列がありません（データベースファイルが異常です）。"},
        {"LineItemTable", "Note", "取引データの表に備考の列がありません（データベースファイルが異常です）。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        TestDatabase db;
        // Each case drops one column from a fresh database. The refusal must name the section and
        // the column's caption, and equal the expected message exactly.
        db.execute(ado::Query(QStringLiteral("ALTER TABLE \"%1\" DROP COLUMN \"%2\"")
                                  .arg(QString::fromUtf8(c.table), QString::fromUtf8(c.column))));
        QString text;
        EXPECT_EQ(MakeAccountDataText(db.connection(), text), 2);
        EXPECT_TRUE(text.isEmpty());
        EXPECT_EQ(LastError(), QString::fromUtf8(c.refusal));
    }
}

TEST(AccountDataFileTest, WritesTheTextWithOneMoreLineEnd) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("b.txt"));
    // The text already ends in CR LF. The file ends in two CR LF pairs, the text's own and the one
    // WriteDataFile adds, and reading gives both back.
    ASSERT_EQ(Mdl_AccountDataFile::WriteDataFile(path, QStringLiteral("～\r\n")), 0);
    EXPECT_EQ(fileBytes(path).toHex(' '), QByteArray("81 60 0d 0a 0d 0a"));
    QString text;
    ASSERT_EQ(Mdl_AccountDataFile::ReadDataFile(path, text), 0);
    EXPECT_EQ(text, QStringLiteral("～\r\n\r\n"));
}

TEST(AccountDataFileTest, ARefusedTextLeavesAnExistingFileAsItWas) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("b.txt"));
    ASSERT_EQ(Mdl_AccountDataFile::WriteDataFile(path, QStringLiteral("old\r\n")), 0);
    // The euro sign has no CP932 form, so the write returns 2 and the message gives its code
    // point.
    EXPECT_EQ(Mdl_AccountDataFile::WriteDataFile(path, QStringLiteral("new €\r\n")), 2);
    EXPECT_NE(Mdl_AccountDataFile::LastError().indexOf(QStringLiteral("U+20AC")), -1);
    // The old file keeps its content, including the line end added when it was written.
    EXPECT_EQ(fileBytes(path), QByteArray("old\r\n\r\n"));
    // No other file is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("b.txt")});
    // Into a folder that does not exist: nothing, and 2.
    EXPECT_EQ(
        Mdl_AccountDataFile::WriteDataFile(dir.filePath(QStringLiteral("none/b.txt")), QStringLiteral("x")),
        2);
}

// A file that is no CP932 text is refused, and the reason says where to look: the line of the
// first byte that is no Shift_JIS character, as every reason of a restore gives its line, or
// for a file an editor saved as UTF-8, that it must be saved as Shift_JIS again.
TEST(AccountDataFileTest, ReadingRefusesADamagedOrMissingFileAndSaysWhere) {
    // Each reason for an unreadable byte is the line number followed by this text.
    const QString unreadable =
        QStringLiteral("行目：Shift_JISの文字として読めないバイトがあります"
                       "（ファイルが壊れているか、Shift_JISではない文字コードで保存されています）。");
    const QString utf8 = QStringLiteral(
        "ファイルがShift_JISではない文字コード（UTF-8）で保存されています。"
        "バックアップファイルはShift_JISで保存されている必要があります。"
        "テキストエディターで文字コードにShift_JISを選んで保存し直してから、もう一度読み込んでください。");
    const QByteArray head("[HED],QL DATA FORMAT,2.0\r\n");
    const QString member = QStringLiteral("\"{00000000-0000-0000-0000-000000000002}\",\"\",\"佐藤 花子\","
                                          "\"サトウ ハナコ\",\"\",\"東京都\",\"\",\"\",\"\",1,\"\"\r\n");
    const struct {
        const char* name;
        QByteArray bytes;
        QString reason;
    } cases[] = {
        {"a lead byte without its trail byte", head + "\x82\r\n", u'2' + unreadable},
        {"a byte that is no character, on a later line",
         head + *TextCodec::encodeCp932(QStringLiteral("'会員情報\r\n[PERSON]\r\n")) +
             "\"\x85\x40\",\r\n\r\n",
         u'4' + unreadable},
        {"a lead byte at the end of the file: cut within a character", head + "\r\n\x82",
         QStringLiteral("ファイルが途中で切れています（3行目が行の途中で終わっています）。")},
        {"saved as UTF-8",
         head + (QStringLiteral("'会員情報\r\n[PERSON]\r\n") + member + QStringLiteral("\r\n")).toUtf8(),
         utf8},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("b.txt"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        // Preset, so the test sees that a refused read empties it.
        QString text = QStringLiteral("old");
        EXPECT_EQ(Mdl_AccountDataFile::ReadDataFile(path, text), 2);
        EXPECT_TRUE(text.isEmpty());
        EXPECT_EQ(Mdl_AccountDataFile::LastError().toStdString(), c.reason.toStdString());
    }
    QString text;
    // A missing file gives 2 and a message that the file cannot be opened.
    EXPECT_EQ(Mdl_AccountDataFile::ReadDataFile(dir.filePath(QStringLiteral("none.txt")), text), 2);
    EXPECT_EQ(Mdl_AccountDataFile::LastError(), QStringLiteral("ファイルを開けません。"));
}

} // namespace AccountDataExportCases
