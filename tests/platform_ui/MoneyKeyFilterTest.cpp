// The amount box as a user types into it.

#include "platform/forms/MoneyKeyFilter.h"
#include "platform/forms/BoxNote.h"
#include "support/BoxRoutes.h"
#include "support/WidgetTestApp.h"

#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QtTest/QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

#include <memory>

namespace {

using namespace Qt::StringLiterals;

// Each test starts from a shown, active dialog holding the amount box with the filter installed. A
// second plain box is there to take the focus in the Tab and focus-change checks.
class MoneyBoxTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureWidgetApp(); }
    void SetUp() override {
        dialog = std::make_unique<QDialog>();
        box = new QLineEdit(dialog.get());
        other = new QLineEdit(dialog.get());
        auto* layout = new QVBoxLayout(dialog.get());
        layout->addWidget(box);
        layout->addWidget(other);
        MoneyKeyFilter::Install(box);
        dialog->show();
        dialog->activateWindow();
        // The key tests depend on the dialog being active and the box focused. If the dialog never
        // becomes active, the ASSERT in SetUp ends the test before its body runs.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        box->setFocus();
    }
    // Returns std::string so EXPECT_EQ can compare against plain literals and print the text on
    // failure.
    std::string text() const { return box->text().toStdString(); }

    std::unique_ptr<QDialog> dialog;
    QLineEdit* box = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(MoneyBoxTest, OnlyDigitsAreTyped) {
    // Letters, dot, blank, comma and plus are dropped key by key, so of "12a3.4 ,+5Z" only the
    // five digits arrive.
    QTest::keyClicks(box, QStringLiteral("12a3.4 ,+5Z"));
    EXPECT_EQ(text(), "12345");
    // Qt::Key_unknown carrying a full-width character is what a keyboard in full-width mode sends.
    // The box stores the ASCII digit.
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QStringLiteral("６"),
                        Qt::NoModifier); // full-width, typed half-width
    EXPECT_EQ(text(), "123456");
}

TEST_F(MoneyBoxTest, MinusTogglesTheLeadingSign) {
    // Minus on an empty box is refused. After digits it toggles a single leading sign and leaves
    // the caret where it was, so the 4 still goes on the end.
    QTest::keyClick(box, Qt::Key_Minus);
    EXPECT_EQ(text(), "") << "an empty box takes no sign";
    QTest::keyClicks(box, QStringLiteral("123"));
    QTest::keyClick(box, Qt::Key_Minus);
    EXPECT_EQ(text(), "-123");
    QTest::keyClick(box, Qt::Key_4);
    EXPECT_EQ(text(), "-1234") << "typing goes on where the caret stood";
    QTest::keyClick(box, Qt::Key_Minus);
    EXPECT_EQ(text(), "1234");
}

TEST_F(MoneyBoxTest, FourteenCharactersAtMost) {
    // Sixteen digits are typed; the last two are refused because the box holds 14 characters at
    // most.
    QTest::keyClicks(box, QStringLiteral("1234567890123456"));
    EXPECT_EQ(text(), "12345678901234");
    QTest::keyClick(box, Qt::Key_Minus);
    // The sign toggle is allowed even when 14 digits make it 15 characters; the limit binds only
    // when characters are added.
    EXPECT_EQ(text(), "-12345678901234") << "the sign toggles whatever the length";
    QTest::keyClick(box, Qt::Key_Minus);
    // The second minus takes the sign off and Backspace takes the last digit, leaving 13. The sign
    // then makes 14 characters, so a 9 would make 15 and is refused.
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(text(), "1234567890123") << "Backspace always passes";
    QTest::keyClick(box, Qt::Key_Minus);
    QTest::keyClick(box, Qt::Key_9);
    EXPECT_EQ(text(), "-1234567890123") << "the sign counts";
}

