// The print scheduler of the printer tests (support/PrivateCups.h) ends with the test process
// however that ends: a test program killed in the middle of a printer test (kill -9, a
// sanitizer's abort, a crash) leaves no cupsd running and no temporary folder behind.

#include <QString>

#include "support/Prerequisite.h"
#include "support/PrivateCups.h"
#include "support/ProcessHandle.h"
#include "support/WidgetTestApp.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>

namespace private_cups_end_test {

using namespace Qt::StringLiterals;

// Run in a process of its own by the test below: holds a scheduler with its queues, as a
// printer test does, says where it is, and waits to be killed.
TEST(PrivateCupsHolder, DISABLED_HoldsASchedulerUntilKilled) {
    EnsureWidgetApp();
    PrivateCups cups;
    if (!cups.isRunning()) {
        std::printf("no scheduler: %s\n", qPrintable(cups.why()));
        return;
    }
    std::printf("scheduler %lld %s\n", cups.SchedulerPid(), qPrintable(cups.Folder()));
    std::fflush(stdout);
    QThread::sleep(60);
}

// The holder's scheduler, named by a process descriptor (its number may be given to another
// process once it has gone); not open when the number names no running cupsd.
void openScheduler(ProcessHandle& o_rHandle, pid_t i_pid) {
    if (!o_rHandle.Open(i_pid)) return;
    // The process the descriptor names is the one whose name is read when it still runs
    // after the reading: its number was not free to be given again meanwhile.
    QFile name(u"/proc/%1/comm"_s.arg(i_pid));
    if (!name.open(QIODevice::ReadOnly) || name.readAll().trimmed() != "cupsd" || o_rHandle.hasEnded())
        o_rHandle.Close();
}

TEST(PrivateCupsEndTest, TheSchedulerAndItsFolderEndWithTheTestProcessHoweverItEnds) {
    EnsureWidgetApp();
    const struct {
        const char* name;
        int signal;
    } cases[] = {
        {"kill -9 (ctest's time-out)", SIGKILL},
        {"a sanitizer's abort", SIGABRT},
        {"a crash", SIGSEGV},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess holder;
        holder.setProgram(QCoreApplication::applicationFilePath());
        holder.setArguments({u"--gtest_also_run_disabled_tests"_s,
                             u"--gtest_filter=PrivateCupsHolder.DISABLED_HoldsASchedulerUntilKilled"_s});
        // A killed holder writes no core file.
        holder.setChildProcessModifier([] {
            const rlimit none{0, 0};
            ::setrlimit(RLIMIT_CORE, &none);
        });
        holder.start();
        ASSERT_TRUE(holder.waitForStarted(10000));
        QByteArray said;
        const QDeadlineTimer deadline(60000);
        while (!said.contains("scheduler ") && !said.contains("no scheduler") && !deadline.hasExpired() &&
               holder.state() == QProcess::Running) {
            holder.waitForReadyRead(200);
            said += holder.readAllStandardOutput();
        }
        if (said.contains("no scheduler")) {
            holder.kill();
            holder.waitForFinished();
            const qsizetype from = said.indexOf("no scheduler: ") + 14;
            KM_SKIP_OR_FAIL(said.mid(from, said.indexOf('\n', from) - from).toStdString());
        }
        const QRegularExpressionMatch where =
            QRegularExpression(u"scheduler (\\d+) (\\S+)\\n"_s).match(QString::fromLocal8Bit(said));
        ASSERT_TRUE(where.hasMatch()) << said.toStdString();
        const pid_t number = pid_t(where.captured(1).toLongLong());
        const QString folder = where.captured(2);
        ProcessHandle cupsd;
        openScheduler(cupsd, number);
        ASSERT_TRUE(cupsd.isOpen()) << "cupsd " << number << " runs";
        ASSERT_TRUE(QFileInfo(folder).isDir());

        ::kill(pid_t(holder.processId()), c.signal);
        ASSERT_TRUE(holder.waitForFinished(10000));
        const QDeadlineTimer cleaned(10000);
        while ((!cupsd.hasEnded() || QFileInfo::exists(folder)) && !cleaned.hasExpired())
            QThread::msleep(50);
        EXPECT_TRUE(cupsd.hasEnded()) << "cupsd " << number << " still runs";
        EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString() << " is left behind";
    }
}

} // namespace private_cups_end_test
