// What the update worker and the start-time step share: version texts, the description file
// update.conf, and the rules for names and sizes of what comes from the update server.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <stdexcept>

#include "abi/ybc_framework.h"

namespace ybc {

// A version text that is not four decimal fields.
class TYBCVersionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Four version numbers: major, minor, release, build.
using TYBCVersion = std::array<int64_t, 4>;

// The file name of the local description in the update folder.
inline const QString kUpdateConfName = QStringLiteral("update.conf");

// Size caps on what the update server sends: the index and the description, the package.
constexpr qint64 kMaxDocumentBytes = qint64(1024) * 1024;
constexpr qint64 kMaxPackageBytes = qint64(512) * 1024 * 1024;

// The four fields of text split at "." (GetField), each a decimal 32-bit integer; throws
// TYBCVersionError otherwise.
TYBCVersion ParseVersion(IYBCUtils& utils, const QString& text);

// Positive when text is newer than own, negative when older, 0 when equal: the first field
// that differs decides. Throws TYBCVersionError for a malformed text.
int64_t CompareVersion(IYBCUtils& utils, const QString& text, const TYBCVersion& own);

// The running program's version from its file's version record; 0.0.0.0 when unreadable.
TYBCVersion RunningVersion(IYBCUtils& utils);

// A name that stays inside the folder it is joined to: not empty, no "/", "\" or ":", and
// neither "." nor "..".
bool IsPlainFileName(const QString& name);

// The text of a key of a description or index data object; empty when the key is missing.
QString DescriptionValue(IYBCData& data, const QString& key);

// Reads a description file: a byte-order mark selects UTF-8 or UTF-16, otherwise the text is
// in the system's code page. Only a regular file of at most kMaxDocumentBytes is opened (a
// pipe or a device would never end); throws for anything else and when the file cannot be read.
QString LoadDescriptionText(const QString& file);

// Renames a damaged file to file + ".damaged-YYYYMMDD-HHMMSS" (with "-2", "-3"... when taken),
// so that it is kept for inspection and no longer in the way; the new name, or empty when it
// could not be moved.
QString SetAsideDamaged(const QString& file);

// Writes text in the system's code page without a byte-order mark, replacing the file only
// once the whole text is written. Throws when that fails.
void SaveDescriptionText(const QString& file, const QString& text);

}  // namespace ybc
