// The folder an archive is extracted into. Every item is created through descriptors
// relative to it with symbolic links never followed, so nothing lands outside it.
#pragma once

#include <sys/types.h>

#include <QString>
#include <QStringList>
#include <optional>

#include "archive/seven_zip_streams.h"

namespace sevenzip {

class TArchiveDestination {
 public:
  // Creates the folder with its parents when missing and holds it open; throws when it
  // cannot.
  explicit TArchiveDestination(const QString& folder);

  // The parts of an item path, split at "/" and "\" with empty and "." parts dropped; none
  // for a path that is absolute, names a drive, climbs with ".." or holds a zero character.
  static std::optional<QStringList> ItemParts(const QString& path);

  // Creates the folder chain below the destination. False, with nothing created past it,
  // when a part of the chain is a symbolic link. Throws for other failures.
  bool CreateFolder(const QStringList& parts);
  // Creates the file with the given permission bits, replacing a file or link of that name
  // (the link itself, never its target). Not open when a folder of its chain is a symbolic
  // link. Throws for other failures.
  TFileDescriptor CreateFile(const QStringList& parts, mode_t mode);

 private:
  // The folder made of the first count parts, created where missing.
  TFileDescriptor OpenChain(const QStringList& parts, qsizetype count);

  TFileDescriptor FRoot;
};

}  // namespace sevenzip
