// Reads the version record out of arbitrary bytes taken for a whole file.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/version_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto version = platform::ParseFileVersion(std::span(data, size));
  // A record can only come from an image that holds at least an ELF header and one note.
  if (version && size < 16 + 12 + 4 + 8) __builtin_trap();
  return 0;
}
