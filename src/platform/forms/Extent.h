#pragma once
// A window's place and size in twips: Left, Top, Width, Height, in this order.
// A dialog keeps its owner's extent as SetOwnerExtent received it (Left -1 when none
// was given) and builds one for itself before it centres.

#include <cstdint>

struct Extent {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;

    friend bool operator==(const Extent&, const Extent&) = default;
};
