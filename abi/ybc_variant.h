// The 16-byte tagged value modelled on the OLE variant.
#pragma once

#include "ybc_interface.h"
#include "ybc_string.h"

enum YBCVarType : uint16_t {
  YBC_VT_EMPTY = 0,
  YBC_VT_NULL = 1,
  YBC_VT_R8 = 5,
  YBC_VT_BSTR = 8,
  YBC_VT_BOOL = 11,
  YBC_VT_UNKNOWN = 13,
  YBC_VT_I8 = 20,
};

struct YBCVariant {
  uint16_t vt;
  uint16_t Reserved1;
  uint16_t Reserved2;
  uint16_t Reserved3;
  union {
    YBCBool boolVal;
    int64_t llVal;
    double dblVal;
    YBCBStr bstrVal;
    IYBCInterface* punkVal;
  };
};
// Three reserved words pad the 2-byte tag to 8 bytes, and the union's widest members, int64_t and
// double, add 8 more, which gives 16 on 32- and 64-bit targets alike.
static_assert(sizeof(YBCVariant) == 16, "the variant crosses the boundary as 16 bytes");

inline void YBCVariantInit(YBCVariant* v) { std::memset(v, 0, sizeof(*v)); }

// Frees the string or releases the interface that the tag says the value holds, then zeroes the
// whole value back to EMPTY, so a second clear finds nothing to free.
inline void YBCVariantClear(YBCVariant* v) {
  if (v->vt == YBC_VT_BSTR) YBCSysFreeString(v->bstrVal);
  else if (v->vt == YBC_VT_UNKNOWN && v->punkVal != nullptr) v->punkVal->Release();
  YBCVariantInit(v);
}

// Copies src into dst (dst must be initialised; it is cleared first).
inline void YBCVariantCopy(YBCVariant* dst, const YBCVariant* src) {
  if (dst == src) return;
  YBCVariantClear(dst);
  *dst = *src;
  // After the byte copy, dst still shares src's string, so it gets its own allocation of the same
  // text; a null string stays null.
  if (src->vt == YBC_VT_BSTR) dst->bstrVal = src->bstrVal ? YBCSysAllocString(YBCStrView(src->bstrVal)) : nullptr;
  else if (src->vt == YBC_VT_UNKNOWN && src->punkVal != nullptr) src->punkVal->AddRef();
}

namespace ybc {

// Owning wrapper for the caller side.
class Variant {
 public:
  Variant() { YBCVariantInit(&FValue); }
  Variant(const Variant& other) : Variant() { YBCVariantCopy(&FValue, &other.FValue); }
  Variant& operator=(const Variant& other) {
    YBCVariantCopy(&FValue, &other.FValue);
    return *this;
  }
  ~Variant() { YBCVariantClear(&FValue); }

  static Variant Null() {
    Variant v;
    v.FValue.vt = YBC_VT_NULL;
    return v;
  }
  static Variant FromBool(bool value) {
    Variant v;
    v.FValue.vt = YBC_VT_BOOL;
    v.FValue.boolVal = YBCFromBool(value);
    return v;
  }
  static Variant FromInt64(int64_t value) {
    Variant v;
    v.FValue.vt = YBC_VT_I8;
    v.FValue.llVal = value;
    return v;
  }
  static Variant FromDouble(double value) {
    Variant v;
    v.FValue.vt = YBC_VT_R8;
    v.FValue.dblVal = value;
    return v;
  }
  static Variant FromString(std::u16string_view value) {
    Variant v;
    v.FValue.vt = YBC_VT_BSTR;
    v.FValue.bstrVal = YBCSysAllocString(value);
    return v;
  }
  // Adds a reference to the interface.
  static Variant FromInterface(IYBCInterface* value) {
    Variant v;
    v.FValue.vt = YBC_VT_UNKNOWN;
    v.FValue.punkVal = value;
    if (value != nullptr) value->AddRef();
    return v;
  }

  const YBCVariant& Get() const { return FValue; }
  // Clears any held value before handing out the slot, so a callee that writes its result there
  // does not leak the previous value, and the wrapper then owns what was written.
  YBCVariant* Out() {
    YBCVariantClear(&FValue);
    return &FValue;
  }
  uint16_t Type() const { return FValue.vt; }

 private:
  YBCVariant FValue;
};

}  // namespace ybc
