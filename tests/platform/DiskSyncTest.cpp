// Syncing to disk answers with the system's error, so that a step that relies on it can stop.
#include "platform/DiskSync.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

// Each case calls one DiskSync entry point and compares what it returns with the errno value
// expected, 0 meaning the sync succeeded.
TEST(DiskSyncTest, SyncsFilesAndFoldersOrSaysWhyNot) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(u"KM.mdb"_s);
    {
        // The file is written and closed in its own scope, so it exists with one byte in it before
        // any case syncs it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    const struct {
        const char* name;
        // A std::function lets lambdas that capture different things share one table; each returns
        // the int the sync gives.
        std::function<int()> sync;
        int error;
    } cases[] = {
        {"a file", [&] { return DiskSync::File(file); }, 0},
        {"a folder", [&] { return DiskSync::Folder(dir.path()); }, 0},
        {"the folder of a file", [&] { return DiskSync::FolderOf(file); }, 0},
        {"the folder of a name not yet there", [&] { return DiskSync::FolderOf(dir.filePath(u"new"_s)); }, 0},
        {"a missing file", [&] { return DiskSync::File(dir.filePath(u"missing"_s)); }, ENOENT},
        {"a file as a folder", [&] { return DiskSync::Folder(file); }, ENOTDIR},
        {"a closed descriptor", [] { return DiskSync::Descriptor(-1); }, EBADF},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE puts the case name on every failure reported inside the loop body.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.sync(), c.error);
    }
}

} // namespace
