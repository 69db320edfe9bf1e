// The process-wide objects of the skin (unitYBCSkin): the picture cache, the configuration
// and, once a window turns layered, the application message hook. They are kept here only;
// tests and tools start a fresh unit on any package.
#pragma once

#include <QFont>
#include <QString>
#include <memory>

#include "skin/app_events.h"
#include "skin/skin_config.h"
#include "skin/skin_face.h"
#include "skin/skin_holder.h"

class TYBCSkinUnit {
 public:
  // Starting: the cache is created empty, then the configuration opens the package, the text
  // face is registered, and "宋体" is substituted by the text face, then by the installed CJK
  // faces for any character it lacks. (The system setting that shows window contents while
  // dragging has no counterpart here: the window manager decides.)
  explicit TYBCSkinUnit(const QString& packagePath);
  TYBCSkinUnit(const TYBCSkinUnit&) = delete;
  TYBCSkinUnit& operator=(const TYBCSkinUnit&) = delete;
  // Ending: the hook, then the configuration (the package is released), then the cache.
  ~TYBCSkinUnit() = default;

  TYBCSkinHolder& Cache() { return FCache; }
  TYBCSkinConfig& Config() { return FConfig; }
  const TYBCSkinFace& Face() const { return FFace; }
  // Creates the application message hook the first time a window turns layered.
  void EnsureAppEvents();
  bool HasAppEvents() const { return FAppEvents != nullptr; }

 private:
  TYBCSkinHolder FCache;
  TYBCSkinConfig FConfig;
  TYBCSkinFace FFace;
  std::unique_ptr<TYBCAppEvents> FAppEvents;
};

namespace ybc {

// The unit of this process; started on first use from the application's own file.
TYBCSkinUnit& SkinUnit();
// Ends the current unit and starts a fresh one on the package of the program file. With a Qt
// application, the package's "AppIcon" becomes the icon of every window.
void StartSkinUnit(const QString& programPath);
// The same on a package path given directly.
void StartSkinUnitWithPackage(const QString& packagePath);
// Ends the current unit; also runs when the application object goes away.
void EndSkinUnit();

// The system's general font, its Chinese text in the skin's text face (then the CJK faces the
// skin is drawn for) rather than whatever face the font system would fall back to (a Japanese
// one, sometimes).
QFont GeneralFont();

inline TYBCSkinConfig& SkinConfig() { return SkinUnit().Config(); }
inline TYBCSkinHolder& SkinCache() { return SkinUnit().Cache(); }

}  // namespace ybc
