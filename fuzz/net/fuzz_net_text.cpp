// UrlDecode, GetParamValue, the address helpers and the other web texts on arbitrary input.
#include <cstddef>
#include <cstdint>

#include "net_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!ybc::fuzz::NetTextEntry(data, size)) __builtin_trap();
  return 0;
}
