// The activity hook library's C interface (unitYBOfficeHookCommon), shared by the library
// and the program that loads it.
#pragma once

// C compilers read this header too, so it keeps the C spellings.
// NOLINTBEGIN(modernize-deprecated-headers,modernize-use-using)
#include <stdint.h>

#if defined(YBC_BUILDING_HOOK)
#define YBC_HOOK_API __attribute__((visibility("default")))
#else
#define YBC_HOOK_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Counts since the previous YBCGetHookInfo call, and the tick of the most recent input on
// the program's 32-bit millisecond tick counter. Exactly 20 bytes, no padding.
typedef struct TYBCHookInfo {
  uint32_t KeyStroke;
  uint32_t MouseClick;
  uint32_t MouseMove;
  uint32_t MouseWheel;
  uint32_t LastInputTick;
} TYBCHookInfo;

// Fills *info completely and starts new counts. Returns nonzero on success.
YBC_HOOK_API int32_t YBCGetHookInfo(TYBCHookInfo* info);

// Nonzero keeps the system's keyboard shortcuts from taking effect (the rest screen is up);
// zero lets them work again. Returns nonzero when the request took effect.
YBC_HOOK_API int32_t YBCProhibitHotkey(int32_t prohibit);

#ifdef __cplusplus
}
static_assert(sizeof(TYBCHookInfo) == 20, "the hook record crosses as 20 bytes");
#endif
// NOLINTEND(modernize-deprecated-headers,modernize-use-using)
