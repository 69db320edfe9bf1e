/*
 * A named-value record: ordered name/element pairs looked up ignoring case, plus a raw text, a
 * format tag and a counted link to the next record of a chain. Named setters create a missing
 * entry through Slot, while index setters change only existing entries. Getters clear their output
 * first and leave it cleared for a missing name or index. Loading text tries the JSON, XML and
 * list readers and otherwise keeps the raw text, and text output goes through the writer of the
 * current format. Chains are walked directly through own records and through GetNext/SetNext for
 * foreign ones.
 */
#include "data/data.h"

#include <stdexcept>
#include <unordered_set>
#include <utility>

#include "base/parameters.h"
#include "base/text.h"
#include "data/data_json.h"
#include "data/data_list_text.h"
#include "data/data_xml.h"

namespace {

// Answered only by TYBCData: lets the framework recognise its own objects behind an interface.
constexpr YBCGuid kOwnDataIid{0x7A0C51E2, 0x3B64, 0x4F1D, {0x9E, 0x22, 0x5D, 0x81, 0x0C, 0x47, 0xB3, 0x6A}};

QStringView View(const char16_t* text) { return QStringView(text, qsizetype(YBCSysStringLen(text))); }

// Empty text becomes a null string rather than an allocated empty one.
YBCBStr CopyText(std::u16string_view text) { return text.empty() ? nullptr : YBCSysAllocString(text); }

// Whole names equal ignoring case. Case folding maps each character to one character, so names of
// different lengths never match; ASCII is compared directly, anything else by Qt's folding.
bool SameName(QStringView a, QStringView b) noexcept {
  // Case folding keeps lengths equal, so "Name" and "Names" are rejected here without any folding.
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    const char16_t x = a[i].unicode();
    const char16_t y = b[i].unicode();
    if (x == y) continue;
    if (x < 0x80 && y < 0x80) {
      // Setting bit 0x20 folds 'A' (0x41) to 'a' (0x61). The range test rejects pairs like '@'
      // (0x40) and '`' (0x60), which fold alike but are not letters.
      if ((x | 0x20) != (y | 0x20) || (x | 0x20) < u'a' || (x | 0x20) > u'z') return false;
      continue;
    }
    // Fold from the start of the character (a low surrogate belongs to the one before).
    if (i > 0 && QChar::isLowSurrogate(x) && QChar::isHighSurrogate(a[i - 1].unicode())) --i;
    // At the first non-ASCII difference, Qt compares the rest of both names at once; the tail
    // decides the whole result.
    return a.sliced(i).compare(b.sliced(i), Qt::CaseInsensitive) == 0;
  }
  return true;
}

}  // namespace

namespace ybc {

ComPtr<IYBCData> CreateData() { return MakeObject<TYBCData, IYBCData>(); }

}  // namespace ybc

// Drops this record's hold on its chain; records that something else still holds stay alive.
TYBCData::~TYBCData() { ReplaceNext({}); }

// Gives a borrowed pointer that is valid only while the caller's reference lasts; gives null for a
// null argument or a foreign object.
TYBCData* TYBCData::FromInterface(IYBCInterface* data) {
  void* object = nullptr;
  if (data == nullptr || data->QueryInterface(kOwnDataIid, &object) != YBC_S_OK) return nullptr;
  auto* own = static_cast<TYBCData*>(object);
  own->Release();  // the caller holds its own reference
  return own;
}

// Only the private interface id is answered here, with this object itself.
void* TYBCData::QueryExtra(const YBCGuid& iid) { return iid == kOwnDataIid ? static_cast<void*>(this) : nullptr; }

// A linear scan where the first match wins; -1 for no match, which ElementAt then treats as out of
// range.
int32_t TYBCData::IndexOf(QStringView name) const noexcept {
  for (size_t i = 0; i < FValues.size(); ++i) {
    if (SameName(FValues[i].Name, name)) return int32_t(i);
  }
  return -1;
}

const TYBCElementData* TYBCData::ElementAt(int32_t index) const {
  return index >= 0 && size_t(index) < FValues.size() ? &FValues[size_t(index)].Element : nullptr;
}

TYBCElementData* TYBCData::ElementAt(int32_t index) {
  return index >= 0 && size_t(index) < FValues.size() ? &FValues[size_t(index)].Element : nullptr;
}

// A missing name is appended at the end as given. The returned reference lasts only until the next
// append.
TYBCElementData& TYBCData::Slot(QStringView name) {
  const int32_t index = IndexOf(name);
  if (index >= 0) return FValues[size_t(index)].Element;
  FValues.push_back(TEntry{name.toString(), TYBCElementData()});
  return FValues.back().Element;
}

// Null when the name is already present under any casing.
TYBCElementData* TYBCData::NewSlot(const QString& name) {
  if (IndexOf(name) >= 0) return nullptr;
  FValues.push_back(TEntry{name, TYBCElementData()});
  return &FValues.back().Element;
}

// ---- Booleans, floats, integers

YBCResult TYBCData::GetBoolean(YBCBStr name, YBCBool* value) { return GetBooleanAt(IndexOf(View(name)), value); }

// A missing name arrives here as -1, so the value stays cleared and the call still succeeds.
YBCResult TYBCData::GetBooleanAt(int32_t index, YBCBool* value) {
  return ybc::Guard([&] {
    ybc::ClearOut(value);
    if (const auto* element = ElementAt(index)) *value = YBCFromBool(element->AsBoolean());
  });
}

YBCResult TYBCData::SetBoolean(YBCBStr name, YBCBool value) {
  return ybc::Guard([&] { Slot(View(name)).SetBoolean(value != 0); });
}

// An out-of-range index changes nothing and still succeeds.
YBCResult TYBCData::SetBooleanAt(int32_t index, YBCBool value) {
  return ybc::Guard([&] {
    if (auto* element = ElementAt(index)) element->SetBoolean(value != 0);
  });
}

YBCResult TYBCData::GetFloat(YBCBStr name, double* value) { return GetFloatAt(IndexOf(View(name)), value); }

YBCResult TYBCData::GetFloatAt(int32_t index, double* value) {
  return ybc::Guard([&] {
    ybc::ClearOut(value);
    if (const auto* element = ElementAt(index)) *value = element->AsFloat();
  });
}

YBCResult TYBCData::SetFloat(YBCBStr name, double value) {
  return ybc::Guard([&] { Slot(View(name)).SetFloat(value); });
}

YBCResult TYBCData::SetFloatAt(int32_t index, double value) {
  return ybc::Guard([&] {
    if (auto* element = ElementAt(index)) element->SetFloat(value);
  });
}

YBCResult TYBCData::GetInt64(YBCBStr name, int64_t* value) { return GetInt64At(IndexOf(View(name)), value); }

YBCResult TYBCData::GetInt64At(int32_t index, int64_t* value) {
  return ybc::Guard([&] {
    ybc::ClearOut(value);
    if (const auto* element = ElementAt(index)) *value = element->AsInt64();
  });
}

YBCResult TYBCData::SetInt64(YBCBStr name, int64_t value) {
  return ybc::Guard([&] { Slot(View(name)).SetInt64(value); });
}

YBCResult TYBCData::SetInt64At(int32_t index, int64_t value) {
  return ybc::Guard([&] {
    if (auto* element = ElementAt(index)) element->SetInt64(value);
  });
}

// ---- Held objects: data objects and streams

YBCResult TYBCData::GetData(YBCBStr name, IYBCData** value) { return GetDataAt(IndexOf(View(name)), value); }

YBCResult TYBCData::GetDataAt(int32_t index, IYBCData** value) {
  return ybc::Guard([&] {
    ybc::ClearOut(value);
    const auto* element = ElementAt(index);
    // An element that holds no interface leaves value null. Otherwise the held object is asked for
    // IYBCData, and the query's result goes through Check.
    if (IYBCInterface* held = element ? element->HeldInterface() : nullptr) {
      ybc::Check(held->QueryInterface(ybc::IID<IYBCData>, reinterpret_cast<void**>(value)));
    }
  });
}

YBCResult TYBCData::SetData(YBCBStr name, IYBCData* value) {
  return ybc::Guard([&] { Slot(View(name)).SetInterface(value, YBC_VALUE_DATA); });
}

YBCResult TYBCData::SetDataAt(int32_t index, IYBCData* value) {
  return ybc::Guard([&] {
    if (auto* element = ElementAt(index)) element->SetInterface(value, YBC_VALUE_DATA);
  });
}

YBCResult TYBCData::GetStream(YBCBStr name, IStream** value) { return GetStreamAt(IndexOf(View(name)), value); }

