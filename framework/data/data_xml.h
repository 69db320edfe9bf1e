// XML form of data objects: the writer and the reader used by SetText.
#pragma once

#include <QString>
#include <QStringView>

#include "abi/ybc_framework.h"

class TYBCData;

namespace ybc {

// One element per value (names and values with &, < and > escaped); an object of two or more
// values, and any chain, is wrapped in <XML>, chained records in <Item> elements.
QString XmlText(IYBCData* data);

// Parses text as XML and loads it into target (cleared): the root element's content becomes the
// values (a root holding only text becomes one value named after it), each element a value of
// its parent, repeated elements a chain, text-only elements strings, attributes strings, and the
// text of an element that also has attributes or elements a value named "#text". False, with
// target cleared, when the text is not XML or nests too deeply.
bool ReadXml(TYBCData& target, QStringView text);

}  // namespace ybc
