/*
 * Measures and draws one line of cell text through a device context. The average character width
 * sets the margin to the cell edge, and the two flags choose the alignment. With both flags set,
 * the text is spread by extra character spacing. FitFontSize steps the font down by half points
 * until the measured width plus that margin fits.
 */
#include "dialogs/Mdl_Text.h"

#include "platform/gdi/DeviceContext.h"

#include <QFont>

#include <algorithm>
#include <cmath>

namespace Mdl_Text {

namespace {
// Division rounded towards minus infinity.
int32_t floorDiv(int32_t a, int32_t b) {
    const int32_t q = a / b;
    // Built-in division truncates toward zero, so one is subtracted when there is a remainder and
    // the signs differ: -7 / 2 gives -4 here, not -3.
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

int32_t characterCount(const QString& text) {
    int32_t n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair counts as one character, so a character outside the basic plane adds 1,
        // not 2.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        ++n;
    }
    return n;
}
} // namespace

int DrawCellText(gdi::DeviceContext* i_hDC, const QString& i_stText, int32_t i_loLeft, int32_t i_loTop,
                 int32_t i_loWidth, int32_t i_loHeight, bool i_blLeft, bool i_blRight) {
    // Returning on an empty text keeps n at least 1, so the floorDiv calls by n never divide by
    // zero.
    if (!i_hDC || i_stText.isEmpty()) return 2;
    const int32_t n = characterCount(i_stText);

    // The spacing is reset before measuring, so the width is that of the bare text even after an
    // earlier spread call.
    i_hDC->SetTextCharacterExtra(0);
    int32_t tw = 0, th = 0;
    if (InqTextExtent(i_hDC, i_stText, tw, th) != 0) return 2;
    SetAlign(i_hDC, i_blLeft, i_blRight);

    const int32_t a = floorDiv(tw, n); // average character width: the margin to the cell edge
    int32_t x;
    if (i_blLeft && !i_blRight) {
        x = i_loLeft + floorDiv(a, 2);
    } else if (i_blRight && !i_blLeft) {
        x = i_loLeft + i_loWidth - floorDiv(a, 2);
    } else if (!i_blLeft && !i_blRight) {
        x = i_loLeft + floorDiv(i_loWidth, 2);
    } else {
        // The spread shares the room left after the text and one average-width margin among the
        // characters. For width 100, tw 60 and n 4: a is 15, e is floorDiv(25, 4) = 6, and x is
        // left + 50 + 3 with centred alignment.
        const int32_t e = floorDiv(i_loWidth - tw - a, n);
        i_hDC->SetTextCharacterExtra(e);
        x = i_loLeft + floorDiv(i_loWidth, 2) + floorDiv(e, 2);
    }
    // The text is centred vertically. A text taller than the cell gives a negative offset, and
    // ETO_CLIPPED keeps the text inside the cell.
    const int32_t y = i_loTop + floorDiv(i_loHeight - th, 2);

    const QRect cell(i_loLeft, i_loTop, i_loWidth, i_loHeight);
    return i_hDC->ExtTextOut(x, y, gdi::ETO_CLIPPED, cell, i_stText) ? 0 : 2;
}

double FitFontSize(gdi::DeviceContext* i_hDC, const QString& i_stText, int32_t i_loWidth) {
    if (!i_hDC || i_stText.isEmpty()) return 0;
    const QFont selected = i_hDC->Font();
    const double size = selected.pointSizeF();
    if (size <= 0) return size;
    const int32_t n = characterCount(i_stText);
    // The caller's spacing is saved and put back at the end, because the fit is measured with zero
    // spacing.
    const int savedExtra = i_hDC->SetTextCharacterExtra(0);
    // The text, its margin of half an average character and one pixel for the bold copy.
    const auto fits = [&] {
        int32_t tw = 0, th = 0;
        // A failed measurement counts as fitting, which ends the search at the current size.
        if (InqTextExtent(i_hDC, i_stText, tw, th) != 0) return true;
        return tw + floorDiv(floorDiv(tw, n), 2) + 1 <= i_loWidth;
    };
    double chosen = size;
    if (!fits()) {
        QFont smaller = selected;
        // The first try is the largest half point below size: 10.0 gives floor(19) / 2 = 9.5, and
        // 10.3 also gives 9.5. The loop stops before testing 1, and the max below clamps the
        // result to 1. For example, size 1.2 starts at 0.5, runs no iteration and returns 1.
        for (chosen = std::floor(size * 2 - 1) / 2; chosen > 1; chosen -= 0.5) {
            smaller.setPointSizeF(chosen);
            i_hDC->SelectFont(smaller);
            if (fits()) break;
        }
        chosen = std::max(chosen, 1.0);
        // The caller's font is selected back, whether or not a smaller size fitted.
        i_hDC->SelectFont(selected);
    }
    i_hDC->SetTextCharacterExtra(savedExtra);
    return chosen;
}

int SetAlign(gdi::DeviceContext* i_hDC, bool i_blLeft, bool i_blRight) {
    if (!i_hDC) return 2;
    unsigned align = gdi::TA_CENTER;
    if (i_blLeft && !i_blRight)
        align = gdi::TA_LEFT;
    else if (i_blRight && !i_blLeft)
        align = gdi::TA_RIGHT;
    i_hDC->SetTextAlign(align | gdi::TA_TOP);
    return 0;
}

int InqTextExtent(gdi::DeviceContext* i_hDC, const QString& i_stText, int32_t& o_rloWidth,
                  int32_t& o_rloHeight) {
    o_rloWidth = 0;
    o_rloHeight = 0;
    if (!i_hDC || i_stText.isEmpty()) return 2;
    QSize size;
    if (!i_hDC->GetTextExtentPoint32(i_stText, size)) return 2;
    o_rloWidth = size.width();
    o_rloHeight = size.height();
    return 0;
}

} // namespace Mdl_Text
