/*
 * Fuzz checks on the data object's text readers and writers. JsonLoadersAgree runs the direct JSON
 * loader and the tree loader on the same bytes, requiring the tree side to match the direct
 * loader's verdict and comparing results through Dump. DataSetTextEntry loads the text through
 * SetText, renders it in each format and requires each compact rendering to load again.
 * DataListTextEntry checks the list reader's record count against the lines it should accept.
 */
#include "data_fuzz_entry.h"

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "data/data.h"
#include "data/data_json.h"
#include "data/data_list_text.h"
#include "data/data_tree.h"
#include "data/json_loader.h"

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

// Walks the GetNext chain from head: -1 when a step fails, 0 when head is nil.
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

// Every value with its name and kind, children nested, records of a chain in order.
std::u16string Dump(TYBCData& data) {
  std::u16string out;
  for (TYBCData* record = &data; record != nullptr; record = TYBCData::FromInterface(record->Next())) {
    out += u"[";
    for (int32_t i = 0; i < record->Count(); ++i) {
      const TYBCElementData& value = record->ValueAt(i);
      // The kind is one character, '0' plus the value type, so a value "a" of type 2 holding "x"
      // gives "a:2=x;".
      out += record->NameAt(i).toStdU16String() + u":" + char16_t(u'0' + value.ValueType()) + u"=";
      if (TYBCData* child = TYBCData::FromInterface(value.HeldInterface()))
        out += u"{" + Dump(*child) + u"}";
      else
        out += value.AsText().toStdU16String();
      out += u";";
    }
    out += u"]";
  }
  return out;
}

// The tree loader's result, or nothing when the text does not parse or nests too deeply.
std::optional<std::u16string> TreeDump(std::string_view utf8) {
  const JsonTree tree = JsonTree::parse(utf8.begin(), utf8.end(), nullptr, false, true);
  if (tree.is_discarded()) return std::nullopt;
  auto holder = MakeObject<TYBCData, IYBCData>();
  try {
    LoadTree(*static_cast<TYBCData*>(holder.Get()), tree);
  } catch (const TreeTooDeep&) {
    return std::nullopt;
  }
  return Dump(*static_cast<TYBCData*>(holder.Get()));
}

}  // namespace

bool JsonLoadersAgree(const uint8_t* data, size_t size) {
  const std::string_view utf8(reinterpret_cast<const char*>(data), size);
  auto holder = MakeObject<TYBCData, IYBCData>();
  auto& loaded = *static_cast<TYBCData*>(holder.Get());
  const JsonLoad result = LoadJson(loaded, utf8.data(), utf8.data() + utf8.size());
  const auto tree = TreeDump(utf8);
  switch (result) {
    case JsonLoad::Loaded:
      // The direct loader took the text, so the tree loader must have taken it too, with the same
      // names, kinds and values.
      return tree && *tree == Dump(loaded);
    case JsonLoad::NotJson:
      // Refused as not JSON, so the tree parser must refuse it as well.
      return !JsonTree::accept(utf8.begin(), utf8.end(), true);
    case JsonLoad::TooDeep:
      // Too deep for the direct loader, so the tree side must fail too, either by not parsing or
      // with TreeTooDeep.
      return !tree;
    case JsonLoad::Scalar: {
      // Refused at the first value: the text holds a scalar, if it parses at all.
      const JsonTree whole = JsonTree::parse(utf8.begin(), utf8.end(), nullptr, false, true);
      return whole.is_discarded() || whole.is_primitive();
    }
    case JsonLoad::NeedsTree: {
      // Left to the tree loader: what SetText's reader makes must be what the tree gives.
      if (!tree) return true;
      auto again = MakeObject<TYBCData, IYBCData>();
      auto& read = *static_cast<TYBCData*>(again.Get());
      return ReadJson(read, QString::fromUtf8(utf8.data(), qsizetype(utf8.size()))) && Dump(read) == *tree;
    }
  }
  // A verdict outside the five cases counts as disagreement.
  return false;
}

bool DataSetTextEntry(const uint8_t* data, size_t size) {
  // Bytes on which the two loaders disagree fail before SetText runs.
  if (!JsonLoadersAgree(data, size)) return false;
  const BStr input(Decode(data, size));
  ComPtr<IYBCData> d = CreateData();
  if (d->SetText(input) != YBC_S_OK) return false;
  int32_t format = 0;
  if (d->GetFormat(&format) != YBC_S_OK || format < YBC_FORMAT_RAW || format > YBC_FORMAT_XML) return false;
  // The same object is switched through every format in turn, and both text forms must come out of
  // each.
  for (int32_t form : {YBC_FORMAT_RAW, YBC_FORMAT_LIST, YBC_FORMAT_JSON, YBC_FORMAT_XML}) {
    if (d->SetFormat(form) != YBC_S_OK) return false;
    std::u16string formatted;
    std::u16string compact;
    if (!Text(d.Get(), false, formatted) || !Text(d.Get(), true, compact)) return false;
    if (form == YBC_FORMAT_JSON) {
      // Both JSON forms must be accepted by the nlohmann parser with its default settings.
      if (!nlohmann::json::accept(Utf16ToUtf8(formatted)) || !nlohmann::json::accept(Utf16ToUtf8(compact))) {
        return false;
      }
    }
    ComPtr<IYBCData> back = CreateData();
    // Each compact text must load again into a fresh object.
    if (back->SetText(BStr(compact)) != YBC_S_OK) return false;
  }
  return true;
}

bool DataListTextEntry(const uint8_t* data, size_t size) {
  const std::u16string input = Decode(data, size);
  const QStringView text(input.data(), qsizetype(input.size()));
  int32_t lines = 0;
  // A line counts as a record when "=[" follows at least one character, so "a=[1]" counts and
  // "=[1]" does not.
  for (const QStringView line : text.split(u"\r\n")) {
    if (line.indexOf(u"=[") >= 1) ++lines;
  }
  auto holder = MakeObject<TYBCData, IYBCData>();
  auto* d = static_cast<TYBCData*>(holder.Get());
  const bool found = ReadListText(*d, text);
  // The reader must find records exactly when such lines exist, one record per line.
  if (found != (lines > 0) || (found && RecordCount(d) != lines)) return false;
  if (found && d->Format() != YBC_FORMAT_LIST) return false;
  const QString written = ListText(d);
  auto again = MakeObject<TYBCData, IYBCData>();
  // The written text is read again; its result does not decide the outcome.
  ReadListText(*static_cast<TYBCData*>(again.Get()), written);
  return true;
}

}  // namespace ybc::fuzz
