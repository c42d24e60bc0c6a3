// The monthly offerings table: the opening on a cash book and an item, marks on open months
// with the amount proposed from the last payment, typed amounts, the total, paid months that
// refuse a mark, booking with the date of each mark, closing without booking, the keys of
// the grid and the window's height.

#include "entry/ui/Fom_LIA_TableMonthlyContribution.h"

#include "dialogs/Mdl_FailureMessage.h"
#include "EntryDialogFixture.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/WholeTextBox.h"
#include "support/WheelTurns.h"

#include <QFontMetrics>
#include <QScrollBar>

namespace EntryDialogs {
namespace {

class TableMonthlyContributionTest : public Fixture {
protected:
    int OpenTable(Fom_LIA_TableMonthlyContribution& table, const QString& item = K(Monthly)) {
        table.SetTargetAccountGuid(K(Cash));
        table.SetTargetItemGuid(item);
        const int state = table.LoadForm();
        if (state == 2) {
            table.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&table));
        }
        return state;
    }
    /// Forty more members under the root, "会員00" to "会員39": more rows than a page shows.
    void AddFortyMembers() {
        for (int n = 0; n < 40; ++n)
            db.addPerson(K(400 + n), K(PersonRoot), u"会員%1"_s.arg(n, 2, 10, QChar(u'0')),
                         u"かいいん%1"_s.arg(n));
    }
    void Paid(int member, const QDate& target, int64_t yen) {
        static int n = 300;
        db.addLineItem({.guid = K(++n),
                        .transactDate = Value(DateTime::fromDate(target)),
                        .entryDate = Value(DateTime::fromDate(target)),
                        .accountGuid = K(Bank),
                        .itemGuid = K(Monthly),
                        .opponentGuid = K(member),
                        .income = Value(Currency::fromYen(yen)),
                        .targetDate = Value(DateTime::fromDate(target))});
    }
    // Presses in the grid: row r (0 = Sato, 1 = Yamada), month i, or the amount.
    static void PressMonth(Fom_LIA_TableMonthlyContribution& table, int row, int month) {
        Press(table, 169 + 50 * month, 30 + 20 * row);
    }
    static void PressMoney(Fom_LIA_TableMonthlyContribution& table, int row) {
        Press(table, 794, 30 + 20 * row);
    }
    static void Press(Fom_LIA_TableMonthlyContribution& table, int x, int y) {
        auto* canvas = table.findChild<PictureBox*>(u"PicBox_Gettei"_s);
        emit canvas->MouseDown(Qt::LeftButton, {}, x, y);
    }
    static Value Field(Fom_LIA_TableMonthlyContribution& table, int row, const QString& field) {
        const ado::RecordsetPtr& rs = table.WorkRecordSet();
        const Value current = rs->bookmark();
        rs->moveFirst();
        for (int i = 0; i < row; ++i)
            rs->moveNext();
        Value value = rs->value(field);
        rs->setBookmark(current);
        return value;
    }
    static QString Total(Fom_LIA_TableMonthlyContribution& table) {
        return Box(table, "TxtBox_Total")->text();
    }
};

