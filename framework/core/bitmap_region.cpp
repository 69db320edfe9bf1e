/*
 * Turns a bitmap into a region of one-row rectangles. Validate rejects sizes, depths and strides
 * the scan cannot read. The scan then compares each pixel's red, green and blue with the key
 * colour through PixelAt. The runs it finds are copied into one malloc block, whose header carries
 * their count and bounding box.
 */
#include "core/bitmap_region.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

namespace ybc {

namespace {

struct Rgb {
  uint8_t Red, Green, Blue;
  bool operator==(const Rgb&) const = default;
};

// A pixel of a row: 32-bit pixels are 0xAARRGGBB in native order, 24-bit ones B, G, R bytes.
Rgb PixelAt(const uint8_t* row, int32_t bitsPerPixel, int32_t x) {
  if (bitsPerPixel == 32) {
    uint32_t pixel;
    std::memcpy(&pixel, row + size_t(x) * 4, sizeof(pixel));
    return {uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel)};
  }
  const uint8_t* bgr = row + size_t(x) * 3;
  return {bgr[2], bgr[1], bgr[0]};
}

void Validate(const YBCBitmap& bitmap) {
  if (bitmap.Width < 0 || bitmap.Height < 0) throw std::invalid_argument("negative bitmap size");
  if (bitmap.BitsPerPixel != 32 && bitmap.BitsPerPixel != 24) throw std::invalid_argument("unsupported depth");
  // An empty bitmap needs no pixels, so nil Bits is accepted there and the result is an empty
  // region.
  if (bitmap.Width == 0 || bitmap.Height == 0) return;
  if (bitmap.Bits == nullptr) throw std::invalid_argument("bitmap without pixels");
  // Widened to 64 bits so width times bytes per pixel cannot overflow; width 10 at 24 bits needs a
  // stride of at least 30.
  if (int64_t(bitmap.Stride) < int64_t(bitmap.Width) * (bitmap.BitsPerPixel / 8)) {
    throw std::invalid_argument("bitmap rows shorter than their pixels");
  }
}

}  // namespace

YBCRegion* CreateRegionFromBitmap(const YBCBitmap& bitmap, YBCColor color, bool inside) {
  Validate(bitmap);
  // Only red, green and blue are compared, so a system-colour code's high byte plays no part.
  const Rgb key{uint8_t(color), uint8_t(color >> 8), uint8_t(color >> 16)};
  std::vector<YBCRect> rects;
  const auto* bits = static_cast<const uint8_t*>(bitmap.Bits);
  for (int32_t y = 0; y < bitmap.Height; ++y) {
    const uint8_t* row = bits + size_t(y) * size_t(bitmap.Stride);
    int32_t x = 0;
    while (x < bitmap.Width) {
      while (x < bitmap.Width && (PixelAt(row, bitmap.BitsPerPixel, x) == key) != inside) ++x;
      const int32_t start = x;
      while (x < bitmap.Width && (PixelAt(row, bitmap.BitsPerPixel, x) == key) == inside) ++x;
      // With inside true and key pixels at x 2 to 4 of a 6-wide row, the first loop stops at 2 and
      // the second at 5, giving {2, y, 5, y+1}; the next pass moves x to 6 and adds nothing.
      if (x > start) rects.push_back({start, y, x, y + 1});
    }
  }

  // Room for at least one rectangle is allocated, so an empty result is still a valid block with
  // Count 0 and zero bounds.
  const size_t bytes = offsetof(YBCRegion, Rects) + std::max<size_t>(rects.size(), 1) * sizeof(YBCRect);
  auto* region = static_cast<YBCRegion*>(std::malloc(bytes));
  if (region == nullptr) throw std::bad_alloc();
  region->Count = int32_t(rects.size());
  region->Bounds = {0, 0, 0, 0};
  if (!rects.empty()) {
    // Left and Top start at the maximum so any rectangle lowers them; Right and Bottom can start
    // at 0 because every run has Right above 0 and Bottom of at least 1.
    region->Bounds = {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(), 0, 0};
    for (const YBCRect& rect : rects) {
      region->Bounds.Left = std::min(region->Bounds.Left, rect.Left);
      region->Bounds.Top = std::min(region->Bounds.Top, rect.Top);
      region->Bounds.Right = std::max(region->Bounds.Right, rect.Right);
      region->Bounds.Bottom = std::max(region->Bounds.Bottom, rect.Bottom);
    }
    // Written through the byte address: the declared array has room for one rectangle only.
    std::memcpy(reinterpret_cast<char*>(region) + offsetof(YBCRegion, Rects), rects.data(),
                rects.size() * sizeof(YBCRect));
  }
  return region;
}

}  // namespace ybc
