// Fields and named values inside texts, on UTF-16 code units.
#pragma once

#include <cstdint>
#include <string_view>

namespace ybc {

// The index-th field (1-based) of text split at separator; empty for an index outside the
// fields. An empty separator never matches, so the text is then one field.
std::u16string_view TextField(std::u16string_view text, std::u16string_view separator, int32_t index);

// 1 + the non-overlapping occurrences of separator in text.
int32_t TextFieldCount(std::u16string_view text, std::u16string_view separator);

// The value after name and "=" (name matched ignoring ASCII case, at the start or after one
// of ,'"])};^ and space): up to the closing bracket or quote that opens it, else up to the
// first ",", or if none the first ";", or if none the first "^".
std::u16string_view ParamValue(std::u16string_view text, std::u16string_view name);

}  // namespace ybc
