// Small readers and writers over IYBCData for the data object tests.
#pragma once

#include <gtest/gtest.h>

#include <QLocale>
#include <QString>
#include <string>
#include <vector>

#include "abi/ybc_framework.h"
#include "abi/ybc_ptr.h"
#include "data/data.h"

namespace datatest {

using DataPtr = ybc::ComPtr<IYBCData>;

// Converts UTF-8 text to the ybc::BStr string that the interface methods take.
inline ybc::BStr B(const std::string& utf8) { return ybc::BStr(std::string_view(utf8)); }

// Each getter below sends its call through ybc::Check and returns the value as a plain C++ type.
// Out values start at a sentinel such as -1 or 7, so a getter that succeeds without writing shows
// up as a wrong result.
inline std::string Str(IYBCData* d, const std::string& name) {
  ybc::BStr out;
  ybc::Check(d->GetString(B(name), out.Out()));
  return out.Utf8();
}
inline int64_t Int(IYBCData* d, const std::string& name) {
  int64_t v = -1;
  ybc::Check(d->GetInt64(B(name), &v));
  return v;
}
inline double Float(IYBCData* d, const std::string& name) {
  double v = -1;
  ybc::Check(d->GetFloat(B(name), &v));
  return v;
}
inline bool Bool(IYBCData* d, const std::string& name) {
  YBCBool v = 7;
  ybc::Check(d->GetBoolean(B(name), &v));
  // Any non-zero YBCBool counts as true.
  return v != 0;
}
inline int32_t Type(IYBCData* d, const std::string& name) {
  int32_t v = -1;
  ybc::Check(d->GetValueType(B(name), &v));
  return v;
}
inline int32_t Count(IYBCData* d) {
  int32_t v = -1;
  ybc::Check(d->GetCount(&v));
  return v;
}
inline int32_t Format(IYBCData* d) {
  int32_t v = -1;
  ybc::Check(d->GetFormat(&v));
  return v;
}
inline std::string Name(IYBCData* d, int32_t index) {
  ybc::BStr out;
  ybc::Check(d->GetName(index, out.Out()));
  return out.Utf8();
}
inline DataPtr Child(IYBCData* d, const std::string& name) {
  DataPtr out;
  ybc::Check(d->GetData(B(name), out.Out()));
  return out;
}
inline DataPtr Next(IYBCData* d) {
  DataPtr out;
  ybc::Check(d->GetNext(out.Out()));
  return out;
}
inline std::string Text(IYBCData* d) {
  ybc::BStr out;
  ybc::Check(d->GetText(out.Out()));
  return out.Utf8();
}
inline std::string Formatted(IYBCData* d) {
  ybc::BStr out;
  ybc::Check(d->GetFormattedText(out.Out()));
  return out.Utf8();
}
inline void SetText(IYBCData* d, const std::string& text) { ybc::Check(d->SetText(B(text))); }

// The records of a chain, head first.
inline std::vector<DataPtr> Chain(const DataPtr& head) {
  std::vector<DataPtr> records;
  // Follows GetNext from the head until it yields an empty pointer, collecting each record in
  // order.
  for (DataPtr record = head; record; record = Next(record.Get())) records.push_back(record);
  return records;
}

// The user's decimal separator as UTF-8.
inline std::string Sep() { return QLocale::system().decimalPoint().toStdString(); }

}  // namespace datatest
