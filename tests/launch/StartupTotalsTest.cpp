// Start-up over a sound file whose cash book sums leave the currency range: the file opens,
// the main window shows the failure text in its amount boxes, and nothing is written.

#include "LaunchFixture.h"

#include <QLineEdit>

namespace {

using namespace Qt::StringLiterals;

TEST_F(LaunchFixture, ASoundFileWhoseSumsLeaveTheCurrencyRangeOpensWithFailedTotals) {
    PutDatabase();
    // Ten payments of 99,999,999,999,999 yen (stored in ten-thousandths) on the one cash book.
    QStringList commands;
    for (int n = 1; n <= 10; ++n)
        commands << u"INSERT INTO \"LineItemTable\" (\"Guid\", \"TransactDate\", \"EntryDate\", "
                    "\"AccountGuid\", \"ItemGuid\", \"InsideFlag\", \"Expenditure\") "
                    "SELECT '{00000000-0000-0000-0000-0000000010%1}', '2024-04-%1 00:00:00', "
                    "'2024-04-%1 09:00:00', (SELECT \"Guid\" FROM \"AccountTable\"), "
                    "(SELECT \"Guid\" FROM \"ItemTable\" WHERE \"PayFlag\" = 1 AND \"InsideFlag\" = 0 "
                    "AND \"RecordableFlag\" = 1 LIMIT 1), 0, 999999999999990000"_s.arg(n, 2, 10,
                                                                                       QLatin1Char('0'));
    Damage(commands);
    const QByteArray before = Bytes(DbPath());

    ASSERT_EQ(Start(), 0);

    EXPECT_TRUE(m_shown.empty());
    Fom_AccountBook* window = Mdl_Main::MainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    for (const char* box : {"TxtBox_TotalIncome", "TxtBox_TotalExpenditure", "TxtBox_Balance"}) {
        auto* edit = window->findChild<QLineEdit*>(QString::fromLatin1(box));
        ASSERT_NE(edit, nullptr) << box;
        EXPECT_EQ(edit->text(), u"###,###,###,###,###"_s) << box;
    }
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Bytes(DbPath()), before);
    ExpectAllClosed();
}

} // namespace
