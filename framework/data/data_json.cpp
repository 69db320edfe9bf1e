/*
 * Writes a data chain as JSON text and reads JSON text back into a TYBCData. Writing goes through
 * DataRecord, so objects from this library and from elsewhere give the same text. AppendChain
 * opens an array when a record has a Next, AppendObject writes the members of one record, and
 * AppendValue recurses into Data values one level deeper. Reading tries the streaming loader first
 * and retries it once with True, False and Null lowered. It then falls back to a parsed tree for
 * the texts the loader hands on, and every failing path leaves target cleared.
 */
#include "data/data_json.h"

#include <QByteArray>
#include <cctype>
#include <cmath>
#include <string>

#include "data/data.h"
#include "data/data_record.h"
#include "data/data_tree.h"
#include "data/json_loader.h"
#include "data/value_text.h"

namespace ybc {

namespace {

// Four blanks per level, the indentation JsonObjectText's callers rely on.
void Indent(QString& out, int level) { out.append(QString(qsizetype(4) * level, u' ')); }

// A JSON string: quotes, backslashes and control characters escaped.
void AppendQuoted(QString& out, QStringView text) {
  static const char16_t* const hex = u"0123456789abcdef";
  out += u'"';
  for (const QChar c : text) {
    switch (c.unicode()) {
      case u'"':
        out += u"\\\"";
        break;
      case u'\\':
        out += u"\\\\";
        break;
      case u'\b':
        out += u"\\b";
        break;
      case u'\f':
        out += u"\\f";
        break;
      case u'\n':
        out += u"\\n";
        break;
      case u'\r':
        out += u"\\r";
        break;
      case u'\t':
        out += u"\\t";
        break;
      default:
        if (c.unicode() < 0x20) {
          out += u"\\u00";
          out += QChar(hex[c.unicode() >> 4]);
          out += QChar(hex[c.unicode() & 0xF]);
        } else {
          out += c;
        }
    }
  }
  out += u'"';
}

void AppendObject(QString& out, IYBCData* data, int level);

// A chain at nesting level `level`: its records as an array ("{"JSON":[" at the top).
void AppendChain(QString& out, IYBCData* data, int level) {
  ComPtr<IYBCData> next = DataRecord(data).Next();
  if (!next) {
    AppendObject(out, data, level);
    return;
  }
  // At the top the records sit one level in, inside the {"JSON":[ wrapper. A nested chain keeps
  // the level it is given, because its "[" follows the member name on the same line.
  const int recordLevel = level == 0 ? 1 : level;
  out += level > 0 ? u"[" : u"{\"JSON\":[";
  out += u"\r\n";
  AppendObject(out, data, recordLevel);
  while (next) {
    out += u",\r\n";
    AppendObject(out, next.Get(), recordLevel);
    next = DataRecord(next.Get()).Next();
  }
  // The closing bracket follows the last record's "}" directly, with no line break before it.
  out += u']';
  if (level == 0) out += u'}';
}

void AppendValue(QString& out, const DataRecord& record, int32_t index, int level) {
  switch (record.Type(index)) {
    case YBC_VALUE_BOOLEAN:
      out += record.Boolean(index) ? u"true" : u"false";
      break;
    case YBC_VALUE_FLOAT: {
      const double value = record.Float(index);
      // JSON numbers always use a full stop; infinities and NaN have no JSON number.
      out += std::isfinite(value) ? FloatToText(value, QStringLiteral(".")) : QStringLiteral("null");
      break;
    }
    case YBC_VALUE_INT64:
      out += QString::number(record.Int64(index));
      break;
    case YBC_VALUE_STRING:
      AppendQuoted(out, record.Text(index));
      break;
    case YBC_VALUE_DATA: {
      ComPtr<IYBCData> child = record.Child(index);
      if (!child) {
        out += u"null";
      } else if (DataRecord(child.Get()).Next()) {
        AppendChain(out, child.Get(), level + 1);
      } else {
        out += u"\r\n";
        AppendObject(out, child.Get(), level + 1);
      }
      break;
    }
    default:
      // A Variant has no JSON form of its own.
      out += u"null";
      break;
  }
}

void AppendObject(QString& out, IYBCData* data, int level) {
  const DataRecord record(data);
  Indent(out, level);
  out += u'{';
  bool first = true;
  const int32_t count = record.Count();
  for (int32_t i = 0; i < count; ++i) {
    // Stream values have no JSON form and are left out entirely. The comma depends on `first`
    // rather than on i == 0, so a skipped leading stream leaves no stray comma.
    if (record.Type(i) == YBC_VALUE_STREAM) continue;
    if (!first) {
      out += u",\r\n";
      Indent(out, level);
      // The extra blank lines later names up under the first one, which stands right after "{". At
      // level 1, for example, each later member begins with five blanks.
      out += u' ';
    }
    first = false;
    AppendQuoted(out, record.Name(i));
    out += u':';
    AppendValue(out, record, i, level);
  }
  out += u'}';
}

// Lower-cases the words true, false and null written in other cases outside strings, which
// peers send; false when there was nothing to change.
bool LowerLiterals(std::string& text) {
  bool changed = false;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // A backslash inside a string skips the escaped character, so \" does not end the string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
      continue;
    }
    if (!std::isalpha(static_cast<unsigned char>(c))) continue;
    size_t end = i;
    while (end < text.size() && std::isalnum(static_cast<unsigned char>(text[end]))) ++end;
    // Runs of letters and digits form one word, so TRUE1 stays as it is while TRUE or Null become
    // true and null. Words already in lower case do not count as a change.
    std::string word = text.substr(i, end - i);
    for (char& w : word) w = char(std::tolower(static_cast<unsigned char>(w)));
    if ((word == "true" || word == "false" || word == "null") && text.compare(i, end - i, word) != 0) {
      text.replace(i, end - i, word);
      changed = true;
    }
    // The loop's increment then moves on to end, past the word just handled.
    i = end - 1;
  }
  return changed;
}