TEST_F(MoneyBoxTest, ADigitTypedOverASelectionOfAFullBoxReplacesIt) {
    QTest::keyClicks(box, QStringLiteral("12345678901234"));
    // setSelection(12, 2) selects "34". The 9 replaces them, so the length goes from 14 to 13
    // instead of the key being refused for a full box.
    box->setSelection(12, 2);
    QTest::keyClick(box, Qt::Key_9);
    EXPECT_EQ(text(), "1234567890129");
    // The 8 brings the box back to 14 characters. Select All plus a 5 then replaces the whole
    // text.
    QTest::keyClicks(box, QStringLiteral("8"));
    box->selectAll();
    QTest::keyClick(box, Qt::Key_5);
    EXPECT_EQ(text(), "5");
    box->setText(QStringLiteral("-1234567890123"));
    box->selectAll();
    // The refused letter must leave both the text and the selection unchanged.
    QTest::keyClick(box, Qt::Key_A);
    EXPECT_EQ(text(), "-1234567890123") << "a key the box does not take leaves the selection";
}

TEST_F(MoneyBoxTest, EditingKeysPass) {
    QTest::keyClicks(box, QStringLiteral("123"));
    // Home then Delete removes the leading 1. End then Left puts the caret between the 2 and the
    // 3, where the 0 goes.
    QTest::keyClick(box, Qt::Key_Home);
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_EQ(text(), "23");
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClick(box, Qt::Key_Left);
    QTest::keyClick(box, Qt::Key_0);
    EXPECT_EQ(text(), "203");
}

TEST_F(MoneyBoxTest, ThePasteKeysPasteAnAmountAndNothingElse) {
    QTest::keyClicks(box, QStringLiteral("12"));
    QGuiApplication::clipboard()->setText(QStringLiteral("9-8abc"));
    // Both paste keys refuse the whole of a text that is no amount. Digits are not picked out of
    // it as they are when typing.
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(text(), "12") << "a text that is no amount is refused";
    QGuiApplication::clipboard()->setText(QStringLiteral("34"));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text(), "1234");
    // Shift+Insert pastes "34" again at the caret, which the Ctrl+V left at the end.
    QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(text(), "123434");
    // Blanks and the line break around the digits are trimmed before the text is judged, so "
    // 5\r\n" pastes as "5".
    QGuiApplication::clipboard()->setText(QStringLiteral(" 5\r\n"));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text(), "1234345") << "a cell copied with its line break";

    std::unique_ptr<QMenu> menu(InputGate::Of(box)->MakeContextMenu());
    ASSERT_FALSE(menu->actions().isEmpty());
    // The toolkit's standard paste action carries this object name. Its absence shows the menu's
    // paste comes from the gate, which feed finds by its text.
    for (QAction* action : menu->actions())
        EXPECT_NE(action->objectName(), QStringLiteral("edit-paste"));
    EXPECT_TRUE(box->acceptDrops()) << "drops are taken under the paste's rule";
}

TEST_F(MoneyBoxTest, ADropCopiesAndGoesWhereItIsDropped) {
    box->setText(QStringLiteral("15"));
    QMimeData mime;
    mime.setText(QStringLiteral("0"));
    box->setCursorPosition(1);
    // The centre of the caret rectangle at position 1 is a point between the 1 and the 5. The
    // caret is then moved to 2, so a drop landing at "105" proves it goes where it is dropped, not
    // where the caret stood.
    const QPoint between = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    box->setCursorPosition(2);
    QDragEnterEvent enter(between, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &enter);
    EXPECT_TRUE(enter.isAccepted());
    // Move was offered as well, but the box takes the drop as a copy.
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction) << "the dragged text stays where it was";
    QDropEvent drop(QPointF(between), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &drop);
    EXPECT_EQ(text(), "105");
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);

    mime.setText(QStringLiteral("-"));
    // A "-" dropped between the digits would make "1-05", which the paste rule refuses. The drop
    // ends unaccepted and the text stays.
    QDragEnterEvent enterRefused(between, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &enterRefused);
    QDropEvent refused(QPointF(between), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &refused);
    EXPECT_FALSE(refused.isAccepted()) << "a minus inside the digits is no amount";
    EXPECT_EQ(text(), "105");
}

// Copy, cut, undo, redo and select all work in an amount box as in every box, by their keys
// and by the context menu.
TEST_F(MoneyBoxTest, CopyCutUndoRedoAndSelectAllWork) {
    // The steps run in order on one box, each from the state the previous step left. A row gives
    // the text, selection and clipboard expected after it.
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QString entry; // the context menu's entry doing the same
        QString text, selected, clipboard;
    } steps[] = {
        {"select all", Qt::Key_A, Qt::ControlModifier, QLineEdit::tr("Select All"), u"-1234"_s, u"-1234"_s,
         u""_s},
        {"copy", Qt::Key_C, Qt::ControlModifier, QLineEdit::tr("&Copy"), u"-1234"_s, u"-1234"_s, u"-1234"_s},
        {"cut", Qt::Key_X, Qt::ControlModifier, QLineEdit::tr("Cu&t"), u""_s, u""_s, u"-1234"_s},
        {"undo", Qt::Key_Z, Qt::ControlModifier, QLineEdit::tr("&Undo"), u"-1234"_s, u"-1234"_s, u"-1234"_s},
        {"redo", Qt::Key_Y, Qt::ControlModifier, QLineEdit::tr("&Redo"), u""_s, u""_s, u"-1234"_s},
    };
    // The same steps run first by keys and then by the menu. Each pass resets the text, caret and
    // clipboard, so both passes start alike.
    for (const bool byMenu : {false, true}) {
        box->setText(u"-1234"_s);
        // The caret starts inside the text with nothing selected, so Select All has something to
        // change.
        box->setCursorPosition(2);
        QGuiApplication::clipboard()->setText(QString());
        for (const auto& step : steps) {
            SCOPED_TRACE(std::string(byMenu ? "menu: " : "keys: ") + step.name);
            if (byMenu) {
                BoxRoutes::OpenContextMenu(box);
                ASSERT_TRUE(BoxRoutes::ClickMenuEntry(step.entry));
            } else {
                QTest::keyClick(box, step.key, step.mods);
            }
            EXPECT_EQ(box->text(), step.text);
            EXPECT_EQ(box->selectedText(), step.selected);
            EXPECT_EQ(QGuiApplication::clipboard()->text(), step.clipboard);
        }
    }
    // Both passes end with the box emptied by the redo. A paste of "-1234" into it is taken,
    // because the whole text is an amount, whereas a minus typed into an empty box is refused.
    QGuiApplication::clipboard()->setText(u"-1234"_s);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text(), "-1234") << "what was cut pastes back";
}

TEST_F(MoneyBoxTest, FullWidthDigitsAndMinusAreTypedHalfWidth) {
    // The full-width letter is dropped like an ASCII one, and the three full-width digits arrive
    // half-width.
    for (const QString& key : {u"１"_s, u"２"_s, u"ａ"_s, u"３"_s})
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, key, Qt::NoModifier);
    EXPECT_EQ(text(), "123");
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, u"－"_s, Qt::NoModifier);
    EXPECT_EQ(text(), "-123") << "the full-width minus toggles the sign";
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, u"−"_s, Qt::NoModifier);
    EXPECT_EQ(text(), "123") << "and so does the minus sign";
    // The long vowel mark looks like a dash but is refused, so the sign stays off.
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, u"ー"_s, Qt::NoModifier);
    EXPECT_EQ(text(), "123") << "the long vowel mark is no minus";
}

TEST_F(MoneyBoxTest, ChangesAreCutAtASecondMinus) {
    struct Case {
        const char* set;
        const char* shown;
    } cases[] = {{"12-3", "12"}, {"-12-3", "-12"}, {"-", "-"}, {"1-", "1"}, {"123", "123"}};
    for (const Case& c : cases) {
        // setText is not typing, but the text is still cut at a second minus: "12-3" shows "12",
        // while a leading "-" or a lone "-" stays.
        box->setText(QString::fromLatin1(c.set));
        EXPECT_EQ(text(), c.shown) << c.set;
    }
}

