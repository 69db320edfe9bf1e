// List text: one record per line, pairs name=[value] separated by commas. No escaping: a value
// holding "]" does not read back as it was.
#pragma once

#include <QString>
#include <QStringView>

#include "abi/ybc_framework.h"

class TYBCData;

namespace ybc {

// The record's pairs (Data and Stream values left out), then one line per following record in
// that record's own form, lines ended by CR LF.
QString ListText(IYBCData* data);

// Reads the lines of text (split at CR LF only) that hold "=[" after at least one character:
// the first fills target, each later one a new list-text record inserted directly after target.
// Every value is read as a String. False, with target untouched, when no line qualifies.
bool ReadListText(TYBCData& target, QStringView text);

}  // namespace ybc