TEST_F(TableMonthlyContributionTest, MarksAndTheProposedAmount) {
    Paid(Sato, QDate(2023, 9, 1), 3000); // last fiscal year: sets the amount, marks no month
    Paid(Sato, QDate(2024, 6, 1), 3000); // this year's June: paid
    Fom_LIA_TableMonthlyContribution table;
    ASSERT_EQ(OpenTable(table), 2);
    EXPECT_EQ(table.windowTitle(), u"月定献金"_s);
    EXPECT_EQ(Child<QLabel>(table, "Lbl_Item")->text(), u"科目：月定献金"_s);
    EXPECT_EQ(table.WorkRecordSet()->recordCount(), 2);
    EXPECT_EQ(Total(table), u"0"_s);
    EXPECT_EQ(table.RowsPerPage(), 21);

    PressMonth(table, 0, 0);
    EXPECT_EQ(Field(table, 0, u"Money"_s), Value(Currency::fromYen(3000)));
    EXPECT_EQ(Field(table, 0, u"Pay00"_s), Value(u"<B>2024/06/15"_s));
    EXPECT_EQ(Total(table), u"3,000"_s);
    PressMonth(table, 0, 1);
    EXPECT_EQ(Field(table, 0, u"Money"_s), Value(Currency::fromYen(6000)));
    PressMonth(table, 0, 2); // paid: nothing changes
    EXPECT_EQ(Field(table, 0, u"FlgPay02"_s), Value(int32_t(3)));
    EXPECT_EQ(Field(table, 0, u"Money"_s), Value(Currency::fromYen(6000)));
    PressMonth(table, 0, 0);
    PressMonth(table, 0, 1);
    EXPECT_TRUE(Field(table, 0, u"Money"_s).isNull());
    EXPECT_TRUE(Field(table, 0, u"Pay00"_s).isNull());
    EXPECT_EQ(Total(table), u"0"_s);

    PressMonth(table, 1, 0); // Yamada never paid: no proposal
    EXPECT_TRUE(Field(table, 1, u"Money"_s).isNull());

    // The first opening of the amount editor changes its text from "Text": it counts as
    // typing for that row, whose empty amount becomes 0 and gets no proposal afterwards.
    PressMoney(table, 0);
    QLineEdit* input = Box(table, "TxtBox_Input");
    EXPECT_TRUE(input->isVisible());
    EXPECT_EQ(Field(table, 0, u"Money"_s), Value(Currency()));
    EXPECT_TRUE(Field(table, 0, u"MoneyMdfFlag"_s).asBool());
    PressMonth(table, 0, 3);
    EXPECT_FALSE(input->isVisible());
    EXPECT_EQ(Field(table, 0, u"Money"_s), Value(Currency())) << "shown empty, no proposal";

    // Opening it again on an empty cell right after another empty cell changes nothing.
    PressMoney(table, 1);
    EXPECT_TRUE(Field(table, 1, u"Money"_s).isNull());
    EXPECT_FALSE(Field(table, 1, u"MoneyMdfFlag"_s).asBool());

    // A typed amount stays whatever the marks.
    Type(input, u"5000"_s);
    PressMonth(table, 1, 5);
    PressMonth(table, 1, 0);
    EXPECT_EQ(Field(table, 1, u"Money"_s), Value(Currency::fromYen(5000)));
    EXPECT_EQ(Total(table), u"5,000"_s);

    QTest::keyClick(input, Qt::Key_Escape);
    EXPECT_TRUE(table.isVisible()) << "Esc leaves the table open";
    Click(Button(table, "CmdBtn_Cancel"));
    EXPECT_FALSE(table.isVisible());
    EXPECT_EQ(table.ExecutedGuid(), Mdl_Guid::ZeroGuid());
    EXPECT_EQ(LineItemCount(), 2);
}

TEST_F(TableMonthlyContributionTest, TypingOverAProposalReplacesIt) {
    Paid(Sato, QDate(2023, 9, 1), 3333);
    Fom_LIA_TableMonthlyContribution table;
    ASSERT_EQ(OpenTable(table), 2);
    PressMonth(table, 0, 0);
    ASSERT_EQ(Field(table, 0, u"Money"_s), Value(Currency::fromYen(3333)));

    PressMoney(table, 0);
    QLineEdit* input = Box(table, "TxtBox_Input");
    EXPECT_EQ(input->selectedText(), u"3333"_s) << "the editor opens with its text selected";
    Type(input, u"3000"_s);
    EXPECT_EQ(input->text(), u"3000"_s);
    PressMonth(table, 0, 1);
    EXPECT_EQ(Field(table, 0, u"Money"_s), Value(Currency::fromYen(3000)));
    EXPECT_EQ(Total(table), u"3,000"_s);

    PressMoney(table, 0);
    input->setCursorPosition(0);
    QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(input->selectedText(), u"3000"_s) << "Ctrl+A selects all";
    Type(input, u"2500"_s);
    PressMonth(table, 1, 0);
    EXPECT_EQ(Field(table, 0, u"Money"_s), Value(Currency::fromYen(2500)));
}

