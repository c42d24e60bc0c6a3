#pragma once
// A page picture box on white and the page renderer bound to it, without a printer
// (the A4 sheet values stand in), in the report's default font: "ＭＳ ゴシック" 11 points,
// whose full-width characters measure 15 x 15 display pixels and half-width ones 8 x 15.

#include "platform/forms/JapaneseFonts.h"
#include "platform/forms/PictureBox.h"
#include "reportoutput/Cls_CellMatrix.h"
#include "reportoutput/ui/Mdl_Printer.h"
#include "reportoutput/ui/PrinterObject.h"
#include "support/WidgetTestApp.h"

#include <gtest/gtest.h>
#include <QImage>

#include <memory>

class RenderFixture : public ::testing::Test {
protected:
    static constexpr QRgb White = 0xFFFFFFFF;
    static constexpr QRgb BlackPixel = 0xFF000000;

    static void SetUpTestSuite() {
        EnsureWidgetApp();
        InstallJapaneseFontSubstitutes();
    }
    void SetUp() override {
        box = std::make_unique<PictureBox>();
        box->resize(820, 1160);
        box->SetBackColor(0xFFFFFF);
        box->SetForeColor(0);
        box->SetFontName(QStringLiteral("ＭＳ ゴシック"));
        box->SetFontSize(11);
        Mdl_Printer::InitPrinter(&noPrinter, box.get());
        ASSERT_NE(Mdl_Printer::Painter(), nullptr);
    }
    void TearDown() override {
        Mdl_Printer::TermPrinter();
        box.reset();
    }

    QImage image() { return box->Image(); }

    // True when any pixel inside the rectangle (QRect's inclusive edges) is not white.
    static bool inkIn(const QImage& img, const QRect& r) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (img.pixel(x, y) != White) return true;
        return false;
    }
    // The bounding box of all non-white pixels inside the rectangle; null when none.
    static QRect inkBounds(const QImage& img, const QRect& r) {
        QRect bounds;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (img.pixel(x, y) != White) bounds |= QRect(x, y, 1, 1);
        return bounds;
    }

    PrinterObject noPrinter{nullptr};
    std::unique_ptr<PictureBox> box;
};

// A matrix after Init with the given column count, on the given canvas.
inline std::shared_ptr<Cls_CellMatrix> newMatrix(int columns, int canvasWidth = 1024,
                                                 int canvasHeight = 1024) {
    auto m = std::make_shared<Cls_CellMatrix>();
    m->SetColumnNum(columns);
    m->SetCanvasSize(canvasWidth, canvasHeight);
    m->Init();
    return m;
}
