// The two remembered folders in the user's settings file, which the program never creates.

#include "platform/Mdl_Registory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include "support/Prerequisite.h"
#include "support/ReadOnlyMount.h"

#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace {

// SetUp points the user-scope INI path at the temporary folder and asserts the settings file lies
// inside it, so no test touches the real settings file.
class RegistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
        file = Mdl_Registory::SettingsFilePath();
        ASSERT_TRUE(file.startsWith(m_dir.path())) << file.toStdString();
    }
    // Writes the contents as they stand, creating the folder first; install("") gives an empty
    // file for the setters to write into, and a later call replaces what an earlier one wrote.
    void install(const QByteArray& contents) {
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contents);
    }

    QTemporaryDir m_dir;
    QString file;
};

// With no file every call reports 2: the getter leaves the caller's text alone, and neither setter
// creates the file or its folder.
TEST_F(RegistoryTest, MissingFileIsNeverCreated) {
    QString text = QStringLiteral("keep");
    EXPECT_EQ(Mdl_Registory::InqBackupFolder(text), 2);
    EXPECT_EQ(text, QStringLiteral("keep"));
    EXPECT_EQ(Mdl_Registory::SetBackupFolder(QStringLiteral("/home/u")), 2);
    EXPECT_EQ(Mdl_Registory::SetExcelFolder(QStringLiteral("/home/u")), 2);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(file).path()));
}

TEST_F(RegistoryTest, WrittenValuesReadBack) {
    install("");
    struct Case {
        QString value;
    } cases[] = {
        {QStringLiteral("/home/u/バックアップ/会計 2024")},
        {QStringLiteral("/a,b/c=d;e")},
        {QStringLiteral("/")},
        {QStringLiteral("/home/u/\"quoted\" [x]")},
    };
    // Non-ASCII text, commas, equals signs, semicolons, quotes and brackets, which the INI format
    // treats specially, must each read back unchanged.
    for (const Case& c : cases) {
        EXPECT_EQ(Mdl_Registory::SetBackupFolder(c.value), 0);
        QString text;
        EXPECT_EQ(Mdl_Registory::InqBackupFolder(text), 0);
        EXPECT_EQ(text, c.value);
    }
    EXPECT_EQ(Mdl_Registory::SetExcelFolder(QStringLiteral("/home/u/出力")), 0);
    QString backup;
    QString excel;
    EXPECT_EQ(Mdl_Registory::InqBackupFolder(backup), 0);
    EXPECT_EQ(Mdl_Registory::InqExcelFolder(excel), 0);
    // Setting the Excel folder leaves the backup folder at the last case written.
    EXPECT_EQ(backup, cases[3].value) << "the two values are kept apart";
    EXPECT_EQ(excel, QStringLiteral("/home/u/出力"));
}

TEST_F(RegistoryTest, ValuesAsInstalled) {
    install("[General]\nBackupFolder=\nExcelFolder=/a\n");
    QString text = QStringLiteral("caller");
    EXPECT_EQ(Mdl_Registory::InqBackupFolder(text), 0) << "an empty value reads as success";
    EXPECT_EQ(text, QStringLiteral("caller")) << "and leaves the text as it was";
    EXPECT_EQ(Mdl_Registory::InqExcelFolder(text), 0);
    EXPECT_EQ(text, QStringLiteral("/a")) << "a short value is given as it stands";

    // This install replaces the file, so ExcelFolder is gone from it.
    install("[General]\nBackupFolder=/srv/a,b\n");
    EXPECT_EQ(Mdl_Registory::InqBackupFolder(text), 0);
    EXPECT_EQ(text, QStringLiteral("/srv/a,b"));
    text = QStringLiteral("caller");
    EXPECT_EQ(Mdl_Registory::InqExcelFolder(text), 2) << "a missing value";
    EXPECT_EQ(text, QStringLiteral("caller"));
}

TEST_F(RegistoryTest, NamesAndRights) {
    install("");
    QString text;
    EXPECT_EQ(Mdl_Registory::InqValue(QString(), text), 2);
    EXPECT_EQ(Mdl_Registory::SetValue(QString(), QStringLiteral("/x")), 2);

    // File rights bind no root: there the file is mounted read-only instead.
    std::optional<ReadOnlyMount> readOnly;
    // Root ignores permission bits; if the read-only mount fails, KM_SKIP_OR_FAIL skips or fails
    // the test with the mount's reason.
    if (geteuid() == 0) {
        readOnly.emplace(file);
        if (!readOnly->isMounted()) KM_SKIP_OR_FAIL(readOnly->why().toStdString());
    } else {
        QFile(file).setPermissions(QFileDevice::ReadOwner);
    }
    // With the file not writable, both the setter and the getter report 2.
    EXPECT_EQ(Mdl_Registory::SetBackupFolder(QStringLiteral("/x")), 2);
    EXPECT_EQ(Mdl_Registory::InqBackupFolder(text), 2);
    // Only the owner's write right, taken away in the non-root branch, is given back here.
    if (!readOnly) QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace
