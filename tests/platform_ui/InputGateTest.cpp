// The gate in front of a box with a rule of its own, apart from any rule: what it takes by
// which route, what it never takes, the context menu it offers, and the note it shows and
// takes away.

#include "platform/forms/InputGate.h"
#include "platform/forms/BoxNote.h"
#include "support/BoxRoutes.h"
#include "support/WidgetTestApp.h"

#include <QAction>
#include <QDialog>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace input_gate_test {

using namespace Qt::StringLiterals;

// A rule for the tests: digits go in, anything else is refused with a note that quotes it.
InputGate::Ruling DigitsOnly(const QLineEdit&, const QString& i_rstGiven, InputGate::Route) {
    for (const QChar c : i_rstGiven)
        if (c < u'0' || c > u'9')
            return InputGate::Ruling::Refused(u"数字だけです。"_s + BoxNoteQuote(i_rstGiven));
    return InputGate::Ruling::Inserted(i_rstGiven);
}

class InputGateTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureWidgetApp(); }
    void SetUp() override {
        dialog = std::make_unique<QDialog>();
        box = new QLineEdit(dialog.get());
        auto* layout = new QVBoxLayout(dialog.get());
        layout->addWidget(box);
        InputGate::Install(box, &DigitsOnly);
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        box->setFocus();
        HideBoxNotes();
    }

    // Drops the mime data after the box's text: true when the drop was taken.
    bool Drop(QMimeData& io_rMime) {
        const QPoint at = BoxRoutes::AfterTheText(box);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &io_rMime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &io_rMime, Qt::LeftButton,
                        Qt::NoModifier);
        QCoreApplication::sendEvent(box, &drop);
        return drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
    }

    std::unique_ptr<QDialog> dialog;
    QLineEdit* box = nullptr;
};

TEST_F(InputGateTest, EveryRouteGoesThroughTheRule) {
    for (const BoxRoutes::Route route : BoxRoutes::kAll) {
        SCOPED_TRACE(BoxRoutes::Name(route));
        box->setText(u"12"_s);
        HideBoxNotes();
        BoxRoutes::Give(box, route, u"3a"_s);
        EXPECT_EQ(box->text(), u"12"_s);
        EXPECT_EQ(ShownBoxNote(), u"数字だけです。「3a」"_s);
        BoxRoutes::Give(box, route, u"34"_s);
        EXPECT_EQ(box->text(), u"1234"_s);
        EXPECT_EQ(ShownBoxNote(), QString()) << "the note goes when the box takes input";
    }
}

TEST_F(InputGateTest, ADropOfFilesIsNotTakenAndADropOfTextCopies) {
    box->setText(u"12"_s);
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(u"/tmp/150-0001.txt"_s)});
    file.setText(u"150"_s);
    EXPECT_FALSE(Drop(file));
    EXPECT_EQ(box->text(), u"12"_s);
    EXPECT_EQ(ShownBoxNote(), u"ファイルはこの欄に入れられません。"_s);

    QMimeData text;
    text.setText(u"3"_s);
    EXPECT_TRUE(Drop(text)) << "a drop copies";
    EXPECT_EQ(box->text(), u"123"_s);
}

TEST_F(InputGateTest, AReadOnlyBoxTakesNothing) {
    box->setText(u"12"_s);
    box->setReadOnly(true);
    for (const BoxRoutes::Route route : BoxRoutes::kAll) {
        SCOPED_TRACE(BoxRoutes::Name(route));
        if (route == BoxRoutes::Route::Menu) continue; // its paste is greyed
        BoxRoutes::Give(box, route, u"3"_s);
        EXPECT_EQ(box->text(), u"12"_s);
    }
}

// The menu keeps the standard entries, and they work; none inserts control characters.
TEST_F(InputGateTest, TheContextMenuKeepsItsEntries) {
    std::unique_ptr<QMenu> menu(InputGate::Of(box)->MakeContextMenu());
    QStringList entries;
    for (const QAction* action : menu->actions()) {
        EXPECT_EQ(action->menu(), nullptr) << action->text().toStdString();
        if (!action->isSeparator()) entries << action->text().section(u'\t', 0, 0);
    }
    for (const QString& entry :
         {QLineEdit::tr("&Undo"), QLineEdit::tr("&Redo"), QLineEdit::tr("Cu&t"), QLineEdit::tr("&Copy"),
          InputGate::PasteActionText(), QLineEdit::tr("Delete"), QLineEdit::tr("Select All")})
        EXPECT_TRUE(entries.contains(entry)) << entry.toStdString();

    box->setText(u"123"_s);
    BoxRoutes::OpenContextMenu(box);
    ASSERT_TRUE(BoxRoutes::ClickMenuEntry(QLineEdit::tr("Select All")));
    EXPECT_EQ(box->selectedText(), u"123"_s);
    BoxRoutes::OpenContextMenu(box);
    ASSERT_TRUE(BoxRoutes::ClickMenuEntry(QLineEdit::tr("Cu&t")));
    EXPECT_EQ(box->text(), QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"123"_s);
    BoxRoutes::OpenContextMenu(box);
    ASSERT_TRUE(BoxRoutes::ClickMenuEntry(QLineEdit::tr("&Undo")));
    EXPECT_EQ(box->text(), u"123"_s);
}

// A note quotes what it was given on one line and short, cut only between characters.
TEST(BoxNoteQuoteTest, QuotesOnOneLineAndCutsBetweenCharacters) {
    const QString nineteen = u"あいうえおかきくけこさしすせそたちつて"_s;
    const struct {
        const char* name;
        QString given, quoted;
    } cases[] = {
        {"short", u"abc"_s, u"「abc」"_s},
        {"twenty", nineteen + u"と"_s, u"「"_s + nineteen + u"と」"_s},
        {"line breaks and blanks", u" 03\r\n1234\t 5678 "_s, u"「03 1234 5678」"_s},
        {"a blank alone", u"　"_s, u"「 」"_s},
        {"cut after twenty", nineteen + u"となに"_s, u"「"_s + nineteen + u"と…」"_s},
        {"a surrogate pair at the cut", nineteen + u"𠮷です"_s, u"「"_s + nineteen + u"…」"_s},
        {"a sound mark at the cut", nineteen + u"か\u3099です"_s, u"「"_s + nineteen + u"…」"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BoxNoteQuote(c.given), c.quoted);
    }
}

} // namespace input_gate_test
