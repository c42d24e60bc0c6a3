// The About box: its texts, where it opens, and the three ways it closes.

#include "mainwindow/Fom_VersionInformation.h"
#include "platform/forms/Forms.h"
#include "support/WidgetTestApp.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

class AboutBoxTest : public ::testing::Test {
protected:
    // The suite builds the widget application once. Each test forgets the stored run state first,
    // so a place remembered by an earlier test cannot override centring here.
    static void SetUpTestSuite() { EnsureWidgetApp(); }
    void SetUp() override { DialogForm::ForgetRunStores(); }

    // Converts a twips position to pixels, with separate horizontal and vertical factors.
    // Positions worked out in twips can then be compared with pos().
    static QPoint pixels(int32_t left, int32_t top) {
        return QPoint(Forms::TwipsToPixelsX(left), Forms::TwipsToPixelsY(top));
    }
    // A missing label yields the text "<missing>", so an equality check reports a readable
    // mismatch instead of dereferencing null.
    static std::string labelText(const QWidget& box, const char* name) {
        const auto* label = box.findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text().toStdString() : std::string("<missing>");
    }
};

TEST_F(AboutBoxTest, VersionTexts) {
    // The edition text joins major, minor and revision with dots. The product ID joins major and
    // minor with no separator, so (1, 0) gives "10" and (2, 10) gives "210".
    EXPECT_EQ(Fom_VersionInformation::EditionText(1, 0, 5).toStdString(), "ノルン版 Version 1.0.5");
    EXPECT_EQ(Fom_VersionInformation::ProductIdText(1, 0).toStdString(), "Product ID : RTKQM305N-10T");
    EXPECT_EQ(Fom_VersionInformation::EditionText(2, 10, 103).toStdString(), "ノルン版 Version 2.10.103");
    EXPECT_EQ(Fom_VersionInformation::ProductIdText(2, 10).toStdString(), "Product ID : RTKQM305N-210T");

    Fom_VersionInformation box;
    // State() is already 2 right after construction, and LoadForm reports the same 2.
    EXPECT_EQ(box.State(), 2) << "ready from creation on";
    ASSERT_EQ(box.LoadForm(), 2);
    EXPECT_EQ(box.windowTitle().toStdString(), "バージョン情報");
    // The expected texts come from the running Forms version numbers, so these checks still hold
    // when the version changes.
    EXPECT_EQ(
        labelText(box, "Label3"),
        Fom_VersionInformation::EditionText(Forms::Major(), Forms::Minor(), Forms::Revision()).toStdString());
    EXPECT_EQ(labelText(box, "Label8"),
              Fom_VersionInformation::ProductIdText(Forms::Major(), Forms::Minor()).toStdString());
    EXPECT_EQ(labelText(box, "Label1"), "名簿機能付き会計ソフト");
    EXPECT_EQ(labelText(box, "Label2"), "カネミル");
    EXPECT_EQ(labelText(box, "Label6"), "for Windows 98 / ME / 2000 / XP");
    EXPECT_FALSE(labelText(box, "Label4").empty());
    EXPECT_FALSE(labelText(box, "Label5").empty());
}

// Every label with text must be at least its size hint in both directions and lie inside the box,
// so no text is clipped. Empty labels are skipped.
TEST_F(AboutBoxTest, NoLabelCutsItsText) {
    Fom_VersionInformation box;
    box.LoadForm();
    for (const QLabel* label : box.findChildren<QLabel*>()) {
        if (label->text().isEmpty()) continue;
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->objectName().toStdString();
        EXPECT_GE(label->height(), label->sizeHint().height()) << label->objectName().toStdString();
        EXPECT_TRUE(box.rect().contains(label->geometry())) << label->objectName().toStdString();
    }
}

// Fonts are checked without calling LoadForm, so the constructor alone must apply them.
TEST_F(AboutBoxTest, FontsAsLaidOut) {
    Fom_VersionInformation box;
    struct Case {
        const char* name;
        double points;
        bool bold;
    } cases[] = {{"Label1", 9.75, true},
                 {"Label2", 18, true},
                 {"Label3", 9, true},
                 {"Label8", 9, false},
                 {"Label6", 9, false}};
    for (const Case& c : cases) {
        const auto* label = box.findChild<QLabel*>(QString::fromLatin1(c.name));
        ASSERT_NE(label, nullptr) << c.name;
        EXPECT_DOUBLE_EQ(label->font().pointSizeF(), c.points) << c.name;
        EXPECT_EQ(label->font().bold(), c.bold) << c.name;
        EXPECT_EQ(label->font().family().toStdString(), "ＭＳ Ｐゴシック") << c.name;
    }
    const auto* ok = box.findChild<QPushButton*>(QStringLiteral("CmdBtn_Ok"));
    ASSERT_NE(ok, nullptr);
    EXPECT_DOUBLE_EQ(ok->font().pointSizeF(), 11.25);
    EXPECT_TRUE(ok->font().bold());
    // The OK button's Button palette role must hold this exact RGB colour.
    EXPECT_EQ(ok->palette().color(QPalette::Button), QColor(0xEC, 0xE9, 0xD8));
}

