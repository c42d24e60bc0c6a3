// The period texts of the report option dialogs as a Japanese user fills them: full-width
// digits and "／" typed or committed by an input method arrive half-width under the key rule
// (digits and "/", ten characters, a selection replaced), a character the text does not take
// is refused with a note that says what the text takes, and a whole date, however written and
// by whatever route (keys, context menu, Ctrl+V, Shift+Insert, middle button, drop, commit),
// replaces the text's date. A text goes in whole or not at all, and one refused says why; the
// editing shortcuts work.

#include "reportoutput/ui/Fom_ReportDateSelector.h"
#include "reportoutput/ui/Fom_ReportLineItemTermSelector.h"
#include "reportoutput/ui/PeriodTextRule.h"

#include "data/Cls_AccountBook.h"
#include "data/Mdl_Main.h"
#include "platform/forms/BoxNote.h"
#include "platform/forms/WholeTextBox.h"
#include "support/BoxRoutes.h"
#include "support/EntryFixture.h"
#include "support/WidgetTestApp.h"

#include <gtest/gtest.h>
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using namespace Qt::StringLiterals;

enum class Route { Keys, Commit, Paste, CtrlV, ShiftInsert };

// What reaches the text by each route: a key per character (as an input method that is on
// types them), one commit after a composition, or the clipboard pasted.
void Enter(QLineEdit* i_obText, Route i_enRoute, const QString& i_rstText) {
    switch (i_enRoute) {
    case Route::Keys:
        for (const QChar c : i_rstText) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(i_obText, &press);
        }
        break;
    case Route::Commit: {
        QInputMethodEvent compose(i_rstText.left(2), {});
        QCoreApplication::sendEvent(i_obText, &compose);
        QInputMethodEvent commit;
        commit.setCommitString(i_rstText);
        QCoreApplication::sendEvent(i_obText, &commit);
        break;
    }
    case Route::Paste:
        BoxRoutes::Give(i_obText, BoxRoutes::Route::Menu, i_rstText);
        break;
    case Route::CtrlV:
        BoxRoutes::Give(i_obText, BoxRoutes::Route::CtrlV, i_rstText);
        break;
    case Route::ShiftInsert:
        BoxRoutes::Give(i_obText, BoxRoutes::Route::ShiftInsert, i_rstText);
        break;
    }
}

class PeriodTextInputTest : public EntryFixture {
protected:
    static void SetUpTestSuite() { EnsureWidgetApp(); }
    void SetUp() override {
        EntryFixture::SetUp();
        DialogForm::ForgetRunStores();
        Mdl_Main::Connection() = db.connection();
        OpenAll();
    }
    void TearDown() override {
        Mdl_Main::Connection() = nullptr;
        EntryFixture::TearDown();
    }

    /// Loads and shows the period dialog with its end at 2024/09/30 and the focus in its start
    /// text; false when a control is missing.
    static bool OpenPeriodDialog(Fom_ReportDateSelector& io_rForm, QLineEdit*& o_rStart,
                                 QPushButton*& o_rOk) {
        if (io_rForm.LoadForm() != 2) return false;
        io_rForm.show();
        o_rStart = io_rForm.findChild<QLineEdit*>(u"TxtBox_StartTransactDate"_s);
        auto* end = io_rForm.findChild<QLineEdit*>(u"TxtBox_EndTransactDate"_s);
        o_rOk = io_rForm.findChild<QPushButton*>(u"CmdBtn_Ok"_s);
        if (!o_rStart || !end || !o_rOk) return false;
        end->setText(u"2024/09/30"_s);
        o_rStart->setFocus();
        return true;
    }
};

TEST_F(PeriodTextInputTest, FullWidthDigitsAndSlashesArriveHalfWidthAndOtherCharactersAreNotTyped) {
    const struct {
        const char* name;
        Route route;
        QString entered, held;
        bool ok;
    } cases[] = {
        {"full-width keys", Route::Keys, u"２０２４／０７／０１"_s, u"2024/07/01"_s, true},
        {"half-width keys", Route::Keys, u"2024/07/01"_s, u"2024/07/01"_s, true},
        {"full-width keys past ten", Route::Keys, u"２０２４／０７／０１５"_s, u"2024/07/01"_s, true},
        {"年月日 keys", Route::Keys, u"2024年7月1日"_s, u"202471"_s, false},
        {"an era name and minus keys", Route::Keys, u"令和６－７－１"_s, u"671"_s, false},
        {"full-width commit", Route::Commit, u"２０２４／０７／０１"_s, u"2024/07/01"_s, true},
        {"commit without leading zeros", Route::Commit, u"２０２４／７／１"_s, u"2024/7/1"_s, true},
        {"commit past ten is not cut", Route::Commit, u"２０２４／０７／０１２３"_s, u""_s, false},
        {"a whole 年月日 commit", Route::Commit, u"２０２４年７月１日"_s, u"２０２４年７月１日"_s, true},
        {"a whole era commit", Route::Commit, u"令和6年7月1日"_s, u"令和6年7月1日"_s, true},
        {"an era without a whole date", Route::Commit, u"令和６年７月"_s, u""_s, false},
        {"an era date that does not exist", Route::Commit, u"令和6年13月1日"_s, u""_s, false},
        {"an era year past its era", Route::Commit, u"平成31年5月1日"_s, u""_s, false},
        {"pasted 年月日", Route::Paste, u"2024年7月1日"_s, u"2024年7月1日"_s, true},
        {"pasted era", Route::Paste, u"令和6年7月1日"_s, u"令和6年7月1日"_s, true},
        {"pasted full-width", Route::Paste, u"２０２４／７／１"_s, u"2024/7/1"_s, true},
        {"pasted out of its era", Route::Paste, u"平成31年7月1日"_s, u""_s, false},
        {"pasted with line breaks", Route::Paste, u"\n2024/07/01\r\n"_s, u"2024/07/01"_s, true},
        {"Ctrl+V", Route::CtrlV, u"令和6年7月1日"_s, u"令和6年7月1日"_s, true},
        {"Ctrl+V of a slashed date", Route::CtrlV, u"2024/07/01"_s, u"2024/07/01"_s, true},
        {"Shift+Insert", Route::ShiftInsert, u"2024年7月1日"_s, u"2024年7月1日"_s, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fom_ReportDateSelector form;
        QLineEdit* start = nullptr;
        QPushButton* ok = nullptr;
        ASSERT_TRUE(OpenPeriodDialog(form, start, ok));
        start->clear();

        Enter(start, c.route, c.entered);

        EXPECT_EQ(start->text(), c.held);
        EXPECT_EQ(ok->isEnabled(), c.ok);
        if (c.ok) {
            ok->click();
            DateTime from, to;
            ASSERT_EQ(form.SelectedDate(from, to), 0);
            EXPECT_EQ(from.date(), QDate(2024, 7, 1));
        }
    }
}

// Every route into a period text (a key, the paste keys, the context menu, the middle button, a
// drop, an input method's commit) gives a text the same fate and the same note: a whole date
// replaces the text's date, a text that is no date goes in not at all and the note says why.
TEST_F(PeriodTextInputTest, EveryRouteGivesATextTheSameFateAndNote) {
    const QString noDate = PeriodTextFormNote();
    const struct {
        const char* name;
        QString before, given, held;
        QString note = {}; // "" for none
    } cases[] = {
        {"an era date", u"2024/04/01"_s, u"令和6年7月1日"_s, u"令和6年7月1日"_s},
        {"a full-width date", u"2024/04/01"_s, u"２０２４年７月１日"_s, u"２０２４年７月１日"_s},
        {"a slashed date", u"2024/04/01"_s, u"2024/7/1"_s, u"2024/7/1"_s},
        {"a full-width slashed date", u"2024/04/01"_s, u"２０２４／０７／０１"_s, u"2024/07/01"_s},
        {"no thirteenth month", u"2024/04/01"_s, u"令和6年13月1日"_s, u"2024/04/01"_s,
         u"「令和6年13月1日」という日付はありません。"_s},
        {"no thirteenth month written with slashes", u""_s, u"2024/13/01"_s, u""_s,
         u"「2024/13/01」という日付はありません。"_s},
        {"past the end of its era", u"2024/04/01"_s, u"平成31年5月1日"_s, u"2024/04/01"_s,
         u"「平成31年5月1日」という日付はありません。平成は1989年1月8日から2019年4月30日までです。"_s},
        {"an era without a whole date", u"2024/04/01"_s, u"令和６年７月"_s, u"2024/04/01"_s,
         u"元号の日付は「令和6年4月1日」のように、年月日をまとめて入力してください。"_s},
        {"a word", u"2024/04/01"_s, u"abc"_s, u"2024/04/01"_s, noDate},
        {"a character", u"2024/04/"_s, u"日"_s, u"2024/04/"_s, noDate},
        {"the day's digits", u"2024/04/"_s, u"１５"_s, u"2024/04/15"_s},
        {"a digit too many", u"2024/04/01"_s, u"1"_s, u"2024/04/01"_s,
         u"日付は10文字までです。「1」を入れると11文字になるため、入力できません。"_s},
        {"a digit after an era date", u"令和6年7月1日"_s, u"5"_s, u"令和6年7月1日"_s,
         u"元号の日付は「令和6年4月1日」のように、年月日をまとめて入力してください。"_s},
        {"a slash after a written date", u"２０２４年７月１日"_s, u"／"_s, u"２０２４年７月１日"_s, noDate},
    };
    for (const BoxRoutes::Route route : BoxRoutes::kAll) {
        for (const auto& c : cases) {
            SCOPED_TRACE(BoxRoutes::Name(route) + ": " + c.name);
            Fom_ReportDateSelector form;
            QLineEdit* start = nullptr;
            QPushButton* ok = nullptr;
            ASSERT_TRUE(OpenPeriodDialog(form, start, ok));
            start->setText(c.before);
            HideBoxNotes();

            BoxRoutes::Give(start, route, c.given);

            EXPECT_EQ(start->text(), c.held);
            EXPECT_EQ(ShownBoxNote(), c.note);
            EXPECT_EQ(ok->isEnabled(), ReadPeriodDate(c.held).has_value());
        }
    }
}

// The text is wide enough for a date written with 年, 月 and 日 in its own font; a longer one
// is drawn smaller rather than scrolled out of sight.
TEST_F(PeriodTextInputTest, AWrittenDateShowsWhole) {
    Fom_ReportDateSelector form;
    QLineEdit* start = nullptr;
    QPushButton* ok = nullptr;
    ASSERT_TRUE(OpenPeriodDialog(form, start, ok));
    const double design = start->font().pointSizeF();
    for (const QString& date : {PeriodTextWidthSample(), u"平成３０年１２月２８日"_s, u"2024/04/01"_s}) {
        SCOPED_TRACE(date.toStdString());
        BoxRoutes::Give(start, BoxRoutes::Route::Commit, date);
        ASSERT_EQ(start->text(), date);
        EXPECT_LE(QFontMetrics(start->font(), start).horizontalAdvance(date) + 1,
                  WholeTextBox::TextWidth(start));
        if (date.size() <= PeriodTextWidthSample().size()) {
            EXPECT_EQ(start->font().pointSizeF(), design);
        }
    }
}

TEST_F(PeriodTextInputTest, TheCashBookReportTakesFullWidthDigitsTheSameWay) {
    Cls_AccountBook books;
    ASSERT_EQ(books.Init(), 0);
    Fom_ReportLineItemTermSelector form;
    form.SetDefault(books);
    ASSERT_EQ(form.LoadForm(), 2);
    form.show();
    for (const char* name : {"TxtBox_StartTransactDate", "TxtBox_EndTransactDate"}) {
        SCOPED_TRACE(name);
        auto* text = form.findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(text, nullptr);
        text->clear();
        text->setFocus();
        Enter(text, Route::Keys, u"２０２４／０６／"_s);
        Enter(text, Route::Commit, u"１５日"_s);
        EXPECT_EQ(text->text(), u"2024/06/"_s) << "a text with 日 is no date and goes in not at all";
        EXPECT_EQ(ShownBoxNote(), PeriodTextFormNote());
        Enter(text, Route::Commit, u"１５"_s);
        EXPECT_EQ(text->text(), u"2024/06/15"_s);
    }
    EXPECT_TRUE(form.findChild<QPushButton*>(u"CmdBtn_Ok"_s)->isEnabled());
}

// Keys over a selection replace it and a refused character says why; digits typed into a date
// written otherwise ("令和6年7月1日") change it only into another date.
TEST_F(PeriodTextInputTest, TypingOverASelectionReplacesItAndARefusedCharacterSaysSo) {
    const QString tooLong = u"日付は10文字までです。「1」を入れると11文字になるため、入力できません。"_s;
    const QString eraWhole = u"元号の日付は「令和6年4月1日」のように、年月日をまとめて入力してください。"_s;
    const struct {
        const char* name;
        int selectFrom, selectLength;
        Route route;
        QString entered, held;
        QString note = {}; // "" for none
        QString before = u"2024/04/01"_s;
    } cases[] = {
        {"keys over the whole date", 0, 10, Route::Keys, u"2024/07/01"_s, u"2024/07/01"_s},
        {"keys over the month", 5, 2, Route::Keys, u"07"_s, u"2024/07/01"_s},
        {"full-width keys over the month", 5, 2, Route::Keys, u"０７"_s, u"2024/07/01"_s},
        {"a commit over the whole date", 0, 10, Route::Commit, u"２０２４／０７／０１"_s, u"2024/07/01"_s},
        {"an era commit over the whole date", 0, 10, Route::Commit, u"令和6年7月1日"_s, u"令和6年7月1日"_s},
        {"an era commit after the date", 10, 0, Route::Commit, u"令和6年7月1日"_s, u"令和6年7月1日"_s},
        {"a date pasted after the date", 10, 0, Route::CtrlV, u"2024/07/01"_s, u"2024/07/01"_s},
        {"a date pasted over the day", 8, 2, Route::Paste, u"2024年7月1日"_s, u"2024年7月1日"_s},
        {"digits pasted over the day", 8, 2, Route::Paste, u"１５"_s, u"2024/04/15"_s},
        {"a key on a full text", 10, 0, Route::Keys, u"1"_s, u"2024/04/01"_s, tooLong},
        {"年 over the year", 0, 4, Route::Keys, u"年"_s, u"2024/04/01"_s, PeriodTextFormNote()},
        {"a letter", 10, 0, Route::Keys, u"a"_s, u"2024/04/01"_s, PeriodTextFormNote()},
        {"a commit with 日 is no date", 8, 2, Route::Commit, u"１５日"_s, u"2024/04/01"_s,
         PeriodTextFormNote()},
        {"a pasted word", 0, 10, Route::CtrlV, u"abc"_s, u"2024/04/01"_s, PeriodTextFormNote()},
        // Digits and "/" change a date written otherwise only into another date.
        {"a digit that makes another day",
         7,
         0,
         Route::Keys,
         u"1"_s,
         u"令和6年7月11日"_s,
         {},
         u"令和6年7月1日"_s},
        {"a digit over the month", 4, 1, Route::Keys, u"８"_s, u"令和6年8月1日"_s, {}, u"令和6年7月1日"_s},
        // A day that does not exist is named, as when the whole date is given at once.
        {"a digit that makes no day", 6, 0, Route::Keys, u"5"_s, u"令和6年7月1日"_s,
         u"「令和6年7月51日」という日付はありません。"_s, u"令和6年7月1日"_s},
        {"a month without the day", 5, 1, Route::Keys, u"6"_s, u"2024年7月31日"_s,
         u"「2024年6月31日」という日付はありません。"_s, u"2024年7月31日"_s},
        {"a full-width digit over the month", 5, 1, Route::Commit, u"６"_s, u"2024年7月31日"_s,
         u"「2024年6月31日」という日付はありません。"_s, u"2024年7月31日"_s},
        {"a day past the era", 5, 1, Route::Keys, u"5"_s, u"平成31年4月30日"_s,
         u"「平成31年5月30日」という日付はありません。平成は1989年1月8日から2019年4月30日までです。"_s,
         u"平成31年4月30日"_s},
        // An era's date that would be no date says how an era's date is written.
        {"a digit after the date", 8, 0, Route::Keys, u"5"_s, u"令和6年7月1日"_s, eraWhole,
         u"令和6年7月1日"_s},
        {"a slash inside the date", 4, 0, Route::Keys, u"/"_s, u"令和6年7月1日"_s, eraWhole,
         u"令和6年7月1日"_s},
        {"a digit after an emptied day", 8, 0, Route::Keys, u"5"_s, u"平成31年4月日"_s, eraWhole,
         u"平成31年4月日"_s},
        {"a digit into an emptied day",
         7,
         0,
         Route::Keys,
         u"5"_s,
         u"平成31年4月5日"_s,
         {},
         u"平成31年4月日"_s},
        {"two digits into an emptied day", 7, 0, Route::Keys, u"31"_s, u"平成31年4月3日"_s,
         u"「平成31年4月31日」という日付はありません。"_s, u"平成31年4月日"_s},
        // In the "/" form the characters go in, a date being typed one at a time; a whole date
        // naming a day that does not exist is named.
        {"a month with no such day", 6, 1, Route::Keys, u"4"_s, u"2027/04/31"_s,
         u"「2027/04/31」という日付はありません。"_s, u"2027/03/31"_s},
        {"a fourteenth month", 6, 0, Route::Keys, u"4"_s, u"2026/14/31"_s,
         u"「2026/14/31」という日付はありません。"_s, u"2026/1/31"_s},
        {"a day typed past the month's last", 9, 0, Route::Keys, u"0"_s, u"2027/02/30"_s,
         u"「2027/02/30」という日付はありません。"_s, u"2027/02/3"_s},
        {"a month on its way says nothing", 5, 2, Route::Keys, u"0"_s, u"2027/0/31"_s, {}, u"2027/03/31"_s},
        {"retyped whole, it is named", 5, 2, Route::Keys, u"04"_s, u"2027/04/31"_s,
         u"「2027/04/31」という日付はありません。"_s, u"2027/03/31"_s},
        {"a month left at 0 is named once the day is typed", 8, 0, Route::Keys, u"3"_s, u"2027/0/3"_s,
         u"「2027/0/3」という日付はありません。"_s, u"2027/0/"_s},
        {"a date being typed says nothing", 6, 0, Route::Keys, u"0"_s, u"2027/0"_s, {}, u"2027/"_s},
        {"a day being typed says nothing", 8, 0, Route::Keys, u"3"_s, u"2027/04/3"_s, {}, u"2027/04/"_s},
        {"a pasted digit too", 6, 1, Route::CtrlV, u"４"_s, u"2027/04/31"_s,
         u"「2027/04/31」という日付はありません。"_s, u"2027/03/31"_s},
        {"digits over the whole date start afresh",
         0,
         8,
         Route::Keys,
         u"2"_s,
         u"2"_s,
         {},
         u"令和6年7月1日"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fom_ReportDateSelector form;
        QLineEdit* start = nullptr;
        QPushButton* ok = nullptr;
        ASSERT_TRUE(OpenPeriodDialog(form, start, ok));
        start->setText(c.before);
        start->setSelection(c.selectFrom, c.selectLength);
        HideBoxNotes();

        Enter(start, c.route, c.entered);

        EXPECT_EQ(start->text(), c.held);
        EXPECT_EQ(ok->isEnabled(), ReadPeriodDate(c.held).has_value());
        EXPECT_EQ(ShownBoxNote(), c.note);
    }
    EXPECT_EQ(PeriodTextFormNote(), u"日付は数字と「/」で「2024/04/01」のように入力してください。"_s);
}

// A committed text the text cannot take whole leaves it as it was, its selection too, and
// the note says why: a date that does not exist, an era's date outside the era, an era
// without a whole date, or a text past ten characters.
TEST_F(PeriodTextInputTest, ARefusedCommitLeavesTheTextAndSaysWhy) {
    const struct {
        const char* name;
        QString committed, note;
    } cases[] = {
        {"no thirteenth month", u"令和6年13月1日"_s, u"「令和6年13月1日」という日付はありません。"_s},
        {"no 30 February", u"２０２４年２月３０日"_s, u"「２０２４年２月３０日」という日付はありません。"_s},
        {"past the end of its era", u"平成31年5月1日"_s,
         u"「平成31年5月1日」という日付はありません。平成は1989年1月8日から2019年4月30日までです。"_s},
        {"before the start of its era", u"令和元年4月30日"_s,
         u"「令和元年4月30日」という日付はありません。令和は2019年5月1日からです。"_s},
        {"an era without a whole date", u"令和６年７月"_s,
         u"元号の日付は「令和6年4月1日」のように、年月日をまとめて入力してください。"_s},
        {"past ten characters", u"２０２４／０７／０１２３"_s,
         u"日付は10文字までです。「２０２４／０７／０１２３」を入れると12文字になるため、入力できません。"_s},
        {"nothing the text takes", u"年"_s, PeriodTextFormNote()},
    };
    for (const bool composed : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(composed ? "composed: " : "at once: ") + c.name);
            Fom_ReportDateSelector form;
            QLineEdit* start = nullptr;
            QPushButton* ok = nullptr;
            ASSERT_TRUE(OpenPeriodDialog(form, start, ok));
            start->setText(u"2024/04/01"_s);
            start->selectAll();
            HideBoxNotes();

            if (composed) {
                QInputMethodEvent compose(c.committed.left(1), {}); // takes the selection away
                QCoreApplication::sendEvent(start, &compose);
            }
            QInputMethodEvent commit;
            commit.setCommitString(c.committed);
            QCoreApplication::sendEvent(start, &commit);

            EXPECT_EQ(start->text(), u"2024/04/01"_s);
            EXPECT_EQ(start->selectedText(), u"2024/04/01"_s);
            EXPECT_TRUE(ok->isEnabled());
            EXPECT_EQ(ShownBoxNote(), c.note);
        }
    }
}

