// The CSV writer: the file's bytes for small page models.

#include "reportoutput/Mdl_CSV.h"

#include "platform/TextCodec.h"
#include "reportoutput/Cls_CellMatrix.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <limits>

namespace {

// The column count is set before Init; each test then calls AddNewRow, and SetCellValue writes
// into the row just added.
std::shared_ptr<Cls_CellMatrix> matrix(int columns) {
    auto m = std::make_shared<Cls_CellMatrix>();
    m->SetColumnNum(columns);
    m->Init();
    return m;
}

// Each test has its own temporary directory, so report.csv is absent at the start, and written()
// returns empty when no file was made.
class Mdl_CSVTest : public ::testing::Test {
protected:
    QString path() const { return QDir(temp.path()).filePath(QStringLiteral("report.csv")); }
    QByteArray written() const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QTemporaryDir temp;
};

// Every field is quoted, a null becomes an empty field, and each record ends with CRLF.
TEST_F(Mdl_CSVTest, ALetterNullAndANumberGiveThreeQuotedFields) {
    auto m = matrix(3);
    m->AddNewRow();
    m->SetCellValue(0, QStringLiteral("A"), QString());
    m->SetCellValue(1, Value::null(), QString());
    m->SetCellValue(2, Value(int32_t(5)), QString());
    ASSERT_EQ(Mdl_CSV::OutputCellMatrix(path(), m.get()), 0);
    EXPECT_EQ(written(), QByteArray("\"A\",\"\",\"5\"\r\n"));
}

// The display patterns are ignored: 12000 is written without a separator, the date in full as
// 2024/04/01 despite its month-only pattern, and -300 without its suffix.
TEST_F(Mdl_CSVTest, ValuesArePlainTextInCp932WithoutTheirDisplayPatterns) {
    auto m = matrix(4);
    m->AddNewRow();
    m->SetCellValue(0, QStringLiteral("月定献金～"), QString());
    m->SetCellValue(1, Currency::fromYen(12000), QStringLiteral("#,##0"));
    m->SetCellValue(2, DateTime::fromDate(QDate(2024, 4, 1)), QStringLiteral("m月"));
    m->SetCellValue(3, Currency::fromYen(-300), QStringLiteral("#,##0円"));
    m->AddNewRow(); // a row of Empty cells keeps its four fields
    ASSERT_EQ(Mdl_CSV::OutputCellMatrix(path(), m.get()), 0);
    const QByteArray expected = QByteArray("\"") +
                                QByteArray("\x8C\x8E\x92\xE8\x8C\xA3\x8B\xE0\x81\x60") + // 月定献金～
                                "\",\"12000\",\"2024/04/01\",\"-300\"\r\n\"\",\"\",\"\",\"\"\r\n";
    EXPECT_EQ(written(), expected);
}

// A line break inside a field is kept raw between the quotes, so the file holds two CRLFs for one
// record: one in the field and one ending it.
TEST_F(Mdl_CSVTest, LineBreaksStayAndQuotesAreDoubled) {
    auto m = matrix(2);
    m->AddNewRow();
    m->SetCellValue(0, QStringLiteral("1行目\r\n2行目"), QString());
    m->SetCellValue(1, QStringLiteral("\"牧師\"室"), QString());
    CellMatrixCellArray cells;
    // CsvText gives the text that the writer encodes; it is checked here on the page's cell array
    // with 1 row and 2 columns.
    ASSERT_EQ(m->InqPageCellArray(cells, -1), 0);
    EXPECT_EQ(Mdl_CSV::CsvText(cells, 1, 2), QStringLiteral("\"1行目\r\n2行目\",\"\"\"牧師\"\"室\"\r\n"));
    ASSERT_EQ(Mdl_CSV::OutputCellMatrix(path(), m.get()), 0);
    EXPECT_EQ(written().count("\r\n"), 2);
}

// Merging the first row's three cells drops no fields: the title stays in the first field and the
// covered cells become empty ones.
TEST_F(Mdl_CSVTest, EveryRecordIsWrittenAlsoInsideMergedRectangles) {
    auto m = matrix(3);
    m->AddNewRow();
    m->SetCellValue(0, QStringLiteral("表題"), QString());
    m->SetUnion(Value(0), std::nullopt, Value(2), std::nullopt);
    m->AddNewRow();
    m->SetCellValue(2, Value(int32_t(7)), QString());
    ASSERT_EQ(Mdl_CSV::OutputCellMatrix(path(), m.get()), 0);
    EXPECT_EQ(written(), QByteArray("\"\x95\x5C\x91\xE8\",\"\",\"\"\r\n\"\",\"\",\"7\"\r\n"));
}

// The old contents are longer than the new ones, so any leftover tail would show if the file were
// not replaced whole.
TEST_F(Mdl_CSVTest, AnExistingFileIsReplaced) {
    {
        QFile old(path());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents that are longer than the new ones\r\n");
    }
    auto m = matrix(1);
    m->AddNewRow();
    m->SetCellValue(0, QStringLiteral("x"), QString());
    ASSERT_EQ(Mdl_CSV::OutputCellMatrix(path(), m.get()), 0);
    EXPECT_EQ(written(), QByteArray("\"x\"\r\n"));
}

// A null model, an empty path and a model with no rows each return 2 without setting LastError and
// without creating the file.
TEST_F(Mdl_CSVTest, RefusalsWriteNothing) {
    auto empty = matrix(2);
    auto m = matrix(1);
    m->AddNewRow();
    EXPECT_EQ(Mdl_CSV::OutputCellMatrix(path(), nullptr), 2);
    EXPECT_EQ(Mdl_CSV::OutputCellMatrix(QString(), m.get()), 2);
    EXPECT_EQ(Mdl_CSV::OutputCellMatrix(path(), empty.get()), 2);
    EXPECT_TRUE(Mdl_CSV::LastError().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path()));
}

