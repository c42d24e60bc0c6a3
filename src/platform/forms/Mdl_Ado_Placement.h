#pragma once
// Where a dialog opens: centred on the window that opened it or on the screen, never
// starting off the screen's top or left edge (centring on the owner only). The screen is
// the primary screen's full size in twips.

#include "platform/forms/Extent.h"

namespace Mdl_Ado {

/// Sets io_rExtent's Left and Top so that it stands centred on i_rOwnerExtent, moved back
/// onto the screen: a negative Left or Top becomes 0, then a right or bottom edge past the
/// screen's is put on it (a dialog larger than the screen so gets a negative Left or Top).
/// 2, changing nothing, for a negative width or height of either extent or an owner Left
/// or Top outside -32767..32768; else 0.
int CenterOnOwner(Extent& io_rExtent, const Extent& i_rOwnerExtent);
/// Sets Left and Top so that the extent stands centred on the screen (halves rounded
/// down, no clamping); 2, changing nothing, for a negative width or height; else 0.
int CenterOnScreen(Extent& io_rExtent);

} // namespace Mdl_Ado
