// A folder that things are created in without ever leaving it: every folder and file below
// it is made through descriptors relative to it with symbolic links never followed, so
// nothing lands outside it, whatever links the tree holds or gains meanwhile.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "platform/file.h"

namespace platform {

class SafeDirectory {
 public:
  virtual ~SafeDirectory() = default;

  // Creates the chain of folders named by parts below this one. False, with nothing
  // created past it, when a part of the chain is a symbolic link. Throws std::system_error
  // for other failures.
  virtual bool CreateFolder(const QStringList& parts) = 0;
  // Creates the file named by parts, its folders where missing, with the given permission
  // bits, replacing a file or link of that name (the link itself, never its target), and
  // opens it for writing. nullptr when a folder of its chain is a symbolic link. Throws
  // std::system_error for other failures.
  virtual std::unique_ptr<File> CreateFile(const QStringList& parts, uint32_t permissions) = 0;
};

// Creates the folder with its parents when missing and holds it open. Throws
// std::runtime_error when it cannot be created, std::system_error when it cannot be opened.
std::unique_ptr<SafeDirectory> OpenSafeDirectory(const QString& folder);

}  // namespace platform