TEST_F(MoneyBoxTest, InputMethodOff) {
    // The input method is off from install. Toggling read-only and moving the focus away and back
    // must not turn it on; processEvents lets queued focus handling run before the check.
    EXPECT_FALSE(box->testAttribute(Qt::WA_InputMethodEnabled));
    box->setReadOnly(true);
    box->setReadOnly(false);
    other->setFocus();
    box->setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(box->testAttribute(Qt::WA_InputMethodEnabled)) << "off again when the box takes the focus";
}

TEST_F(MoneyBoxTest, DialogKeysReachTheDialog) {
    QTest::keyClicks(box, QStringLiteral("5"));
    // Tab and Escape pass through the filter: Tab moves the focus to the other box, and Escape
    // rejects the dialog.
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_TRUE(other->hasFocus());
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible()) << "Esc in an amount box still closes its dialog";
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(MoneyBoxTest, InstallTwiceKeepsOneFilter) {
    // A second Install returns the same filter. One minus still gives "-1", so the sign toggled
    // once only.
    EXPECT_EQ(MoneyKeyFilter::Install(box), MoneyKeyFilter::Install(box));
    QTest::keyClick(box, Qt::Key_1);
    QTest::keyClick(box, Qt::Key_Minus);
    EXPECT_EQ(text(), "-1");
}

// Every road a text can take into an amount box, fed the same texts: only a form the key
// rules allow arrives, and never more than 14 characters; the middle button pastes as the
// paste keys do.
enum class Route { Typing, InputMethod, MenuPaste, CtrlV, ShiftInsert, Drop, SelectionPaste };

