/*
 * Implements the value holder. Every setter goes through Reset, which frees the old variant and
 * sets the kind code; the setter then writes the variant tag and payload together. Every getter
 * converts by kind, reading the payload only when the variant tag matches that kind, and otherwise
 * returns zero, false or empty text. The moves hand the variant over and re-initialize the source,
 * so only one object frees a held string or interface.
 */
#include "data/element_data.h"

#include "data/value_text.h"

// The variant is copied bitwise, taking over any string or interface it holds. The source is
// re-initialized so that its destructor frees nothing this object now owns.
TYBCElementData::TYBCElementData(TYBCElementData&& other) noexcept
    : FValue(other.FValue), FValueType(other.FValueType) {
  YBCVariantInit(&other.FValue);
}

TYBCElementData& TYBCElementData::operator=(TYBCElementData&& other) noexcept {
  // Without the self check, the clear below would free the very variant about to be taken over.
  if (this != &other) {
    YBCVariantClear(&FValue);
    FValue = other.FValue;
    FValueType = other.FValueType;
    YBCVariantInit(&other.FValue);
  }
  return *this;
}

YBCVariant& TYBCElementData::Reset(int32_t type) {
  YBCVariantClear(&FValue);
  FValueType = type;
  return FValue;
}

void TYBCElementData::SetBoolean(bool value) {
  YBCVariant& v = Reset(YBC_VALUE_BOOLEAN);
  v.vt = YBC_VT_BOOL;
  v.boolVal = YBCFromBool(value);
}

void TYBCElementData::SetFloat(double value) {
  YBCVariant& v = Reset(YBC_VALUE_FLOAT);
  v.vt = YBC_VT_R8;
  v.dblVal = value;
}

void TYBCElementData::SetInt64(int64_t value) {
  YBCVariant& v = Reset(YBC_VALUE_INT64);
  v.vt = YBC_VT_I8;
  v.llVal = value;
}

void TYBCElementData::SetString(std::u16string_view value) {
  // Allocate before clearing: the new text may be a view of the old one.
  YBCBStr text = YBCSysAllocString(value);
  YBCVariant& v = Reset(YBC_VALUE_STRING);
  v.vt = YBC_VT_BSTR;
  v.bstrVal = text;
}

void TYBCElementData::SetInterface(IYBCInterface* value, int32_t type) {
  // The reference is added before Reset clears the old variant. Setting the interface already held
  // therefore cannot drop its last reference in the clear.
  if (value != nullptr) value->AddRef();
  YBCVariant& v = Reset(type);
  v.vt = YBC_VT_UNKNOWN;
  v.punkVal = value;
}

void TYBCElementData::SetVariant(const YBCVariant& value) {
  YBCVariant copy;
  YBCVariantInit(&copy);
  // The copy is made before Reset, so a variant that is this object's own value is copied before
  // it is cleared. The assignment then hands the copy's contents to FValue.
  YBCVariantCopy(&copy, &value);
  Reset(YBC_VALUE_VARIANT) = copy;
}

// A string is true only if it is "true" in any case: "TRUE" gives true, while "1" and "yes" give
// false.
bool TYBCElementData::AsBoolean() const {
  switch (FValueType) {
    case YBC_VALUE_BOOLEAN:
      return FValue.vt == YBC_VT_BOOL && FValue.boolVal != 0;
    case YBC_VALUE_FLOAT:
      return FValue.vt == YBC_VT_R8 && FValue.dblVal != 0;
    case YBC_VALUE_INT64:
      return FValue.vt == YBC_VT_I8 && FValue.llVal != 0;
    case YBC_VALUE_STRING:
      return QStringView(StringView()).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    default:
      return false;
  }
}

double TYBCElementData::AsFloat() const {
  switch (FValueType) {
    case YBC_VALUE_BOOLEAN:
      return FValue.vt == YBC_VT_BOOL && FValue.boolVal != 0 ? 1.0 : 0.0;
    case YBC_VALUE_FLOAT:
      return FValue.vt == YBC_VT_R8 ? FValue.dblVal : 0.0;
    case YBC_VALUE_INT64:
      return FValue.vt == YBC_VT_I8 ? double(FValue.llVal) : 0.0;
    case YBC_VALUE_STRING:
      // The string is read with the locale's separator, and unreadable text gives 0. With "," as
      // the separator, "2,5" gives 2.5.
      return ybc::TextToFloat(StringView(), ybc::LocaleDecimalPoint()).value_or(0.0);
    default:
      return 0.0;
  }
}

int64_t TYBCElementData::AsInt64() const {
  switch (FValueType) {
    case YBC_VALUE_BOOLEAN:
      return FValue.vt == YBC_VT_BOOL && FValue.boolVal != 0 ? 1 : 0;
    case YBC_VALUE_FLOAT:
      // Truncates toward zero and clamps: 3.9 gives 3, -3.9 gives -3, and 1e30 gives the int64
      // maximum. A string must be a whole decimal integer, so "12.5" gives 0.
      return FValue.vt == YBC_VT_R8 ? ybc::TruncateToInt64(FValue.dblVal) : 0;
    case YBC_VALUE_INT64:
      return FValue.vt == YBC_VT_I8 ? FValue.llVal : 0;
    case YBC_VALUE_STRING:
      return ybc::TextToInt64(StringView()).value_or(0);
    default:
      return 0;
  }
}

QString TYBCElementData::AsText() const {
  switch (FValueType) {
    case YBC_VALUE_BOOLEAN:
      if (FValue.vt != YBC_VT_BOOL) return {};
      return FValue.boolVal != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case YBC_VALUE_FLOAT:
      // Uses the same locale separator that AsFloat reads, so the text converts back in the same
      // locale.
      return FValue.vt == YBC_VT_R8 ? ybc::FloatToText(FValue.dblVal, ybc::LocaleDecimalPoint()) : QString();
    case YBC_VALUE_INT64:
      return FValue.vt == YBC_VT_I8 ? QString::number(FValue.llVal) : QString();
    case YBC_VALUE_STRING:
      return QStringView(StringView()).toString();
    default:
      return {};
  }
}

std::u16string_view TYBCElementData::StringView() const {
  if (FValueType != YBC_VALUE_STRING || FValue.vt != YBC_VT_BSTR) return {};
  // The view points into the held string and stays valid only until the value is set again or
  // destroyed.
  return YBCStrView(FValue.bstrVal);
}

IYBCInterface* TYBCElementData::HeldInterface() const {
  if (FValueType != YBC_VALUE_DATA && FValueType != YBC_VALUE_STREAM) return nullptr;
  return FValue.vt == YBC_VT_UNKNOWN ? FValue.punkVal : nullptr;
}
