// The report entries and the monthly offering entries of the main menu, driven through the
// real option dialogs, the preview and the entry windows: a dialog closed without a choice
// opens no preview, a choice opens the preview on a filled page model, a failing builder
// shows nothing, and a monthly offering saved from the menu is shown focused in the grid.

#include "AccountBookWindowFixture.h"
#include "ModalDriver.h"

#include "dialogs/DialogForm.h"
#include "reportoutput/Cls_CellMatrix.h"
#include "reportoutput/ui/Fom_ReportViewer.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>

namespace AccountBookWindow {
namespace {

class ReportMenuTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        DialogForm::ForgetRunStores();
        db.addLineItems({
            Line(1, D(2024, 4, 1), Monthly, Yen(1000), Value::null(), Yamada, D(2024, 4, 1)),
            Line(2, D(2024, 4, 10), Office, Value::null(), Yen(500)),
            Line(3, D(2024, 4, 10), Special, Yen(3000), Value::null(), Sato),
            Line(4, D(2024, 5, 2), Office, Value::null(), Yen(800)),
        });
        Open();
    }
    QAction* Action(const char* name) const {
        QAction* a = window->MenuAction(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    /// Opens the date filter list, which every report entry but the cash book's hides.
    void OpenDateList() {
        QTest::mouseClick(Child<QPushButton>("CmdBtn_TransactDate"), Qt::LeftButton);
        ASSERT_TRUE(Child<QListWidget>("LstBox_Date")->isVisible());
    }
    QString FocusedKey() const {
        const ado::RecordsetPtr& rs = window->LineItems();
        if (!rs || window->BookMarks().empty()) return QString();
        rs->setBookmark(window->BookMarks().at(size_t(window->FocusIndex())));
        return rs->value(u"Guid"_s).asString();
    }
    QStringList Keys() {
        QStringList keys;
        ado::RecordsetPtr rs =
            db.open(ado::Query(u"SELECT \"Guid\" FROM \"LineItemTable\" ORDER BY \"Guid\""_s));
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            keys << rs->value(0).asString();
        return keys;
    }
};

struct ReportCase {
    const char* entry;
    const char* dialog;
    std::function<void(QWidget*)> choose; ///< confirms a choice in the option dialog
};

const std::vector<ReportCase>& ReportCases() {
    static const std::vector<ReportCase> cases{
        {"Mnu_LineItemReport", "Fom_ReportLineItemTermSelector",
         [](QWidget* d) { ClickButton(d, "CmdBtn_Ok"); }},
        {"Mnu_MemberListReport", "Fom_ReportMemberDataSelector",
         [](QWidget* d) { ClickButton(d, "CmdBtn_Ok"); }},
        {"Mnu_EasyMonthlyReport", "Fom_ReportDateSelector",
         [](QWidget* d) {
             Clear(d, "TxtBox_StartTransactDate");
             Type(d, "TxtBox_StartTransactDate", u"2024/04/01"_s);
             Clear(d, "TxtBox_EndTransactDate");
             Type(d, "TxtBox_EndTransactDate", u"2024/05/31"_s);
             ClickButton(d, "CmdBtn_Ok");
         }},
        {"Mnu_OfficialMonthlyReport", "Fom_ReportMonthSelector",
         [](QWidget* d) {
             ChildOf<QComboBox>(d, "CmbBox_Month")->setCurrentIndex(0);
             ClickButton(d, "CmdBtn_Ok");
         }},
        {"Mnu_PlReport", "Fom_ReportPlTermSelector", [](QWidget* d) { ClickButton(d, "CmdBtn_Ok"); }},
        {"Mnu_DonationAcceptReport", "Fom_ReportMonthSelector",
         [](QWidget* d) {
             ChildOf<QComboBox>(d, "CmbBox_Month")->setCurrentIndex(1);
             ClickButton(d, "CmdBtn_Ok");
         }},
    };
    return cases;
}

TEST_F(ReportMenuTest, AnOptionDialogClosedWithoutAChoiceOpensNoPreview) {
    for (const ReportCase& c : ReportCases()) {
        SCOPED_TRACE(c.entry);
        OpenDateList();
        ASSERT_TRUE(Action(c.entry)->isEnabled());
        bool listHidden = false;
        ModalDriver driver({[&](QWidget* dialog) {
            listHidden = !Child<QListWidget>("LstBox_Date")->isVisible();
            ClickButton(dialog, "CmdBtn_Cancel");
        }});
        Action(c.entry)->trigger();
        EXPECT_EQ(driver.opened, QStringList{QString::fromLatin1(c.dialog)});
        EXPECT_EQ(driver.unexpected, 0);
        EXPECT_TRUE(listHidden) << "the filter lists are hidden before the dialog opens";
    }
}

TEST_F(ReportMenuTest, AChoiceOpensThePreviewOnAFilledPageModel) {
    for (const ReportCase& c : ReportCases()) {
        SCOPED_TRACE(c.entry);
        int32_t pages = -1;
        QString title;
        ModalDriver driver({c.choose, [&](QWidget* preview) {
                                title = preview->windowTitle();
                                if (auto* viewer = qobject_cast<Fom_ReportViewer*>(preview))
                                    pages = viewer->PageCount();
                                ClickButton(preview, "CmdBtn_Cancel");
                            }});
        Action(c.entry)->trigger();
        EXPECT_EQ(driver.opened, (QStringList{QString::fromLatin1(c.dialog), u"Fom_ReportViewer"_s}));
        EXPECT_EQ(driver.unexpected, 0);
        EXPECT_EQ(title, u"プレビュー"_s);
        EXPECT_GE(pages, 1);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass is gone";
    }
}

TEST_F(ReportMenuTest, TheBuilderRunsUnderTheHourglassAndAFailureShowsNothing) {
    const struct {
        int status;
        bool preview;
    } cases[] = {{2, false}, {0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        Qt::CursorShape during = Qt::ArrowCursor;
        ModalDriver driver({[](QWidget* preview) { ClickButton(preview, "CmdBtn_Cancel"); }});
        const int result = window->ShowReport([&](std::shared_ptr<Cls_CellMatrix>& o_rMatrix) {
            if (const QCursor* cursor = QApplication::overrideCursor()) during = cursor->shape();
            o_rMatrix = std::make_shared<Cls_CellMatrix>();
            return c.status;
        });
        EXPECT_EQ(result, c.preview ? 0 : 2);
        EXPECT_EQ(during, Qt::WaitCursor);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(driver.opened.contains(u"Fom_ReportViewer"_s), c.preview);
        EXPECT_EQ(driver.unexpected, 0);
    }
}

// --- monthly offerings ---

TEST_F(ReportMenuTest, ASavedMonthlyOfferingIsFocusedAndTheWindowOpensAgain) {
    const QStringList before = Keys();
    QString focusedAtSecondOpening;
    ModalDriver driver({
        [&](QWidget* dialog) {
            ClickNode(dialog, "TreViw_Member", Sato);
            ChildOf<QCheckBox>(dialog, "ChkBox_TargetMonth2")->click();
            Type(dialog, "TxtBox_Money", u"4000"_s);
            ClickButton(dialog, "CmdBtn_Ok");
        },
        [&](QWidget* dialog) {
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
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(focusedAtSecondOpening, added.first());
    EXPECT_EQ(FocusedKey(), added.first());
    EXPECT_EQ(Shown().size(), 5);
    EXPECT_EQ(db.scalar(ado::Query(u"SELECT \"OpponentGuid\" FROM \"LineItemTable\" WHERE \"Guid\" = ?"_s,
                                   {Value(added.first())}))
                  .toString(),
              Sato);
}

} // namespace
} // namespace AccountBookWindow
