// The forms layer: twips, screen size, fonts, message boxes, input-method modes, the
// hourglass guard and the instance lock.

#include "platform/forms/Forms.h"
#include "platform/forms/HourglassCursor.h"
#include "platform/forms/ImeMode.h"
#include "platform/forms/InstanceLock.h"
#include "platform/forms/JapaneseFonts.h"
#include "platform/forms/MsgBox.h"
#include "support/Prerequisite.h"
#include "support/WidgetTestApp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

class FormsTest : public ::testing::Test {
protected:
    // This runs once before any test, so the application and the font substitutes exist when the
    // first font is made.
    static void SetUpTestSuite() {
        EnsureWidgetApp();
        InstallJapaneseFontSubstitutes();
    }
    // Clears the responder after each test, so the next test does not get a leftover lambda's
    // answers. RealMessageBoxes sets no responder and needs the boxes shown.
    void TearDown() override { MsgBox::SetResponder({}); }
};

TEST_F(FormsTest, TwipsFollowTheScreensLogicalDpi) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // A twip is 1/1440 inch, so at 96 logical DPI one pixel is 15 twips.
    EXPECT_DOUBLE_EQ(Forms::TwipsPerPixelX(), 1440.0 / screen->logicalDotsPerInchX());
    EXPECT_DOUBLE_EQ(Forms::TwipsPerPixelY(), 1440.0 / screen->logicalDotsPerInchY());
    EXPECT_EQ(Forms::ScreenWidth(), Forms::PixelsToTwipsX(screen->geometry().width()));
    EXPECT_EQ(Forms::ScreenHeight(), Forms::PixelsToTwipsY(screen->geometry().height()));
    // Every pixel count, zero and negative included, must come back unchanged through twips.
    for (int px : {0, 1, 7, 330, 1920, -5})
        EXPECT_EQ(Forms::TwipsToPixelsX(Forms::PixelsToTwipsX(px)), px);
}

TEST_F(FormsTest, TwipsAt96Dpi) {
    // The exact numbers below hold only at 96 DPI, so the test does not go on at any other
    // resolution.
    if (QGuiApplication::primaryScreen()->logicalDotsPerInchX() != 96.0 ||
        QGuiApplication::primaryScreen()->logicalDotsPerInchY() != 96.0)
        KM_SKIP_OR_FAIL("the screen is not at 96 DPI");
    struct Case {
        int32_t left, top, width, height;
        QRect pixels;
    } cases[] = {
        {0, 0, 4950, 3300, QRect(0, 0, 330, 220)},
        {240, 120, 2655, 255, QRect(16, 8, 177, 17)},
        {1920, 2520, 975, 375, QRect(128, 168, 65, 25)},
        {7, 8, 22, 23, QRect(0, 1, 1, 2)}, // to the nearest pixel
    };
    // At 15 twips a pixel each value is rounded to the nearest pixel: 4950 gives 330, and the last
    // case gives 7/15 ≈ 0.47 → 0, 8/15 ≈ 0.53 → 1, 22/15 ≈ 1.47 → 1 and 23/15 ≈ 1.53 → 2.
    for (const Case& c : cases)
        EXPECT_EQ(Forms::TwipsRect(c.left, c.top, c.width, c.height), c.pixels) << c.width;
    // 1024 × 15 = 15360 and 768 × 15 = 11520.
    EXPECT_EQ(Forms::PixelsToTwipsX(1024), 15360);
    EXPECT_EQ(Forms::PixelsToTwipsY(768), 11520);
}

TEST_F(FormsTest, ProgramFolderIsTheExecutablesFolder) {
    const QString folder = Forms::ProgramFolder();
    EXPECT_EQ(folder, QFileInfo(QCoreApplication::applicationFilePath()).absolutePath());
    // There is no trailing slash, so callers add their own separator.
    EXPECT_FALSE(folder.endsWith(QLatin1Char('/')));
}

TEST_F(FormsTest, JapaneseFaceNamesMapToNotoCjk) {
    struct Case {
        const char16_t* face;
        const char* family;
    } cases[] = {
        {u"ＭＳ ゴシック", "Noto Sans Mono CJK JP"}, {u"ＭＳ Ｐゴシック", "Noto Sans CJK JP"},
        {u"MS UI Gothic", "Noto Sans CJK JP"},       {u"ＭＳ 明朝", "Noto Serif CJK JP"},
        {u"ＭＳ Ｐ明朝", "Noto Serif CJK JP"},
    };
    for (const Case& c : cases) {
        const QString face = QString::fromUtf16(c.face);
        // QFont::substitute gives the family that the face name is mapped to. Both sides are
        // lower-cased, so only the letters must agree.
        EXPECT_EQ(QFont::substitute(face).toLower().toStdString(),
                  QString::fromLatin1(c.family).toLower().toStdString());
        // The resolved family must match exactly, and the bold flag and the fractional 9.75 points
        // must be kept.
        const QFont font = Forms::MakeFont(face, 9.75, true);
        EXPECT_EQ(QFontInfo(font).family().toStdString(), c.family);
        EXPECT_TRUE(font.bold());
        EXPECT_DOUBLE_EQ(font.pointSizeF(), 9.75);
    }
}

