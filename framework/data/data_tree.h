// Loading a parsed JSON tree (or an XML document mapped to one) into data objects.
#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>

class TYBCData;

namespace ybc {

using JsonTree = nlohmann::ordered_json;

// How deep the loaders follow nested objects and arrays; deeper text is not loaded.
inline constexpr int kMaxTreeDepth = 256;

class TreeTooDeep : public std::runtime_error {
 public:
  TreeTooDeep() : std::runtime_error("text nests too deeply") {}
};

// Members become values in tree order; objects become child data objects, arrays chains of
// them, empty objects empty strings; empty arrays and nulls are skipped. A top-level array makes
// target the head of a chain. Throws TreeTooDeep (target then holds part of the tree).
void LoadTree(TYBCData& target, const JsonTree& tree);

}  // namespace ybc
