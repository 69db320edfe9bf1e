/*
 * Writes a data chain as XML and reads XML back through a JSON tree. Writing uses DataRecord:
 * AppendBody writes one record's values as elements, AppendDataPart handles Data values, and
 * AppendRecords repeats the enclosing tag between chained records. XmlText chooses the root from
 * the chain and the value count. Reading parses with pugixml and turns each element into a tree
 * with ElementTree, where repeated names become arrays. That tree goes to LoadTree, so repeated
 * elements become chains and every value a String.
 */
#include "data/data_xml.h"

#include <QByteArray>
#include <pugixml.hpp>
#include <string>

#include "data/data.h"
#include "data/data_record.h"
#include "data/data_tree.h"

namespace ybc {

namespace {

void Indent(QString& out, int level) { out.append(QString(qsizetype(4) * level, u' ')); }

// Only &, < and > are escaped. The writer emits no attributes, so quotes need no escaping.
void AppendEscaped(QString& out, QStringView text) {
  for (const QChar c : text) {
    switch (c.unicode()) {
      case u'&':
        out += u"&amp;";
        break;
      case u'<':
        out += u"&lt;";
        break;
      case u'>':
        out += u"&gt;";
        break;
      default:
        out += c;
    }
  }
}

void AppendTag(QString& out, QStringView name, bool closing) {
  out += closing ? u"</" : u"<";
  AppendEscaped(out, name);
  out += u'>';
}

void AppendBody(QString& out, IYBCData* data, int level);

// A child's records: the first as the body at `level`, each further one closed and opened again
// as an element named tag one level up. The last record's closing tag is the caller's.
void AppendRecords(QString& out, IYBCData* data, int level, QStringView tag) {
  AppendBody(out, data, level);
  // Example: with tag p at level 2 and two records, the first body is followed by "    </p>", then
  // "    <p>", then the second body at level 2.
  for (ComPtr<IYBCData> next = DataRecord(data).Next(); next; next = DataRecord(next.Get()).Next()) {
    out += u"\r\n";
    Indent(out, level - 1);
    AppendTag(out, tag, true);
    out += u"\r\n";
    Indent(out, level - 1);
    AppendTag(out, tag, false);
    out += u"\r\n";
    AppendBody(out, next.Get(), level);
  }
}

void AppendDataPart(QString& out, const DataRecord& record, int32_t index, int level) {
  const QString name = record.Name(index);
  ComPtr<IYBCData> child = record.Child(index);
  if (!child) {
    AppendTag(out, name, false);
    AppendTag(out, name, true);
    return;
  }
  const bool chained = bool(DataRecord(child.Get()).Next());
  // A chain that is the record's only value, below the top, repeats the member's own tag with no
  // wrapper, as does any child without a chain.
  if (!chained || (record.Count() == 1 && level > 0)) {
    AppendTag(out, name, false);
    out += u"\r\n";
    AppendRecords(out, child.Get(), level + 1, name);
    out += u"\r\n";
    Indent(out, level);
    AppendTag(out, name, true);
    return;
  }
  // A chain among other values is wrapped so that its repeated elements stand together.
  const QStringView wrapper = level == 0 ? u"XML" : u"Item";
  // At level 0, a chained member p among other values becomes
  // <XML><p>first</p><p>second</p></XML>, with the records two levels in.
  AppendTag(out, wrapper, false);
  out += u"\r\n";
  Indent(out, level + 1);
  AppendTag(out, name, false);
  out += u"\r\n";
  AppendRecords(out, child.Get(), level + 2, name);
  out += u"\r\n";
  Indent(out, level + 1);
  AppendTag(out, name, true);
  out += u"\r\n";
  Indent(out, level);
  AppendTag(out, wrapper, true);
}

void AppendBody(QString& out, IYBCData* data, int level) {
  const DataRecord record(data);
  Indent(out, level);
  bool first = true;
  const int32_t count = record.Count();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t type = record.Type(i);
    // Stream values are left out of XML.
    if (type == YBC_VALUE_STREAM) continue;
    if (!first) {
      out += u"\r\n";
      Indent(out, level);
    }
    first = false;
    if (type == YBC_VALUE_DATA) {
      AppendDataPart(out, record, i, level);
    } else {
      const QString name = record.Name(i);
      AppendTag(out, name, false);
      // Non-Data values are written as escaped text with no type, so they read back as Strings.
      AppendEscaped(out, record.Text(i));
      AppendTag(out, name, true);
    }
  }
}

// ---- Reading

void AddMember(JsonTree& object, const char* name, JsonTree value) {
  // The first value under a name is stored alone; a second turns it into a two-element array, and
  // later ones are appended. Three <p> children thus give an array of three, which LoadTree turns
  // into a chain.
  auto found = object.find(name);
  if (found == object.end()) {
    object.emplace(name, std::move(value));
  } else if (found->is_array()) {
    found->push_back(std::move(value));
  } else {
    JsonTree list = JsonTree::array();
    list.push_back(std::move(*found));
    list.push_back(std::move(value));
    *found = std::move(list);
  }
}

bool Blank(const std::string& text) {
  for (const char c : text) {
    // Whitespace here means any byte at or below a blank.
    if (static_cast<unsigned char>(c) > ' ') return false;
  }
  return true;
}

JsonTree ElementTree(const pugi::xml_node& element, int depth) {
  if (depth > kMaxTreeDepth) throw TreeTooDeep();
  JsonTree object = JsonTree::object();
  std::string text;
  bool structured = false;
  for (const pugi::xml_attribute& attribute : element.attributes()) {
    AddMember(object, attribute.name(), attribute.value());
    structured = true;
  }
  for (const pugi::xml_node& child : element.children()) {
    if (child.type() == pugi::node_element) {
      AddMember(object, child.name(), ElementTree(child, depth + 1));
      structured = true;
    } else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
      text += child.value();
    }
  }
  // An element with no attributes or child elements becomes a plain string: <a>1</a> gives "1",
  // and an empty element gives an empty string.
  if (!structured) return JsonTree(std::move(text));
  // Text beside attributes or children is kept under "#text" unless it is only whitespace; <a
  // x="1">hi</a> gives {"x":"1","#text":"hi"}.
  if (!Blank(text)) AddMember(object, "#text", std::move(text));
  return object;
}

}  // namespace