YBCResult TYBCData::GetStreamAt(int32_t index, IStream** value) {
  return ybc::Guard([&] {
    ybc::ClearOut(value);
    const auto* element = ElementAt(index);
    if (IYBCInterface* held = element ? element->HeldInterface() : nullptr) {
      ybc::Check(held->QueryInterface(ybc::IID<IStream>, reinterpret_cast<void**>(value)));
    }
  });
}

YBCResult TYBCData::SetStream(YBCBStr name, IYBCInterface* value) {
  return ybc::Guard([&] { Slot(View(name)).SetInterface(value, YBC_VALUE_STREAM); });
}

YBCResult TYBCData::SetStreamAt(int32_t index, IYBCInterface* value) {
  return ybc::Guard([&] {
    if (auto* element = ElementAt(index)) element->SetInterface(value, YBC_VALUE_STREAM);
  });
}

// ---- Strings and variants

YBCResult TYBCData::GetString(YBCBStr name, YBCBStr* value) { return GetStringAt(IndexOf(View(name)), value); }

YBCResult TYBCData::GetStringAt(int32_t index, YBCBStr* value) {
  return ybc::Guard([&] {
    ybc::ClearOut(value);
    const auto* element = ElementAt(index);
    if (element == nullptr) return;
    // Stored strings are copied directly; any other type is converted to text through AsText.
    if (element->ValueType() == YBC_VALUE_STRING)
      *value = CopyText(element->StringView());
    else
      *value = ybc::ToBStr(element->AsText());
  });
}

YBCResult TYBCData::SetString(YBCBStr name, YBCBStr value) {
  return ybc::Guard([&] { Slot(View(name)).SetString(YBCStrView(value)); });
}

YBCResult TYBCData::SetStringAt(int32_t index, YBCBStr value) {
  return ybc::Guard([&] {
    if (auto* element = ElementAt(index)) element->SetString(YBCStrView(value));
  });
}

YBCResult TYBCData::GetVariant(YBCBStr name, YBCVariant* value) { return GetVariantAt(IndexOf(View(name)), value); }

YBCResult TYBCData::GetVariantAt(int32_t index, YBCVariant* value) {
  return ybc::Guard([&] {
    // A null output is raised as an exception, so Guard reports the failure instead of the call
    // writing through null.
    if (value == nullptr) throw std::invalid_argument("missing out parameter");
    YBCVariantInit(value);
    // A missing entry yields a null variant rather than an empty one.
    if (const auto* element = ElementAt(index))
      YBCVariantCopy(value, &element->Value());
    else
      value->vt = YBC_VT_NULL;
  });
}

YBCResult TYBCData::SetVariant(YBCBStr name, const YBCVariant* value) {
  return ybc::Guard([&] {
    if (value == nullptr) throw std::invalid_argument("missing variant");
    Slot(View(name)).SetVariant(*value);
  });
}

YBCResult TYBCData::SetVariantAt(int32_t index, const YBCVariant* value) {
  return ybc::Guard([&] {
    if (value == nullptr) throw std::invalid_argument("missing variant");
    if (auto* element = ElementAt(index)) element->SetVariant(*value);
  });
}

// ---- Text forms

namespace {

// One line: every line trimmed of blanks and control characters, joined with nothing between.
QString Compact(const QString& text) {
  // Example: "{\r\n  \"a\": 1\r\n}" becomes {"a": 1}. Each line is trimmed at both ends, and
  // spaces inside a line are kept.
  QString out;
  out.reserve(text.size());
  const qsizetype size = text.size();
  qsizetype start = 0;
  // Using <= lets the empty piece after a final line break be visited; the break below ends the
  // loop.
  while (start <= size) {
    qsizetype end = start;
    while (end < size && text[end] != u'\r' && text[end] != u'\n') ++end;
    qsizetype first = start;
    qsizetype last = end;
    while (first < last && text[first].unicode() <= u' ') ++first;
    while (last > first && text[last - 1].unicode() <= u' ') --last;
    out.append(QStringView(text).sliced(first, last - first));
    if (end >= size) break;
    // CR LF counts as one line break, and a lone CR or LF also counts as one.
    start = end + (text[end] == u'\r' && end + 1 < size && text[end + 1] == u'\n' ? 2 : 1);
  }
  return out;
}

}  // namespace

