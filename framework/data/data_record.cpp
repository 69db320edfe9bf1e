/*
 * Gives the text writers one way to read a record. The constructor looks once for a TYBCData
 * behind the interface. Each accessor then reads that object directly when it is found, or
 * otherwise calls the matching index-based IYBCData method and passes its result code to Check.
 */
#include "data/data_record.h"

#include "base/text.h"
#include "data/data.h"

namespace ybc {

// FOwn is nil for objects from elsewhere, and every accessor then reads through the interface.
DataRecord::DataRecord(IYBCData* data) : FData(data), FOwn(TYBCData::FromInterface(data)) {}

int32_t DataRecord::Count() const {
  if (FOwn) return FOwn->Count();
  int32_t count = 0;
  Check(FData->GetCount(&count));
  return count;
}

QString DataRecord::Name(int32_t index) const {
  if (FOwn) return FOwn->NameAt(index);
  BStr name;
  Check(FData->GetName(index, name.Out()));
  return FromBStr(name);
}

int32_t DataRecord::Type(int32_t index) const {
  if (FOwn) return FOwn->ValueAt(index).ValueType();
  int32_t type = 0;
  Check(FData->GetValueTypeAt(index, &type));
  return type;
}

QString DataRecord::Text(int32_t index) const {
  if (FOwn) return FOwn->ValueAt(index).AsText();
  BStr text;
  Check(FData->GetStringAt(index, text.Out()));
  return FromBStr(text);
}

bool DataRecord::Boolean(int32_t index) const {
  if (FOwn) return FOwn->ValueAt(index).AsBoolean();
  YBCBool value = YBC_FALSE;
  Check(FData->GetBooleanAt(index, &value));
  return value != 0;
}

double DataRecord::Float(int32_t index) const {
  if (FOwn) return FOwn->ValueAt(index).AsFloat();
  double value = 0;
  Check(FData->GetFloatAt(index, &value));
  return value;
}

int64_t DataRecord::Int64(int32_t index) const {
  if (FOwn) return FOwn->ValueAt(index).AsInt64();
  int64_t value = 0;
  Check(FData->GetInt64At(index, &value));
  return value;
}

// Child always goes through GetDataAt, even for objects of this library.
ComPtr<IYBCData> DataRecord::Child(int32_t index) const {
  ComPtr<IYBCData> child;
  Check(FData->GetDataAt(index, child.Out()));
  return child;
}

ComPtr<IYBCData> DataRecord::Next() const {
  if (FOwn) return ComPtr<IYBCData>(FOwn->Next());
  ComPtr<IYBCData> next;
  Check(FData->GetNext(next.Out()));
  return next;
}

}  // namespace ybc
