// JSON form of data objects: the writer and the reader used by SetText.
#pragma once

#include <QString>
#include <QStringView>

#include "abi/ybc_framework.h"

class TYBCData;

namespace ybc {

// The whole chain headed by data: one object, or {"JSON":[...]} when data has a Next.
QString JsonText(IYBCData* data);

// One record alone at nesting level `level` (four blanks per level), without the records
// chained after it; members start on new lines, nested objects are indented one level deeper.
QString JsonObjectText(IYBCData* data, int level);

// Parses text as JSON (comments allowed; True, False and Null in any case accepted) and loads
// it into target (cleared). False, with target cleared, when the text is not JSON, nests too
// deeply or holds a single scalar rather than an object or array.
bool ReadJson(TYBCData& target, QStringView text);

}  // namespace ybc
