/*
 * Writes and reads list text, where each line holds one record as name=[value] pairs. ListText
 * walks the chain while records stay in list form and hands the rest to the first record of
 * another form. ReadListText splits the text into lines and fills target and new records through
 * ReadPairs, which stores every value as a String.
 */
#include "data/data_list_text.h"

#include "base/text.h"
#include "data/data.h"
#include "data/data_record.h"

namespace ybc {

namespace {

void AppendPairs(QString& out, const DataRecord& record) {
  bool first = true;
  const int32_t count = record.Count();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t type = record.Type(i);
    // Data and Stream values have no text in this form and are dropped. Other types are written as
    // their text, so a Float or Boolean reads back as a String.
    if (type == YBC_VALUE_DATA || type == YBC_VALUE_STREAM) continue;
    if (!first) out += u',';
    first = false;
    out += record.Name(i);
    out += u"=[";
    out += record.Text(i);
    out += u']';
  }
}

// The pairs of one line: the name before "=[", the value up to "]"; the "]" and the character
// after it (normally a comma) are skipped.
void ReadPairs(TYBCData& record, QStringView line) {
  qsizetype mark;
  // Example: "a=[1],b=[x]" gives a = "1", then the rest "b=[x]" gives b = "x". The min keeps the
  // slice inside the line when "]" is its last character.
  while ((mark = line.indexOf(u"=[")) >= 0) {
    const QStringView name = line.first(mark);
    line = line.sliced(mark + 2);
    const qsizetype close = line.indexOf(u']');
    // A value with no closing bracket runs to the end of the line.
    if (close < 0) {
      // Slot matches names ignoring case, so a repeated name on one line overwrites the earlier
      // value.
      record.Slot(name).SetString(std::u16string_view(line.utf16(), size_t(line.size())));
      return;
    }
    const QStringView value = line.first(close);
    record.Slot(name).SetString(std::u16string_view(value.utf16(), size_t(value.size())));
    line = line.sliced(std::min(line.size(), close + 2));
  }
}

}  // namespace

QString ListText(IYBCData* data) {
  QString out;
  // Following records of this form are written in the same loop rather than by nested calls,
  // so a long chain costs no stack.
  ComPtr<IYBCData> record(data);
  while (record) {
    const DataRecord view(record.Get());
    AppendPairs(out, view);
    ComPtr<IYBCData> next = view.Next();
    if (!next) break;
    out += u"\r\n";
    TYBCData* own = TYBCData::FromInterface(next.Get());
    // A record of another form writes the rest of the text in its own form, and the walk stops
    // there.
    if (own == nullptr || own->Format() != YBC_FORMAT_LIST) {
      if (own != nullptr) {
        out += own->FormattedText();
      } else {
        BStr text;
        Check(next->GetFormattedText(text.Out()));
        out += FromBStr(text);
      }
      break;
    }
    record = std::move(next);
  }
  return out;
}

bool ReadListText(TYBCData& target, QStringView text) {
  bool found = false;
  qsizetype start = 0;
  // The <= lets the empty text after a final CR LF count as a line. start then moves past the
  // two-character break.
  while (start <= text.size()) {
    qsizetype end = text.indexOf(u"\r\n", start);
    if (end < 0) end = text.size();
    const QStringView line = text.sliced(start, end - start);
    // At least one character must stand before "=[", so a line beginning with "=[" is ignored.
    if (line.indexOf(u"=[") >= 1) {
      if (!found) {
        ReadPairs(target, line);
      } else {
        auto record = MakeObject<TYBCData, IYBCData>();
        auto* own = static_cast<TYBCData*>(record.Get());
        own->SetFormatCode(YBC_FORMAT_LIST);
        ReadPairs(*own, line);
        target.Splice(record.Get());
      }
      found = true;
    }
    start = end + 2;
  }
  // The format is set only when something was read, so target stays untouched otherwise.
  if (found) target.SetFormatCode(YBC_FORMAT_LIST);
  return found;
}

}  // namespace ybc
