#include "data_fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!ybc::fuzz::DataSetTextEntry(data, size)) __builtin_trap();
  return 0;
}
