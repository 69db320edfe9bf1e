// The seam between the program and its sound library, libYBOfficeSound.so: Qt Multimedia and
// the sound server's client libraries, a third of the libraries the program would otherwise map
// at every start, for sounds that first play at a rest.
#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace office {

// A sound file opened for playing through the desktop's sound device.
class ISoundTrack {
 public:
  virtual ~ISoundTrack() = default;
  // Plays from the start.
  virtual void Play() = 0;
  virtual void Stop() = 0;
  virtual bool Playing() const = 0;
  // Stops, tells nothing more and deletes itself once the event loop runs again: the way to
  // close a track from inside its own notification.
  virtual void DeleteLater() = 0;
};

class ISoundModule {
 public:
  // Whether the desktop has a sound device: without one a track plays unheard into nothing.
  virtual bool OutputAvailable() = 0;
  // A track of file: finished runs when it has played to its end, failed when it cannot be
  // played. Both run on the event loop of the calling thread.
  virtual std::unique_ptr<ISoundTrack> OpenTrack(const QString& file, std::function<void()> finished,
                                                 std::function<void()> failed) = 0;
  // A short sound, loaded now and played whenever asked (a chime playing before it is loaded
  // plays once it is); a missing file or device plays nothing.
  virtual std::unique_ptr<ISoundTrack> OpenEffect(const QString& file) = 0;

 protected:
  ~ISoundModule() = default;
};

inline constexpr const char* kSoundLibraryFile = "libYBOfficeSound.so";
// The library's one export: extern "C" ISoundModule* YBOfficeSoundModule(), the module of the
// process, which lives as long as the library is loaded.
inline constexpr const char* kSoundModuleEntry = "YBOfficeSoundModule";
using TSoundModuleEntry = ISoundModule* (*)();

}  // namespace office
