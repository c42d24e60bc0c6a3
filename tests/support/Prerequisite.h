#pragma once
// What a test needs from the machine it runs on: a print scheduler of its own, a small disk, a
// second file system, a tool. Under CI (CI=true in the environment, as .ci/run is started) a
// test whose need cannot be met fails with the reason, so that no check goes quiet; on a
// developer's machine it is skipped, saying why.
//   if (!cups.isRunning()) KM_SKIP_OR_FAIL(cups.why().toStdString());

#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>

inline bool RunsUnderCi() {
    return qEnvironmentVariable("CI") == QLatin1String("true");
}

#define KM_SKIP_OR_FAIL(why)                                                                                 \
    do {                                                                                                     \
        if (RunsUnderCi()) FAIL() << "needed under CI: " << (why);                                           \
        GTEST_SKIP() << (why);                                                                               \
    } while (false)
