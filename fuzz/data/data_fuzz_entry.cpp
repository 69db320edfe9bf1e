#include "data_fuzz_entry.h"

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <string_view>

#include "data/data.h"
#include "data/data_list_text.h"

namespace ybc::fuzz {

namespace {

std::u16string Decode(const uint8_t* data, size_t size) {
  return Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
}

bool Text(IYBCData* d, bool compact, std::u16string& out) {
  BStr text;
  if ((compact ? d->GetText(text.Out()) : d->GetFormattedText(text.Out())) != YBC_S_OK) return false;
  out = text.Str();
  return true;
}

int32_t RecordCount(IYBCData* head) {
  int32_t count = 0;
  for (ComPtr<IYBCData> record(head); record;) {
    ++count;
    ComPtr<IYBCData> next;
    if (record->GetNext(next.Out()) != YBC_S_OK) return -1;
    record = std::move(next);
  }
  return count;
}

}  // namespace

bool DataSetTextEntry(const uint8_t* data, size_t size) {
  const BStr input(Decode(data, size));
  ComPtr<IYBCData> d = CreateData();
  if (d->SetText(input) != YBC_S_OK) return false;
  int32_t format = 0;
  if (d->GetFormat(&format) != YBC_S_OK || format < YBC_FORMAT_RAW || format > YBC_FORMAT_XML) return false;
  for (int32_t form : {YBC_FORMAT_RAW, YBC_FORMAT_LIST, YBC_FORMAT_JSON, YBC_FORMAT_XML}) {
    if (d->SetFormat(form) != YBC_S_OK) return false;
    std::u16string formatted;
    std::u16string compact;
    if (!Text(d.Get(), false, formatted) || !Text(d.Get(), true, compact)) return false;
    if (form == YBC_FORMAT_JSON) {
      if (!nlohmann::json::accept(Utf16ToUtf8(formatted)) || !nlohmann::json::accept(Utf16ToUtf8(compact))) {
        return false;
      }
    }
    ComPtr<IYBCData> back = CreateData();
    if (back->SetText(BStr(compact)) != YBC_S_OK) return false;
  }
  return true;
}

bool DataListTextEntry(const uint8_t* data, size_t size) {
  const std::u16string input = Decode(data, size);
  const QStringView text(input.data(), qsizetype(input.size()));
  int32_t lines = 0;
  for (const QStringView line : text.split(u"\r\n")) {
    if (line.indexOf(u"=[") >= 1) ++lines;
  }
  auto holder = MakeObject<TYBCData, IYBCData>();
  auto* d = static_cast<TYBCData*>(holder.Get());
  const bool found = ReadListText(*d, text);
  if (found != (lines > 0) || (found && RecordCount(d) != lines)) return false;
  if (found && d->Format() != YBC_FORMAT_LIST) return false;
  const QString written = ListText(d);
  auto again = MakeObject<TYBCData, IYBCData>();
  ReadListText(*static_cast<TYBCData*>(again.Get()), written);
  return true;
}

}  // namespace ybc::fuzz