// An unknown format value gives empty text.
QString TYBCData::FormattedText() const {
  // The writers read through the interface; they change nothing.
  auto* self = const_cast<TYBCData*>(this);
  switch (FFormat) {
    case YBC_FORMAT_RAW:
      return FRawText;
    case YBC_FORMAT_LIST:
      return ybc::ListText(self);
    case YBC_FORMAT_JSON:
      return ybc::JsonText(self);
    case YBC_FORMAT_XML:
      return ybc::XmlText(self);
    default:
      return {};
  }
}

// The first character picks the readers to try (no trimming: a leading blank means neither JSON
// nor XML); text that no reader takes is kept whole as raw text.
void TYBCData::Load(QStringView text) {
  // Clears the chain as well, not only the values.
  ClearAll();
  const char16_t first = text.isEmpty() ? u'\0' : text.front().unicode();
  // When the JSON reader refuses, the XML test fails for '{' or '[', so control falls to the list
  // reader.
  if ((first == u'{' || first == u'[') && ybc::ReadJson(*this, text)) {
    FFormat = YBC_FORMAT_JSON;
  } else if (first == u'<' && ybc::ReadXml(*this, text)) {
    FFormat = YBC_FORMAT_XML;
  } else if (ybc::ReadListText(*this, text)) {
    FFormat = YBC_FORMAT_LIST;
  } else {
    FFormat = YBC_FORMAT_RAW;
    FRawText = text.toString();
  }
}

YBCResult TYBCData::GetText(YBCBStr* text) {
  return ybc::Guard([&] {
    ybc::ClearOut(text);
    const QString formatted = FormattedText();
    // Only JSON and XML are compacted; list and raw text come back exactly as formatted.
    const bool compact = FFormat == YBC_FORMAT_JSON || FFormat == YBC_FORMAT_XML;
    *text = ybc::ToBStr(compact ? Compact(formatted) : formatted);
  });
}

YBCResult TYBCData::SetText(YBCBStr text) {
  return ybc::Guard([&] { Load(View(text)); });
}

YBCResult TYBCData::GetFormattedText(YBCBStr* text) {
  return ybc::Guard([&] {
    ybc::ClearOut(text);
    *text = ybc::ToBStr(FormattedText());
  });
}

YBCResult TYBCData::SetRawText(YBCBStr text) {
  return ybc::Guard([&] {
    // The values are kept; only the text and format change, so GetText then returns this raw text
    // even though values remain.
    FRawText = ybc::FromBStr(text);
    FFormat = YBC_FORMAT_RAW;
  });
}

YBCResult TYBCData::GetFormat(int32_t* format) {
  return ybc::Guard([&] { ybc::ClearOut(format) = FFormat; });
}

YBCResult TYBCData::SetFormat(int32_t format) {
  // Any integer is stored as given; FormattedText gives empty text for values it does not know.
  FFormat = format;
  return YBC_S_OK;
}

// ---- Clearing and the value list

void TYBCData::ClearAll() {
  // ClearAll drops the chain as well; ClearValues below keeps both the chain and the format.
  FValues.clear();
  FRawText.clear();
  ReplaceNext({});
}

YBCResult TYBCData::Clear() {
  return ybc::Guard([&] { ClearAll(); });
}

YBCResult TYBCData::ClearValues() {
  return ybc::Guard([&] {
    FValues.clear();
    FRawText.clear();
  });
}

YBCResult TYBCData::GetName(int32_t index, YBCBStr* name) {
  return ybc::Guard([&] {
    ybc::ClearOut(name);
    // ElementAt has already checked the range, so indexing FValues is within bounds.
    if (ElementAt(index) != nullptr) *name = ybc::ToBStr(FValues[size_t(index)].Name);
  });
}

YBCResult TYBCData::GetCount(int32_t* count) {
  return ybc::Guard([&] { ybc::ClearOut(count) = int32_t(FValues.size()); });
}

YBCResult TYBCData::GetValueType(YBCBStr name, int32_t* type) { return GetValueTypeAt(IndexOf(View(name)), type); }

YBCResult TYBCData::GetValueTypeAt(int32_t index, int32_t* type) {
  return ybc::Guard([&] {
    const auto* element = ElementAt(index);
    // A missing entry reports the string type.
    ybc::ClearOut(type) = element ? element->ValueType() : int32_t(YBC_VALUE_STRING);
  });
}

// ---- Chains

