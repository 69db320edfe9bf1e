// Conversions between the framework's Qt texts and the OLE strings of the boundary.
#pragma once

#include <QString>

#include "abi/ybc_string.h"

namespace ybc {

inline QString FromBStr(const char16_t* text) {
  const uint32_t length = YBCSysStringLen(text);
  return length == 0 ? QString() : QString::fromUtf16(text, qsizetype(length));
}

// The empty text crosses as nil.
inline YBCBStr ToBStr(const QString& text) {
  if (text.isEmpty()) return nullptr;
  return YBCSysAllocStringLen(reinterpret_cast<const char16_t*>(text.utf16()), uint32_t(text.size()));
}

// Owns an OLE string made from a Qt text, for calls into interfaces.
class QBStr {
 public:
  explicit QBStr(const QString& text) : FText(ToBStr(text)) {}
  QBStr(const QBStr&) = delete;
  QBStr& operator=(const QBStr&) = delete;
  ~QBStr() { YBCSysFreeString(FText); }
  operator YBCBStr() const { return FText; }

 private:
  YBCBStr FText;
};

}  // namespace ybc
