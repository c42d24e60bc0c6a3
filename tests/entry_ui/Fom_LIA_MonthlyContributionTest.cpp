// The monthly offering dialog: the month boxes of the fiscal year and the months already
// paid, the rows written for the chosen months with the amount shared over them, the
// all-or-nothing entry, the 年度 box and the dialog without a monthly offering item.

#include "entry/ui/Fom_LIA_MonthlyContribution.h"

#include "data/MdlTbl_Person.h"
#include "dialogs/Mdl_FailureMessage.h"
#include "EntryDialogFixture.h"
#include "platform/forms/MsgBox.h"
#include "support/ExclusiveLock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>

#include <cstdio>

namespace EntryDialogs {
namespace {

// The monthly offering dialog is driven through its member tree, twelve month boxes, year box,
// spin button and money box, and the written line items are read back with SQL. Months turns the
// twelve boxes into one string, so a whole state fits in one assertion. AddPaid stores
// already-paid rows with a chosen member, item, target month, account and inside flag. Rows lists
// the written target dates and incomes in insertion order. The tests cover the amount split, which
// rows count as paid, all-or-nothing writing, year limits, what the next opening remembers, and
// openings that stop.
class MonthlyContributionTest : public Fixture {
protected:
    static QCheckBox* Month(QWidget& dialog, int i) {
        // Boxes are found by the names ChkBox_TargetMonth0 to ChkBox_TargetMonth11. Index 0 is
        // April, as the captions in FirstOpening show.
        return dialog.findChild<QCheckBox*>(u"ChkBox_TargetMonth%1"_s.arg(i));
    }
    /// The twelve boxes: "x" paid (ticked, disabled), "v" chosen, "." open.
    static QString Months(QWidget& dialog) {
        QString text;
        for (int i = 0; i < 12; ++i) {
            QCheckBox* box = Month(dialog, i);
            // A disabled, unticked box shows as '-', a state that no expected string here
            // contains.
            text += !box->isEnabled() ? (box->isChecked() ? u'x' : u'-') : (box->isChecked() ? u'v' : u'.');
        }
        return text;
    }
    void AddPaid(int member, int item, const QDate& target, int account = Cash, bool inside = false) {
        // The static counter gives every paid row a new key, K(101) upwards, across all calls in
        // the run.
        static int n = 100;
        // A member of 0 stores no giver, and an invalid date stores no target date. PaidMonths
        // uses both as rows that must not count as paid.
        db.addLineItem({.guid = K(++n),
                        .transactDate = Value(DateTime::fromDate(QDate(2024, 6, 1))),
                        .entryDate = Value(DateTime::fromDate(QDate(2024, 6, 1))),
                        .accountGuid = K(account),
                        .itemGuid = K(item),
                        .opponentGuid = member ? Value(K(member)) : Value::null(),
                        .insideFlag = inside,
                        .income = Value(Currency::fromYen(1000)),
                        .targetDate = target.isValid() ? Value(DateTime::fromDate(target)) : Value::null()});
    }
    /// "TargetDate Income" of every line item, in the order they were written.
    QStringList Rows() {
        QStringList rows;
        // Ordering by rowid gives insertion order, which is the order in which the dialog wrote
        // the months.
        ado::RecordsetPtr rs = db.open(ado::Query(
            u"SELECT \"TargetDate\", \"Income\", \"Guid\" FROM \"LineItemTable\" ORDER BY \"rowid\""_s));
        for (; !rs->eof(); rs->moveNext())
            rows << rs->value(0).asDate().date().toString(u"yyyy-MM-dd"_s) + u" "_s +
                        rs->value(1).asCurrency().toPlainText();
        return rows;
    }
};

TEST_F(MonthlyContributionTest, FirstOpening) {
    Fom_LIA_MonthlyContribution dialog;
    ASSERT_EQ(Open(dialog), 2);
    EXPECT_EQ(dialog.windowTitle(), u"月定献金"_s);
    auto* items = Child<QComboBox>(dialog, "CmbBox_Item");
    ASSERT_EQ(items->count(), 1);
    EXPECT_EQ(items->itemText(0), u"月定献金 (1100)"_s);
    EXPECT_EQ(Box(dialog, "TxtBox_TargetYear")->text(), u"2024"_s);
    QStringList captions;
    for (int i = 0; i < 12; ++i)
        captions << Month(dialog, i)->text();
    EXPECT_EQ(captions, (QStringList{u" 4月"_s, u" 5月"_s, u" 6月"_s, u" 7月"_s, u" 8月"_s, u" 9月"_s,
                                     u"10月"_s, u"11月"_s, u"12月"_s, u" 1月"_s, u" 2月"_s, u" 3月"_s}));
    EXPECT_EQ(Months(dialog), u"............"_s);
    EXPECT_FALSE(Button(dialog, "CmdBtn_Ok")->isEnabled());
    EXPECT_EQ(dialog.focusWidget(), Tree(dialog, "TreViw_Member"));
    EXPECT_EQ(MdlTbl_Item::RecordNum(), 15) << "the item module is left without a filter";
    dialog.close();
    EXPECT_EQ(dialog.ExecutedGuid(), Mdl_Guid::ZeroGuid());
}

TEST_F(MonthlyContributionTest, TheAmountIsSharedOverTheChosenMonths) {
    // The equal share goes to every month, and the first chosen month also takes the remainder.
    // 10000 over three months is 3333 with 1 left, so May gets 3334. "100-" is -100, split as -34,
    // -33 and -33. 2 over three gives 2, 0 and 0. The 14-digit amount halves exactly. Indexes 1, 4
    // and 9 are May, August and January 2025.
    const struct {
        const char* amount;
        std::vector<int> months;
        QStringList rows;
    } cases[] = {
        {"10000", {1, 4, 9}, {u"2024-05-01 3334"_s, u"2024-08-01 3333"_s, u"2025-01-01 3333"_s}},
        {"100-", {0, 1, 2}, {u"2024-04-01 -34"_s, u"2024-05-01 -33"_s, u"2024-06-01 -33"_s}},
        {"2", {0, 1, 2}, {u"2024-04-01 2"_s, u"2024-05-01 0"_s, u"2024-06-01 0"_s}},
        {"12345678901234", {10, 11}, {u"2025-02-01 6172839450617"_s, u"2025-03-01 6172839450617"_s}},
        {"7", {11}, {u"2025-03-01 7"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        // The table is emptied for each case, so Rows shows only this case's rows and no month
        // starts out paid.
        db.execute(ado::Query(u"DELETE FROM \"LineItemTable\""_s));
        Fom_LIA_MonthlyContribution dialog;
        ASSERT_EQ(Open(dialog), 2);
        ClickNode(Tree(dialog, "TreViw_Member"), K(Yamada));
        for (int m : c.months)
            Month(dialog, m)->click();
        // A trailing minus, as in "100-", is taken as a negative amount.
        Type(Box(dialog, "TxtBox_Money"), QString::fromLatin1(c.amount));
        Type(Note(dialog), u"ab"_s);
        ASSERT_TRUE(Button(dialog, "CmdBtn_Ok")->isEnabled());
        Click(Button(dialog, "CmdBtn_Ok"));
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(Rows(), c.rows);
        // The dialog's ExecutedGuid must be the key of the row with the latest target month.
        const QString last =
            db.scalar(ado::Query(
                          u"SELECT \"Guid\" FROM \"LineItemTable\" ORDER BY \"TargetDate\" DESC LIMIT 1"_s))
                .toString();
        EXPECT_EQ(dialog.ExecutedGuid(), last);
        // Everything but the key, the month and the amount is the same in every row.
        ado::RecordsetPtr same = db.open(
            ado::Query(u"SELECT COUNT(DISTINCT \"TransactDate\" || \"AccountGuid\" || \"ItemGuid\" || "
                       u"\"OpponentGuid\" || "
                       u"\"Note\" || \"InsideFlag\") AS \"N\", MIN(\"TransactDate\") AS \"D\", "
                       u"MIN(\"OpponentGuid\") AS \"O\", "
                       u"MIN(\"Note\") AS \"T\", COUNT(\"Expenditure\") AS \"E\" FROM \"LineItemTable\""_s));
        // A single distinct concatenation means the shared fields agree in every row. A COUNT of
        // Expenditure of 0 means that no row carries an expenditure.
        EXPECT_EQ(same->value(0).toString(), u"1"_s);
        EXPECT_EQ(same->value(1).toString(), u"2024-06-15 00:00:00"_s);
        EXPECT_EQ(same->value(2).toString(), K(Yamada));
        EXPECT_EQ(same->value(3).toString(), u"ab"_s);
        EXPECT_EQ(same->value(4).toString(), u"0"_s);
    }
}

TEST_F(MonthlyContributionTest, ALoneMinusSignIsNoAmount) {
    Fom_LIA_MonthlyContribution dialog;
    ASSERT_EQ(Open(dialog), 2);
    ClickNode(Tree(dialog, "TreViw_Member"), K(Yamada));
    QLineEdit* money = Box(dialog, "TxtBox_Money");
    // With no month chosen, typing 5- ticks the first open month, April. Deleting the 5 then
    // leaves a lone minus, which turns OK off.
    Type(money, u"5-"_s);
    EXPECT_EQ(Months(dialog), u"v..........."_s) << "the amount chose the first open month";
    EXPECT_TRUE(Button(dialog, "CmdBtn_Ok")->isEnabled());
    QTest::keyClick(money, Qt::Key_Backspace);
    ASSERT_EQ(money->text(), u"-"_s);
    EXPECT_FALSE(Button(dialog, "CmdBtn_Ok")->isEnabled());
    Type(money, u"8"_s);
    EXPECT_TRUE(Button(dialog, "CmdBtn_Ok")->isEnabled());
}

TEST_F(MonthlyContributionTest, TargetDatesFollowTheYear) {
    const struct {
        int year;
        QStringList rows;
    } cases[] = {{2025, {u"2025-04-01 50"_s, u"2026-03-01 50"_s}},
                 {2022, {u"2022-04-01 50"_s, u"2023-03-01 50"_s}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        db.execute(ado::Query(u"DELETE FROM \"LineItemTable\""_s));
        Fom_LIA_MonthlyContribution dialog;
        ASSERT_EQ(Open(dialog), 2);
        // The months follow the year: April of year y up to March of y + 1. So 2025 gives 2025-04
        // and 2026-03, each with half of the 100.
        Spin(dialog, "UpDwnBtn_TargetYear")->setValue(c.year);
        EXPECT_EQ(Box(dialog, "TxtBox_TargetYear")->text(), QString::number(c.year));
        Month(dialog, 0)->click();
        Month(dialog, 11)->click();
        Type(Box(dialog, "TxtBox_Money"), u"100"_s);
        Click(Button(dialog, "CmdBtn_Ok"));
        EXPECT_EQ(Rows(), c.rows);
    }
}

TEST_F(MonthlyContributionTest, PaidMonths) {
    AddPaid(Yamada, Monthly, QDate(2025, 3, 15), Bank); // another cash book counts too
    AddPaid(Yamada, Monthly, QDate(2024, 4, 30));
    // Never paid by these: another item, another member, a transfer, no month, no giver.
    AddPaid(Yamada, Special, QDate(2024, 5, 1));
    AddPaid(Sato, Monthly, QDate(2024, 6, 1));
    AddPaid(Yamada, Monthly, QDate(2024, 7, 1), Cash, true);
    AddPaid(Yamada, Monthly, QDate());
    AddPaid(0, Monthly, QDate(2024, 8, 1));

    Fom_LIA_MonthlyContribution dialog;
    ASSERT_EQ(Open(dialog), 2);
    EXPECT_EQ(Months(dialog), u"............"_s) << "the root has paid nothing";
    ClickNode(Tree(dialog, "TreViw_Member"), K(Yamada));
    // Yamada's counted rows are April 2024 in cash and March 2025 in the bank book. Both fall in
    // fiscal year 2024, as the first and last box. A target date on the 30th or the 15th still
    // marks its month.
    EXPECT_EQ(Months(dialog), u"x..........x"_s);
    Month(dialog, 3)->click();
    EXPECT_EQ(Months(dialog), u"x..v.......x"_s);
    // Changing the year drops the chosen month as well, and none of these rows is paid in 2023.
    Spin(dialog, "UpDwnBtn_TargetYear")->setValue(2023);
    EXPECT_EQ(Months(dialog), u"............"_s) << "another year chooses nothing";
    Spin(dialog, "UpDwnBtn_TargetYear")->setValue(2024);
    ClickNode(Tree(dialog, "TreViw_Member"), K(Sato));
    // Sato's only counted row is June 2024, the third box.
    EXPECT_EQ(Months(dialog), u"..x........."_s);

    // An amount chooses the first open month when none is chosen.
    ClickNode(Tree(dialog, "TreViw_Member"), K(Yamada));
    QPushButton* ok = Button(dialog, "CmdBtn_Ok");
    EXPECT_FALSE(ok->isEnabled());
    Type(Box(dialog, "TxtBox_Money"), u"3"_s);
    EXPECT_EQ(Months(dialog), u"xv.........x"_s);
    EXPECT_TRUE(ok->isEnabled());
    // Unticking the month that the amount chose leaves no month chosen, so OK turns off and
    // clicking it writes nothing. The 7 rows are the ones AddPaid stored.
    Month(dialog, 1)->click();
    EXPECT_FALSE(ok->isEnabled());
    Click(ok);
    EXPECT_EQ(LineItemCount(), 7);
}

TEST_F(MonthlyContributionTest, EveryMonthPaid) {
    // Each month from April 2024 gets one row, with its day moved by m: 2024-04-01, 2024-05-02,
    // and so on up to 2025-03-12.
    for (int m = 0; m < 12; ++m)
        AddPaid(Sato, Monthly, QDate(2024, 4, 1).addMonths(m).addDays(m));
    Fom_LIA_MonthlyContribution dialog;
    ASSERT_EQ(Open(dialog), 2);
    ClickNode(Tree(dialog, "TreViw_Member"), K(Sato));
    EXPECT_EQ(Months(dialog), u"xxxxxxxxxxxx"_s);
    Type(Box(dialog, "TxtBox_Money"), u"500"_s);
    // With every box paid, the amount finds no open month to choose, so OK stays off.
    EXPECT_EQ(Months(dialog), u"xxxxxxxxxxxx"_s);
    EXPECT_FALSE(Button(dialog, "CmdBtn_Ok")->isEnabled());
}

TEST_F(MonthlyContributionTest, ARefusedMonthWritesNothing) {
    // The trigger aborts any insert with a target date in May 2024. April's row, written before
    // it, must then not remain.
    db.execute(
        ado::Query(u"CREATE TRIGGER \"NoMay\" BEFORE INSERT ON \"LineItemTable\" "
                   u"WHEN NEW.\"TargetDate\" LIKE '2024-05%' BEGIN SELECT RAISE(ABORT, 'refused'); END"_s));
    Fom_LIA_MonthlyContribution dialog;
    ASSERT_EQ(Open(dialog), 2);
    Month(dialog, 0)->click();
    Month(dialog, 1)->click();
    Type(Box(dialog, "TxtBox_Money"), u"2000"_s);
    Click(Button(dialog, "CmdBtn_Ok"));
    // The refused OK keeps the dialog open, with both months and the amount as typed.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(LineItemCount(), 0) << "April is not kept without May";
    EXPECT_EQ(Months(dialog), u"vv.........."_s);
    EXPECT_EQ(Box(dialog, "TxtBox_Money")->text(), u"2000"_s);
    dialog.close();
    EXPECT_EQ(dialog.ExecutedGuid(), Mdl_Guid::ZeroGuid());
}

TEST_F(MonthlyContributionTest, TheYearBox) {
    AddPaid(Yamada, Monthly, QDate(2024, 4, 1)); // the paid months are read at the opening
    Fom_LIA_MonthlyContribution dialog;
    ASSERT_EQ(Open(dialog), 2);
    ClickNode(Tree(dialog, "TreViw_Member"), K(Yamada));
    QLineEdit* year = Box(dialog, "TxtBox_TargetYear");
    UpDownButton* spin = Spin(dialog, "UpDwnBtn_TargetYear");
    year->setFocus();
    // Up steps the year by one, while Delete and typed digits leave the text as it was.
    QTest::keyClick(year, Qt::Key_Up);
    EXPECT_EQ(year->text(), u"2025"_s);
    QTest::keyClick(year, Qt::Key_Delete);
    QTest::keyClick(year, '7');
    EXPECT_EQ(year->text(), u"2025"_s);
    // A fiscal year from April ends in the next calendar year: its last 年度 is 9998.
    spin->setValue(9998);
    // Up at 9998 and Down at 1900 leave the year unchanged: these are its limits.
    QTest::keyClick(year, Qt::Key_Up);
    EXPECT_EQ(year->text(), u"9998"_s);
    spin->setValue(1900);
    QTest::keyClick(year, Qt::Key_Down);
    EXPECT_EQ(year->text(), u"1900"_s);

    spin->setValue(2024);
    ClickNode(Tree(dialog, "TreViw_Member"), K(Sato));
    ClickNode(Tree(dialog, "TreViw_Member"), K(Yamada));
    year->setFocus();
    // With April paid and disabled, Right in the year box moves focus to the May box, index 1.
    QTest::keyClick(year, Qt::Key_Right);
    EXPECT_EQ(dialog.focusWidget(), Month(dialog, 1));
}

TEST_F(MonthlyContributionTest, TheNextOpeningAfterAnEntry) {
    {
        Fom_LIA_MonthlyContribution dialog;
        ASSERT_EQ(Open(dialog), 2);
        ClickNode(Tree(dialog, "TreViw_Member"), K(Youth)); // a group gives like a member
        Spin(dialog, "UpDwnBtn_TargetYear")->setValue(2025);
        Month(dialog, 2)->click();
        Month(dialog, 3)->click();
        Type(Box(dialog, "TxtBox_Money"), u"6000"_s);
        Click(Button(dialog, "CmdBtn_Ok"));
        ASSERT_EQ(LineItemCount(), 2);
    }
    // Months 2 and 3 of 2025 (June and July) were written above, so the next opening shows them as
    // paid.
    Fom_LIA_MonthlyContribution next;
    ASSERT_EQ(Open(next), 2);
    EXPECT_EQ(SelectedKey(Tree(next, "TreViw_Member")), K(Youth));
    EXPECT_EQ(Box(next, "TxtBox_TargetYear")->text(), u"2025"_s);
    EXPECT_EQ(Months(next), u"..xx........"_s);
    EXPECT_EQ(Box(next, "TxtBox_Money")->text(), QString());
    EXPECT_FALSE(Button(next, "CmdBtn_Ok")->isEnabled());
    // A month ticked and then closed without OK must not be chosen at the following opening.
    Month(next, 5)->click();
    next.close();

    Fom_LIA_MonthlyContribution third;
    ASSERT_EQ(Open(third), 2);
    EXPECT_EQ(Months(third), u"..xx........"_s) << "a month ticked before closing is not chosen";
}

TEST_F(MonthlyContributionTest, WithoutAMonthlyOfferingItem) {
    // No item is flagged monthly any more. OpenAll is called after the update so that the modules
    // see no monthly item.
    db.execute(ado::Query(u"UPDATE \"ItemTable\" SET \"MonthlyFlag\" = 0"_s));
    OpenAll();
    Fom_LIA_MonthlyContribution dialog;
    ASSERT_EQ(Open(dialog), 2);
    auto* items = Child<QComboBox>(dialog, "CmbBox_Item");
    ASSERT_EQ(items->count(), 1);
    EXPECT_EQ(items->currentText(), u"＊科目未登録＊"_s);
    EXPECT_FALSE(Tree(dialog, "TreViw_Member")->isEnabled());
    EXPECT_FALSE(Box(dialog, "TxtBox_Money")->isEnabled());
    EXPECT_FALSE(Note(dialog)->isEnabled());
    EXPECT_FALSE(Month(dialog, 0)->isEnabled());
    EXPECT_FALSE(Button(dialog, "CmdBtn_Remark")->isEnabled());
    EXPECT_FALSE(Button(dialog, "CmdBtn_Ok")->isEnabled());
    EXPECT_EQ(dialog.focusWidget(), Button(dialog, "CmdBtn_Cancel"));
}

TEST_F(MonthlyContributionTest, LoadStops) {
    const struct {
        const char* name;
        std::function<void()> breakIt;
        std::function<void()> mend;
    } cases[] = {
        {"the item module closed", [] { MdlTbl_Item::Close(); },
         [this] { MdlTbl_Item::Open(db.connection()); }},
        {"the member module closed", [] { MdlTbl_Person::Close(); },
         [this] { MdlTbl_Person::Open(db.connection()); }},
        {"a member register without root",
         [this] {
             // Searching for the root member and deleting it leaves the register without a root.
             // This case's mend does nothing.
             ASSERT_EQ(MdlTbl_Person::Search(u"Guid = "_s + K(PersonRoot)), 0);
             ASSERT_EQ(MdlTbl_Person::Delete(), 0);
         },
         [] {}},
    };
    // Each case breaks one thing and checks that the opening stops with 3 and stays hidden. It
    // then mends the break so the next case starts from a working setup.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.breakIt();
        Fom_LIA_MonthlyContribution dialog;
        EXPECT_EQ(Open(dialog), 3);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.ExecutedGuid(), Mdl_Guid::ZeroGuid());
        c.mend();
    }
    EXPECT_EQ(MdlTbl_Item::RecordNum(), 15) << "the item module is left without a filter";
}

// The paid months are read once at the opening: a month paid meanwhile shows at the next one.
TEST_F(MonthlyContributionTest, PaidMonthsAreReadOncePerOpening) {
    AddPaid(Yamada, Monthly, QDate(2024, 4, 1));
    {
        Fom_LIA_MonthlyContribution dialog;
        ASSERT_EQ(Open(dialog), 2);
        // May is paid after LoadForm but before a member is chosen, so it still shows open:
        // choosing a member does not read the paid months again.
        AddPaid(Yamada, Monthly, QDate(2024, 5, 1));
        ClickNode(Tree(dialog, "TreViw_Member"), K(Yamada));
        EXPECT_EQ(Months(dialog), u"x..........."_s);
    }
    Fom_LIA_MonthlyContribution dialog;
    ASSERT_EQ(Open(dialog), 2);
    ClickNode(Tree(dialog, "TreViw_Member"), K(Yamada));
    EXPECT_EQ(Months(dialog), u"xx.........."_s);
}

// Paid months that cannot be read are never shown as open months: the opening stops and
// says why, and the next one, the file free again, shows them.
TEST_F(MonthlyContributionTest, PaidMonthsThatCannotBeReadStopTheOpening) {
    AddPaid(Yamada, Monthly, QDate(2024, 4, 1));
    QStringList messages;
    // The responder records each message box as title|prompt and answers OK, so the messages can
    // be counted without a box waiting for a user.
    MsgBox::SetResponder([&messages](const QString& title, const QString& prompt, int) {
        messages << title + u'|' + prompt;
        return int(MsgBox::Ok);
    });
    {
        // While other holds the file, reading the paid months fails. The opening must stop with 3
        // rather than show paid months as open.
        ExclusiveLock other(db.path());
        ASSERT_TRUE(other.holds());
        Fom_LIA_MonthlyContribution dialog;
        EXPECT_EQ(Open(dialog), 3);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.ExecutedGuid(), Mdl_Guid::ZeroGuid());
    }
    // The responder is cleared before the assertions, so a failing ASSERT cannot leave it
    // installed.
    MsgBox::SetResponder({});
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(u"警告|"_s + Mdl_FailureMessage::kNotRead))
        << messages[0].toStdString();

