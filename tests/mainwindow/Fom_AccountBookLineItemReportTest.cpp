// The cash book report from the main menu, through its options dialog, the multiple-choice
// lists and the preview: defaults taken from the main window's cash books as shown, the
// choices of each cash book kept while switching, several items and opponents reaching the
// report, a period typed backwards, a cancelled dialog, and the figures of the report shown.

#include "AccountBookWindowFixture.h"
#include "ModalDriver.h"

#include "dialogs/DialogForm.h"
#include "reportoutput/Cls_CellMatrix.h"
#include "reportoutput/ui/Fom_ReportViewer.h"
#include "reports/Mdl_LineItenReport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QTimer>

namespace AccountBookWindow {
namespace {

class LineItemReportTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // Runs before anything opens, so dialog choices kept by an earlier test cannot change the
        // defaults checked here.
        DialogForm::ForgetRunStores();
        db.addLineItems({
            Line(1, D(2024, 4, 1), Monthly, Yen(1000), Value::null(), Yamada, D(2024, 4, 1)),
            Line(2, D(2024, 4, 10), Office, Value::null(), Yen(500)),
            Line(3, D(2024, 4, 10), Special, Yen(3000), Value::null(), Sato),
            Line(4, D(2024, 5, 2), Office, Value::null(), Yen(800)),
            Line(5, D(2024, 5, 20), Special, Yen(2000), Value::null(), Aoki),
            Line(6, D(2024, 6, 1), Special, Yen(7000), Value::null(), Yamada, Value::null(), Bank),
        });
        // Opens only after the data is in, so the window and the report read these six lines.
        Open();
    }
    void TearDown() override {
        // Releases the kept report before the fixture tears down the window and database it came
        // from.
        m_report.reset();
        Fixture::TearDown();
    }

    /// Runs 出納帳 with `choose` acting in the options dialog; the preview, when it opens,
    /// keeps its report for Rows() and is closed.
    QStringList RunReport(const std::function<void(QWidget*)>& choose) {
        // Cleared first, so a run whose preview never opens (a cancelled dialog) leaves Rows()
        // empty rather than showing an earlier report.
        m_report.reset();
        // The driver hands each modal window to the next handler in order: first the options
        // dialog to `choose`, then the preview. The matrix is copied out before Cancel closes the
        // viewer.
        ModalDriver driver({choose, [&](QWidget* preview) {
                                if (auto* viewer = qobject_cast<Fom_ReportViewer*>(preview))
                                    m_report = viewer->CellMatrix();
                                ClickButton(preview, "CmdBtn_Cancel");
                            }});
        window->MenuAction(u"Mnu_LineItemReport"_s)->trigger();
        // Any modal window beyond the two handlers counts as unexpected.
        EXPECT_EQ(driver.unexpected, 0);
        // A busy cursor left set after the run would show here as a non-null override cursor.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        return driver.opened;
    }
    /// Every row of the report shown, as the texts of its cells.
    QList<QStringList> Rows() const {
        QList<QStringList> rows;
        // Without a preview there are no rows.
        if (!m_report) return rows;
        CellMatrixCellArray cells;
        // A nonzero result returns no rows instead of reading a partly filled array.
        if (m_report->InqPageCellArray(cells, -1) != 0) return rows;
        const int columns = m_report->ColumnNum();
        for (int r = 0; r < m_report->RowNum(); ++r) {
            QStringList row;
            for (int c = 0; c < columns; ++c) {
                // Cells are stored row by row. With 8 columns, row 2 column 3 is cells[2 * 8 + 3]
                // = cells[19].
                const CellMatrixCell& cell = cells[size_t(r * columns + c)];
                // Applies each cell's own format, so amounts compare as the text shown, such as
                // "51,000".
                row << Format(cell.Value, cell.Format);
            }
            rows << row;
        }
        return rows;
    }
    /// The column texts of the line-item rows: those whose first cell is a date.
    QStringList Column(int c) const {
        QStringList texts;
        for (const QStringList& row : Rows())
            if (row[0].startsWith(u"2024/"_s)) texts << row[c];
        return texts;
    }
    QStringList RowOf(const QString& caption) const {
        for (const QStringList& row : Rows())
            if (row.size() > 4 && row[4] == caption) return row;
        return {};
    }

