#pragma once
// Text output of the record grid: measures one line of text and draws it into a cell
// rectangle, aligned left, right, centred or spread evenly over the cell's width,
// never outside the cell. Lengths are counted in characters.

#include <cstdint>
#include <QString>

namespace gdi {
class DeviceContext;
}

namespace Mdl_Text {

/// Draws i_stText into the rectangle (device units): left only = left aligned, right only =
/// right aligned, neither = centred, both = spread over the width by character spacing
/// (the spacing stays set in the device context). 0, or 2 for no device context, an empty
/// text or a failed measurement or output.
int DrawCellText(gdi::DeviceContext* i_hDC, const QString& i_stText, int32_t i_loLeft, int32_t i_loTop,
                 int32_t i_loWidth, int32_t i_loHeight, bool i_blLeft, bool i_blRight);
/// The largest font size, in points, at most the selected font's and in steps of half a
/// point down to 1, at which i_stText drawn aligned left or right by DrawCellText keeps
/// every character inside a cell i_loWidth wide (with its margin and a pixel for bold).
/// The selected font's own size when the text fits already; the selected font is kept.
double FitFontSize(gdi::DeviceContext* i_hDC, const QString& i_stText, int32_t i_loWidth);
/// Sets the text alignment (top reference) for the two flags; 0, or 2 without a device context.
int SetAlign(gdi::DeviceContext* i_hDC, bool i_blLeft, bool i_blRight);
/// Width and height of the text in device units, with the character spacing in force; both
/// outputs are 0 first. 0, or 2 for no device context, an empty text or a failed measurement.
int InqTextExtent(gdi::DeviceContext* i_hDC, const QString& i_stText, int32_t& o_rloWidth,
                  int32_t& o_rloHeight);

} // namespace Mdl_Text