TEST_F(FormsTest, MessageBoxStyles) {
    struct Shown {
        QString title, prompt;
        int style = -1;
    } shown;
    int answer = MsgBox::Ok;
    // The responder stands in for the real box. It records the title, prompt and style and returns
    // answer, so these checks need no window.
    MsgBox::SetResponder([&](const QString& t, const QString& p, int s) {
        shown = {t, p, s};
        return answer;
    });
    EXPECT_EQ(MsgBox::Show(nullptr, QStringLiteral("データベースファイルが開けません")), MsgBox::Ok);
    EXPECT_EQ(shown.title, QStringLiteral("KM"));
    EXPECT_EQ(shown.style, MsgBox::OkOnly);

    MsgBox::Warning(nullptr, QStringLiteral("読み込みに失敗しました。"));
    EXPECT_EQ(shown.title, QStringLiteral("警告"));
    EXPECT_EQ(shown.style, MsgBox::OkOnly | MsgBox::Exclamation);

    answer = MsgBox::Cancel;
    // Confirm turns the answer into a bool: Cancel gives false and Ok gives true.
    EXPECT_FALSE(MsgBox::Confirm(nullptr, QStringLiteral("削除しますか？")));
    EXPECT_EQ(shown.title, QStringLiteral("確認"));
    EXPECT_EQ(shown.style, MsgBox::OkCancel | MsgBox::Exclamation);
    answer = MsgBox::Ok;
    EXPECT_TRUE(MsgBox::Confirm(nullptr, QStringLiteral("削除しますか？")));

    // Every box of one kind bears the same title; a title of its own comes first.
    const struct {
        const char* name;
        std::function<void()> show;
        QString title;
        int style;
    } kinds[] = {
        {"untitled, no icon", [] { MsgBox::Show(nullptr, QStringLiteral("a")); }, QStringLiteral("KM"),
         MsgBox::OkOnly},
        {"untitled notice",
         [] { MsgBox::Show(nullptr, QStringLiteral("a"), MsgBox::OkOnly | MsgBox::Information); },
         QStringLiteral("情報"), MsgBox::OkOnly | MsgBox::Information},
        {"notice", [] { MsgBox::Notice(nullptr, QStringLiteral("a")); }, QStringLiteral("情報"),
         MsgBox::OkOnly | MsgBox::Information},
        {"titled question with the information icon",
         [] {
             MsgBox::Show(nullptr, QStringLiteral("a"), MsgBox::YesNo | MsgBox::Information,
                          QStringLiteral("旧バージョンの会計データ読み込み"));
         },
         QStringLiteral("旧バージョンの会計データ読み込み"), MsgBox::YesNo | MsgBox::Information},
        {"untitled warning icon", [] { MsgBox::Show(nullptr, QStringLiteral("a"), MsgBox::Exclamation); },
         QStringLiteral("KM"), MsgBox::Exclamation},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        // shown is reset before each call, so a box that never reached the responder would leave
        // an empty title and a style of -1 and fail.
        shown = {};
        k.show();
        EXPECT_EQ(shown.title, k.title);
        EXPECT_EQ(shown.style, k.style);
    }
}

/// Runs a real box and, once it shows, hands it to the check and then to the action.
int runBox(const std::function<int()>& show, const std::function<void(QMessageBox*)>& act) {
    bool seen = false;
    // show() blocks in the box's own event loop, so a timer polls every 10 ms for the active modal
    // box. seen makes sure act runs only once, even if the box is still open on a later tick.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || seen) return;
        seen = true;
        act(box);
    });
    poll.start(10);
    const int result = show();
    // Fails when no message box ever became the active modal widget.
    EXPECT_TRUE(seen);
    return result;
}

// Finds a button by its visible text and returns nullptr when none matches.
QPushButton* buttonWithText(QMessageBox* box, const QString& text) {
    for (QAbstractButton* b : box->buttons())
        if (b->text() == text) return qobject_cast<QPushButton*>(b);
    return nullptr;
}

