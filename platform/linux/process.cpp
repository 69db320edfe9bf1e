#include "platform/process.h"

#include <spawn.h>

#include <QFile>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

// Owns the attribute block of one posix_spawn call.
class SpawnAttributes {
 public:
  SpawnAttributes() { FReady = posix_spawnattr_init(&FAttributes) == 0; }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  ~SpawnAttributes() {
    if (FReady) posix_spawnattr_destroy(&FAttributes);
  }
  bool Ready() const { return FReady; }
  posix_spawnattr_t* Get() { return &FAttributes; }

 private:
  posix_spawnattr_t FAttributes{};
  bool FReady = false;
};

}  // namespace

bool StartProgram(const QString& file, const QStringList& arguments) {
  const QByteArray path = QFile::encodeName(file);
  std::vector<QByteArray> storage;
  storage.reserve(size_t(arguments.size()));
  for (const QString& argument : arguments) storage.push_back(argument.toLocal8Bit());
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.constData()));
  for (QByteArray& argument : storage) argv.push_back(argument.data());
  argv.push_back(nullptr);

  SpawnAttributes attributes;
  if (!attributes.Ready()) return false;
  // Its own session, so the installer outlives the program that started it and its terminal.
  if (posix_spawnattr_setflags(attributes.Get(), POSIX_SPAWN_SETSID) != 0) return false;
  pid_t child = 0;
  return posix_spawn(&child, path.constData(), nullptr, attributes.Get(), argv.data(), environ) == 0;
}

QString CreatePrivateFolder(const QString& parent, const QString& prefix) {
  QString base = parent;
  if (!base.isEmpty() && !base.endsWith(u'/')) base += u'/';
  QByteArray pattern = QFile::encodeName(base + prefix) + "XXXXXX";
  // mkdtemp creates the folder with mode 0700 and fails instead of reusing an existing name.
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return QFile::decodeName(pattern) + u'/';
}

}  // namespace platform