// The value sits in the second row and in column index 1, and the reason gives both 1-based as
// 2行目2列目 along with the code point; no file may be left.
TEST_F(Mdl_CSVTest, ACharacterWithoutACp932FormIsReportedWithItsPlace) {
    auto m = matrix(3);
    m->AddNewRow();
    m->AddNewRow();
    m->SetCellValue(1, QStringLiteral("吉田 𠮷"), QString());
    ASSERT_EQ(Mdl_CSV::OutputCellMatrix(path(), m.get()), 2);
    const QString reason = Mdl_CSV::LastError();
    EXPECT_TRUE(reason.contains(QStringLiteral("2行目2列目"))) << reason.toStdString();
    EXPECT_TRUE(reason.contains(QStringLiteral("U+20BB7"))) << reason.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path()));
}

TEST_F(Mdl_CSVTest, ALongReportIsWrittenWholeAndAFaultFarDownLeavesNoFile) {
    // Thousands of rows: the file is the whole text in CP932, however it is written.
    auto m = matrix(3);
    // The expected bytes come from CsvText and the CP932 encoder, so the check holds however the
    // writer splits its output.
    for (int r = 0; r < 6000; ++r) {
        m->AddNewRow();
        m->SetCellValue(0, Value(DateTime::fromDate(QDate(2024, 4, 1).addDays(r % 365))), QString());
        m->SetCellValue(1, QStringLiteral("週報用紙～\"%1\"").arg(r), QString());
        m->SetCellValue(2, Value(Currency::fromYen(r * 10)), QStringLiteral("#,##0"));
    }
    CellMatrixCellArray cells;
    ASSERT_EQ(m->InqPageCellArray(cells, -1), 0);
    const QByteArray expected = TextCodec::encodeCp932(Mdl_CSV::CsvText(cells, 6000, 3)).value();
    ASSERT_EQ(Mdl_CSV::OutputCellMatrix(path(), m.get()), 0);
    EXPECT_EQ(written(), expected);

    const QString other = QDir(temp.path()).filePath(QStringLiteral("other.csv"));
    // SetActiveRow counts from 0, so row 5990 is reported as 5991行目; a fault this far down must
    // still leave no other.csv, and report.csv stays the only file.
    m->SetActiveRow(5990);
    m->SetCellValue(1, QStringLiteral("𠮷"), QString());
    EXPECT_EQ(Mdl_CSV::OutputCellMatrix(other, m.get()), 2);
    EXPECT_TRUE(Mdl_CSV::LastError().contains(QStringLiteral("5991行目2列目")))
        << Mdl_CSV::LastError().toStdString();
    EXPECT_FALSE(QFileInfo::exists(other));
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files), QStringList{QStringLiteral("report.csv")});
}

