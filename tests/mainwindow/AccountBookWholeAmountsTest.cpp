// Amounts wider than their place: the grid's cell and the totals boxes draw them in a
// smaller size of the same face, so that every digit and the sign show; the layout keeps
// its widths.

#include "AccountBookWindowFixture.h"

#include "dialogs/Mdl_Text.h"
#include "platform/forms/WholeTextBox.h"
#include "platform/gdi/DeviceContext.h"

#include <QFontMetrics>
#include <QImage>

namespace AccountBookWindow {
namespace {

const QString Huge = u"-899,999,999,958,640"_s;

// The columns of image row band [top, bottom) between left and right that hold ink (any
// pixel darker than mid grey).
std::pair<int, int> inkColumns(const QImage& image, int left, int right, int top, int bottom) {
    int first = -1, last = -1;
    for (int x = left; x < right; ++x)
        for (int y = top; y < bottom; ++y)
            if (qGray(image.pixel(x, y)) < 128) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

class WholeAmountsTest : public Fixture {};

TEST_F(WholeAmountsTest, TheTotalsBoxesShowEveryDigitAndTheSign) {
    // Carried over 50,000; income -899,999,999,958,640; expenditure 50,000.
    db.addLineItems({Line(1, D(2024, 4, 1), Special, Yen(-899999999958640), Value::null(), Sato),
                     Line(2, D(2024, 4, 2), Office, Value::null(), Yen(50000))});
    Open();
    EXPECT_EQ(Totals(), (QStringList{u"50,000"_s, Huge, u"50,000"_s, Huge}));
    for (const char* name : {"TxtBox_TotalIncome", "TxtBox_Balance"}) {
        auto* box = Child<QLineEdit>(name);
        EXPECT_EQ(box->width(), Forms::TwipsToPixelsX(1815)) << name << ": the layout's width stays";
        EXPECT_LT(box->font().pointSizeF(), 12) << name;
        EXPECT_EQ(box->font().family(), Child<QLineEdit>("TxtBox_Brought")->font().family()) << name;
        EXPECT_LE(QFontMetrics(box->font(), box).horizontalAdvance(box->text()) + 1,
                  WholeTextBox::TextWidth(box))
            << name;

        // The drawn box: ink from the sign to the last digit, clear of both edges.
        const QImage shot = box->grab().toImage();
        const auto [first, last] = inkColumns(shot, 0, shot.width(), 3, shot.height() - 3);
        ASSERT_GE(first, 0) << name;
        EXPECT_GT(first, 2) << name << ": the sign is not cut";
        EXPECT_LT(last, shot.width() - 2) << name;
        EXPECT_GE(last - first + 1, QFontMetrics(box->font(), box).horizontalAdvance(box->text()) - 4)
            << name;
    }
    if (const QString folder = qEnvironmentVariable("KM_SCREENSHOT_DIR"); !folder.isEmpty())
        window->grab().save(folder + u"/account_book_huge_amounts.png"_s);
    auto* brought = Child<QLineEdit>("TxtBox_Brought");
    EXPECT_EQ(brought->font().pointSizeF(), 12) << "an amount that fits keeps the design size";
}

TEST_F(WholeAmountsTest, TheGridCellShowsEveryDigitAndTheSign) {
    db.addLineItems({Line(1, D(2024, 4, 1), Special, Yen(-899999999958640), Value::null(), Sato),
                     Line(2, D(2024, 4, 2), Special, Yen(1000), Value::null(), Sato)});
    Open();
    ASSERT_EQ(Shown()[0][5], Huge);

    // The income column: its left edge and width.
    Cls_Grid* grid = window->Grid();
    int32_t left = -1, right = -1;
    for (int32_t x = 0; right < 0; ++x) {
        QString name;
        if (grid->InqFieldName(x, name) < 0) break;
        if (name == u"Income"_s && left < 0) left = x;
        if (name != u"Income"_s && left >= 0) right = x;
    }
    ASSERT_GE(left, 0);
    const int32_t width = right - left;

    // The size the grid draws the amount at: smaller than the cell font, and whole.
    const QImage image = Canvas()->Image();
    QImage scratch(10, 10, QImage::Format_RGB32);
    scratch.setDotsPerMeterX(image.dotsPerMeterX());
    scratch.setDotsPerMeterY(image.dotsPerMeterY());
    gdi::DeviceContext dc(&scratch);
    const QFont cellFont = Canvas()->hDC()->Font();
    dc.SelectFont(cellFont);
    const double fitted = Mdl_Text::FitFontSize(&dc, Huge, width);
    EXPECT_LT(fitted, grid->FontSize());
    EXPECT_EQ(Mdl_Text::FitFontSize(&dc, u"1,000"_s, width), cellFont.pointSizeF());
    const auto widthAt = [&](double points, const QString& text) {
        QFont font = cellFont;
        font.setPointSizeF(points);
        dc.SelectFont(font);
        QSize size;
        dc.GetTextExtentPoint32(text, size);
        return size.width();
    };

    // Read back what the grid drew in the cell: the same text drawn at the fitted size
    // into a cell of its own spans the same columns.
    const int32_t h = Cls_Grid::RowHeight;
    const int32_t rowY = Cls_Grid::TitleHeight;
    QImage alone(width + 1, h + 1, image.format());
    alone.setDotsPerMeterX(image.dotsPerMeterX());
    alone.setDotsPerMeterY(image.dotsPerMeterY());
    alone.fill(Qt::white);
    {
        gdi::DeviceContext cell(&alone);
        QFont font = cellFont;
        font.setPointSizeF(fitted);
        cell.SelectFont(font);
        cell.SetTextColor(Qt::black);
        ASSERT_EQ(Mdl_Text::DrawCellText(&cell, Huge, 0, 1, width, h, false, true), 0);
        cell.Release();
    }
    // Rows 1, 2, h - 1 and h carry the focus frame of the first row: the text lies between.
    const auto [first, last] = inkColumns(image, left + 1, right, rowY + 3, rowY + h - 1);
    const auto [wholeFirst, wholeLast] = inkColumns(alone, 1, width, 3, h - 1);
    ASSERT_GE(first, 0);
    ASSERT_GE(wholeFirst, 0);
    EXPECT_GT(first, left + 1) << "the sign stands clear of the cell's left edge";
    EXPECT_NEAR(first - left, wholeFirst, 1)
        << "the grid drew " << Huge.toStdString() << " whole at " << fitted << " points";
    EXPECT_NEAR(last - left, wholeLast, 1);

    // The row below, whose amount fits, is drawn at the cell font.
    const auto [small, smallLast] = inkColumns(image, left + 1, right, rowY + h + 2, rowY + 2 * h - 2);
    ASSERT_GE(small, 0);
    EXPECT_NEAR(smallLast - small + 1, widthAt(cellFont.pointSizeF(), u"1,000"_s), 3);
}

} // namespace
} // namespace AccountBookWindow
