/*
 * Reads at most 1024 32-bit items of one window property and copies them into a vector. The vector
 * comes back empty when the request fails, nothing is returned, or the type or format differs.
 */
#include "platform/linux/x11_property.h"

namespace platform::x11 {

std::vector<unsigned long> ReadProperty(Display* display, Window window, Atom property, Atom type) {
  Atom actualType = None;
  int actualFormat = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> items;
  if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actualType, &actualFormat, &count,
                         &remaining, &data) == Success &&
      data != nullptr) {
    if (actualType == type && actualFormat == 32) {
      const auto* values = reinterpret_cast<const unsigned long*>(data);
      // Xlib hands format-32 items over as one unsigned long each, so count of them can be copied
      // as they stand.
      items.assign(values, values + count);
    }
    // Freed whenever data came back, including data of the wrong type.
    XFree(data);
  }
  return items;
}

}  // namespace platform::x11