    // Outlives the viewer it came from, so figures can be read after the preview has closed.
    std::shared_ptr<const Cls_CellMatrix> m_report;
};

QComboBox* Combo(QWidget* d, const char* name) {
    return ChildOf<QComboBox>(d, name);
}
QString TextOf(QWidget* d, const char* name) {
    auto* e = ChildOf<QLineEdit>(d, name);
    // A missing field gives an empty string, so the expectation fails instead of crashing.
    return e ? e->text() : QString();
}

/// Picks entry k of a list as a user does; a multiple-choice list it opens is handed to
/// `inList`, which must close it.
void Pick(QWidget* d, const char* name, int k, const std::function<void(QWidget*)>& inList = {}) {
    QComboBox* combo = Combo(d, name);
    if (!combo) return;
    // The multiple-choice list runs its own modal loop inside the activation below. Only a timer
    // firing within that loop can reach it.
    QTimer poll;
    if (inList) {
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // Skips the options dialog itself and a list not yet shown.
            if (!modal || modal == d || !modal->isVisible()) return;
            // Stopped first, so the handler runs once per list.
            poll.stop();
            EXPECT_EQ(modal->windowTitle(), u"複数選択"_s);
            inList(modal);
        });
        poll.start(5);
    }
    // setCurrentIndex alone does not emit activated, so the signal is sent by hand as a user's
    // choice would send it.
    combo->setCurrentIndex(k);
    emit combo->activated(k);
    // Only meaningful when `inList` was given: the poll still running after activation returns
    // means no list ever opened. Without `inList` the timer never starts, so this holds trivially.
    EXPECT_FALSE(poll.isActive()) << name << ": no list opened";
}

/// Ticks the entries of a multiple-choice list by their names and confirms.
std::function<void(QWidget*)> TickAndConfirm(const QStringList& names) {
    // Captures the names by value because the returned handler runs after this call has returned.
    // Names absent from the tree are ignored.
    return [names](QWidget* list) {
        auto* tree = ChildOf<QTreeWidget>(list, "TreViw_Item");
        for (int i = 0; tree && i < tree->topLevelItemCount(); ++i)
            if (names.contains(tree->topLevelItem(i)->text(0)))
                tree->topLevelItem(i)->setCheckState(0, Qt::Checked);
        ClickButton(list, "CmdBtn_Ok");
    };
}

TEST_F(LineItemReportTest, WithoutAFilterTheWholeYearIsOfferedAndTheReportShowsItsFigures) {
    ASSERT_TRUE(window->MenuAction(u"Mnu_LineItemReport"_s)->isEnabled());
    const QStringList opened = RunReport([](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), u"出力データの選択"_s);
        EXPECT_EQ(Combo(d, "CmbBox_Account")->currentText(), u"現金"_s);
        // One entry per seeded cash book.
        EXPECT_EQ(Combo(d, "CmbBox_Account")->count(), 2);
        EXPECT_EQ(TextOf(d, "TxtBox_StartTransactDate"), u"2024/04/01"_s);
        EXPECT_EQ(TextOf(d, "TxtBox_EndTransactDate"), u"2025/03/31"_s);
        for (const char* list : {"CmbBox_Item", "CmbBox_Opponent", "CmbBox_TargetMonth"})
            EXPECT_EQ(Combo(d, list)->currentText(), u" (全表示)"_s) << list;
        EXPECT_EQ(Combo(d, "CmbBox_Item")->itemText(1), u" (複数選択)"_s);
        auto* balance = ChildOf<QCheckBox>(d, "ChkBox_Balance");
        EXPECT_TRUE(balance->isChecked());
        EXPECT_TRUE(balance->isEnabled());
        ClickButton(d, "CmdBtn_Ok");
    });
    EXPECT_EQ(opened, (QStringList{u"Fom_ReportLineItemTermSelector"_s, u"Fom_ReportViewer"_s}));
    // The balance choice is still set on the report model after the run.
    EXPECT_TRUE(Mdl_LineItenReport::EnableBalance());

    const QList<QStringList> rows = Rows();
    ASSERT_GE(rows.size(), 3);
    EXPECT_EQ(rows[0][0], u"現金出納帳(2024年4月1日～2025年3月31日)"_s);
    // An empty second row means no item, opponent or month condition.
    EXPECT_EQ(rows[1][0], QString()) << "nothing narrows the report";
    EXPECT_EQ(rows[2], (QStringList{u"日付"_s, u"科目"_s, u"相手"_s, u"月"_s, u"備考"_s, u"収入"_s, u"支出"_s,
                                    u"残高"_s}));
    // Column 7 is 残高. The carry-forward row holds the opening balance of 50,000.
    EXPECT_EQ(RowOf(u"【前期繰越】"_s).value(7), u"50,000"_s);
    EXPECT_EQ(Column(1),
              (QStringList{u"月定献金"_s, u"事務費"_s, u"特別献金"_s, u"事務費"_s, u"特別献金"_s}));
    // The running balance from the fixture's figures, one row per line item in date order.
    EXPECT_EQ(Column(7), (QStringList{u"51,000"_s, u"50,500"_s, u"53,500"_s, u"52,700"_s, u"54,700"_s}));
    EXPECT_EQ(RowOf(u"【合計】"_s).mid(5, 2), (QStringList{u"6,000"_s, u"1,300"_s}));
    EXPECT_EQ(RowOf(u"【次期繰越】"_s).value(7), u"54,700"_s);
}

