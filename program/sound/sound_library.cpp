/*
 * Finds the sound library in the program's own folder, loads it once and asks its single export
 * for the module. A function-local static holds both the library handle and the module pointer, so
 * the library stays mapped until exit and later calls only read the cached pointer.
 */
#include "sound/sound_library.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <string>

#include "platform/shared_library.h"

namespace office {

ISoundModule* SoundModule() {
  static const auto loaded = []() -> std::pair<std::unique_ptr<platform::SharedLibrary>, ISoundModule*> {
    const std::string file =
        QFileInfo(QCoreApplication::applicationDirPath() + u'/' + QString::fromLatin1(kSoundLibraryFile))
            .absoluteFilePath()
            .toStdString();
    std::string error;
    std::unique_ptr<platform::SharedLibrary> library = platform::LoadSharedLibrary(file, &error);
    // A library that loads but lacks the entry symbol also yields nullptr here; the message below
    // tells this case apart from a failed load.
    const auto entry = library ? reinterpret_cast<TSoundModuleEntry>(library->Symbol(kSoundModuleEntry)) : nullptr;
    if (entry == nullptr) {
      std::fprintf(stderr, "伏案宝: no sounds, %s\n", library ? "the sound library has no module" : error.c_str());
      return {nullptr, nullptr};
    }
    return {std::move(library), entry()};
  }();
  return loaded.second;
}

}  // namespace office
