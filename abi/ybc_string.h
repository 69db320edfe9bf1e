// OLE-style strings: a 4-byte byte length, UTF-16 code units and a terminating zero,
// allocated with the C allocator so that either side may free what the other allocated.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

using YBCBStr = char16_t*;

// Allocates one block holding a 4-byte byte-count prefix, then length code units, then a zero
// terminator, and returns a pointer to the first unit. For example, length 3 allocates 4 + 8 = 12
// bytes with prefix 6. With null text the units are zeroed. Allocation failure throws bad_alloc
// rather than returning null.
inline YBCBStr YBCSysAllocStringLen(const char16_t* text, uint32_t length) {
  auto* block = static_cast<char*>(std::malloc(sizeof(uint32_t) + (size_t(length) + 1) * sizeof(char16_t)));
  if (block == nullptr) throw std::bad_alloc();
  const uint32_t bytes = length * uint32_t(sizeof(char16_t));
  std::memcpy(block, &bytes, sizeof(bytes));
  auto* chars = reinterpret_cast<char16_t*>(block + sizeof(uint32_t));
  if (text != nullptr && length > 0) std::memcpy(chars, text, length * sizeof(char16_t));
  else if (length > 0) std::memset(chars, 0, length * sizeof(char16_t));
  chars[length] = 0;
  return chars;
}

inline YBCBStr YBCSysAllocString(std::u16string_view text) {
  return YBCSysAllocStringLen(text.data(), uint32_t(text.size()));
}

// The length is read from the prefix just before the pointer, so this works only on strings from
// YBCSysAllocStringLen. Null gives 0.
inline uint32_t YBCSysStringLen(const char16_t* text) {
  if (text == nullptr) return 0;
  uint32_t bytes;
  std::memcpy(&bytes, reinterpret_cast<const char*>(text) - sizeof(uint32_t), sizeof(bytes));
  return bytes / uint32_t(sizeof(char16_t));
}

inline void YBCSysFreeString(YBCBStr text) {
  // Steps back over the prefix to reach the block that malloc returned.
  if (text != nullptr) std::free(reinterpret_cast<char*>(text) - sizeof(uint32_t));
}

inline std::u16string_view YBCStrView(const char16_t* text) {
  // The length comes from the prefix, not a search for zero, so embedded zero units stay in the
  // view.
  return text == nullptr ? std::u16string_view() : std::u16string_view(text, YBCSysStringLen(text));
}

namespace ybc {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// Owns one OLE string; nullptr stands for the empty text, as in COM.
class BStr {
 public:
  BStr() = default;
  BStr(std::u16string_view text) : FText(YBCSysAllocString(text)) {}
  BStr(const char16_t* text) : BStr(std::u16string_view(text)) {}
  explicit BStr(std::string_view utf8) : BStr(std::u16string_view(Utf8ToUtf16(utf8))) {}
  // A copy allocates a fresh block. A null source copies to null, keeping empty-as-null.
  BStr(const BStr& other) : FText(other.FText ? YBCSysAllocString(other.View()) : nullptr) {}
  BStr(BStr&& other) noexcept : FText(other.FText) { other.FText = nullptr; }
  BStr& operator=(BStr other) noexcept {
    std::swap(FText, other.FText);
    return *this;
  }
  ~BStr() { YBCSysFreeString(FText); }

  // Takes ownership of a string allocated by the other side.
  static BStr Attach(YBCBStr text) {
    BStr result;
    result.FText = text;
    return result;
  }
  // For out parameters: frees the current text and hands out the slot.
  YBCBStr* Out() {
    YBCSysFreeString(FText);
    FText = nullptr;
    return &FText;
  }
  YBCBStr Detach() {
    YBCBStr text = FText;
    FText = nullptr;
    return text;
  }
  // Passing as an in parameter: the callee must not free it.
  YBCBStr Get() const { return FText; }
  operator YBCBStr() const { return FText; }
  std::u16string_view View() const { return YBCStrView(FText); }
  std::u16string Str() const { return std::u16string(View()); }
  std::string Utf8() const { return Utf16ToUtf8(View()); }
  // True both for null and for an allocated zero-length string.
  bool Empty() const { return YBCSysStringLen(FText) == 0; }

 private:
  YBCBStr FText = nullptr;
};

inline std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    uint32_t cp = 0;
    size_t extra = 0;
    if (c < 0x80) cp = c;
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
    else { out.push_back(u'\uFFFD'); ++i; continue; }
    // The check i + extra < size guarantees every continuation byte exists. A truncated or
    // malformed sequence emits one U+FFFD and advances only one byte, so the next byte is examined
    // anew. For example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    bool valid = i + extra < text.size();
    for (size_t k = 1; valid && k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(text[i + k]);
      if ((cc & 0xC0) != 0x80) valid = false;
      else cp = (cp << 6) | (cc & 0x3F);
    }
    if (!valid) { out.push_back(u'\uFFFD'); ++i; continue; }
    i += extra + 1;
    // Code points above the 16-bit range become a surrogate pair. For example, U+1F600 minus
    // 0x10000 is 0xF600; 0xF600 >> 10 = 0x3D gives D83D, and the low 10 bits 0x200 give DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(char16_t(0xD800 + (cp >> 10)));
      out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(char16_t(cp));
    }
  }
  return out;
}

inline std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  // The reserve is only a lower bound, since one unit can need up to three bytes.
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t cp = text[i];
    // A high unit followed by a low unit is combined. For example, D83D DE00 gives 0x10000 + (0x3D
    // << 10) + 0x200 = 0x1F600.
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp < 0xE000) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(char(cp));
    } else if (cp < 0x800) {
      // For example, 0xE9 becomes 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
      out.push_back(char(0xC0 | (cp >> 6)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(char(0xE0 | (cp >> 12)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(char(0xF0 | (cp >> 18)));
      out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace ybc