TEST_F(TableMonthlyContributionTest, BookingUsesTheDateOfEachMark) {
    Fom_LIA_TableMonthlyContribution table;
    ASSERT_EQ(OpenTable(table), 2);
    PressMonth(table, 1, 0);
    Spin(table, "UpDwnBtn_TransactDay")->setValue(20);
    PressMonth(table, 1, 11);
    PressMoney(table, 1);
    Type(Box(table, "TxtBox_Input"), u"10001"_s);
    Click(Button(table, "CmdBtn_Ok"));
    EXPECT_FALSE(table.isVisible());

    ado::RecordsetPtr rs = db.open(ado::Query(
        u"SELECT \"TransactDate\", \"TargetDate\", \"Income\", \"Guid\", \"OpponentGuid\", \"AccountGuid\" "
        u"FROM \"LineItemTable\" ORDER BY \"rowid\""_s));
    QStringList rows;
    QString last;
    for (; !rs->eof(); rs->moveNext()) {
        rows << rs->value(0).asDate().toText() + u" "_s + rs->value(1).asDate().toText() + u" "_s +
                    rs->value(2).asCurrency().toPlainText();
        EXPECT_EQ(rs->value(4).toString(), K(Yamada));
        EXPECT_EQ(rs->value(5).toString(), K(Cash));
        last = rs->value(3).toString();
    }
    EXPECT_EQ(rows, (QStringList{u"2024/06/15 2024/04/01 5001"_s, u"2024/06/20 2025/03/01 5000"_s}));
    EXPECT_EQ(table.ExecutedGuid(), last);

    // The next opening shows them paid, and books nothing without marks.
    Fom_LIA_TableMonthlyContribution next;
    ASSERT_EQ(OpenTable(next), 2);
    EXPECT_EQ(Field(next, 1, u"FlgPay11"_s), Value(int32_t(3)));
    EXPECT_EQ(Field(next, 1, u"Pay11"_s), Value(u"2024/06/20"_s));
    Click(Button(next, "CmdBtn_Ok"));
    EXPECT_EQ(next.ExecutedGuid(), Mdl_Guid::ZeroGuid());
    EXPECT_EQ(LineItemCount(), 2);
}

TEST_F(TableMonthlyContributionTest, KeysAndHeight) {
    AddFortyMembers();
    OpenAll();
    Fom_LIA_TableMonthlyContribution table;
    ASSERT_EQ(OpenTable(table), 2);
    QScrollBar* bar = table.findChild<QScrollBar*>(u"VScr_View"_s);
    auto* canvas = table.findChild<PictureBox*>(u"PicBox_Gettei"_s);
    ASSERT_EQ(bar->maximum(), 41);
    const struct {
        Qt::Key key;
        int value;
    } steps[] = {{Qt::Key_Up, 0},        {Qt::Key_Down, 1},    {Qt::Key_PageDown, 21}, {Qt::Key_PageDown, 41},
                 {Qt::Key_PageDown, 41}, {Qt::Key_PageUp, 21}, {Qt::Key_Home, 21}};
    for (const auto& s : steps) {
        emit canvas->KeyDown(s.key, {});
        EXPECT_EQ(bar->value(), s.value) << s.key;
    }
    // The page starts at the scrolled row: a press on its first row marks that person.
    bar->setValue(2);
    PressMonth(table, 0, 0);
    EXPECT_EQ(Field(table, 2, u"FlgPay00"_s), Value(int32_t(1)));

    const int width = table.width();
    const int least = table.height();
    table.resize(width + 200, least - 100);
    QTest::qWait(20);
    EXPECT_EQ(table.width(), width);
    EXPECT_EQ(table.height(), least);
    table.resize(width, least + 200);
    QTest::qWait(20);
    EXPECT_GT(table.RowsPerPage(), 21);
    table.close();
}

