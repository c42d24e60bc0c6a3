// A file written through FileCommit is complete or not there: a failure at any step (a write,
// the sync, the close, the rename) leaves the previous file byte for byte and no new file
// beside it, and says why in words the user understands.
#include "platform/FileCommit.h"

#include "support/FileBytes.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Four writes fail in turn against the same path, each forced at one named step, and then a clean
// write runs, so the previous content must survive every failure and the success must leave only
// the one name.
TEST(FileCommitTest, AFailureAtAnyStepKeepsThePreviousFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"backup.txt"_s);
    // No hook is set yet, so this write succeeds and leaves a known previous file for each case to
    // compare against.
    ASSERT_TRUE(FileCommit::WriteFile(path, "the previous backup\r\n"));
    const struct {
        const char* step;
        int error;
        const char16_t* reason;
    } cases[] = {
        {"write", ENOSPC, u"ディスクの空き容量が足りません。"},
        {"sync", EIO, u"ディスクの読み書きでエラーが起きました。"},
        // A delayed write error shows only when the file is closed.
        {"close", ENOSPC, u"ディスクの空き容量が足りません。"},
        {"rename", EROFS, u"このフォルダーには書き込めません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        // The hook is called with a step name and returns an errno to fake there; only the step
        // matching the case gets its error, and every other step gets 0.
        FileCommit::SetFaultHook(
            [&](const char* step) { return std::strcmp(step, c.step) == 0 ? c.error : 0; });
        QString reason;
        // The payload differs in size and content from the previous file, so a partly written or
        // swapped file would not compare equal.
        EXPECT_FALSE(FileCommit::WriteFile(path, QByteArray(100000, 'n'), &reason));
        // Only the start of the reason is fixed, so it is matched with startsWith rather than
        // compared whole.
        EXPECT_TRUE(reason.startsWith(QString::fromUtf16(c.reason))) << reason.toStdString();
        EXPECT_EQ(FileBytes(path), QByteArray("the previous backup\r\n"));
        // QDir::Hidden also lists dot-named files, so a temporary left beside the target would
        // break the single-entry list.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"backup.txt"_s});
    }
    FileCommit::SetFaultHook({});
    // With no hook every step succeeds, so this write must replace the previous file and leave no
    // temporary behind.
    EXPECT_TRUE(FileCommit::WriteFile(path, "the new backup\r\n"));
    EXPECT_EQ(FileBytes(path), QByteArray("the new backup\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"backup.txt"_s});
}

// A Writer that goes out of scope without a commit must leave no file, and one whose folder is
// missing must report that it is not open and give the reason.
TEST(FileCommitTest, AWriterEndedWithoutCommitLeavesNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"report.csv"_s);
    {
        // The Writer opens in its constructor; isOpen and reason report the outcome, as the second
        // writer below shows.
        FileCommit::Writer writer(path);
        ASSERT_TRUE(writer.isOpen());
        EXPECT_TRUE(writer.write("a,b\r\n"));
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // The folder "gone" is never created, so this writer cannot open.
    FileCommit::Writer writer(dir.filePath(u"gone/report.csv"_s));
    EXPECT_FALSE(writer.isOpen());
    EXPECT_EQ(writer.reason(), u"保存先のフォルダーが見つかりません。"_s);
}

// CreateFileBeside makes an empty file under another name in the target's folder for a writer
// outside FileCommit, and CommitFile then moves it onto the target.
TEST(FileCommitTest, AFileMadeBesideForAnotherWriterIsNewAndTakesThePlaceOnCommit) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"report.pdf"_s);
    ASSERT_TRUE(FileCommit::WriteFile(path, "the previous report"));
    QString reason;
    // It returns the new path, or an empty string with reason set, as the cases at the end of this
    // test check.
    const QString temporary = FileCommit::CreateFileBeside(path, &reason);
    ASSERT_FALSE(temporary.isEmpty()) << reason.toStdString();
    // The temporary sits in the target's own folder, so the commit is a rename within one folder.
    EXPECT_EQ(QFileInfo(temporary).absolutePath(), QFileInfo(path).absolutePath());
    EXPECT_NE(temporary, path);
    EXPECT_TRUE(QFileInfo(temporary).exists());
    EXPECT_EQ(QFileInfo(temporary).size(), 0);
    EXPECT_EQ(FileBytes(path), QByteArray("the previous report"));
    {
        // Here a plain QFile writes by name, and the scope closes it before the commit.
        QFile file(temporary);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the new report");
    }
    // After CommitFile only the target name is left, holding the bytes written to the temporary.
    ASSERT_TRUE(FileCommit::CommitFile(temporary, path, &reason)) << reason.toStdString();
    EXPECT_EQ(FileBytes(path), QByteArray("the new report"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"report.pdf"_s});

    reason.clear();
    EXPECT_TRUE(FileCommit::CreateFileBeside(dir.filePath(u"gone/report.pdf"_s), &reason).isEmpty());
    EXPECT_EQ(reason, u"保存先のフォルダーが見つかりません。"_s);
    reason.clear();
    // An empty path is treated like a missing folder and gets the same reason.
    EXPECT_TRUE(FileCommit::CreateFileBeside(QString(), &reason).isEmpty());
    EXPECT_EQ(reason, u"保存先のフォルダーが見つかりません。"_s);
}