// Gives the text to the box by one route. Typing sends ASCII characters as key clicks and anything
// else as Key_unknown events carrying the character; the paste routes put the text on the
// clipboard first.
void feed(QLineEdit* i_obBox, Route i_enRoute, const QString& i_rstText) {
    switch (i_enRoute) {
    case Route::Typing:
        for (QChar c : i_rstText) {
            if (c.unicode() < 0x80)
                QTest::keyClick(i_obBox, char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, i_obBox, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        break;
    case Route::InputMethod: {
        // The text goes as a composition first and then as a commit of the same text. Only the
        // commit is expected to reach the box's text.
        QInputMethodEvent compose(i_rstText, {});
        QCoreApplication::sendEvent(i_obBox, &compose);
        QInputMethodEvent commit;
        commit.setCommitString(i_rstText);
        QCoreApplication::sendEvent(i_obBox, &commit);
        break;
    }
    case Route::CtrlV:
        QGuiApplication::clipboard()->setText(i_rstText);
        QTest::keyClick(i_obBox, Qt::Key_V, Qt::ControlModifier);
        break;
    case Route::ShiftInsert:
        QGuiApplication::clipboard()->setText(i_rstText);
        QTest::keyClick(i_obBox, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case Route::MenuPaste: {
        QGuiApplication::clipboard()->setText(i_rstText);
        // The menu is built from the gate but not shown. Its paste entry is found by the text
        // before any tab and triggered directly.
        std::unique_ptr<QMenu> menu(InputGate::Of(i_obBox)->MakeContextMenu());
        QAction* paste = nullptr;
        for (QAction* action : menu->actions())
            if (action->text().section(u'\t', 0, 0) == QLineEdit::tr("&Paste")) paste = action;
        // An ASSERT in a void helper returns only from feed, so the calling test goes on to its
        // own checks.
        ASSERT_NE(paste, nullptr) << "the menu keeps a paste";
        paste->trigger();
        break;
    }
    case Route::Drop: {
        QMimeData mime;
        mime.setText(i_rstText);
        // Three pixels in from the right edge, at half height: a point past the last character of
        // a left-aligned text, so the drop goes at the end.
        const QPoint at(i_obBox->width() - 3, i_obBox->height() / 2); // after the text
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(i_obBox, &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(i_obBox, &drop);
        break;
    }
    case Route::SelectionPaste:
        // The offscreen platform has no selection of its own.
        InputGate::SetStandInSelection(i_rstText);
        QTest::mouseClick(i_obBox, Qt::MiddleButton, Qt::NoModifier,
                          QPoint(i_obBox->width() - 3, i_obBox->height() / 2)); // after the text
        InputGate::SetStandInSelection(std::nullopt);
        break;
    }
}

// Typing and an input method's commit are judged character by character; every other route is
// judged as one whole amount. For "fifteen digits", typing keeps the first 14 while a paste
// refuses all 15. For "minus after digits", typing toggles the sign and appends the 3 to give
// "-123", while a paste would make "12-3" and is refused.
TEST_F(MoneyBoxTest, EveryRouteKeepsToTheKeyRules) {
    struct Case {
        const char* name;
        const char16_t* start;
        const char16_t* fed;
        const char16_t* typed;  // what typing and an input method's commit leave
        const char16_t* pasted; // what a paste or a drop leaves
    } cases[] = {
        {"digits", u"", u"123", u"123", u"123"},
        {"fifteen digits", u"", u"900000000000000", u"90000000000000", u""},
        {"letters", u"", u"abc", u"", u""},
        {"lone minus", u"", u"-", u"", u""},
        {"minus before digits", u"", u"-5", u"5", u"-5"},
        {"full-width digits", u"", u"１２", u"12", u"12"},
        {"full-width minus", u"", u"－５", u"5", u"-5"},
        {"minus sign", u"7", u"−", u"-7", u"7"},
        {"long vowel mark", u"", u"ー５", u"5", u""},
        {"thousands separator", u"", u"1,000", u"1000", u"1000"},
        {"minus after digits", u"12", u"-3", u"-123", u"12"},
        {"fourteenth character", u"1234567890123", u"4", u"12345678901234", u"12345678901234"},
        {"fifteenth character", u"12345678901234", u"5", u"12345678901234", u"12345678901234"},
        {"sign makes fifteen", u"-1234567890123", u"4", u"-1234567890123", u"-1234567890123"},
    };
    // routes and routeNames must stay in the same order, since both are indexed by r.
    const Route routes[] = {Route::Typing,      Route::InputMethod, Route::MenuPaste,     Route::CtrlV,
                            Route::ShiftInsert, Route::Drop,        Route::SelectionPaste};
    const char* routeNames[] = {"typing",       "input method", "menu paste",     "Ctrl+V",
                                "Shift+Insert", "drop",         "selection paste"};
    for (const Case& c : cases) {
        for (int r = 0; r < int(std::size(routes)); ++r) {
            // The caret goes to the end, so each route adds after the start text.
            box->setText(QString::fromUtf16(c.start));
            box->setCursorPosition(static_cast<int>(box->text().size()));
            box->setFocus();
            feed(box, routes[r], QString::fromUtf16(c.fed));
            const char16_t* expected =
                routes[r] == Route::Typing || routes[r] == Route::InputMethod ? c.typed : c.pasted;
            EXPECT_EQ(box->text(), QString::fromUtf16(expected)) << c.name << " by " << routeNames[r];
            // Besides the exact text, no route may ever leave more than 14 characters.
            EXPECT_LE(box->text().size(), 14) << c.name << " by " << routeNames[r];
        }
    }
}

// Whatever an amount box does not take, by whatever route, is told in a note under it: typed
// (a key, an input method's commit) each character under the key rule, given at once (the paste
// keys, the context menu, the middle button, a drop) the whole text as an amount.
TEST_F(MoneyBoxTest, EveryRefusalSaysWhy) {
    const QString notAnAmount =
        u"は金額ではありません。金額は「1200」や「-300」のように数字で入力してください。"_s;
    const QString noDigit = u"は入力できません。金額は数字で入力してください。"_s;
    const struct {
        const char* name;
        QString start, given;
        QString typed, typedNote;   // what a key or a commit leaves, and its note
        QString pasted, pastedNote; // what a paste or a drop leaves, and its note
    } cases[] = {
        {"digits", u"1"_s, u"23"_s, u"123"_s, u""_s, u"123"_s, u""_s},
        {"a letter among digits", u""_s, u"12a"_s, u"12"_s, u"「a」"_s + noDigit, u""_s,
         u"「12a」"_s + notAnAmount},
        {"a telephone number", u""_s, u"03-9999-0000 内線5"_s, u"03999900005"_s, u"「 」"_s + noDigit, u""_s,
         u"「03-9999-0000 内線5」"_s + notAnAmount},
        {"an amount as the program shows it", u"5"_s, u"1,234,567"_s, u"51234567"_s, u"「,」"_s + noDigit,
         u"51234567"_s, u""_s},
        {"a negative one over nothing", u""_s, u"-1,234"_s, u"1234"_s,
         u"欄が空のときの「-」キーは何もしません。マイナスの金額は、数字を入力してから「-」キーを押してください。"_s,
         u"-1234"_s, u""_s},
        {"a full-width grouped amount", u""_s, u"１，２００"_s, u"1200"_s, u"「，」"_s + noDigit, u"1200"_s,
         u""_s},
        {"a comma that groups nothing", u""_s, u"12,00"_s, u"1200"_s, u"「,」"_s + noDigit, u""_s,
         u"「12,00」"_s + notAnAmount},
        {"the long vowel mark", u"5"_s, u"ー"_s, u"5"_s, u"「ー」"_s + noDigit, u"5"_s,
         u"「ー」"_s + notAnAmount},
        {"a minus in an empty box", u""_s, u"-"_s, u""_s,
         u"欄が空のときの「-」キーは何もしません。マイナスの金額は、数字を入力してから「-」キーを押してください。"_s,
         u""_s,
         u"「-」だけでは金額になりません。マイナスの金額は、数字を入力してから「-」キーを押してください。"_s},
        {"a full-width minus in an empty box", u""_s, u"－"_s, u""_s,
         u"欄が空のときの「-」キーは何もしません。マイナスの金額は、数字を入力してから「-」キーを押してください。"_s,
         u""_s,
         u"「－」だけでは金額になりません。マイナスの金額は、数字を入力してから「-」キーを押してください。"_s},
        {"a minus after digits", u"12"_s, u"-3"_s, u"-123"_s, u""_s, u"12"_s,
         u"「-」は金額の先頭に一つだけ付けられます。「-3」を入れると「12-3」になるため、入力できません。"_s},
        {"a fifteenth digit", u"12345678901234"_s, u"5"_s, u"12345678901234"_s,
         u"金額は14文字までです。「5」を入れると15文字になるため、入力できません。"_s, u"12345678901234"_s,
         u"金額は14文字までです。「5」を入れると15文字になるため、入力できません。"_s},
        {"fifteen digits at once", u""_s, u"900000000000000"_s, u"90000000000000"_s,
         u"金額は14文字までです。「0」を入れると15文字になるため、入力できません。"_s, u""_s,
         u"金額は14文字までです。「900000000000000」を入れると15文字になるため、入力できません。"_s},
    };
    // Every route in BoxRoutes::kAll is crossed with every case. For "an amount as the program
    // shows it" on "5", typing drops each comma with a note quoting ",", while a paste takes the
    // grouped amount whole and gives "51234567". "12,00" groups two digits, so a paste refuses it.
    // In the telephone number, typing toggles the sign at the first hyphen and back at the second,
    // and the note quotes the blank.
    for (const BoxRoutes::Route route : BoxRoutes::kAll) {
        for (const auto& c : cases) {
            SCOPED_TRACE(BoxRoutes::Name(route) + ": " + c.name);
            box->setText(c.start);
            box->setFocus();
            // Notes are hidden before each case, so the note checked is the one this giving made;
            // an empty expected note means no note is shown.
            HideBoxNotes();

            BoxRoutes::Give(box, route, c.given);

            // Key and Commit are the typed routes; every other route gives the text at once.
            const bool typed = route == BoxRoutes::Route::Key || route == BoxRoutes::Route::Commit;
            EXPECT_EQ(box->text(), typed ? c.typed : c.pasted);
            EXPECT_EQ(ShownBoxNote(), typed ? c.typedNote : c.pastedNote);
        }
    }
}

TEST_F(MoneyBoxTest, MenuPasteReplacesTheSelection) {
    box->setText(QStringLiteral("33333"));
    box->selectAll();
    // The pasted "3000" replaces the whole selection. A paste of "x" over the first character is
    // refused whole, so the selected "3" stays.
    feed(box, Route::MenuPaste, QStringLiteral("3000"));
    EXPECT_EQ(text(), "3000");
    box->setSelection(0, 1);
    feed(box, Route::MenuPaste, QStringLiteral("x"));
    EXPECT_EQ(text(), "3000") << "a refused paste leaves the text";

    // Runs only when the screenshot folder is set: it pops up the menu with "5000" on the
    // clipboard and saves a picture, without asserting anything.
    if (const QString folder = qEnvironmentVariable("KM_SCREENSHOT_DIR"); !folder.isEmpty()) {
        QGuiApplication::clipboard()->setText(QStringLiteral("5000"));
        std::unique_ptr<QMenu> menu(InputGate::Of(box)->MakeContextMenu());
        menu->popup(box->mapToGlobal(box->rect().center()));
        QTest::qWait(50);
        menu->grab().save(QDir(folder).filePath(QStringLiteral("amount_context_menu.png")));
    }
}

// A box holding the "0" the program put in: whatever goes in replaces it, by every route and
// wherever the caret or the pointer stands; what goes in not at all leaves it and says why.
TEST_F(MoneyBoxTest, WhatGoesIntoTheBoxsOwnZeroReplacesIt) {
    // A 0 put in by setText counts as the box's own. Whatever is taken replaces it, so typing
    // "-300" gives "300": the minus on the 0 is refused with this note, then the digits replace
    // the 0.
    const QString zeroMinus =
        u"金額が「0」のときの「-」キーは何もしません。マイナスの金額は、数字を入力してから「-」キーを押してください。"_s;
    const struct {
        const char* name;
        QString given;
        QString typed, typedNote;   // what a key or a commit leaves, and its note
        QString pasted, pastedNote; // what a paste or a drop leaves, and its note
    } cases[] = {
        {"digits", u"3000"_s, u"3000"_s, u""_s, u"3000"_s, u""_s},
        {"a zero", u"0"_s, u"0"_s, u""_s, u"0"_s, u""_s},
        {"full-width digits", u"１２"_s, u"12"_s, u""_s, u"12"_s, u""_s},
        {"a grouped amount", u"1,200"_s, u"1200"_s,
         u"「,」は入力できません。金額は数字で入力してください。"_s, u"1200"_s, u""_s},
        {"a negative amount", u"-300"_s, u"300"_s, zeroMinus, u"-300"_s, u""_s},
        {"a minus", u"-"_s, u"0"_s, zeroMinus, u"0"_s,
         u"「-」だけでは金額になりません。マイナスの金額は、数字を入力してから「-」キーを押してください。"_s},
        {"a letter", u"a"_s, u"0"_s, u"「a」は入力できません。金額は数字で入力してください。"_s, u"0"_s,
         u"「a」は金額ではありません。金額は「1200」や「-300」のように数字で入力してください。"_s},
    };
    // Every route is crossed with every case, and each case starts again from the program's 0 with
    // no note shown.
    for (const BoxRoutes::Route route : BoxRoutes::kAll) {
        for (const auto& c : cases) {
            SCOPED_TRACE(BoxRoutes::Name(route) + ": " + c.name);
            box->setText(u"0"_s);
            box->setFocus();
            box->setCursorPosition(0);
            HideBoxNotes();

            // The caret is set to 0 for the key and commit routes, and the point before the 0
            // serves the pointer routes, so a plain append would show up as "30000" and fail.
            BoxRoutes::Give(box, route, c.given, QPoint(2, box->height() / 2)); // before the 0

            const bool typed = route == BoxRoutes::Route::Key || route == BoxRoutes::Route::Commit;
            EXPECT_EQ(box->text(), typed ? c.typed : c.pasted);
            EXPECT_EQ(ShownBoxNote(), typed ? c.typedNote : c.pastedNote);
        }
    }
    box->setText(u"0"_s);
    QTest::keyClick(box, Qt::Key_5);
    // Undo brings the program's 0 back. A 7 then typed before it replaces it, so the 0 is still
    // treated as the box's own.
    box->undo();
    EXPECT_EQ(text(), "0") << "undo gives the 0 back";
    box->setCursorPosition(0);
    QTest::keyClick(box, Qt::Key_7);
    EXPECT_EQ(text(), "7") << "and it is the box's own still";
}

// A "0" the user typed or left is an amount being typed: what goes before it stays before it.
TEST_F(MoneyBoxTest, AZeroTheUserLeftIsTypedBefore) {
    // This 0 comes from the user: "10" is typed, the caret goes between the digits and Backspace
    // removes the 1. A 5 given before it must give "50", not replace the 0.
    for (const BoxRoutes::Route route : BoxRoutes::kAll) {
        SCOPED_TRACE(BoxRoutes::Name(route));
        box->clear();
        QTest::keyClicks(box, u"10"_s);
        box->setCursorPosition(1);
        QTest::keyClick(box, Qt::Key_Backspace);
        ASSERT_EQ(text(), "0");
        BoxRoutes::Give(box, route, u"5"_s, QPoint(2, box->height() / 2)); // before the 0
        EXPECT_EQ(text(), "50");
    }
}

// The minus key on a box holding just "0" does nothing and says so, whoever put the 0 there:
// the program, or the user typing or leaving it.
TEST_F(MoneyBoxTest, TheMinusKeyOnAnyZeroSaysWhyItDoesNothing) {
    // The same note is expected whichever way the 0 got there.
    const QString zeroMinus =
        u"金額が「0」のときの「-」キーは何もしません。マイナスの金額は、数字を入力してから「-」キーを押してください。"_s;
    const struct {
        const char* name;
        // zero builds the 0 a different way in each case. The commit case has an empty one because
        // its "0-" commit makes the zero itself before the minus.
        std::function<void(QLineEdit*)> zero;
        BoxRoutes::Route route;
        QString given;
    } cases[] = {
        {"the box's own", [](QLineEdit* b) { b->setText(u"0"_s); }, BoxRoutes::Route::Key, u"-"_s},
        {"typed", [](QLineEdit* b) { QTest::keyClick(b, Qt::Key_0); }, BoxRoutes::Route::Key, u"-"_s},
        {"left of a typed amount",
         [](QLineEdit* b) {
             QTest::keyClicks(b, u"10"_s);
             b->setCursorPosition(1);
             QTest::keyClick(b, Qt::Key_Backspace);
         },
         BoxRoutes::Route::Key, u"－"_s},
        {"typed, then the minus in one commit", [](QLineEdit*) {}, BoxRoutes::Route::Commit, u"0-"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        box->clear();
        box->setFocus();
        HideBoxNotes();
        // The zero is built after the box is cleared and the notes hidden, so the note checked
        // comes only from the minus.
        c.zero(box);
        BoxRoutes::Give(box, c.route, c.given);
        EXPECT_EQ(text(), "0");
        EXPECT_EQ(ShownBoxNote(), zeroMinus);
    }
}

TEST_F(MoneyBoxTest, CtrlASelectsAll) {
    QTest::keyClicks(box, QStringLiteral("3333"));
    // Ctrl+A passes through the filter and selects everything.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(box->selectedText(), QStringLiteral("3333"));
    // The first 3 replaces the selection and the other three characters append, leaving "3000".
    QTest::keyClicks(box, QStringLiteral("3000"));
    EXPECT_EQ(text(), "3000") << "typing replaces the selection";
}

} // namespace
