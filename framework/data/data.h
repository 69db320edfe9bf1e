// The data object (unitYBCData): an ordered set of named, typed values that nests through Data
// values and chains into records through Next. Used on one thread at a time.
#pragma once

#include <QString>
#include <QStringView>
#include <vector>

#include "abi/ybc_framework.h"
#include "abi/ybc_object.h"
#include "abi/ybc_ptr.h"
#include "data/element_data.h"

namespace ybc {

// A new, empty data object: JSON form, no values, no Next.
ComPtr<IYBCData> CreateData();

}  // namespace ybc

class TYBCData final : public TYBCInterfacedObject<IYBCData> {
 public:
  TYBCData() = default;
  ~TYBCData() override;

  YBCResult YBC_CALL GetBoolean(YBCBStr name, YBCBool* value) override;
  YBCResult YBC_CALL GetBooleanAt(int32_t index, YBCBool* value) override;
  YBCResult YBC_CALL SetBoolean(YBCBStr name, YBCBool value) override;
  YBCResult YBC_CALL SetBooleanAt(int32_t index, YBCBool value) override;
  YBCResult YBC_CALL GetFloat(YBCBStr name, double* value) override;
  YBCResult YBC_CALL GetFloatAt(int32_t index, double* value) override;
  YBCResult YBC_CALL SetFloat(YBCBStr name, double value) override;
  YBCResult YBC_CALL SetFloatAt(int32_t index, double value) override;
  YBCResult YBC_CALL GetInt64(YBCBStr name, int64_t* value) override;
  YBCResult YBC_CALL GetInt64At(int32_t index, int64_t* value) override;
  YBCResult YBC_CALL SetInt64(YBCBStr name, int64_t value) override;
  YBCResult YBC_CALL SetInt64At(int32_t index, int64_t value) override;
  YBCResult YBC_CALL GetData(YBCBStr name, IYBCData** value) override;
  YBCResult YBC_CALL GetDataAt(int32_t index, IYBCData** value) override;
  YBCResult YBC_CALL SetData(YBCBStr name, IYBCData* value) override;
  YBCResult YBC_CALL SetDataAt(int32_t index, IYBCData* value) override;
  YBCResult YBC_CALL GetString(YBCBStr name, YBCBStr* value) override;
  YBCResult YBC_CALL GetStringAt(int32_t index, YBCBStr* value) override;
  YBCResult YBC_CALL SetString(YBCBStr name, YBCBStr value) override;
  YBCResult YBC_CALL SetStringAt(int32_t index, YBCBStr value) override;
  YBCResult YBC_CALL GetStream(YBCBStr name, IStream** value) override;
  YBCResult YBC_CALL GetStreamAt(int32_t index, IStream** value) override;
  YBCResult YBC_CALL SetStream(YBCBStr name, IYBCInterface* value) override;
  YBCResult YBC_CALL SetStreamAt(int32_t index, IYBCInterface* value) override;
  YBCResult YBC_CALL GetVariant(YBCBStr name, YBCVariant* value) override;
  YBCResult YBC_CALL GetVariantAt(int32_t index, YBCVariant* value) override;
  YBCResult YBC_CALL SetVariant(YBCBStr name, const YBCVariant* value) override;
  YBCResult YBC_CALL SetVariantAt(int32_t index, const YBCVariant* value) override;
  YBCResult YBC_CALL GetText(YBCBStr* text) override;
  YBCResult YBC_CALL SetText(YBCBStr text) override;
  YBCResult YBC_CALL GetFormat(int32_t* format) override;
  YBCResult YBC_CALL SetFormat(int32_t format) override;
  YBCResult YBC_CALL Clear() override;
  YBCResult YBC_CALL ClearValues() override;
  YBCResult YBC_CALL GetFormattedText(YBCBStr* text) override;
  YBCResult YBC_CALL SetRawText(YBCBStr text) override;
  YBCResult YBC_CALL GetName(int32_t index, YBCBStr* name) override;
  YBCResult YBC_CALL GetCount(int32_t* count) override;
  YBCResult YBC_CALL GetValueType(YBCBStr name, int32_t* type) override;
  YBCResult YBC_CALL GetValueTypeAt(int32_t index, int32_t* type) override;
  YBCResult YBC_CALL HasNext(YBCBool* value) override;
  YBCResult YBC_CALL GetNext(IYBCData** next) override;
  YBCResult YBC_CALL SetNext(IYBCData* next) override;
  YBCResult YBC_CALL ClearNext() override;
  YBCResult YBC_CALL InsertNext(IYBCData* next) override;

  // The object behind an interface when it is a data object of this library, else nil; lets
  // the text forms and the chain walks skip the interface for their own objects.
  static TYBCData* FromInterface(IYBCInterface* data);

  // The value stored under a name (found ignoring case, appended when absent), for the text
  // readers that fill objects without crossing the interface.
  TYBCElementData& Slot(QStringView name);
  // A value appended under a name that is not there yet (ignoring case); nil when it is.
  TYBCElementData* NewSlot(const QString& name);
  bool Contains(QStringView name) const noexcept { return IndexOf(name) >= 0; }
  // The values in list order, for the text writers (index within 0 .. Count() - 1).
  int32_t Count() const { return int32_t(FValues.size()); }
  const QString& NameAt(int32_t index) const { return FValues[size_t(index)].Name; }
  const TYBCElementData& ValueAt(int32_t index) const { return FValues[size_t(index)].Element; }
  int32_t Format() const { return FFormat; }
  void SetFormatCode(int32_t format) { FFormat = format; }
  // The next record, nil at the end of the chain (no reference added).
  IYBCData* Next() const { return FNext.Get(); }
  // Splices the chain headed by next directly after this object.
  void Splice(IYBCData* next);
  // Links next after this object, which ends its chain (the loaders' appending).
  void Append(ybc::ComPtr<IYBCData> next);
  void ClearAll();
  // The content in the current form, indented (forms 3 and 4) or as it is.
  QString FormattedText() const;

 protected:
  void* QueryExtra(const YBCGuid& iid) override;

 private:
  struct TEntry {
    QString Name;
    TYBCElementData Element;
  };

  int32_t IndexOf(QStringView name) const noexcept;
  const TYBCElementData* ElementAt(int32_t index) const;
  TYBCElementData* ElementAt(int32_t index);
  void ReplaceNext(ybc::ComPtr<IYBCData> next);
  // Whether the chain after this object would run into itself with head's chain put after
  // it, followed, when keepingRest, by the records that follow this object now.
  bool ClosesCycle(IYBCData* head, bool keepingRest) const;
  static ybc::ComPtr<IYBCData> NextOf(IYBCData* record);
  void Load(QStringView text);

  QString FRawText;
  int32_t FFormat = YBC_FORMAT_JSON;
  std::vector<TEntry> FValues;
  ybc::ComPtr<IYBCData> FNext;
};
