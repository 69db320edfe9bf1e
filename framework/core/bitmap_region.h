// Window regions cut out of bitmaps.
#pragma once

#include "abi/ybc_types.h"

namespace ybc {

// The region of the pixels whose red, green and blue equal those of color (0x00BBGGRR) when
// inside is true, or differ from them when it is false: one rectangle per run of such pixels
// in a row, rows top to bottom, runs left to right. Allocated with the C allocator (free with
// YBCFreeRegion); throws std::invalid_argument for a bitmap that does not describe its pixels.
YBCRegion* CreateRegionFromBitmap(const YBCBitmap& bitmap, YBCColor color, bool inside);

}  // namespace ybc