TEST_F(TableMonthlyContributionTest, TheWheelScrollsTheWheelStepAndStopsAtTheEnds) {
    AddFortyMembers();
    OpenAll();
    Fom_LIA_TableMonthlyContribution table;
    ASSERT_EQ(OpenTable(table), 2);
    QScrollBar* bar = table.findChild<QScrollBar*>(u"VScr_View"_s);
    auto* canvas = table.findChild<PictureBox*>(u"PicBox_Gettei"_s);
    ASSERT_EQ(bar->maximum(), 41);
    const int step = QApplication::wheelScrollLines();
    // A notch is 120; a turn of many notches moves the rows notch by notch.
    const auto wheel = [canvas](int notches) { TurnWheel(canvas, notches); };
    wheel(-1);
    EXPECT_EQ(bar->value(), step);
    wheel(-2);
    EXPECT_EQ(bar->value(), 3 * step);
    wheel(1);
    EXPECT_EQ(bar->value(), 2 * step);
    // The page follows: a press on its first row marks the person the bar stands on.
    PressMonth(table, 0, 0);
    EXPECT_EQ(Field(table, 2 * step, u"FlgPay00"_s), Value(int32_t(1)));
    // An amount being typed when the wheel turns stays in its row and counts in the total.
    PressMoney(table, 0);
    auto* input = table.findChild<QLineEdit*>(u"TxtBox_Input"_s);
    ASSERT_TRUE(input->isVisible());
    QTest::keyClicks(input, u"2500"_s);
    wheel(1);
    EXPECT_FALSE(input->isVisible());
    EXPECT_EQ(Field(table, 2 * step, u"Money"_s), Value(Currency::fromYen(2500)));
    EXPECT_EQ(Total(table), u"2,500"_s);
    wheel(100);
    EXPECT_EQ(bar->value(), 0);
    wheel(-100);
    EXPECT_EQ(bar->value(), 41);
    wheel(-1);
    EXPECT_EQ(bar->value(), 41);
    table.close();
}

// 入力金額合計 is what 確定 books, whichever way an amount ends: it follows every typed digit,
// Return, Tab and a press elsewhere close the editor keeping the amount, Esc takes it back,
// and 確定 pressed while the editor is open books the amount shown.
TEST_F(TableMonthlyContributionTest, TheTotalIsWhatTheBookingRecordsHoweverAnAmountEnds) {
    AddFortyMembers(); // rows 0 to 3 are 会員00 to 会員03
    OpenAll();
    Fom_LIA_TableMonthlyContribution table;
    ASSERT_EQ(OpenTable(table), 2);
    table.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&table));
    QLineEdit* input = Box(table, "TxtBox_Input");
    auto* canvas = table.findChild<PictureBox*>(u"PicBox_Gettei"_s);
    const struct {
        const char* how;
        int row;
        QString typed;
        std::function<void()> end;
        QString total;  // after the end
        QWidget* focus; // where the keys go then
    } steps[] = {
        {"Return", 0, u"5000"_s, [&] { QTest::keyClick(input, Qt::Key_Return); }, u"5,000"_s, canvas},
        {"Tab", 1, u"3000"_s, [&] { QTest::keyClick(input, Qt::Key_Tab); }, u"8,000"_s,
         Box(table, "TxtBox_TransactYearMonth")},
        {"a press on another row's name", 2, u"3000"_s, [&] { Press(table, 50, 30 + 20 * 5); }, u"11,000"_s,
         nullptr},
        {"Esc takes a changed amount back", 2, u"9000"_s, [&] { QTest::keyClick(input, Qt::Key_Escape); },
         u"11,000"_s, canvas},
        {"Esc takes the first amount of a row back", 3, u"4000"_s,
         [&] { QTest::keyClick(input, Qt::Key_Escape); }, u"11,000"_s, canvas},
    };
    for (int row = 0; row < 4; ++row)
        PressMonth(table, row, 0);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.how);
        PressMoney(table, step.row);
        ASSERT_TRUE(input->isVisible());
        input->selectAll();
        Type(input, step.typed);
        step.end();
        EXPECT_FALSE(input->isVisible());
        EXPECT_EQ(Total(table), step.total);
        if (step.focus != nullptr) {
            EXPECT_EQ(QApplication::focusWidget(), step.focus);
        }
    }
    EXPECT_EQ(Field(table, 2, u"Money"_s), Value(Currency::fromYen(3000))) << "back to the amount before";
    EXPECT_TRUE(Field(table, 3, u"Money"_s).isNull()) << "as before the editor opened";
    EXPECT_FALSE(Field(table, 3, u"MoneyMdfFlag"_s).asBool());

    // The total follows each digit before the amount ends; 確定 pressed then books it.
    PressMoney(table, 3);
    Type(input, u"7000"_s);
    EXPECT_EQ(Total(table), u"18,000"_s);
    Click(Button(table, "CmdBtn_Ok"));
    EXPECT_FALSE(table.isVisible());
    EXPECT_EQ(Total(table), u"18,000"_s);
    EXPECT_EQ(db.scalar(ado::Query(u"SELECT SUM(\"Income\") / 10000 FROM \"LineItemTable\""_s)).toString(),
              u"18000"_s);
    EXPECT_EQ(LineItemCount(), 4);
}

