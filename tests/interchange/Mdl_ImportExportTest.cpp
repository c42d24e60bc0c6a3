/*
 * Checks that Mdl_ImportExport::GetDataFileVersion reports a data file's format from its opening
 * bytes. Each row of the table is written to its own file in a temporary folder, and the reported
 * version is compared with the expected one. The expected results are 1 or 2 for a header that
 * fills its first 24 characters exactly, and 0 for everything else. The rows show that the header
 * is matched character for character, with no trimming or case folding. Bytes after those 24
 * characters, valid CP932 or not, leave the result alone.
 */
#include "interchange/Mdl_ImportExport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Each int becomes one byte through char(v), so values above 0x7F can form the lead and trail
// bytes of two-byte characters.
QByteArray sjis(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// "会計" in CP932.
const QByteArray Kaikei = sjis({0x89, 0xEF, 0x8C, 0x76});

// One table row: a label printed when the check fails, the file's exact bytes, and the version
// expected, where 0 means no data file.
struct VersionCase {
    const char* name;
    QByteArray content;
    int version;
};

// The 23-byte row is the 24-byte header less its last character, so the whole header must be
// there. The Japanese rows show that only the bytes up to the header's end decide the result.
const VersionCase versionCases[] = {
    {"empty file", QByteArray(), 0},
    {"23 bytes", QByteArray("[HED],QL DATA FORMAT,2."), 0},
    {"the header alone, 24 bytes", QByteArray("[HED],QL DATA FORMAT,2.0"), 2},
    {"version 2 with its sections", QByteArray("[HED],QL DATA FORMAT,2.0\r\n#comment\r\n[ACCOUNT]\r\n"), 2},
    {"version 1", QByteArray("[HED],QL DATA FORMAT,1.0\r\n[DATA]\r\n"), 1},
    {"another version", QByteArray("[HED],QL DATA FORMAT,3.0\r\n"), 0},
    {"a minor version", QByteArray("[HED],QL DATA FORMAT,2.1\r\n"), 0},
    {"version without its minor number", QByteArray("[HED],QL DATA FORMAT,2\r\n12345"), 0},
    // The header fills its 24 characters: a blank anywhere pushes the version's last
    // character out of them.
    {"blank after the first comma", QByteArray("[HED], QL DATA FORMAT,2.0\r\n"), 0},
    {"blank before the version", QByteArray("[HED],QL DATA FORMAT, 1.0\r\n"), 0},
    {"blank before the tag", QByteArray(" [HED],QL DATA FORMAT,2.0\r\n"), 0},
    {"tag in small letters", QByteArray("[hed],ql data format,2.0\r\n"), 0},
    {"other separators", QByteArray("[HED];QL DATA FORMAT;2.0\r\n"), 0},
    {"two parts only", QByteArray("[HED],QL DATA FORMAT 2.0\r\n"), 0},
    {"a workbook's bytes",
     QByteArray("PK\x03\x04\x14\x00\x06\x00\x08\x00\x00\x00!\x00"
                "abcdefghijklmnop",
                30),
     0},
    {"Japanese text, no header", Kaikei + QByteArray(",QL DATA FORMAT,2.0\r\n1234567"), 0},
    {"Japanese text after the header", QByteArray("[HED],QL DATA FORMAT,2.0\r\n") + Kaikei + Kaikei, 2},
    // 26 bytes of header line, 10 two-byte characters and one ASCII: byte 48 is the first
    // half of a character.
    {"a character cut in two by the bytes read",
     QByteArray("[HED],QL DATA FORMAT,1.0\r\n") + Kaikei.repeated(5) + QByteArray("a") + Kaikei, 1},
    {"bytes that are no CP932 after the header", QByteArray("[HED],QL DATA FORMAT,2.0\r\n\x81\x20\xff\xff"),
     2},
    {"bytes that are no CP932 inside the header", QByteArray("[HED],QL DATA FORM\x81\x20T,2.0\r\n"), 0},
};

class GetDataFileVersionTest : public ::testing::Test {
protected:
    // The path is returned even when the open fails, so the version call then meets a missing file
    // and the EXPECT records why. QFile closes on return, so the bytes are on disk before they are
    // read.
    QString write(const QString& name, const QByteArray& content) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    QTemporaryDir dir;
};

// Files are named case1.txt, case2.txt and so on, so each case reads its own bytes and never those
// left by an earlier case.
TEST_F(GetDataFileVersionTest, ReadsTheFormatFromTheFirst24Characters) {
    ASSERT_TRUE(dir.isValid());
    int n = 0;
    for (const VersionCase& c : versionCases) {
        const QString path = write(QStringLiteral("case%1.txt").arg(++n), c.content);
        EXPECT_EQ(Mdl_ImportExport::GetDataFileVersion(path), c.version) << c.name;
    }
}

TEST_F(GetDataFileVersionTest, APathWithoutAReadableFileIsNoDataFile) {
    ASSERT_TRUE(dir.isValid());
    // An empty path gives 0, the same answer as a file that is not there.
    EXPECT_EQ(Mdl_ImportExport::GetDataFileVersion(QString()), 0);
    EXPECT_EQ(Mdl_ImportExport::GetDataFileVersion(dir.filePath(QStringLiteral("missing.txt"))), 0);
    // A folder, even one whose name looks like a backup.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("backup.txt")));
    EXPECT_EQ(Mdl_ImportExport::GetDataFileVersion(dir.filePath(QStringLiteral("backup.txt"))), 0);
    // A hidden file is still a file, and a name with blanks and Japanese is one path.
    EXPECT_EQ(Mdl_ImportExport::GetDataFileVersion(
                  write(QStringLiteral(".hidden backup.txt"), "[HED],QL DATA FORMAT,2.0\r\n")),
              2);
    EXPECT_EQ(Mdl_ImportExport::GetDataFileVersion(
                  write(QStringLiteral(" 会計 2024.txt"), "[HED],QL DATA FORMAT,1.0\r\n")),
              1);
}

} // namespace
