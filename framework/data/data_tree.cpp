/*
 * Turns a parsed JSON tree into data objects. LoadNode walks objects member by member and hands
 * each member to LoadMember. LoadMember stores scalars in named slots and creates child objects.
 * Arrays become chains, through LoadArrayMember under a name or through target itself at the top.
 * Each step passes the depth on, and LoadNode throws TreeTooDeep past kMaxTreeDepth.
 */
#include "data/data_tree.h"

#include <limits>

#include "data/data.h"

namespace ybc {

namespace {

// The holder owns the new object; the raw pointer returned is for filling it directly.
TYBCData* NewData(ComPtr<IYBCData>& holder) {
  holder = MakeObject<TYBCData, IYBCData>();
  return static_cast<TYBCData*>(holder.Get());
}

void SetText(TYBCElementData& slot, const std::string& utf8) {
  const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
  // The UTF-8 text is turned into UTF-16 before it is stored.
  slot.SetString(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())));
}

void LoadNode(TYBCData& target, const JsonTree& node, const QString& name, int depth);

// An array under a name: element 0 fills a child stored under the name, the others follow it as
// a chain in array order.
void LoadArrayMember(TYBCData& target, const QString& name, const JsonTree& array, int depth) {
  ComPtr<IYBCData> holder;
  TYBCData* child = NewData(holder);
  // Element 0 is loaded with the member's name, so scalar elements land in the child under that
  // name. For example, {"a":[1,2]} gives a child whose a is 1, chained to a record whose a is 2.
  LoadNode(*child, array.front(), name, depth + 1);
  target.Slot(name).SetInterface(holder.Get(), YBC_VALUE_DATA);
  // Splice puts each record directly after child, so going from the last element back to element 1
  // leaves them in array order. For three elements, element 2 goes in first, then element 1 in
  // front of it; the loop stops when i reaches 0.
  for (size_t i = array.size() - 1; i >= 1; --i) {
    ComPtr<IYBCData> record;
    LoadNode(*NewData(record), array[i], name, depth + 1);
    child->Splice(record.Get());
  }
}

void LoadMember(TYBCData& target, const QString& name, const JsonTree& value, int depth) {
  switch (value.type()) {
    case JsonTree::value_t::boolean:
      target.Slot(name).SetBoolean(value.get<bool>());
      break;
    case JsonTree::value_t::number_float:
      target.Slot(name).SetFloat(value.get<double>());
      break;
    case JsonTree::value_t::number_integer:
      target.Slot(name).SetInt64(value.get<int64_t>());
      break;
    case JsonTree::value_t::number_unsigned: {
      const auto number = value.get<uint64_t>();
      // Values above the largest int64 are kept as Float, e.g. 18446744073709551615 becomes about
      // 1.8e19.
      if (number <= uint64_t(std::numeric_limits<int64_t>::max()))
        target.Slot(name).SetInt64(int64_t(number));
      else
        target.Slot(name).SetFloat(double(number));
      break;
    }
    case JsonTree::value_t::string:
      SetText(target.Slot(name), value.get_ref<const std::string&>());
      break;
    case JsonTree::value_t::object:
      if (value.empty()) {
        target.Slot(name).SetString({});
      } else {
        ComPtr<IYBCData> holder;
        LoadNode(*NewData(holder), value, QString(), depth + 1);
        target.Slot(name).SetInterface(holder.Get(), YBC_VALUE_DATA);
      }
      break;
    case JsonTree::value_t::array:
      // Empty arrays and, through the default case, nulls store nothing, and the name stays
      // absent.
      if (!value.empty()) LoadArrayMember(target, name, value, depth);
      break;
    default:
      break;
  }
}

void LoadNode(TYBCData& target, const JsonTree& node, const QString& name, int depth) {
  if (depth > kMaxTreeDepth) throw TreeTooDeep();
  if (node.is_object()) {
    for (const auto& [key, value] : node.items()) {
      LoadMember(target, QString::fromUtf8(key.data(), qsizetype(key.size())), value, depth);
    }
  } else if (node.is_array()) {
    if (node.empty()) return;
    // An array reached with a name, such as the inner array of {"a":[[1,2]]}, becomes its own
    // member of that name inside the record being filled.
    if (!name.isEmpty()) {
      LoadArrayMember(target, name, node, depth);
      return;
    }
    // The top of the text: target itself heads the chain of elements.
    LoadNode(target, node.front(), QString(), depth + 1);
    for (size_t i = node.size() - 1; i >= 1; --i) {
      ComPtr<IYBCData> record;
      LoadNode(*NewData(record), node[i], QString(), depth + 1);
      target.Splice(record.Get());
    }
  } else if (!name.isEmpty()) {
    LoadMember(target, name, node, depth);
  }
}

}  // namespace

void LoadTree(TYBCData& target, const JsonTree& tree) { LoadNode(target, tree, QString(), 0); }

}  // namespace ybc