// An amount in a row without a month marked now is not booked, and so not in the total;
// marking a month of that row brings it in.
TEST_F(TableMonthlyContributionTest, AnAmountWithoutAMarkedMonthIsNotInTheTotal) {
    Fom_LIA_TableMonthlyContribution table;
    ASSERT_EQ(OpenTable(table), 2);
    QLineEdit* input = Box(table, "TxtBox_Input");
    PressMoney(table, 0);
    Type(input, u"4000"_s);
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_EQ(Total(table), u"0"_s);
    PressMonth(table, 0, 4);
    EXPECT_EQ(Total(table), u"4,000"_s);
    PressMonth(table, 0, 4);
    EXPECT_EQ(Total(table), u"0"_s);
    PressMonth(table, 1, 1);
    PressMoney(table, 1);
    Type(input, u"2500"_s);
    Click(Button(table, "CmdBtn_Ok"));
    EXPECT_EQ(Total(table), u"2,500"_s);
    EXPECT_EQ(LineItemCount(), 1);
    EXPECT_EQ(db.scalar(ado::Query(u"SELECT SUM(\"Income\") / 10000 FROM \"LineItemTable\""_s)).toString(),
              u"2500"_s);
}

// The largest amounts the editor takes: nine make a total of fifteen digits, drawn whole;
// a tenth passes the currency range, and the total shows no figure rather than a wrong one,
// and 確定 books nothing of a total it cannot show, saying why and keeping the window open.
TEST_F(TableMonthlyContributionTest, TheLargestTotalsAreShownWholeOrNotAtAll) {
    AddFortyMembers();
    OpenAll();
    Fom_LIA_TableMonthlyContribution table;
    ASSERT_EQ(OpenTable(table), 2);
    QLineEdit* input = Box(table, "TxtBox_Input");
    QLineEdit* total = Box(table, "TxtBox_Total");
    for (int row = 0; row < 10; ++row) {
        PressMonth(table, row, 0);
        PressMoney(table, row);
        Type(input, u"999999999999999"_s); // the fifteenth digit is refused
        QTest::keyClick(input, Qt::Key_Return);
    }
    EXPECT_EQ(Field(table, 9, u"Money"_s), Value(Currency::fromYen(99'999'999'999'999)));
    EXPECT_EQ(total->text(), u"###,###,###,###,###"_s);
    EXPECT_LE(QFontMetrics(total->font()).horizontalAdvance(total->text()), WholeTextBox::TextWidth(total));
    QStringList messages;
    MsgBox::SetResponder([&messages](const QString& title, const QString& prompt, int) {
        messages << title + u'|' + prompt;
        return int(MsgBox::Ok);
    });
    Click(Button(table, "CmdBtn_Ok"));
    MsgBox::SetResponder({});
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0],
              u"警告|"_s + Mdl_FailureMessage::kNotSaved + u"\n金額の合計が扱える範囲を超えました。"_s);
    EXPECT_TRUE(table.isVisible());
    EXPECT_EQ(LineItemCount(), 0);
    PressMoney(table, 9);
    QTest::keyClick(input, Qt::Key_End);
    QTest::keyClick(input, Qt::Key_Backspace); // 9,999,999,999,999 in the last row
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_EQ(total->text(), u"909,999,999,999,990"_s);
    EXPECT_LE(QFontMetrics(total->font()).horizontalAdvance(total->text()), WholeTextBox::TextWidth(total));
}

TEST_F(TableMonthlyContributionTest, LoadStops) {
    {
        Fom_LIA_TableMonthlyContribution table;
        EXPECT_EQ(OpenTable(table, Mdl_Guid::ZeroGuid()), 3);
    }
    {
        Fom_LIA_TableMonthlyContribution table;
        EXPECT_EQ(OpenTable(table, K(999)), 3) << "an item that does not exist";
    }
    db.execute(ado::Query(u"UPDATE \"PersonTable\" SET \"NaturalFlag\" = 0"_s));
    Fom_LIA_TableMonthlyContribution table;
    EXPECT_EQ(OpenTable(table), 3);
}

} // namespace
} // namespace EntryDialogs