TEST_F(LineItemReportTest, TheMainWindowsFilterIsTheDefaultAndCancelStopsSilently) {
    // The main window shows 2024/04/10 and 特別献金 only.
    QTest::mouseClick(Child<QPushButton>("CmdBtn_TransactDate"), Qt::LeftButton);
    Choose("LstBox_Date", 2);
    QTest::mouseClick(Child<QPushButton>("CmdBtn_Item"), Qt::LeftButton);
    Choose("LstBox_Item", 2);
    ASSERT_EQ(ShownNotes(), QStringList{u"備考3"_s});
    const QStringList filterBefore = FilterTexts();

    bool messageShown = false;
    // Records any message box, so the check below proves that cancelling shows none.
    MsgBox::SetResponder([&](const QString&, const QString&, int) {
        messageShown = true;
        return int(MsgBox::Ok);
    });
    const QStringList opened = RunReport([](QWidget* d) {
        EXPECT_EQ(TextOf(d, "TxtBox_StartTransactDate"), u"2024/04/10"_s);
        EXPECT_EQ(TextOf(d, "TxtBox_EndTransactDate"), u"2024/04/10"_s);
        EXPECT_EQ(Combo(d, "CmbBox_Item")->currentText(), u"特別献金"_s);
        auto* balance = ChildOf<QCheckBox>(d, "ChkBox_Balance");
        // Under an item narrowing the balance box starts unticked and disabled.
        EXPECT_FALSE(balance->isChecked());
        EXPECT_FALSE(balance->isEnabled());
        // Lifting the narrowing enables the box again, still unticked.
        Pick(d, "CmbBox_Item", 0);
        EXPECT_TRUE(balance->isEnabled());
        EXPECT_FALSE(balance->isChecked());
        ClickButton(d, "CmdBtn_Cancel");
    });
    // Only the options dialog opened: no preview after Cancel.
    EXPECT_EQ(opened, QStringList{u"Fom_ReportLineItemTermSelector"_s});
    EXPECT_FALSE(messageShown);
    EXPECT_EQ(FilterTexts(), filterBefore) << "the main window keeps its filter";
    EXPECT_EQ(ShownNotes(), QStringList{u"備考3"_s});
}

TEST_F(LineItemReportTest, SeveralItemsAndOpponentsReachTheReport) {
    RunReport([](QWidget* d) {
        // Index 1 is 複数選択, which opens the list. After confirming, the combo keeps showing that
        // entry.
        Pick(d, "CmbBox_Item", 1, TickAndConfirm({u"月定献金"_s, u"特別献金"_s}));
        EXPECT_EQ(Combo(d, "CmbBox_Item")->currentText(), u" (複数選択)"_s);
        // A list closed without 確定 puts the choice back to every opponent.
        Pick(d, "CmbBox_Opponent", 1, [](QWidget* list) { ClickButton(list, "CmdBtn_Cancel"); });
        EXPECT_EQ(Combo(d, "CmbBox_Opponent")->currentIndex(), 0);
        // Ticked in the list's order (the member tree's), whatever the order of the clicks.
        Pick(d, "CmbBox_Opponent", 1, TickAndConfirm({u"山田太郎"_s, u"佐藤花子"_s}));
        EXPECT_FALSE(ChildOf<QCheckBox>(d, "ChkBox_Balance")->isEnabled());
        ClickButton(d, "CmdBtn_Ok");
    });
    const QList<QStringList> rows = Rows();
    ASSERT_GE(rows.size(), 3);
    EXPECT_EQ(rows[1][0], u"【月定献金、特別献金／佐藤花子、山田太郎】"_s);
    // Seven columns: 残高 is dropped while a narrowing applies.
    EXPECT_EQ(rows[2].size(), 7) << "no balance column under a narrowing";
    EXPECT_EQ(Column(4), (QStringList{u"備考1"_s, u"備考3"_s}));
    // Income 1,000 + 3,000 = 4,000. Neither line has spending, so "0" is shown.
    EXPECT_EQ(RowOf(u"【合計】"_s).mid(5, 2), (QStringList{u"4,000"_s, u"0"_s}));
}

