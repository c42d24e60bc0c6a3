// A backup file is complete or not there, and a restore takes only a complete one: a file cut
// at any line end is refused, every file the writer makes restores, also with its sections in
// another order or repeated, a backup onto a full disk fails and leaves the previous backup
// byte for byte, and each refusal says why in Japanese.
#include "DatabaseSwapFixture.h"

#include "interchange/Mdl_AccountDataExport.h"
#include "interchange/Mdl_AccountDataFormat.h"
#include "platform/TextCodec.h"
#include "support/Prerequisite.h"
#include "support/SmallDisk.h"

using namespace Qt::StringLiterals;

namespace {

// A file whose empty last line is missing may have been cut at a line end or edited.
const QString kNoEmptyLastLine =
    u"ファイルの最後の空行がありません（バックアップファイルは空行で終わります）。"
    u"ファイルが途中で切れているか、編集された可能性があります。"_s;

class CompleteFileTest : public DatabaseSwapFixture {
protected:
    void SetUp() override {
        DatabaseSwapFixture::SetUp();
        OpenProgram();
        before = Snapshot(db.path());
    }
    QString TextFile(const QString& name, const QByteArray& bytes) {
        const QString path = InFolder(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    /// The names of the files in the folder, the hidden ones too.
    static QStringList FilesIn(const QString& folder) {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    /// A file to restore and the reason its refusal gives.
    struct RefusedFile {
        const char* name;
        QByteArray bytes;
        QString reason;
    };
    /// Each file is refused with its reason, and the open database stays as it was.
    void ExpectRefused(std::initializer_list<RefusedFile> files) {
        const ado::ConnectionPtr connection = Mdl_Main::Connection();
        for (const RefusedFile& file : files) {
            SCOPED_TRACE(file.name);
            EXPECT_EQ(Mdl_ImportExport::ImportFile(TextFile(u"refused.txt"_s, file.bytes)), 2);
            EXPECT_EQ(Mdl_ImportExport::LastFailure().toStdString(), file.reason.toStdString());
            EXPECT_EQ(Mdl_Main::Connection(), connection); // never closed
        }
        EXPECT_EQ(DatedFiles(), QStringList());
        Mdl_Main::CloseTables();
        Mdl_Main::CloseDatabase();
        EXPECT_EQ(Snapshot(db.path()), before);
    }
    TableSnapshot before;
};

TEST_F(CompleteFileTest, ABackupCutAtAnyLineEndIsRefusedAndTheWholeOneRestores) {
    const QString backup = InFolder(u"whole.txt"_s);
    ASSERT_EQ(Mdl_ImportExport::ExportFile(backup), 0);
    const QByteArray whole = Bytes(backup);
    const ado::ConnectionPtr connection = Mdl_Main::Connection();
    int cuts = 0;
    for (qsizetype end = whole.indexOf("\r\n"); end >= 0 && end + 2 < whole.size();
         end = whole.indexOf("\r\n", end + 2)) {
        const QByteArray cut = whole.left(end + 2);
        SCOPED_TRACE(cut.right(60).toStdString());
        EXPECT_EQ(Mdl_ImportExport::ImportFile(TextFile(u"cut.txt"_s, cut)), 2);
        // Without its empty last line, or cut at an empty line before a section.
        EXPECT_TRUE(Mdl_ImportExport::LastFailure().startsWith(kNoEmptyLastLine) ||
                    Mdl_ImportExport::LastFailure().startsWith(u"ファイルが途中で切れています（"_s))
            << Mdl_ImportExport::LastFailure().toStdString();
        EXPECT_EQ(Mdl_Main::Connection(), connection); // never closed
        ++cuts;
    }
    EXPECT_GT(cuts, 25);
    EXPECT_EQ(Mdl_ImportExport::LastFailure(), kNoEmptyLastLine); // the last cut: only the empty line gone
    EXPECT_EQ(DatedFiles(), QStringList());

    ASSERT_EQ(Mdl_ImportExport::ImportFile(backup), 0) << Mdl_ImportExport::LastFailure().toStdString();
    Mdl_Main::CloseTables();
    Mdl_Main::CloseDatabase();
    EXPECT_EQ(Snapshot(db.path()), before);
}

TEST_F(CompleteFileTest, ABackupCutWithinAnyLineIsToldItIsCut) {
    // Cut within a line, the file's last line is no whole line: whatever the cut part looks
    // like (a field without its closing quote, half a two-byte character), the file was cut.
    const QString backup = InFolder(u"whole.txt"_s);
    ASSERT_EQ(Mdl_ImportExport::ExportFile(backup), 0);
    const QByteArray whole = Bytes(backup);
    const ado::ConnectionPtr connection = Mdl_Main::Connection();
    int cuts = 0;
    // The header line cut is no data file at all (the version test's own words).
    qsizetype line = 2;
    for (qsizetype start = whole.indexOf("\r\n") + 2; start < whole.size();) {
        const qsizetype end = whole.indexOf("\r\n", start);
        // After the first byte, in the middle, before the line end, and within the first
        // two-byte character.
        QList<qsizetype> within{start + 1, (start + end) / 2, end - 1};
        for (qsizetype i = start; i < end; ++i)
            if (uchar(whole.at(i)) >= 0x81) {
                within << i + 1;
                break;
            }
        for (const qsizetype at : within) {
            if (at <= start || at >= end) continue;
            SCOPED_TRACE(whole.mid(start, at - start).toStdString());
            EXPECT_EQ(Mdl_ImportExport::ImportFile(TextFile(u"cut.txt"_s, whole.left(at))), 2);
            EXPECT_EQ(Mdl_ImportExport::LastFailure().toStdString(),
                      u"ファイルが途中で切れています（%1行目が行の途中で終わっています）。"_s.arg(line)
                          .toStdString());
            EXPECT_EQ(Mdl_Main::Connection(), connection); // never closed
            ++cuts;
        }
        start = end + 2;
        ++line;
    }
    EXPECT_GT(cuts, 60);
    EXPECT_EQ(DatedFiles(), QStringList());
    Mdl_Main::CloseTables();
    Mdl_Main::CloseDatabase();
    EXPECT_EQ(Snapshot(db.path()), before);
}

TEST_F(CompleteFileTest, EveryTextTheWriterMakesIsCompleteAndNoCutOfItIs) {
    // Databases whose last sections are full, empty, or hold only their tags.
    TestDatabase empty;
    TestDatabase noLineItems;
    noLineItems.addAccount(AccountRow{.guid = K(1), .name = u"現金", .balance = Currency()});
    for (const ado::ConnectionPtr& connection :
         {Mdl_Main::Connection(), empty.connection(), noLineItems.connection()}) {
        QString text;
        ado::ConnectionPtr c = connection;
        ASSERT_EQ(Mdl_AccountDataExport::MakeAccountDataText(c, text), 0);
        const QString file = text + u"\r\n"_s; // as the file is written
        EXPECT_TRUE(Mdl_AccountDataFormat::IsCompleteText(file));
        for (qsizetype end = file.indexOf(u"\r\n"_s); end + 2 < file.size();
             end = file.indexOf(u"\r\n"_s, end + 2))
            EXPECT_FALSE(Mdl_AccountDataFormat::IsCompleteText(QStringView(file).left(end + 2)))
                << file.left(end + 2).right(40).toStdString();
    }
    // Texts the writer does not make: complete unless they lack the empty last line or their
    // tags are the written ones up to an empty line the writer puts before the next tag.
    const QString head = u"[HED],QL DATA FORMAT,2.0\r\n"_s;
    const struct {
        const char* name;
        QString text;
        bool complete;
    } cases[] = {
        {"the tags in another order",
         head + u"[LINE_ITEM]\r\n[BUDGET]\r\n[ACCOUNT]\r\n[ITEM]\r\n[NATURALPERSON]\r\n[PERSON]\r\n\r\n"_s,
         true},
        {"a tag twice",
         head + u"[PERSON]\r\n[NATURALPERSON]\r\n[ITEM]\r\n[ACCOUNT]\r\n[BUDGET]\r\n[LINE_ITEM]\r\n[PERSON]"
                u"\r\n\r\n"_s,
         true},
        {"only the last tag", head + u"[LINE_ITEM]\r\n\r\n\r\n"_s, true},
        {"[BUDGET] missing",
         head + u"[PERSON]\r\n[NATURALPERSON]\r\n[ITEM]\r\n[ACCOUNT]\r\n[LINE_ITEM]\r\n\r\n"_s, true},
        {"[LINE_ITEM] missing",
         head + u"[PERSON]\r\n[NATURALPERSON]\r\n[ITEM]\r\n[ACCOUNT]\r\n[BUDGET]\r\n\r\n"_s, true},
        {"[PERSON] alone", head + u"[PERSON]\r\n\r\n"_s, true},
        {"a tag with a blank, left to the reader",
         head + u"[PERSON]\r\n[NATURALPERSON]\r\n[ITEM]\r\n[ACCOUNT]\r\n[BUDGET] \r\n[LINE_ITEM]\r\n\r\n"_s,
         true},
        {"the tags up to [ACCOUNT]", head + u"[PERSON]\r\n[NATURALPERSON]\r\n[ITEM]\r\n[ACCOUNT]\r\n\r\n"_s,
         false},
        {"the tags up to [NATURALPERSON]", head + u"[PERSON]\r\n[NATURALPERSON]\r\n\r\n"_s, false},
        {"the header and an empty line", head + u"\r\n"_s, false},
        {"no empty last line",
         head + u"[PERSON]\r\n[NATURALPERSON]\r\n[ITEM]\r\n[ACCOUNT]\r\n[BUDGET]\r\n[LINE_ITEM]\r\n"_s,
         false},
        {"nothing", QString(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Mdl_AccountDataFormat::IsCompleteText(c.text), c.complete) << c.name;
}

// The written text of a backup as its sections: each tag with its record lines.
struct SectionText {
    QString tag;
    QStringList rows;
};

QList<SectionText> SectionsOf(const QString& text) {
    QList<SectionText> sections;
    for (const QString& line : text.split(u"\r\n"_s)) {
        if (line.startsWith(u'[') && Mdl_AccountDataFormat::SectionOfTag(line) >= 0)
            sections.append({line, {}});
        else if (!sections.isEmpty() && !line.isEmpty() && !line.startsWith(u'\''))
            sections.last().rows << line;
    }
    return sections;
}

QByteArray FileOf(const QList<SectionText>& sections) {
    QStringList lines{Mdl_AccountDataFormat::Header};
    for (const SectionText& section : sections)
        lines << section.tag << section.rows;
    return *TextCodec::encodeCp932(lines.join(u"\r\n"_s) + u"\r\n\r\n"_s);
}

TEST_F(CompleteFileTest, ABackupWithItsSectionsReorderedOrRepeatedRestoresTheSameRows) {
    const QString backup = InFolder(u"whole.txt"_s);
    ASSERT_EQ(Mdl_ImportExport::ExportFile(backup), 0);
    const QList<SectionText> written = SectionsOf(*TextCodec::decodeCp932(Bytes(backup)));
    ASSERT_EQ(written.size(), 6);

    QList<SectionText> reversed(written.rbegin(), written.rend());
    // Each section in two places: the first half of its rows in the written order, the other
    // half after all of them in the reverse order.
    QList<SectionText> repeated;
    for (const SectionText& section : written)
        repeated.append({section.tag, section.rows.first(section.rows.size() / 2)});
    for (const SectionText& section : reversed)
        repeated.append({section.tag, section.rows.sliced(section.rows.size() / 2)});
    const struct {
        const char* name;
        QList<SectionText> sections;
    } cases[] = {{"reversed", reversed}, {"each section twice", repeated}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Mdl_ImportExport::ImportFile(TextFile(u"sections.txt"_s, FileOf(c.sections))), 0)
            << Mdl_ImportExport::LastFailure().toStdString();
        Mdl_Main::CloseTables();
        Mdl_Main::CloseDatabase();
        EXPECT_EQ(Snapshot(db.path()), before);
        for (const QString& name : DatedFiles()) // the next restore may come within the second
            QFile::remove(InFolder(name));
        ASSERT_EQ(Mdl_Main::OpenDatabase(), 0);
        ASSERT_EQ(Mdl_Main::OpenTables(), 0);
    }
}

TEST_F(CompleteFileTest, ABackupCutAtAnEmptyLineOrWithoutItsLastOneIsRefusedAndSaysWhatItLacks) {
    const QString backup = InFolder(u"whole.txt"_s);
    ASSERT_EQ(Mdl_ImportExport::ExportFile(backup), 0);
    const QByteArray whole = Bytes(backup);
    // The written file up to and with the empty line before the line.
    const QString text = *TextCodec::decodeCp932(whole);
    const auto cutBefore = [&text](const QString& line) {
        const qsizetype at = text.indexOf(u"\r\n\r\n"_s + line + u"\r\n"_s);
        EXPECT_GT(at, 0) << line.toStdString();
        return *TextCodec::encodeCp932(text.left(at + 4));
    };
    ExpectRefused({
        {"cut before [BUDGET]", cutBefore(u"[BUDGET]"_s),
         u"ファイルが途中で切れています（「[BUDGET]」「[LINE_ITEM]」の区分がありません）。"_s},
        {"cut before [ITEM]", cutBefore(u"'科目情報"_s),
         u"ファイルが途中で切れています（「[ITEM]」「[ACCOUNT]」「[BUDGET]」「[LINE_ITEM]」の区分がありません）。"_s},
        {"no empty last line", whole.chopped(2), kNoEmptyLastLine},
    });
}

TEST_F(CompleteFileTest, AFaultTheReaderFindsIsToldAsItIsAndNotAsACut) {
    const QString backup = InFolder(u"whole.txt"_s);
    ASSERT_EQ(Mdl_ImportExport::ExportFile(backup), 0);
    const QByteArray whole = Bytes(backup);
    ASSERT_TRUE(whole.contains("\r\n[PERSON]\r\n"));
    const QByteArray blankTag = QByteArray(whole).replace("\r\n[PERSON]\r\n", "\r\n[PERSON] \r\n");
    const QByteArray lowerTag = QByteArray(whole).replace("\r\n[PERSON]\r\n", "\r\n[person]\r\n");
    const qsizetype garbageLine = whole.count("\r\n") + 1;
    ExpectRefused({
        {"a tag with a trailing blank", blankTag, u"5行目：「[PERSON] 」は区分の見出しとして読めません。"_s},
        {"the same, the empty last line missing too", blankTag.chopped(2),
         u"5行目：「[PERSON] 」は区分の見出しとして読めません。"_s},
        {"a lower-case tag", lowerTag, u"5行目：「[person]」は区分の見出しとして読めません。"_s},
        {"lines ended by LF alone", QByteArray(whole).replace("\r\n", "\n"),
         u"1行目：行の終わりがLFだけです（バックアップファイルの行はCR LFで終わります）。"_s},
        {"a garbage line at the end", whole + "garbage\r\n",
         u"%1行目：[LINE_ITEM]（取引データ）のキーが読めません（「\"」で囲まれた欄がありません）。"_s.arg(
             garbageLine)},
        // A last line without its end is a file cut within that line, whatever it holds.
        {"a word typed after the last line end", whole + *TextCodec::encodeCp932(u"メモ"_s),
         u"ファイルが途中で切れています（%1行目が行の途中で終わっています）。"_s.arg(garbageLine)},
        {"saved by an editor as UTF-8", TextCodec::decodeCp932(whole)->toUtf8(),
         u"ファイルがShift_JISではない文字コード（UTF-8）で保存されています。"
         u"バックアップファイルはShift_JISで保存されている必要があります。"
         u"テキストエディターで文字コードにShift_JISを選んで保存し直してから、もう一度読み込んでください。"_s},
        {"a byte that is no Shift_JIS character",
         QByteArray(whole).replace("\r\n[ITEM]\r\n", "\r\n[ITEM]\x85\x40\r\n"),
         u"%1行目：Shift_JISの文字として読めないバイトがあります"
         u"（ファイルが壊れているか、Shift_JISではない文字コードで保存されています）。"_s.arg(
             whole.left(whole.indexOf("\r\n[ITEM]\r\n")).count("\r\n") + 2)},
    });
}

TEST_F(CompleteFileTest, ACompleteBackupLackingOneSectionIsNeverToldItIsCut) {
    const QString backup = InFolder(u"whole.txt"_s);
    ASSERT_EQ(Mdl_ImportExport::ExportFile(backup), 0);
    const QList<SectionText> written = SectionsOf(*TextCodec::decodeCp932(Bytes(backup)));
    ASSERT_EQ(written.size(), 6);
    // A year without members, items or cash books cannot be opened: the restore says so.
    const struct {
        const char* table;
        const char16_t* refusal; // nullptr: the restore takes the file
    } cases[] = {
        {"PersonTable", u"読み込んだデータには会員の最上位のグループ（親のないグループ）がないため、会計ファ"
                        u"イルとして使えません。元のデータのままです。"},
        {"NaturalPersonTable", nullptr},
        {"ItemTable", u"読み込んだデータには科目の最上位（親のない科目）がないため、会計ファイルとして使えま"
                      u"せん。元のデータのままです。"},
        {"AccountTable", u"読み込んだデータには出納帳（口座）がないため、会計ファイルとして使えません。元のデ"
                         u"ータのままです。"},
        {"BudgetTable", nullptr},
        {"LineItemTable", nullptr},
    };
    for (qsizetype i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(written[i].tag.toStdString());
        QList<SectionText> lacking = written;
        lacking.removeAt(i);
        const int result = Mdl_ImportExport::ImportFile(TextFile(u"lacking.txt"_s, FileOf(lacking)));
        EXPECT_FALSE(Mdl_ImportExport::LastFailure().contains(u"途中で切れています"_s))
            << Mdl_ImportExport::LastFailure().toStdString();
        if (cases[i].refusal) {
            EXPECT_EQ(result, 2);
            EXPECT_EQ(Mdl_ImportExport::LastFailure().toStdString(),
                      QString::fromUtf16(cases[i].refusal).toStdString());
            continue;
        }
        ASSERT_EQ(result, 0) << Mdl_ImportExport::LastFailure().toStdString();
        // Every row of the other sections restored, none of the one left out.
        Mdl_Main::CloseTables();
        Mdl_Main::CloseDatabase();
        TableSnapshot expected = before;
        expected[cases[i].table].clear();
        EXPECT_EQ(Snapshot(db.path()), expected);
        for (const QString& name : DatedFiles()) // the next restore may come within the second
            QFile::remove(InFolder(name));
        ASSERT_EQ(Mdl_Main::OpenDatabase(), 0);
        ASSERT_EQ(Mdl_Main::OpenTables(), 0);
    }
}

TEST_F(CompleteFileTest, ABackupOntoAFullDiskFailsAndLeavesThePreviousBackupAsItWas) {
    SmallDisk disk(64 * 1024);
    if (!disk.isMounted()) KM_SKIP_OR_FAIL(disk.why().toStdString());
    const QString path = disk.filePath(u"backup.txt"_s);
    ASSERT_EQ(Mdl_ImportExport::ExportFile(path), 0);
    const QByteArray previous = Bytes(path);
    ASSERT_GT(previous.size(), 2048);

    // A larger database from now on, so that the new backup cannot fit where the old one did.
    {
        ado::Connection::Transaction transaction(*Mdl_Main::Connection());
        for (int i = 0; i < 200; ++i)
            Mdl_Main::Connection()->execute(ado::Query(
                u"INSERT INTO \"LineItemTable\" (\"Guid\", \"TransactDate\", \"EntryDate\", \"AccountGuid\", "
                "\"ItemGuid\", \"InsideFlag\", \"Income\", \"Note\") VALUES (?, ?, ?, ?, ?, 0, ?, ?)"_s,
                {K(5000 + i), D(2024, 9, 1), D(2024, 9, 1), K(SwapKeys::Cash), K(SwapKeys::Offering),
                 Yen(1000), Value(u"献金"_s)}));
        transaction.commit();
    }
    for (const qint64 free : {qint64(0), qint64(8192)}) {
        SCOPED_TRACE(free);
        disk.fillLeaving(free);
        EXPECT_EQ(Mdl_ImportExport::ExportFile(path), 2);
        EXPECT_NE(Mdl_ImportExport::LastFailure().indexOf(u"ディスクの空き容量が足りません。"_s), -1)
            << Mdl_ImportExport::LastFailure().toStdString();
        EXPECT_EQ(Bytes(path), previous);
        EXPECT_EQ(FilesIn(disk.path()), (QStringList{u"backup.txt"_s, u"filler"_s})); // no half file left
        QFile::remove(disk.filePath(u"filler"_s));
    }
    EXPECT_TRUE(ProgramIsOpen());
    // With room again the same backup is written.
    EXPECT_EQ(Mdl_ImportExport::ExportFile(path), 0);
    EXPECT_GT(Bytes(path).size(), previous.size());
}

TEST_F(CompleteFileTest, RefusalsSayWhyInJapanese) {
    // A member's name the file's code page cannot hold: the member, the column, the character.
    Mdl_Main::Connection()->execute(
        ado::Query(u"UPDATE \"PersonTable\" SET \"Name\" = ? WHERE \"Guid\" = ?"_s,
                   {Value(u"𠮷田 一郎"_s), K(SwapKeys::Sato)}));
    const QString backup = InFolder(u"backup.txt"_s);
    EXPECT_EQ(Mdl_ImportExport::ExportFile(backup), 2);
    EXPECT_EQ(Mdl_ImportExport::LastFailure(),
              u"会員情報の「𠮷田 "
              u"一郎」の氏名に、ファイルの文字コード（Shift_JIS）で書けない文字「𠮷」（U+20BB7）があります。"
              u"この文字を別の文字に書き換えてから、もう一度書き出してください。"_s);
    EXPECT_FALSE(QFileInfo::exists(backup));

    // A restore names the line, the section, the column and the value.
    const QByteArray badBalance =
        "[HED],QL DATA FORMAT,2.0\r\n"
        "[ACCOUNT]\r\n"
        "\"{00000000-0000-0000-0000-000000000001}\",\"現金\",0,\"2024/04/01\",12a,\"\"\r\n"
        "[PERSON]\r\n"
        "[NATURALPERSON]\r\n"
        "[ITEM]\r\n"
        "[BUDGET]\r\n"
        "[LINE_ITEM]\r\n"
        "\r\n";
    const std::optional<QByteArray> bytes =
        TextCodec::encodeCp932(QString::fromUtf8(badBalance), TextCodec::Fidelity::SameJisCharacter);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(Mdl_ImportExport::ImportFile(TextFile(u"bad.txt"_s, *bytes)), 2);
    EXPECT_EQ(Mdl_ImportExport::LastFailure(),
              u"3行目：[ACCOUNT]（口座情報）の前年度繰越金の「12a」は扱える範囲の金額ではありません。"_s);
    EXPECT_EQ(Mdl_ImportExport::ImportFile(TextFile(u"plain.txt"_s, "no data file at all\r\n")), 2);
    EXPECT_EQ(Mdl_ImportExport::LastFailure(), u"データファイルではありません。"_s);
    EXPECT_TRUE(ProgramIsOpen());
}

} // namespace