TEST(FileCommitTest, AFileMadeBesideIsWrittenThroughTheDescriptorThatMadeIt) {
    // Open where it was made, the new file takes the bytes whatever comes to stand at its name
    // after (here a link to the user's file): nothing written by name reaches another file.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString users = dir.filePath(u"KM20250401120000.mdb"_s);
    ASSERT_TRUE(FileCommit::WriteFile(users, "the user's books"));
    QString reason;
    int fd = -1;
    // CreateFileBeside can also hand out the descriptor it made the file with; QFile takes it with
    // AutoCloseHandle, so close() releases it.
    const QString temporary = FileCommit::CreateFileBeside(users, &reason, &fd);
    ASSERT_FALSE(temporary.isEmpty()) << reason.toStdString();
    ASSERT_GE(fd, 0);
    QFile made(temporary);
    ASSERT_TRUE(made.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
    const QString moved = dir.filePath(u"moved.tmp"_s);
    // The made file moves away, and a symlink to the user's file takes its old name; a write by
    // name would now land in the user's file.
    ASSERT_TRUE(QFile::rename(temporary, moved));
    ASSERT_TRUE(QFile::link(users, temporary));
    // 8 is the length of "the copy"; written through the descriptor, the bytes reach the moved
    // file.
    EXPECT_EQ(made.write("the copy"), 8);
    made.close();
    EXPECT_EQ(FileBytes(users), QByteArray("the user's books"));
    EXPECT_EQ(FileBytes(moved), QByteArray("the copy"));
}

// CopyUnderNewName copies to a name that must not exist yet, hands the finished copy to a check,
// and only after that gives the copy the name.
TEST(FileCommitTest, ACopyUnderANewNameIsWholeOrNotThereAndNeverReplaces) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString from = dir.filePath(u"KM.mdb"_s);
    const QByteArray bytes = QByteArray(200000, 'b') + "end";
    ASSERT_TRUE(FileCommit::WriteFile(from, bytes));
    const QString to = dir.filePath(u"KM20250401120000.mdb"_s);
    // The listing is read again on each call and includes hidden names.
    const auto entries = [&] { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); };

    // A failure at any step, or a copy its check refuses, leaves nothing new.
    const struct {
        const char* step;
        int error;
        bool checked; // what the check answers
        const char16_t* reason;
    } cases[] = {
        {"write", ENOSPC, true, u"ディスクの空き容量が足りません。"},
        {"sync", EIO, true, u"ディスクの読み書きでエラーが起きました。"},
        {"close", ENOSPC, true, u"ディスクの空き容量が足りません。"},
        {"rename", EROFS, true, u"このフォルダーには書き込めません"},
        {"", 0, false, u"コピーしたファイルが元のファイルと違います。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        // In the last case the error is 0 whichever step matches, so no step fails and only the
        // check's false answer refuses the copy.
        FileCommit::SetFaultHook(
            [&](const char* step) { return std::strcmp(step, c.step) == 0 ? c.error : 0; });
        QString reason;
        EXPECT_FALSE(FileCommit::CopyUnderNewName(
            from, to, [&](const QString&) { return c.checked; }, &reason));
        EXPECT_TRUE(reason.startsWith(QString::fromUtf16(c.reason))) << reason.toStdString();
        // Neither the target nor any temporary remains after a refused copy.
        EXPECT_EQ(entries(), QStringList{u"KM.mdb"_s});
    }
    FileCommit::SetFaultHook({});

    // The check sees the complete copy before it takes the name.
    QString checkedAt;
    // The check reads the copy and confirms the target name is still free, which shows it runs on
    // the complete copy before the copy is named.
    ASSERT_TRUE(FileCommit::CopyUnderNewName(from, to, [&](const QString& copy) {
        checkedAt = copy;
        return FileBytes(copy) == bytes && !QFileInfo::exists(to);
    }));
    EXPECT_EQ(FileBytes(to), bytes);
    // The checked path was a temporary whose name maps back to the target through
    // TargetOfTemporary, and it is gone once the copy succeeds.
    EXPECT_EQ(FileCommit::TargetOfTemporary(QFileInfo(checkedAt).fileName()), u"KM20250401120000.mdb"_s);
    EXPECT_FALSE(QFileInfo::exists(checkedAt));

    // A file at the name stays as it is; a link is followed to the file it leads to.
    ASSERT_TRUE(FileCommit::WriteFile(from, "other"));
    QString reason;
    // An empty check is accepted here; the refusal comes from the existing target.
    EXPECT_FALSE(FileCommit::CopyUnderNewName(from, to, {}, &reason));
    EXPECT_EQ(reason, u"同じ名前のファイルがすでにあります。"_s);
    EXPECT_EQ(FileBytes(to), bytes);
    const QString link = dir.filePath(u"link.mdb"_s);
    ASSERT_TRUE(QFile::link(from, link));
    // Copying through a link copies the bytes of the file it leads to, not the link itself.
    ASSERT_TRUE(FileCommit::CopyUnderNewName(link, dir.filePath(u"copy.mdb"_s)));
    EXPECT_FALSE(QFileInfo(dir.filePath(u"copy.mdb"_s)).isSymLink());
    EXPECT_EQ(FileBytes(dir.filePath(u"copy.mdb"_s)), QByteArray("other"));
    // A missing source fails and creates nothing, which the final listing confirms.
    EXPECT_FALSE(FileCommit::CopyUnderNewName(dir.filePath(u"missing"_s), dir.filePath(u"x"_s)));
    QStringList left = entries();
    left.sort();
    // The list is sorted so that the comparison does not depend on the order of the listing.
    EXPECT_EQ(left, QStringList({u"KM.mdb"_s, u"KM20250401120000.mdb"_s, u"copy.mdb"_s, u"link.mdb"_s}));
}

// A temporary name is a leading dot, the target name, a dot, eight lower-case characters like
// 0a1b2c3d and ".tmp"; a name in any other form maps to an empty target.
TEST(FileCommitTest, ATemporaryNameTellsWhichFileItIsFor) {
    // The first case takes a real name from TemporaryPathBeside, so the code that makes names and
    // the code that reads them must agree.
    const struct {
        QString name;
        QString target;
    } cases[] = {
        {FileCommit::TemporaryPathBeside(u"/d/KM.mdb"_s).section(u'/', -1), u"KM.mdb"_s},
        {u".KM20250401120000-2.mdb.0a1b2c3d.tmp"_s, u"KM20250401120000-2.mdb"_s},
        {u".KM.mdb.0A1B2C3D.tmp"_s, QString()}, // upper-case digits are not made
        {u".KM.mdb.0a1b2c3.tmp"_s, QString()},
        {u"KM.mdb.0a1b2c3d.tmp"_s, QString()},
        {u".KM.mdb.0a1b2c3d.tmp.x"_s, QString()},
        {u"KM.mdb"_s, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileCommit::TargetOfTemporary(c.name), c.target) << c.name.toStdString();
}

} // namespace
