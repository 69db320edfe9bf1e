// Loads JSON text into data objects while nlohmann's parser reads it (its SAX interface), by
// the same rules as LoadTree on a parsed tree, without building the tree first. A text whose
// result depends on the whole tree (a member named twice, ignoring case; an array holding a
// non-empty array at the top of the text) is left to LoadTree.
#pragma once

#include <cstddef>

class TYBCData;

namespace ybc {

enum class JsonLoad {
  Loaded,     // target holds the text
  NotJson,    // the text does not parse
  TooDeep,    // it nests deeper than kMaxTreeDepth
  NeedsTree,  // LoadTree must load it
  Scalar,     // its value is a scalar, not an object or array: refused, this loader reads containers
};

// Loads the UTF-8 text into target, which must be empty; unless Loaded, target holds part of
// the text and must be cleared. The text's value must be an object or an array.
JsonLoad LoadJson(TYBCData& target, const char* first, const char* last);

}  // namespace ybc
