// What the network text fuzz harness runs for one input; the ordinary test run replays the
// seed corpus through the same function.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ybc::fuzz {

// The first byte picks the subject, the rest is its input (UTF-8 text, or raw numbers):
// 0 UrlDecode and UrlEncode, 1 GetParamValue (text and name split at the first 0x01 byte),
// 2 the address helpers and SameUrl, 3 the HTML conversions, 4 FormatHttpDate.
// False when a property of the result does not hold.
bool NetTextEntry(const uint8_t* data, size_t size);

}  // namespace ybc::fuzz