// Parses the text into a tree first and loads that: for the texts the streaming loader leaves
// to it.
bool ReadJsonTree(TYBCData& target, const QByteArray& utf8) {
  // No callback, no exceptions (a failed parse gives a discarded value), and comments ignored.
  JsonTree tree = JsonTree::parse(utf8.cbegin(), utf8.cend(), nullptr, false, true);
  if (tree.is_discarded()) {
    std::string lenient(utf8.constData(), size_t(utf8.size()));
    // With no literal to lower, a second parse would fail the same way, so it is not tried.
    if (!LowerLiterals(lenient)) return false;
    tree = JsonTree::parse(lenient, nullptr, false, true);
    if (tree.is_discarded()) return false;
  }
  try {
    LoadTree(target, tree);
  } catch (const TreeTooDeep&) {
    // Too-deep text leaves target partly filled; it is cleared so the failure leaves no values
    // behind.
    target.ClearAll();
    return false;
  }
  return true;
}

}  // namespace

QString JsonText(IYBCData* data) {
  QString out;
  // Level 0 is what gives a chain the {"JSON":[...]} wrapper.
  AppendChain(out, data, 0);
  return out;
}

QString JsonObjectText(IYBCData* data, int level) {
  QString out;
  AppendObject(out, data, level);
  return out;
}

bool ReadJson(TYBCData& target, QStringView text) {
  // Cleared first so values from earlier content never mix with the loaded ones.
  target.ClearAll();
  const QByteArray utf8 = text.toUtf8();
  JsonLoad result = LoadJson(target, utf8.cbegin(), utf8.cend());
  if (result == JsonLoad::NotJson) {
    // The failed attempt may have loaded part of the text, so target is cleared before the retry.
    target.ClearAll();
    std::string lenient(utf8.constData(), size_t(utf8.size()));
    if (!LowerLiterals(lenient)) return false;
    result = LoadJson(target, lenient.data(), lenient.data() + lenient.size());
  }
  if (result == JsonLoad::Loaded) return true;
  target.ClearAll();
  // Only NeedsTree goes on to the tree parse, which starts again from the original bytes and
  // lowers them itself if needed. Every other outcome returns false with target cleared.
  return result == JsonLoad::NeedsTree && ReadJsonTree(target, utf8);
}

}  // namespace ybc