// The first opening centres the box on the owner in twips, using integer halves: 1000 + 11625/2 -
// own.Width/2 = 1000 + 5812 - own.Width/2. After a move to (40, 30) and a close, a new box ignores
// the owner and reopens at (40, 30).
TEST_F(AboutBoxTest, CentredOnTheMainWindowFirstThenWhereClosed) {
    const Extent mainWindow{1000, 1000, 11625, 8445};
    QPoint first;
    {
        Fom_VersionInformation box;
        box.SetOwnerExtent(mainWindow.Left, mainWindow.Top, mainWindow.Width, mainWindow.Height);
        box.LoadForm();
        const Extent own = DialogForm::WindowExtent(&box);
        first = pixels(mainWindow.Left + mainWindow.Width / 2 - own.Width / 2,
                       mainWindow.Top + mainWindow.Height / 2 - own.Height / 2);
        EXPECT_EQ(box.pos(), first);
        box.show();
        box.move(40, 30);
        box.findChild<QPushButton*>(QStringLiteral("CmdBtn_Ok"))->click();
        EXPECT_FALSE(box.isVisible());
    }
    Fom_VersionInformation again;
    again.SetOwnerExtent(mainWindow.Left, mainWindow.Top, mainWindow.Width, mainWindow.Height);
    again.LoadForm();
    EXPECT_EQ(again.pos(), QPoint(40, 30));
}

// Each way of closing uses its own place, so a place left over from an earlier case cannot pass
// the check by chance.
TEST_F(AboutBoxTest, EveryWayOfClosingRemembersThePlace) {
    struct Case {
        const char* name;
        std::function<void(Fom_VersionInformation&)> close;
        QPoint place;
    } cases[] = {
        {"OK",
         [](Fom_VersionInformation& b) { b.findChild<QPushButton*>(QStringLiteral("CmdBtn_Ok"))->click(); },
         QPoint(11, 12)},
        {"Esc on the box", [](Fom_VersionInformation& b) { QTest::keyClick(&b, Qt::Key_Escape); },
         QPoint(21, 22)},
        {"Esc on the button",
         [](Fom_VersionInformation& b) {
             QTest::keyClick(b.findChild<QPushButton*>(QStringLiteral("CmdBtn_Ok")), Qt::Key_Escape);
         },
         QPoint(31, 32)},
        {"close box", [](Fom_VersionInformation& b) { b.close(); }, QPoint(41, 42)},
    };
    // Each box is destroyed in its scope before the next one loads. The next box gets no owner
    // extent and must still appear at the stored place.
    for (const Case& c : cases) {
        {
            Fom_VersionInformation box;
            box.SetOwnerExtent(1000, 1000, 11625, 8445);
            box.LoadForm();
            box.show();
            box.move(c.place);
            c.close(box);
            EXPECT_FALSE(box.isVisible()) << c.name;
        }
        Fom_VersionInformation next;
        next.LoadForm();
        EXPECT_EQ(next.pos(), c.place) << c.name;
    }
}

// When the owner lies partly beyond the left edge, the box is centred on the screen instead.
// floorHalf rounds toward minus infinity: -5 gives -((5 + 1) / 2) = -3, where -5 / 2 in C++ gives
// -2. This matters when the box is larger than the screen.
TEST_F(AboutBoxTest, MainWindowBeyondTheLeftEdgeCentresOnTheScreen) {
    Fom_VersionInformation box;
    box.SetOwnerExtent(-300, 1000, 11625, 8445);
    box.LoadForm();
    const Extent own = DialogForm::WindowExtent(&box);
    const auto floorHalf = [](int32_t a) { return a >= 0 ? a / 2 : -((-a + 1) / 2); };
    EXPECT_EQ(box.pos(), pixels(floorHalf(Forms::ScreenWidth() - own.Width),
                                floorHalf(Forms::ScreenHeight() - own.Height)));
}

// Once the window is active, OK holds the focus, and Return on it closes the box.
TEST_F(AboutBoxTest, OkHasTheFocusWhenShown) {
    Fom_VersionInformation box;
    box.LoadForm();
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    EXPECT_EQ(QApplication::focusWidget(), box.findChild<QPushButton*>(QStringLiteral("CmdBtn_Ok")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(box.isVisible()) << "Enter presses OK";
}

} // namespace