TEST_F(PeriodTextInputTest, TheEditingShortcutsWork) {
    Fom_ReportDateSelector form;
    QLineEdit* start = nullptr;
    QPushButton* ok = nullptr;
    ASSERT_TRUE(OpenPeriodDialog(form, start, ok));
    start->setText(u"2024/04/01"_s);
    start->setCursorPosition(0);
    QGuiApplication::clipboard()->clear();

    QTest::keyClick(start, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(start->selectedText(), u"2024/04/01"_s) << "Ctrl+A";
    QTest::keyClick(start, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"2024/04/01"_s) << "Ctrl+C";
    QTest::keyClick(start, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(start->text(), QString()) << "Ctrl+X";
    EXPECT_FALSE(ok->isEnabled());
    QTest::keyClick(start, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(start->text(), u"2024/04/01"_s) << "Ctrl+Z";
    EXPECT_TRUE(ok->isEnabled());
    QTest::keyClick(start, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(start->text(), QString()) << "Ctrl+Y redoes the cut";
    QTest::keyClick(start, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(start->text(), u"2024/04/01"_s);
    QTest::keyClick(start, Qt::Key_End);
    QTest::keyClick(start, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(start->text(), u"2024/04/01"_s) << "Ctrl+V of a date replaces the date";
}

} // namespace
