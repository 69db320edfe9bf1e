// What the data object fuzz harnesses run for one input; the ordinary test run replays the seed
// corpus through the same functions.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ybc::fuzz {

// Reads the bytes as UTF-8 text into SetText, then writes the object in every form and reads
// the writings back. False when a check fails (a failing status, or JSON that does not parse).
bool DataSetTextEntry(const uint8_t* data, size_t size);

// Reads the bytes as list text, checks that every qualifying line became one record, writes
// the records back as list text and reads that again. False when a check fails.
bool DataListTextEntry(const uint8_t* data, size_t size);

}  // namespace ybc::fuzz
