// Qt texts to and from the OLE strings of the framework boundary.
#pragma once

#include <QString>

#include "abi/ybc_string.h"

namespace office {

inline ybc::BStr ToBStr(const QString& text) {
  return ybc::BStr(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())));
}

inline QString FromBStr(const ybc::BStr& text) {
  const std::u16string_view view = text.View();
  return QString::fromUtf16(view.data(), qsizetype(view.size()));
}

}  // namespace office
