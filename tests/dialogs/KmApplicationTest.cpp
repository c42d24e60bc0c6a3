// The last-resort net of the application's event dispatch: a failure escaping a slot, a
// timer or a queued call is caught, the user is told once in a "警告" box why, and the event
// loop goes on.

#include "dialogs/KmApplication.h"
#include "data/Mdl_FailureText.h"
#include "platform/ado/Ado.h"
#include "platform/forms/MsgBox.h"
#include "support/WidgetTestApp.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <new>

namespace {

struct Shown {
    QString title;
    QString prompt;
};

class KmApplicationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureWidgetApp(); }
    void SetUp() override {
        MsgBox::SetResponder([this](const QString& title, const QString& prompt, int) {
            m_shown.push_back({title, prompt});
            if (m_whileShown) m_whileShown();
            return int(MsgBox::Ok);
        });
    }
    void TearDown() override { MsgBox::SetResponder({}); }

    std::vector<Shown> m_shown;
    std::function<void()> m_whileShown;
};

TEST_F(KmApplicationTest, AFailingClickIsToldOnceAndTheLoopGoesOn) {
    ExpectNetCatch expected;
    QDialog window;
    auto* button = new QPushButton(QStringLiteral("確定"), &window);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] {
        ++clicks;
        throw ado::Error(QStringLiteral("database is locked"), ado::ErrorCause::Busy);
    });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(clicks, 1);
    ASSERT_EQ(m_shown.size(), 1u);
    EXPECT_EQ(m_shown[0].title, QStringLiteral("警告"));
    const QString busy = Mdl_FailureText::FailureReason(ado::Error(QString(), ado::ErrorCause::Busy));
    EXPECT_TRUE(m_shown[0].prompt.contains(busy)) << m_shown[0].prompt.toStdString();
    EXPECT_TRUE(m_shown[0].prompt.contains(QStringLiteral("保存されていません")));
    EXPECT_EQ(expected.caught(), 1);

    // The loop still runs: a timer fires, the window still takes clicks.
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    QTRY_VERIFY_WITH_TIMEOUT(fired, 2000);
    EXPECT_TRUE(fired);
    EXPECT_TRUE(window.isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(m_shown.size(), 2u);
}

TEST_F(KmApplicationTest, TimersAndQueuedCallsAreCaughtWhateverTheyThrow) {
    ExpectNetCatch expected;
    QTimer::singleShot(0, [] { throw std::bad_alloc(); });
    QMetaObject::invokeMethod(
        qApp, [] { throw 42; }, Qt::QueuedConnection);
    QTRY_COMPARE_WITH_TIMEOUT(int(m_shown.size()), 2, 2000);
    EXPECT_EQ(expected.caught(), 2);
    EXPECT_TRUE(m_shown[0].prompt.contains(Mdl_FailureText::FailureReason(std::bad_alloc())));
    EXPECT_TRUE(m_shown[1].prompt.contains(Mdl_FailureText::UnknownFailureReason()));
}

TEST_F(KmApplicationTest, AFailureRepeatedWhileTheBoxIsOpenIsNotStacked) {
    ExpectNetCatch expected;
    const auto fail = [] { throw std::overflow_error("Currency overflow"); };
    // While the user reads the first box, the same failure comes twice more.
    m_whileShown = [&] {
        QMetaObject::invokeMethod(qApp, fail, Qt::QueuedConnection);
        QMetaObject::invokeMethod(qApp, fail, Qt::QueuedConnection);
        QCoreApplication::processEvents();
    };
    QMetaObject::invokeMethod(qApp, fail, Qt::QueuedConnection);
    QTRY_COMPARE_WITH_TIMEOUT(expected.caught(), 3, 2000);
    EXPECT_EQ(m_shown.size(), 1u);
}

} // namespace