YBCResult TYBCData::HasNext(YBCBool* value) {
  return ybc::Guard([&] { ybc::ClearOut(value) = YBCFromBool(bool(FNext)); });
}

YBCResult TYBCData::GetNext(IYBCData** next) {
  // Copying into a ComPtr adds a reference, and Detach hands that reference to the caller; an
  // empty FNext gives null.
  return ybc::Guard([&] { ybc::ClearOut(next) = ybc::ComPtr<IYBCData>(FNext).Detach(); });
}

YBCResult TYBCData::SetNext(IYBCData* next) {
  return ybc::Guard([&] {
    // SetNext drops the current tail, so only the new chain and this record are checked.
    if (ClosesCycle(next, false)) throw std::invalid_argument("the chain would run into itself");
    ReplaceNext(ybc::ComPtr<IYBCData>(next));
  });
}

YBCResult TYBCData::ClearNext() {
  return ybc::Guard([&] { ReplaceNext({}); });
}

YBCResult TYBCData::InsertNext(IYBCData* next) {
  return ybc::Guard([&] {
    if (next == nullptr) throw std::invalid_argument("nothing to insert");
    // InsertNext keeps the old tail after the inserted chain, so that tail is checked too.
    if (ClosesCycle(next, true)) throw std::invalid_argument("the chain would run into itself");
    Splice(next);
  });
}

// Example: this→B with InsertNext(C) where C→B. The inserted set is {C, B}, and walking the rest
// meets B, so the result is true.
bool TYBCData::ClosesCycle(IYBCData* head, bool keepingRest) const {
  // The records of head's chain; one met twice means that chain already runs into itself.
  std::unordered_set<const IYBCData*> inserted;
  for (ybc::ComPtr<IYBCData> record(head); record; record = NextOf(record.Get())) {
    if (!inserted.insert(record.Get()).second) return true;
  }
  if (inserted.contains(static_cast<const IYBCData*>(this))) return true;
  if (!keepingRest) return false;
  std::unordered_set<const IYBCData*> rest;
  for (ybc::ComPtr<IYBCData> record = FNext; record; record = NextOf(record.Get())) {
    if (inserted.contains(record.Get()) || !rest.insert(record.Get()).second) return true;
  }
  return false;
}

// Own records are read directly instead of through GetNext.
ybc::ComPtr<IYBCData> TYBCData::NextOf(IYBCData* record) {
  if (const TYBCData* own = FromInterface(record)) return own->FNext;
  ybc::ComPtr<IYBCData> next;
  ybc::Check(record->GetNext(next.Out()));
  return next;
}

// Puts the inserted chain between this record and its old tail. Example: A→B with InsertNext(C→D)
// gives A→C→D→B.
void TYBCData::Splice(IYBCData* next) {
  ybc::ComPtr<IYBCData> rest = std::exchange(FNext, ybc::ComPtr<IYBCData>(next));
  if (!rest) return;
  ybc::ComPtr<IYBCData> last(next);
  for (;;) {
    ybc::ComPtr<IYBCData> after;
    if (TYBCData* own = FromInterface(last.Get())) {
      after = own->FNext;
    } else {
      ybc::Check(last->GetNext(after.Out()));
    }
    if (!after) break;
    last = std::move(after);
  }
  // The old tail is attached to the last record directly when that record is an own record, and
  // through SetNext otherwise.
  if (TYBCData* own = FromInterface(last.Get()))
    own->FNext = std::move(rest);
  else
    ybc::Check(last->SetNext(rest.Get()));
}

void TYBCData::Append(ybc::ComPtr<IYBCData> next) {
  // Only a record with no next record can take an appended one.
  if (FNext) throw std::logic_error("only the end of a chain takes an appended record");
  FNext = std::move(next);
}

void TYBCData::ReplaceNext(ybc::ComPtr<IYBCData> next) {
  std::swap(FNext, next);
  // A record that only the dropped chain holds gives up its own Next before it goes, so a long
  // chain is freed in a loop instead of one nested release per record.
  IYBCData* record = next.Detach();
  while (record != nullptr) {
    IYBCData* after = nullptr;
    TYBCData* own = FromInterface(record);
    // A count of one means only the dropped chain holds the record. Detaching its FNext first
    // means that its destructor then finds an empty link and does not release further records
    // itself.
    if (own != nullptr && own->RefCount() == 1) after = own->FNext.Detach();
    record->Release();
    record = after;
  }
}
