// What the data object fuzz harnesses run for one input; the ordinary test run replays the seed
// corpus through the same functions.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ybc::fuzz {

// Reads the bytes as UTF-8 text into SetText, then writes the object in every form and reads
// the writings back; the JSON loaders must agree on the bytes. False when a check fails (a
// failing status, JSON that does not parse, loaders that disagree).
bool DataSetTextEntry(const uint8_t* data, size_t size);

// Loads the bytes as JSON with the streaming loader and, from a parsed tree, with the tree
// loader; true when both make the same objects or fail alike.
bool JsonLoadersAgree(const uint8_t* data, size_t size);

// Reads the bytes as list text, checks that every qualifying line became one record, writes
// the records back as list text and reads that again. False when a check fails.
bool DataListTextEntry(const uint8_t* data, size_t size);

}  // namespace ybc::fuzz
