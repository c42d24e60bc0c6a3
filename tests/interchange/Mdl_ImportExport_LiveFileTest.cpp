// The open database file and the work file are never the file of a backup or a restore,
// whatever name leads to them: the refusal says which file it is, and both stay byte for byte.
#include "DatabaseSwapFixture.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

class LiveFileTest : public DatabaseSwapFixture {
protected:
    void SetUp() override {
        DatabaseSwapFixture::SetUp();
        OpenProgram();
        // A backup text kept under the work file's name: a restore from it would delete it.
        ASSERT_EQ(Mdl_ImportExport::ExportFile(WorkPath()), 2); // refused: it is the work file's name
        ASSERT_EQ(Mdl_ImportExport::ExportFile(InFolder(u"kept.txt"_s)), 0);
        ASSERT_TRUE(QFile::copy(InFolder(u"kept.txt"_s), WorkPath()));
        ASSERT_TRUE(QFile::link(db.path(), InFolder(u"shortcut.mdb"_s)));
        ASSERT_EQ(::link(QFile::encodeName(db.path()).constData(),
                         QFile::encodeName(InFolder(u"second-name.txt"_s)).constData()),
                  0);
        ASSERT_TRUE(QFile::link(WorkPath(), InFolder(u"work-shortcut.txt"_s)));
    }
};

TEST_F(LiveFileTest, BackupAndRestoreRefuseTheDatabaseAndTheWorkFileByIdentity) {
    const QByteArray database = Bytes(db.path());
    const QByteArray work = Bytes(WorkPath());
    const TableSnapshot rows = Snapshot(db.path());
    const struct {
        const char* name;
        QString path;
        const char16_t* says;
    } cases[] = {
        {"the database file", db.path(), u"いま開いている会計ファイル（KM.mdb）です。"},
        {"the database by a longer path", db.folder() + u"/./KM.mdb"_s, u"いま開いている会計ファイル"},
        {"a symbolic link to the database", InFolder(u"shortcut.mdb"_s), u"いま開いている会計ファイル"},
        {"a second name of the database", InFolder(u"second-name.txt"_s), u"いま開いている会計ファイル"},
        {"the work file", WorkPath(), u"作業ファイル（Temp.mdb）です。"},
        {"a symbolic link to the work file", InFolder(u"work-shortcut.txt"_s), u"作業ファイル（Temp.mdb）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Mdl_ImportExport::ExportFile(c.path), 2);
        EXPECT_NE(Mdl_ImportExport::LastFailure().indexOf(QString::fromUtf16(c.says)), -1)
            << Mdl_ImportExport::LastFailure().toStdString();
        EXPECT_NE(Mdl_ImportExport::LastFailure().indexOf(u"別のファイル名を指定してください。"_s), -1);
        EXPECT_EQ(Mdl_ImportExport::ImportFile(c.path), 2);
        EXPECT_NE(Mdl_ImportExport::LastFailure().indexOf(QString::fromUtf16(c.says)), -1)
            << Mdl_ImportExport::LastFailure().toStdString();
        EXPECT_TRUE(ProgramIsOpen());
        EXPECT_EQ(Bytes(db.path()), database);
        EXPECT_EQ(Bytes(WorkPath()), work);
    }
    EXPECT_EQ(DatedFiles(), QStringList());
    // Another file of the same text is restored as usual.
    EXPECT_EQ(Mdl_ImportExport::ImportFile(InFolder(u"kept.txt"_s)), 0)
        << Mdl_ImportExport::LastFailure().toStdString();
    Mdl_Main::CloseTables();
    Mdl_Main::CloseDatabase();
    EXPECT_EQ(Snapshot(db.path()), rows);
}

TEST(SameFileTest, IsTheSameFileUnderEveryNameAndNoFileIsNone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString a = dir.filePath(u"a"_s);
    const QString b = dir.filePath(u"b"_s);
    for (const QString& path : {a, b}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("same text");
    }
    ASSERT_TRUE(QFile::link(a, dir.filePath(u"to-a"_s)));
    EXPECT_TRUE(Mdl_ImportExport::IsSameFile(a, a));
    EXPECT_TRUE(Mdl_ImportExport::IsSameFile(a, dir.filePath(u"to-a"_s)));
    EXPECT_TRUE(
        Mdl_ImportExport::IsSameFile(dir.path() + u"/../"_s + QFileInfo(dir.path()).fileName() + u"/a"_s, a));
    EXPECT_FALSE(Mdl_ImportExport::IsSameFile(a, b)); // equal bytes, another file
    EXPECT_FALSE(Mdl_ImportExport::IsSameFile(a, dir.filePath(u"missing"_s)));
    EXPECT_FALSE(Mdl_ImportExport::IsSameFile(dir.filePath(u"missing"_s), dir.filePath(u"missing"_s)));
    EXPECT_FALSE(Mdl_ImportExport::IsSameFile(QString(), a));
}

} // namespace
