// An IYBCData that forwards every operation to a real data object but is not one itself, so
// the framework must reach it through the interface, as it would an object of the program.
#pragma once

#include "abi/ybc_object.h"
#include "abi/ybc_ptr.h"
#include "data/data.h"

namespace datatest {

// Every method passes its arguments to F unchanged and returns F's result, so both values and
// chain links live in the wrapped object. Because this class is not the framework's own data type,
// the framework has to use the interface methods on it rather than reach its internals.
class ForwardingData final : public TYBCInterfacedObject<IYBCData> {
 public:
  // Takes ownership of inner and hands back the wrapper as a plain IYBCData. Callers therefore see
  // the wrapper, never the object inside.
  static ybc::ComPtr<IYBCData> Wrap(ybc::ComPtr<IYBCData> inner) {
    return ybc::MakeObject<ForwardingData, IYBCData>(std::move(inner));
  }
  // inner is moved into F, so the wrapper owns the only reference held here.
  explicit ForwardingData(ybc::ComPtr<IYBCData> inner) : F(std::move(inner)) {}

  // The getters and setters come in pairs by name and by index (the At forms), for booleans,
  // floats, integers, data, strings, streams and variants. All of them go straight to F.
  YBCResult YBC_CALL GetBoolean(YBCBStr n, YBCBool* v) override { return F->GetBoolean(n, v); }
  YBCResult YBC_CALL GetBooleanAt(int32_t i, YBCBool* v) override { return F->GetBooleanAt(i, v); }
  YBCResult YBC_CALL SetBoolean(YBCBStr n, YBCBool v) override { return F->SetBoolean(n, v); }
  YBCResult YBC_CALL SetBooleanAt(int32_t i, YBCBool v) override { return F->SetBooleanAt(i, v); }
  YBCResult YBC_CALL GetFloat(YBCBStr n, double* v) override { return F->GetFloat(n, v); }
  YBCResult YBC_CALL GetFloatAt(int32_t i, double* v) override { return F->GetFloatAt(i, v); }
  YBCResult YBC_CALL SetFloat(YBCBStr n, double v) override { return F->SetFloat(n, v); }
  YBCResult YBC_CALL SetFloatAt(int32_t i, double v) override { return F->SetFloatAt(i, v); }
  YBCResult YBC_CALL GetInt64(YBCBStr n, int64_t* v) override { return F->GetInt64(n, v); }
  YBCResult YBC_CALL GetInt64At(int32_t i, int64_t* v) override { return F->GetInt64At(i, v); }
  YBCResult YBC_CALL SetInt64(YBCBStr n, int64_t v) override { return F->SetInt64(n, v); }
  YBCResult YBC_CALL SetInt64At(int32_t i, int64_t v) override { return F->SetInt64At(i, v); }
  YBCResult YBC_CALL GetData(YBCBStr n, IYBCData** v) override { return F->GetData(n, v); }
  YBCResult YBC_CALL GetDataAt(int32_t i, IYBCData** v) override { return F->GetDataAt(i, v); }
  YBCResult YBC_CALL SetData(YBCBStr n, IYBCData* v) override { return F->SetData(n, v); }
  YBCResult YBC_CALL SetDataAt(int32_t i, IYBCData* v) override { return F->SetDataAt(i, v); }
  YBCResult YBC_CALL GetString(YBCBStr n, YBCBStr* v) override { return F->GetString(n, v); }
  YBCResult YBC_CALL GetStringAt(int32_t i, YBCBStr* v) override { return F->GetStringAt(i, v); }
  YBCResult YBC_CALL SetString(YBCBStr n, YBCBStr v) override { return F->SetString(n, v); }
  YBCResult YBC_CALL SetStringAt(int32_t i, YBCBStr v) override { return F->SetStringAt(i, v); }
  YBCResult YBC_CALL GetStream(YBCBStr n, IStream** v) override { return F->GetStream(n, v); }
  YBCResult YBC_CALL GetStreamAt(int32_t i, IStream** v) override { return F->GetStreamAt(i, v); }
  // The setter takes an IYBCInterface while the getter returns an IStream. Both types are
  // forwarded exactly as received.
  YBCResult YBC_CALL SetStream(YBCBStr n, IYBCInterface* v) override { return F->SetStream(n, v); }
  YBCResult YBC_CALL SetStreamAt(int32_t i, IYBCInterface* v) override { return F->SetStreamAt(i, v); }
  YBCResult YBC_CALL GetVariant(YBCBStr n, YBCVariant* v) override { return F->GetVariant(n, v); }
  YBCResult YBC_CALL GetVariantAt(int32_t i, YBCVariant* v) override { return F->GetVariantAt(i, v); }
  YBCResult YBC_CALL SetVariant(YBCBStr n, const YBCVariant* v) override { return F->SetVariant(n, v); }
  YBCResult YBC_CALL SetVariantAt(int32_t i, const YBCVariant* v) override { return F->SetVariantAt(i, v); }
  // The wrapped object writes and parses its own text, including its chain, in whatever format F
  // currently has.
  YBCResult YBC_CALL GetText(YBCBStr* t) override { return F->GetText(t); }
  YBCResult YBC_CALL SetText(YBCBStr t) override { return F->SetText(t); }
  YBCResult YBC_CALL GetFormat(int32_t* f) override { return F->GetFormat(f); }
  YBCResult YBC_CALL SetFormat(int32_t f) override { return F->SetFormat(f); }
  YBCResult YBC_CALL Clear() override { return F->Clear(); }
  YBCResult YBC_CALL ClearValues() override { return F->ClearValues(); }
  YBCResult YBC_CALL GetFormattedText(YBCBStr* t) override { return F->GetFormattedText(t); }
  YBCResult YBC_CALL SetRawText(YBCBStr t) override { return F->SetRawText(t); }
  YBCResult YBC_CALL GetName(int32_t i, YBCBStr* n) override { return F->GetName(i, n); }
  YBCResult YBC_CALL GetCount(int32_t* c) override { return F->GetCount(c); }
  YBCResult YBC_CALL GetValueType(YBCBStr n, int32_t* t) override { return F->GetValueType(n, t); }
  YBCResult YBC_CALL GetValueTypeAt(int32_t i, int32_t* t) override { return F->GetValueTypeAt(i, t); }
  // The chain calls act on F's links. For example, SetNext on the wrapper links the given record
  // after the inner object, and GetNext then returns that record.
  YBCResult YBC_CALL HasNext(YBCBool* v) override { return F->HasNext(v); }
  YBCResult YBC_CALL GetNext(IYBCData** n) override { return F->GetNext(n); }
  YBCResult YBC_CALL SetNext(IYBCData* n) override { return F->SetNext(n); }
  YBCResult YBC_CALL ClearNext() override { return F->ClearNext(); }
  YBCResult YBC_CALL InsertNext(IYBCData* n) override { return F->InsertNext(n); }

 private:
  // Owning pointer to the wrapped object; it is set once in the constructor and never changed.
  ybc::ComPtr<IYBCData> F;
};

}  // namespace datatest