    Fom_LIA_MonthlyContribution dialog;
    ASSERT_EQ(Open(dialog), 2);
    ClickNode(Tree(dialog, "TreViw_Member"), K(Yamada));
    EXPECT_EQ(Months(dialog), u"x..........."_s);
    EXPECT_EQ(MdlTbl_Item::RecordNum(), 15) << "the item module is left without a filter";
}

TEST_F(MonthlyContributionTest, PaidMonthsAmongHundredThousandLineItems) {
    std::vector<LineItemRow> rows;
    rows.reserve(100000);
    for (int n = 0; n < 100000; ++n) {
        // Targets run over 1000 consecutive months from April 1950. n % 2, n % 3 and n % 4 choose
        // the account, item and member.
        const DateTime target = DateTime::fromDate(QDate(1950, 4, 1).addMonths(n % 1000));
        rows.push_back({.guid = K(10000 + n),
                        .transactDate = Value(target),
                        .entryDate = Value(target),
                        .accountGuid = K(n % 2 ? Cash : Bank),
                        .itemGuid = K(n % 3 ? Monthly : Special),
                        .opponentGuid = K(n % 4 ? Yamada : Sato),
                        .income = Value(Currency::fromYen(1000)),
                        .targetDate = Value(target)});
    }
    db.addLineItems(rows);
    Fom_LIA_MonthlyContribution dialog;
    ASSERT_EQ(Open(dialog), 2);
    QElapsedTimer clock;
    clock.start();
    // Only the member click is timed, against the 5000 ms limit below.
    ClickNode(Tree(dialog, "TreViw_Member"), K(Yamada));
    const qint64 elapsed = clock.elapsed();
    std::printf("paid months of one member among 100,000 line items: %lld ms\n",
                static_cast<long long>(elapsed));
    // Every fourth month of the year falls on Sato's rows only.
    EXPECT_EQ(Months(dialog), u".xxx.xxx.xxx"_s);
    EXPECT_LT(elapsed, 5000);
}

} // namespace
} // namespace EntryDialogs
