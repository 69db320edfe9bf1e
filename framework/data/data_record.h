// Read access to one record for the text writers: straight from a TYBCData, or through
// IYBCData when the object comes from elsewhere.
#pragma once

#include <QString>

#include "abi/ybc_framework.h"
#include "abi/ybc_ptr.h"

class TYBCData;

namespace ybc {

class DataRecord {
 public:
  // The caller keeps a reference to data while the record is in use.
  explicit DataRecord(IYBCData* data);

  int32_t Count() const;
  QString Name(int32_t index) const;
  int32_t Type(int32_t index) const;
  // The value text as GetStringAt gives it.
  QString Text(int32_t index) const;
  bool Boolean(int32_t index) const;
  double Float(int32_t index) const;
  int64_t Int64(int32_t index) const;
  ComPtr<IYBCData> Child(int32_t index) const;
  ComPtr<IYBCData> Next() const;

 private:
  IYBCData* FData;
  const TYBCData* FOwn;
};

}  // namespace ybc
