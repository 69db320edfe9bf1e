// Basic types shared by both sides of the framework boundary.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32) && !defined(_WIN64)
#define YBC_CALL __stdcall
#else
#define YBC_CALL
#endif

using YBCResult = int32_t;
using YBCBool = int16_t;    // 0 false, -1 true, any non-zero read as true
using YBCHandle = uintptr_t;  // native window id
using YBCColor = uint32_t;    // 0x00BBGGRR

constexpr YBCResult YBC_S_OK = 0;
constexpr YBCResult YBC_E_UNEXPECTED = static_cast<YBCResult>(0x8000FFFFu);
constexpr YBCResult YBC_E_NOINTERFACE = static_cast<YBCResult>(0x80004002u);

constexpr YBCBool YBC_TRUE = -1;
constexpr YBCBool YBC_FALSE = 0;

inline constexpr YBCBool YBCFromBool(bool value) { return value ? YBC_TRUE : YBC_FALSE; }
inline constexpr bool YBCToBool(YBCBool value) { return value != 0; }
inline constexpr bool YBCSucceeded(YBCResult status) { return status >= 0; }

struct YBCGuid {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};

inline bool operator==(const YBCGuid& a, const YBCGuid& b) {
  return std::memcmp(&a, &b, sizeof(YBCGuid)) == 0;
}

// A 32-bit-per-pixel bitmap as it crosses the boundary: rows top to bottom, pixels
// 0xAARRGGBB in native byte order.
struct YBCBitmap {
  int32_t Width;
  int32_t Height;
  int32_t BitsPerPixel;  // 32, or 24 (BGR triples) when not already 32-bit
  int32_t Stride;        // bytes per row
  const void* Bits;
};

struct YBCRect {
  int32_t Left;
  int32_t Top;
  int32_t Right;
  int32_t Bottom;
};

// A region as a list of rectangles, allocated with the C allocator; free with YBCFreeRegion.
struct YBCRegion {
  int32_t Count;
  YBCRect Bounds;
  YBCRect Rects[1];  // Count entries
};

inline void YBCFreeRegion(YBCRegion* region) { std::free(region); }
