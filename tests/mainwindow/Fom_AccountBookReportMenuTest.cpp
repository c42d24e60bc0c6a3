// The report entries and the monthly offering entries of the main menu, driven through the
// real option dialogs, the preview and the entry windows: a dialog closed without a choice
// opens no preview, a choice opens the preview on a filled page model, a failing builder
// shows nothing, and a monthly offering saved from the menu is shown focused in the grid.

#include "AccountBookWindowFixture.h"
#include "ModalDriver.h"
#include "ReportMenuCases.h"

#include "dialogs/DialogForm.h"
#include "reportoutput/Cls_CellMatrix.h"
#include "reportoutput/ui/Fom_ReportViewer.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>

#include <stdexcept>

namespace AccountBookWindow {
namespace {

// Fixture for the report and monthly-offering menu tests. It clears the dialog stores, adds four
// cash line items and opens the window, so each test starts from the same book and dialog state.
class ReportMenuTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        DialogForm::ForgetRunStores();
        // The four line items fall in April and May and include both incomes and expenditures, so
        // the date-based reports have figures to put on their pages.
        db.addLineItems({
            Line(1, D(2024, 4, 1), Monthly, Yen(1000), Value::null(), Yamada, D(2024, 4, 1)),
            Line(2, D(2024, 4, 10), Office, Value::null(), Yen(500)),
            Line(3, D(2024, 4, 10), Special, Yen(3000), Value::null(), Sato),
            Line(4, D(2024, 5, 2), Office, Value::null(), Yen(800)),
        });
        // Open comes after the line items are added, so the window loads them.
        Open();
    }
    // Looks up a menu entry by its object name. EXPECT_NE is used rather than ASSERT_NE because
    // gtest's ASSERT macros can only be used in functions that return void; the missing entry's
    // name goes into the failure text.
    QAction* Action(const char* name) const {
        QAction* a = window->MenuAction(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    /// Opens the date filter list, which every report entry but the cash book's hides.
    void OpenDateList() {
        // ASSERT rather than EXPECT: the report tests check that the entry hides this list, which
        // means nothing unless it was shown first.
        QTest::mouseClick(Child<QPushButton>("CmdBtn_TransactDate"), Qt::LeftButton);
        ASSERT_TRUE(Child<QListWidget>("LstBox_Date")->isVisible());
    }
    // Moves the window's own recordset to the bookmark at the focus index and reads its Guid, so
    // calling it also repositions that recordset. Returns an empty string when there is no
    // recordset or no bookmark.
    QString FocusedKey() const {
        const ado::RecordsetPtr& rs = window->LineItems();
        if (!rs || window->BookMarks().empty()) return QString();
        rs->setBookmark(window->BookMarks().at(size_t(window->FocusIndex())));
        return rs->value(u"Guid"_s).asString();
    }
    // Reads every Guid straight from the table in sorted order, not through the window, so
    // comparing a snapshot before and after an action shows exactly the rows that were added.
    QStringList Keys() {
        QStringList keys;
        ado::RecordsetPtr rs =
            db.open(ado::Query(u"SELECT \"Guid\" FROM \"LineItemTable\" ORDER BY \"Guid\""_s));
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            keys << rs->value(0).asString();
        return keys;
    }
};

// Every report case is run on one window: the date list is reopened each time, so each entry must
// hide it again.
TEST_F(ReportMenuTest, AnOptionDialogClosedWithoutAChoiceOpensNoPreview) {
    for (const ReportCase& c : ReportCases()) {
        SCOPED_TRACE(c.entry);
        OpenDateList();
        ASSERT_TRUE(Action(c.entry)->isEnabled());
        bool listHidden = false;
        // The handler is called for the modal dialog that the trigger opens; the driver records
        // the class names of the windows opened, which are compared below.
        ModalDriver driver({[&](QWidget* dialog) {
            // Read inside the handler, so it gives the list's state while the dialog is up, not
            // after it closes.
            listHidden = !Child<QListWidget>("LstBox_Date")->isVisible();
            ClickButton(dialog, "CmdBtn_Cancel");
        }});
        Action(c.entry)->trigger();
        // Only the option dialog appears: after a cancel, no Fom_ReportViewer is opened.
        EXPECT_EQ(driver.opened, QStringList{QString::fromLatin1(c.dialog)});
        EXPECT_EQ(driver.unexpected, 0);
        EXPECT_TRUE(listHidden) << "the filter lists are hidden before the dialog opens";
    }
}

TEST_F(ReportMenuTest, AChoiceOpensThePreviewOnAFilledPageModel) {
    for (const ReportCase& c : ReportCases()) {
        SCOPED_TRACE(c.entry);
        int32_t pages = -1;
        QString title, report;
        // c.choose answers the option dialog with a choice, and the second handler answers the
        // preview that follows.
        ModalDriver driver({c.choose, [&](QWidget* preview) {
                                title = preview->windowTitle();
                                if (auto* viewer = qobject_cast<Fom_ReportViewer*>(preview))
                                    pages = viewer->PageCount();
                                // Read while the preview is still open.
                                report = Fom_ReportViewer::ReportName();
                                ClickButton(preview, "CmdBtn_Cancel");
                            }});
        Action(c.entry)->trigger();
        EXPECT_EQ(driver.opened, (QStringList{QString::fromLatin1(c.dialog), u"Fom_ReportViewer"_s}));
        EXPECT_EQ(driver.unexpected, 0);
        EXPECT_EQ(title, u"プレビュー"_s);
        EXPECT_GE(pages, 1);
        EXPECT_EQ(report, QString::fromUtf16(c.report)) << "the print job and the PDF file are named so";
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass is gone";
    }
}

// Calls ShowReport directly with a builder lambda, so each outcome can be forced: a built matrix,
// a refusing status, a thrown database Busy error, and a thrown overflow.
TEST_F(ReportMenuTest, TheBuilderRunsUnderTheHourglassAndAFailureSaysSoOnce) {
    const struct {
        const char* name;
        int status;
        std::function<void()> fail; ///< what the builder throws, if anything
        // An empty reason means a preview and no message is expected; only the "built" case has
        // one.
        QString reason;             ///< the second line of the message, "" for no message
    } cases[] = {
        {"built", 0, {}, QString()},
        {"refused", 2, {}, u"予期しないエラーが発生しました。"_s},
        {"busy", 2, [] { throw ado::Error(u"database is locked"_s, ado::ErrorCause::Busy); },
         u"データベースファイルを他のプログラムが使用しています。しばらくしてからもう一度お試しください。"_s},
        {"overflow", 0, [] { throw std::overflow_error("currency"); },
         u"金額の合計が扱える範囲を超えました。"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Qt::CursorShape during = Qt::ArrowCursor;
        QStringList messages;
        // Records each message as "title|prompt" and answers Ok, so no real message box blocks the
        // test.
        MsgBox::SetResponder([&](const QString& title, const QString& prompt, int) {
            messages << title + u'|' + prompt;
            return int(MsgBox::Ok);
        });
        // Only a preview needs answering; in the failing cases no preview opens and this handler
        // is never used.
        ModalDriver driver({[](QWidget* preview) { ClickButton(preview, "CmdBtn_Cancel"); }});
        const int result = window->ShowReport(u"帳票"_s, [&](std::shared_ptr<Cls_CellMatrix>& o_rMatrix) {
            // The cursor shape is taken from inside the builder. If no override cursor is set,
            // during stays ArrowCursor and the check below fails.
            if (const QCursor* cursor = QApplication::overrideCursor()) during = cursor->shape();
            if (c.fail) c.fail();
            // Reached only when fail is empty.
            o_rMatrix = std::make_shared<Cls_CellMatrix>();
            return c.status;
        });
        const bool preview = c.reason.isEmpty();
        // The refusing builder returns 2 itself; the two throwing cases must also come out as 2.
        EXPECT_EQ(result, preview ? 0 : 2);
        EXPECT_EQ(during, Qt::WaitCursor);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(driver.opened.contains(u"Fom_ReportViewer"_s), preview);
        EXPECT_EQ(driver.unexpected, 0);
        if (preview)
            EXPECT_TRUE(messages.isEmpty());
        else
            EXPECT_EQ(messages, QStringList{u"警告|帳票を作成できませんでした。\n"_s + c.reason});
    }
}

TEST_F(ReportMenuTest, SumsPastTheCurrencyRangeAreReportedNotShown) {
    // Two incomes that each fit the currency range but not their sum: SQLite's SUM stops
    // with "integer overflow" and the sums made in memory throw.
    const int64_t nearEdge = 900'000'000'000'000;
    db.addLineItems({
        Line(11, D(2024, 4, 20), Special, Yen(nearEdge), Value::null(), Sato),
        Line(12, D(2024, 4, 21), Special, Yen(nearEdge), Value::null(), Aoki),
    });
    // Only the monthly reports and the profit-and-loss report are checked; the other cases are
    // skipped.
    for (const ReportCase& c : ReportCases()) {
        const QString entry = QString::fromLatin1(c.entry);
        if (entry != u"Mnu_EasyMonthlyReport"_s && entry != u"Mnu_OfficialMonthlyReport"_s &&
            entry != u"Mnu_PlReport"_s)
            continue;
        SCOPED_TRACE(c.entry);
        QStringList messages;
        MsgBox::SetResponder([&](const QString& title, const QString& prompt, int) {
            messages << title + u'|' + prompt;
            return int(MsgBox::Ok);
        });
        ModalDriver driver({c.choose, [](QWidget* preview) { ClickButton(preview, "CmdBtn_Cancel"); }});
        Action(c.entry)->trigger();
        // The preview handler stays unused, because the failure is reported before any preview
        // opens.
        EXPECT_EQ(driver.opened, QStringList{QString::fromLatin1(c.dialog)})
            << "no preview of a wrong figure";
        EXPECT_EQ(messages,
                  QStringList{u"警告|帳票を作成できませんでした。\n金額の合計が扱える範囲を超えました。"_s});
        // The wait cursor must be removed on the failure path too.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// The member list report, run once with the dialog's default columns and once with every check box
// ticked.
TEST_F(ReportMenuTest, AMemberListWiderThanThePaperNamesTheColumnsLeftOut) {
    db.addNaturalPerson({.guid = Yamada, .mail = Value(u"yamada@example.jp"_s)});
    const struct {
        const char* name;
        bool all;
        QStringList messages;
    } cases[] = {
        {"the default columns fit", false, {}},
        // Eleven columns on A4 would be shrunk to 49 %: no more than half size, which holds
        // all but the last.
        {"all eleven columns",
         true,
         {u"情報|"
          u"用紙の幅に収まらない列があります。次の列はプレビューと印刷には含まれません（CSV出力とExcel出力に"
          u"は含まれます）。\n"
          u"備考"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList messages;
        MsgBox::SetResponder([&](const QString& title, const QString& prompt, int) {
            messages << title + u'|' + prompt;
            return int(MsgBox::Ok);
        });
        int columns = 0;
        // Ticks every check box in the member data selector when c.all is set, then confirms with
        // OK.
        ModalDriver driver({[&](QWidget* d) {
                                if (c.all)
                                    for (QCheckBox* box : d->findChildren<QCheckBox*>())
                                        box->setChecked(true);
                                ClickButton(d, "CmdBtn_Ok");
                            },
                            [&](QWidget* preview) {
                                if (auto* viewer = qobject_cast<Fom_ReportViewer*>(preview))
                                    columns = viewer->CellMatrix()->ColumnNum();
                                ClickButton(preview, "CmdBtn_Cancel");
                            }});
        Action("Mnu_MemberListReport")->trigger();
        EXPECT_EQ(driver.opened, (QStringList{u"Fom_ReportMemberDataSelector"_s, u"Fom_ReportViewer"_s}));
        // The recorded messages are joined with '/' so a mismatch prints them on one line.
        EXPECT_EQ(messages, c.messages) << messages.join(u'/').toStdString();
        // 11 columns with every box ticked and 4 with the defaults, whatever fits on the paper.
        EXPECT_EQ(columns, c.all ? 11 : 4) << "the report itself keeps every column for the files";
    }
}

// --- monthly offerings ---

TEST_F(ReportMenuTest, ASavedMonthlyOfferingIsFocusedAndTheWindowOpensAgain) {
    // Snapshot of the keys, so the one row saved through the entry window can be found afterwards.
    const QStringList before = Keys();
    QString focusedAtSecondOpening;
    // Two handlers for the same window class: the first fills in and saves an offering, and the
    // second sees the window opened again after the save.
    ModalDriver driver({
        [&](QWidget* dialog) {
            // Picks Sato in the member tree, ticks one target month and types an amount of 4000
            // before saving.
            ClickNode(dialog, "TreViw_Member", Sato);
            ChildOf<QCheckBox>(dialog, "ChkBox_TargetMonth2")->click();
            Type(dialog, "TxtBox_Money", u"4000"_s);
            ClickButton(dialog, "CmdBtn_Ok");
        },
        [&](QWidget* dialog) {
            // Read while the reopened entry window is up, which shows that the grid already
            // focuses the new row before the second window is answered.
            focusedAtSecondOpening = FocusedKey();
            ClickButton(dialog, "CmdBtn_Cancel");
        },
    });
    Action("Mnu_MonthlyContribution")->trigger();
    EXPECT_EQ(driver.opened,
              (QStringList{u"Fom_LIA_MonthlyContribution"_s, u"Fom_LIA_MonthlyContribution"_s}));
    EXPECT_EQ(driver.unexpected, 0);

    QStringList added;
    for (const QString& k : Keys())
        if (!before.contains(k)) added << k;
    // Exactly one new row: the cancel in the second window must not save anything.
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(focusedAtSecondOpening, added.first());
    EXPECT_EQ(FocusedKey(), added.first());
    // The fixture's four line items plus the saved one.
    EXPECT_EQ(Shown().size(), 5);
    // The saved row's opponent is the member picked in the tree.
    EXPECT_EQ(db.scalar(ado::Query(u"SELECT \"OpponentGuid\" FROM \"LineItemTable\" WHERE \"Guid\" = ?"_s,
                                   {Value(added.first())}))
                  .toString(),
              Sato);
}

} // namespace
} // namespace AccountBookWindow