TEST_F(LineItemReportTest, APeriodTypedBackwardsIsReportedInDateOrder) {
    RunReport([](QWidget* d) {
        Clear(d, "TxtBox_StartTransactDate");
        Type(d, "TxtBox_StartTransactDate", u"2024/05/31"_s);
        Clear(d, "TxtBox_EndTransactDate");
        Type(d, "TxtBox_EndTransactDate", u"2024/04/05"_s);
        ClickButton(d, "CmdBtn_Ok");
    });
    const QList<QStringList> rows = Rows();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows[0][0], u"現金出納帳(2024年4月5日～2024年5月31日)"_s);
    EXPECT_EQ(Column(4), (QStringList{u"備考2"_s, u"備考3"_s, u"備考4"_s, u"備考5"_s}));
    // Brought forward: the opening balance and the line item of 2024/04/01.
    EXPECT_EQ(RowOf(u"【前期繰越】"_s).value(7), u"51,000"_s);
}

TEST_F(LineItemReportTest, EachCashBookKeepsItsPeriodAndTheMainWindowKeepsItsCashBook) {
    RunReport([](QWidget* d) {
        Clear(d, "TxtBox_StartTransactDate");
        Type(d, "TxtBox_StartTransactDate", u"2024/05/01"_s);
        // Index 1 is 2024/04. Picking a target month disables the balance box.
        Pick(d, "CmbBox_TargetMonth", 1);
        EXPECT_EQ(Combo(d, "CmbBox_TargetMonth")->currentText(), u"2024/04"_s);
        EXPECT_FALSE(ChildOf<QCheckBox>(d, "ChkBox_Balance")->isEnabled());

        // The second cash book shows its own default start date and only the items and months its
        // one line item uses.
        Pick(d, "CmbBox_Account", 1);
        EXPECT_EQ(TextOf(d, "TxtBox_StartTransactDate"), u"2024/04/01"_s);
        QStringList items;
        for (int i = 0; i < Combo(d, "CmbBox_Item")->count(); ++i)
            items << Combo(d, "CmbBox_Item")->itemText(i);
        EXPECT_EQ(items, (QStringList{u" (全表示)"_s, u" (複数選択)"_s, u"特別献金"_s}));
        EXPECT_EQ(Combo(d, "CmbBox_TargetMonth")->count(), 1);

        // Switching back restores the first cash book's typed start date and its chosen month.
        Pick(d, "CmbBox_Account", 0);
        EXPECT_EQ(TextOf(d, "TxtBox_StartTransactDate"), u"2024/05/01"_s);
        EXPECT_EQ(Combo(d, "CmbBox_TargetMonth")->currentText(), u"2024/04"_s);
        // A target month and then every month: no target condition.
        Pick(d, "CmbBox_TargetMonth", 0);
        ClickButton(d, "CmdBtn_Ok");
    });
    const QList<QStringList> rows = Rows();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows[0][0], u"現金出納帳(2024年5月1日～2025年3月31日)"_s);
    EXPECT_EQ(rows[1][0], QString());
    // Only the May line items fall on or after 2024/05/01.
    EXPECT_EQ(Column(4), (QStringList{u"備考4"_s, u"備考5"_s}));
    // Switching cash books inside the dialog leaves the main window on 現金.
    EXPECT_EQ(window->AccountBook().ActiveName(), u"現金"_s);
}

} // namespace
} // namespace AccountBookWindow
