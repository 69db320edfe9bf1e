// The monitor control library's C interface (unitYBOfficeMonitorCommon), shared by the
// library and the program that loads it.
#pragma once

// C compilers read this header too, so it keeps the C spellings.
// NOLINTBEGIN(modernize-deprecated-headers,modernize-use-using)
#include <stdint.h>

#if defined(YBC_BUILDING_MONITOR)
#define YBC_MONITOR_API __attribute__((visibility("default")))
#else
#define YBC_MONITOR_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// A monitor is named by its index in the desktop's list of screens as the program's windows
// see it (0 for the first screen).
typedef uintptr_t YBCMonitorHandle;

typedef struct TYBCMonitorCaps {
  uint32_t Supported;           // nonzero: the monitor can be controlled at all
  uint32_t BrightnessSettable;  // nonzero: its brightness can be read and set
} TYBCMonitorCaps;

// Each returns nonzero on success; outputs are cleared first.
YBC_MONITOR_API int32_t YBCGetMonitorCapabilities(YBCMonitorHandle monitor, TYBCMonitorCaps* caps);
// Minimum, current and maximum brightness, in the backend's units.
YBC_MONITOR_API int32_t YBCGetMonitorBrightness(YBCMonitorHandle monitor, uint32_t* minimum, uint32_t* current,
                                                uint32_t* maximum);
// Values outside the monitor's range are clamped to it.
YBC_MONITOR_API int32_t YBCSetMonitorBrightness(YBCMonitorHandle monitor, uint32_t value);

#ifdef __cplusplus
}
static_assert(sizeof(TYBCMonitorCaps) == 8, "the capability record crosses as 8 bytes");
#endif
// NOLINTEND(modernize-deprecated-headers,modernize-use-using)
