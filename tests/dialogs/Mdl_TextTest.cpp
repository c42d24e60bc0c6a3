// Text in a grid cell: alignment with a margin of half a character, spreading by
// character spacing, and clipping at the cell's edges.

#include "dialogs/Mdl_Text.h"
#include "platform/forms/JapaneseFonts.h"
#include "platform/gdi/DeviceContext.h"
#include "support/WidgetTestApp.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

class Mdl_TextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        EnsureWidgetApp();
        InstallJapaneseFontSubstitutes();
    }
    void SetUp() override {
        image = QImage(300, 40, QImage::Format_RGB32);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        image.fill(Qt::white);
        dc.SetDevice(&image);
        dc.SelectFont(QStringLiteral("ＭＳ ゴシック"), 11);
    }

    // First and last column with ink inside [x0, x1), or {-1, -1}.
    std::pair<int, int> ink(int x0 = 0, int x1 = 300) {
        dc.Release();
        int first = -1, last = -1;
        for (int x = x0; x < x1; ++x)
            for (int y = 0; y < image.height(); ++y)
                if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
        return {first, last};
    }
    int width(const QString& text) {
        int32_t w = 0, h = 0;
        EXPECT_EQ(Mdl_Text::InqTextExtent(&dc, text, w, h), 0);
        return w;
    }

    QImage image;
    gdi::DeviceContext dc;
};

TEST_F(Mdl_TextTest, RefusesNoContextAndEmptyText) {
    int32_t w = 5, h = 5;
    EXPECT_EQ(Mdl_Text::InqTextExtent(nullptr, QStringLiteral("a"), w, h), 2);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    w = h = 5;
    EXPECT_EQ(Mdl_Text::InqTextExtent(&dc, QString(), w, h), 2);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(Mdl_Text::DrawCellText(nullptr, QStringLiteral("a"), 0, 0, 50, 20, true, false), 2);
    EXPECT_EQ(Mdl_Text::DrawCellText(&dc, QString(), 0, 0, 50, 20, true, false), 2);
    EXPECT_EQ(Mdl_Text::SetAlign(nullptr, true, false), 2);
    EXPECT_EQ(ink().first, -1);
}

TEST_F(Mdl_TextTest, AlignsWithHalfACharacterOfMargin) {
    const QString text = QStringLiteral("12,345");
    const int a = width(text) / 6; // the average character width
    struct Case {
        const char* name;
        bool left, right;
    };
    for (const Case& c :
         {Case{"left", true, false}, Case{"right", false, true}, Case{"centre", false, false}}) {
        SCOPED_TRACE(c.name);
        image.fill(Qt::white);
        ASSERT_EQ(Mdl_Text::DrawCellText(&dc, text, 100, 0, 100, 20, c.left, c.right), 0);
        const auto [first, last] = ink();
        ASSERT_GE(first, 100);
        ASSERT_LT(last, 200);
        if (c.left && !c.right) {
            EXPECT_NEAR(first, 100 + a / 2, 2);
            EXPECT_EQ(dc.TextAlign(), unsigned(gdi::TA_LEFT | gdi::TA_TOP));
        } else if (c.right) {
            EXPECT_NEAR(last, 200 - a / 2, 2);
            EXPECT_EQ(dc.TextAlign(), unsigned(gdi::TA_RIGHT | gdi::TA_TOP));
        } else {
            EXPECT_NEAR((first + last) / 2.0, 150, 2);
            EXPECT_EQ(dc.TextAlign(), unsigned(gdi::TA_CENTER | gdi::TA_TOP));
        }
        EXPECT_EQ(dc.TextCharacterExtra(), 0);
    }
}

TEST_F(Mdl_TextTest, CentresTheTextVertically) {
    ASSERT_EQ(Mdl_Text::DrawCellText(&dc, QStringLiteral("日"), 0, 0, 40, 40, true, false), 0);
    dc.Release();
    int top = -1, bottom = -1;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                if (top < 0) top = y;
                bottom = y;
                break;
            }
    ASSERT_GE(top, 0);
    EXPECT_NEAR((top + bottom) / 2.0, 20, 3);
}

TEST_F(Mdl_TextTest, SpreadsATitleOverTheCellWidth) {
    struct Case {
        const char16_t* title;
        int cellWidth;
    };
    for (const Case& c : {Case{u"日付", 92}, Case{u"金額(円)収入", 200}, Case{u"相手", 107}}) {
        const QString title = QString::fromUtf16(c.title);
        SCOPED_TRACE(title.toStdString());
        image.fill(Qt::white);
        dc.SetTextCharacterExtra(0); // the previous spread left its spacing set
        const int n = int(title.size());
        const int tw = width(title);
        const int a = tw / n;
        ASSERT_EQ(Mdl_Text::DrawCellText(&dc, title, 0, 0, c.cellWidth, 20, true, true), 0);
        const int e = (c.cellWidth - tw - a) / n;
        EXPECT_EQ(dc.TextCharacterExtra(), e); // left set for the next call to reset
        // The characters stand e apart around the cell's middle: the text with its spacing
        // is centred on the middle moved by half a spacing, so the visible part is centred.
        const int start = c.cellWidth / 2 + e / 2 - (tw + n * e) / 2;
        const int end = start + tw + (n - 1) * e;
        const auto [first, last] = ink(0, c.cellWidth);
        EXPECT_NEAR(first, start, 2);
        EXPECT_NEAR(last, end, 2);
        EXPECT_NEAR(first, c.cellWidth - 1 - last, 3); // the same margin on both sides
        EXPECT_GT(first, a / 2 - 1);
    }
    // Between the two characters of a short title lies only the gap.
    image.fill(Qt::white);
    dc.SetTextCharacterExtra(0);
    const QString title = QStringLiteral("日付");
    const int a = width(title) / 2;
    ASSERT_EQ(Mdl_Text::DrawCellText(&dc, title, 0, 0, 92, 20, true, true), 0);
    const auto [first, last] = ink(0, 92);
    const auto [gapFirst, gapLast] = ink(first + a + 1, last - a);
    EXPECT_EQ(gapFirst, -1);
    EXPECT_EQ(gapLast, -1);
    // The next call starts from no spacing again.
    Mdl_Text::DrawCellText(&dc, title, 100, 0, 92, 20, true, false);
    EXPECT_EQ(dc.TextCharacterExtra(), 0);
}

TEST_F(Mdl_TextTest, ASpreadTextWiderThanItsCellMovesCloserAndIsClipped) {
    const QString text = QStringLiteral("日付日付日付日付");
    const int tw = width(text);
    ASSERT_GT(tw, 60);
    ASSERT_EQ(Mdl_Text::DrawCellText(&dc, text, 100, 5, 60, 20, true, true), 0);
    EXPECT_LT(dc.TextCharacterExtra(), 0);
    const auto [first, last] = ink();
    EXPECT_GE(first, 100);
    EXPECT_LE(last, 159);
    EXPECT_EQ(ink(0, 100).first, -1);
    EXPECT_EQ(ink(160, 300).first, -1);
}

TEST_F(Mdl_TextTest, ALeftTextTooLongForItsCellIsCutAtTheRightEdge) {
    ASSERT_EQ(
        Mdl_Text::DrawCellText(&dc, QStringLiteral("とても長い備考の文章です"), 10, 0, 50, 20, true, false),
        0);
    const auto [first, last] = ink();
    EXPECT_GE(first, 10);
    EXPECT_LE(last, 59);
    EXPECT_GE(last, 52); // the text runs up to the edge
}

} // namespace