TEST_F(FormsTest, RealMessageBoxes) {
    // OK alone, no icon, program title; Esc answers OK.
    int result = runBox([] { return MsgBox::Show(nullptr, QStringLiteral("コネクションが確立できません")); },
                        [](QMessageBox* box) {
                            EXPECT_EQ(box->windowTitle(), QStringLiteral("KM"));
                            EXPECT_EQ(box->text(), QStringLiteral("コネクションが確立できません"));
                            EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
                            EXPECT_EQ(box->buttons().size(), 1);
                            // With OK as the only button, Esc returns Ok.
                            QTest::keyClick(box, Qt::Key_Escape);
                        });
    EXPECT_EQ(result, MsgBox::Ok);

    // A notice: OK alone, information icon, the title of every notice.
    result =
        runBox([] { return MsgBox::Notice(nullptr, QStringLiteral("用紙の幅に収まらない列があります。")); },
               [](QMessageBox* box) {
                   EXPECT_EQ(box->windowTitle(), QStringLiteral("情報"));
                   EXPECT_EQ(box->icon(), QMessageBox::Information);
                   EXPECT_EQ(box->buttons().size(), 1);
                   QTest::keyClick(box, Qt::Key_Escape);
               });
    EXPECT_EQ(result, MsgBox::Ok);

    // The confirmation: OK and Cancel, warning icon; Esc is Cancel, OK is OK.
    result = runBox([] { return MsgBox::Confirm(nullptr, QStringLiteral("よろしいですか？")) ? 1 : 0; },
                    [](QMessageBox* box) {
                        EXPECT_EQ(box->windowTitle(), QStringLiteral("確認"));
                        EXPECT_EQ(box->icon(), QMessageBox::Warning);
                        EXPECT_EQ(box->buttons().size(), 2);
                        QTest::keyClick(box, Qt::Key_Escape);
                    });
    EXPECT_EQ(result, 0);
    result = runBox([] { return MsgBox::Confirm(nullptr, QStringLiteral("よろしいですか？")) ? 1 : 0; },
                    [](QMessageBox* box) {
                        QPushButton* ok = buttonWithText(box, QStringLiteral("OK"));
                        ASSERT_NE(ok, nullptr);
                        // OK is the default button, so clicking it returns true from Confirm.
                        EXPECT_TRUE(ok->isDefault());
                        ok->click();
                    });
    EXPECT_EQ(result, 1);

    result = runBox([] { return MsgBox::Warning(nullptr, QStringLiteral("書き出しに失敗しました。")); },
                    [](QMessageBox* box) {
                        EXPECT_EQ(box->windowTitle(), QStringLiteral("警告"));
                        EXPECT_EQ(box->icon(), QMessageBox::Warning);
                        // The warning's first button returns Ok.
                        box->buttons().first()->click();
                    });
    EXPECT_EQ(result, MsgBox::Ok);
}

TEST_F(FormsTest, InputMethodModes) {
    QLineEdit box;
    struct Case {
        ImeMode mode;
        bool enabled;
    } cases[] = {
        {ImeMode::Disable, false}, {ImeMode::Hiragana, true},  {ImeMode::Katakana, true},
        {ImeMode::Disable, false}, {ImeMode::NoControl, true},
    };
    // Disable turns input off for the widget and every other mode keeps it on. Disable is set
    // twice so that going back to a mode that allows input is also checked. InqImeMode must return
    // the mode set last.
    for (const Case& c : cases) {
        SetImeMode(&box, c.mode);
        EXPECT_EQ(box.testAttribute(Qt::WA_InputMethodEnabled), c.enabled) << static_cast<int>(c.mode);
        EXPECT_EQ(InqImeMode(&box), c.mode);
    }
}

TEST_F(FormsTest, HourglassGuardsNest) {
    // Each guard sets the wait cursor when it is made and removes it when it ends. Guards stack,
    // so the end of inner leaves outer's cursor in place, and only the end of outer clears it.
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        HourglassCursor outer;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        { HourglassCursor inner; }
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(FormsTest, InstanceLock) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("KM.lock"));
    {
        InstanceLock first(path);
        // Calling TryLock again on the holder still returns Taken.
        EXPECT_EQ(first.TryLock(), InstanceLock::Taken);
        EXPECT_EQ(first.TryLock(), InstanceLock::Taken);
        InstanceLock second(path);
        // A second lock on the same path gets HeldElsewhere and does not hold the lock.
        EXPECT_EQ(second.TryLock(), InstanceLock::HeldElsewhere);
        EXPECT_FALSE(second.IsHeld());
    }
    EXPECT_FALSE(QFile::exists(path)) << "released when the holder ends";

    // Left behind by a program that has ended: taken over.
    QFile stale(path);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // Writes a lock file by hand in three lines, with this machine's host name on the third.
    stale.write("999999999\nkm\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    stale.close();
    InstanceLock third(path);
    EXPECT_EQ(third.TryLock(), InstanceLock::Taken);

    // A file cannot be created in a folder that does not exist, so TryLock returns Unusable and
    // not HeldElsewhere.
    InstanceLock nowhere(dir.filePath(QStringLiteral("no/such/folder/KM.lock")));
    EXPECT_EQ(nowhere.TryLock(), InstanceLock::Unusable);
}

} // namespace