QString XmlText(IYBCData* data) {
  const DataRecord record(data);
  QString out;
  // A chain is written as Item elements inside an XML root.
  if (record.Next()) {
    out += u"<XML>\r\n    <Item>\r\n";
    AppendRecords(out, data, 2, u"Item");
    out += u"\r\n    </Item>\r\n</XML>";
  } else if (record.Count() >= 2) {
    out += u"<XML>\r\n";
    AppendBody(out, data, 1);
    out += u"\r\n</XML>";
  } else {
    AppendBody(out, data, 0);
  }
  return out;
}

bool ReadXml(TYBCData& target, QStringView text) {
  target.ClearAll();
  const QByteArray utf8 = text.toUtf8();
  pugi::xml_document document;
  // Text pugixml cannot parse fails with target already cleared.
  if (!document.load_buffer(utf8.constData(), size_t(utf8.size()), pugi::parse_default, pugi::encoding_utf8)) {
    return false;
  }
  try {
    JsonTree top = JsonTree::object();
    for (const pugi::xml_node& element : document.children()) {
      if (element.type() == pugi::node_element) AddMember(top, element.name(), ElementTree(element, 1));
    }
    // A document without any element counts as a failure.
    if (top.empty()) return false;
    // The root element only wraps the values, unless it holds nothing but text.
    if (top.size() == 1 && top.front().is_object()) top = JsonTree(std::move(top.front()));
    // So <XML><a>1</a><b>2</b></XML> gives target the members a and b, while <a>1</a> gives target
    // a member a holding "1".
    LoadTree(target, top);
  } catch (const TreeTooDeep&) {
    // Clears whatever was loaded before the depth limit was reached.
    target.ClearAll();
    return false;
  }
  return true;
}

}  // namespace ybc
