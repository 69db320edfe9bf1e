// One value of a data object: an OLE variant and the code of its kind, with the conversions
// a getter of another kind applies when reading it.
#pragma once

#include <QString>

#include "abi/ybc_framework.h"

class TYBCElementData {
 public:
  TYBCElementData() { YBCVariantInit(&FValue); }
  TYBCElementData(TYBCElementData&& other) noexcept;
  TYBCElementData& operator=(TYBCElementData&& other) noexcept;
  TYBCElementData(const TYBCElementData&) = delete;
  TYBCElementData& operator=(const TYBCElementData&) = delete;
  ~TYBCElementData() { YBCVariantClear(&FValue); }

  int32_t ValueType() const { return FValueType; }
  const YBCVariant& Value() const { return FValue; }

  void SetBoolean(bool value);
  void SetFloat(double value);
  void SetInt64(int64_t value);
  void SetString(std::u16string_view value);
  // Holds a reference to the interface (nil allowed) as a Data or Stream value.
  void SetInterface(IYBCInterface* value, int32_t type);
  // Copies the variant as given; the kind becomes Variant.
  void SetVariant(const YBCVariant& value);

  bool AsBoolean() const;
  double AsFloat() const;
  int64_t AsInt64() const;
  // The value text: "True"/"False", a float in the user's locale, a decimal integer, the string;
  // empty for the other kinds.
  QString AsText() const;
  // The string's code units without a copy (empty unless the kind is String).
  std::u16string_view StringView() const;
  // The held object of a Data or Stream value (no reference added); nil for other kinds.
  IYBCInterface* HeldInterface() const;

 private:
  // Clears the variant and sets the kind, ready for a new value.
  YBCVariant& Reset(int32_t type);

  YBCVariant FValue;
  int32_t FValueType = YBC_VALUE_VARIANT;
};
