// A file written through FileCommit is complete or not there: a failure at any step (a write,
// the sync, the close, the rename) leaves the previous file byte for byte and no new file
// beside it, and says why in words the user understands.
#include "platform/FileCommit.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(FileCommitTest, AFailureAtAnyStepKeepsThePreviousFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"backup.txt"_s);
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
        FileCommit::SetFaultHook(
            [&](const char* step) { return std::strcmp(step, c.step) == 0 ? c.error : 0; });
        QString reason;
        EXPECT_FALSE(FileCommit::WriteFile(path, QByteArray(100000, 'n'), &reason));
        EXPECT_TRUE(reason.startsWith(QString::fromUtf16(c.reason))) << reason.toStdString();
        EXPECT_EQ(Bytes(path), QByteArray("the previous backup\r\n"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"backup.txt"_s});
    }
    FileCommit::SetFaultHook({});
    EXPECT_TRUE(FileCommit::WriteFile(path, "the new backup\r\n"));
    EXPECT_EQ(Bytes(path), QByteArray("the new backup\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"backup.txt"_s});
}

TEST(FileCommitTest, AWriterEndedWithoutCommitLeavesNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"report.csv"_s);
    {
        FileCommit::Writer writer(path);
        ASSERT_TRUE(writer.isOpen());
        EXPECT_TRUE(writer.write("a,b\r\n"));
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    FileCommit::Writer writer(dir.filePath(u"gone/report.csv"_s));
    EXPECT_FALSE(writer.isOpen());
    EXPECT_EQ(writer.reason(), u"保存先のフォルダーが見つかりません。"_s);
}

TEST(FileCommitTest, AFileMadeBesideForAnotherWriterIsNewAndTakesThePlaceOnCommit) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"report.pdf"_s);
    ASSERT_TRUE(FileCommit::WriteFile(path, "the previous report"));
    QString reason;
    const QString temporary = FileCommit::CreateFileBeside(path, &reason);
    ASSERT_FALSE(temporary.isEmpty()) << reason.toStdString();
    EXPECT_EQ(QFileInfo(temporary).absolutePath(), QFileInfo(path).absolutePath());
    EXPECT_NE(temporary, path);
    EXPECT_TRUE(QFileInfo(temporary).exists());
    EXPECT_EQ(QFileInfo(temporary).size(), 0);
    EXPECT_EQ(Bytes(path), QByteArray("the previous report"));
    {
        QFile file(temporary);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the new report");
    }
    ASSERT_TRUE(FileCommit::CommitFile(temporary, path, &reason)) << reason.toStdString();
    EXPECT_EQ(Bytes(path), QByteArray("the new report"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"report.pdf"_s});

    reason.clear();
    EXPECT_TRUE(FileCommit::CreateFileBeside(dir.filePath(u"gone/report.pdf"_s), &reason).isEmpty());
    EXPECT_EQ(reason, u"保存先のフォルダーが見つかりません。"_s);
    reason.clear();
    EXPECT_TRUE(FileCommit::CreateFileBeside(QString(), &reason).isEmpty());
    EXPECT_EQ(reason, u"保存先のフォルダーが見つかりません。"_s);
}

} // namespace
