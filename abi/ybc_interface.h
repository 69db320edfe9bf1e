// The root interface and interface identifiers.
#pragma once

#include "ybc_types.h"

// Every framework interface derives from this one; slots 0-2 are the standard three.
struct IYBCInterface {
  virtual YBCResult YBC_CALL QueryInterface(const YBCGuid& iid, void** object) = 0;
  virtual uint32_t YBC_CALL AddRef() = 0;
  virtual uint32_t YBC_CALL Release() = 0;

 protected:
  ~IYBCInterface() = default;
};

namespace ybc {

// Interface identifier of I; specialised next to each interface declaration.
template <class I>
struct IidOf;

template <class I>
inline constexpr YBCGuid IID = IidOf<I>::Value;

}  // namespace ybc

#define YBC_DECLARE_IID(Interface, d1, d2, d3, b0, b1, b2, b3, b4, b5, b6, b7) \
  template <>                                                                \
  struct ybc::IidOf<Interface> {                                             \
    static constexpr YBCGuid Value{d1, d2, d3, {b0, b1, b2, b3, b4, b5, b6, b7}}; \
  }

YBC_DECLARE_IID(IYBCInterface, 0x1D949CF8, 0x1048, 0x43FE, 0xAB, 0xD8, 0x85, 0xC9, 0x13, 0x83, 0xAA, 0x7D);
