#pragma once
// Keeping a pop-up inside the desktop's work area (the primary screen without its
// panels and docks): the work area's edges in twips, and the fitting of a window that
// opens at a point such as the mouse pointer.

#include <cstdint>

namespace Mdl_Misc {

/// The work area's left, top, right and bottom edges in twips (right and bottom are
/// edges, not sizes); 0, or 2 with the outputs unchanged when there is no screen.
int InqWorkArea(int32_t& o_rloLeft, int32_t& o_rloTop, int32_t& o_rloRight, int32_t& o_rloBottom);
/// Moves the point (twips) at which a window of the given size (twips) is to open so that
/// the window stays inside the work area: with a centre flag the point is the window's
/// centre on that axis and an edge past the area's is put on it; without, a window that
/// would pass the right or bottom edge opens to the left of or above the point. Halves
/// round to the nearest whole twip, ties to even. Always 0.
int FitInWorkArea(int32_t& io_rloX, int32_t& io_rloY, int32_t i_loWidth, int32_t i_loHeight, bool i_blCenterX,
                  bool i_blCenterY);

} // namespace Mdl_Misc
