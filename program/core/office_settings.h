// The model's settings in the configuration's "伏案宝" section (the deferrals, the date of the
// health test, the end of a pause) and the startup entry that follows the autorun setting.
#pragma once

#include <QString>

#include "abi/ybc_framework.h"
#include "abi/ybc_ptr.h"
#include "core/short_break_plan.h"

namespace office {

class TOfficeSettings {
 public:
  // startupFolder ends with "/", empty when unknown: then no startup entry is written.
  TOfficeSettings(ybc::ComPtr<IYBCConfig> config, QString startupFolder, QString programFile);

  bool DeferOnFullScreen() const;
  void SetDeferOnFullScreen(bool value);
  bool DeferOnCall() const;
  void SetDeferOnCall(bool value);
  // Short eye breaks; off with nothing stored (users from before they existed).
  TShortBreakPlan ShortBreaks() const;
  void SetShortBreaks(const TShortBreakPlan& plan);
  // Whether the health test was done (its date is stored).
  bool TestDone() const;
  // Stores the date of the given date-time as the health test's.
  void SetTestDone(double now);
  // Whether a chime sounds when a rest begins and ends; off unless the user switched it on.
  bool Chime() const;
  void SetChime(bool value);
  // The local date-time a pause of the reminders ends at; 0 when none was taken.
  double PausedUntil() const;
  void SetPausedUntil(double until);

  // The autorun setting, following a startup entry the user removed with the desktop's own
  // settings; the entry is brought in step with it.
  bool AutoRun();
  void SetAutoRun(bool value);
  // Writes the startup entry when enabled and missing (or switched off), removes it otherwise.
  void UpdateAutoRunShortcut(bool enabled);

 private:
  bool ReadBool(const char16_t* ident, bool fallback) const;
  void WriteBool(const char16_t* ident, bool value);
  int32_t ReadInteger(const char16_t* ident, int32_t fallback) const;
  void WriteInteger(const char16_t* ident, int32_t value);
  bool AutoRunEntryActive() const;

  ybc::ComPtr<IYBCConfig> FConfig;
  QString FStartupFolder;
  QString FProgramFile;
};

}  // namespace office