TEST_F(Mdl_CSVTest, EveryKindOfValueIsWrittenAsItsPlainText) {
    // The file against the values' own texts (CsvText), encoded as one.
    const Value values[] = {
        QStringLiteral("日本基督教団 髙田教会①～"),
        QStringLiteral("\"引用\", そして \"\""),
        QStringLiteral("a,b\r\nc\rd\ne"),
        QString(),
        Value::null(),
        Value(),
        Value(int32_t(0)),
        Value(int32_t(-2147483647 - 1)),
        Value(int32_t(2147483647)),
        Value::integer(-32768),
        Currency::fromYen(-200),
        Currency::fromRaw(12345675000),
        Currency::fromRaw(1),
        Currency::fromRaw(-10),
        Currency::fromRaw(std::numeric_limits<int64_t>::min()),
        Currency::fromRaw(std::numeric_limits<int64_t>::max()),
        Value(1.5),
        Value(-1e20),
        Value(true),
        DateTime::fromDate(QDate(2024, 4, 1)),
        DateTime::fromDate(QDate(2024, 12, 31), 23, 59, 59),
        DateTime::fromDate(QDate(1000, 1, 1), 0, 0, 1),
        DateTime::fromDate(QDate(999, 12, 31)),
        DateTime::fromDate(QDate(9999, 12, 31), 12, 0, 0),
    };
    // The 24 values fill four rows of five and a fifth row of four, whose last cell stays empty;
    // every value gets the #,##0 pattern, which must not change the text.
    const int32_t columns = 5;
    auto m = matrix(columns);
    const int count = int(std::size(values));
    for (int i = 0; i < count; ++i) {
        if (i % columns == 0) m->AddNewRow();
        m->SetCellValue(i % columns, values[i], QStringLiteral("#,##0"));
    }
    CellMatrixCellArray cells;
    ASSERT_EQ(m->InqPageCellArray(cells, -1), 0);
    // The expected file is encoded with Fidelity::SameJisCharacter, and the writer must give
    // exactly these bytes.
    const QByteArray expected = TextCodec::encodeCp932(Mdl_CSV::CsvText(cells, m->RowNum(), columns),
                                                       TextCodec::Fidelity::SameJisCharacter)
                                    .value();
    ASSERT_EQ(Mdl_CSV::OutputCellMatrix(path(), m.get()), 0) << Mdl_CSV::LastError().toStdString();
    EXPECT_EQ(written().toStdString(), expected.toStdString());
    // Currency::fromRaw(INT64_MIN) must be written as -922337203685477.5808, the raw count with
    // four fractional digits.
    EXPECT_TRUE(expected.contains("\"-922337203685477.5808\""));
    EXPECT_TRUE(expected.contains("\"\"\"\x88\xF8\x97\x70\"\"")); // ""引用""
}

TEST_F(Mdl_CSVTest, AFileThatCannotBeCreatedFailsWithAReason) {
    // A folder path that runs through a file: no user may create anything there.
    QFile plain(QDir(temp.path()).filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    auto m = matrix(1);
    m->AddNewRow();
    // A path that runs under a regular file cannot be created, so the writer returns 2 with a
    // non-empty reason.
    EXPECT_EQ(Mdl_CSV::OutputCellMatrix(plain.fileName() + QStringLiteral("/a.csv"), m.get()), 2);
    EXPECT_FALSE(Mdl_CSV::LastError().isEmpty());
}

} // namespace
