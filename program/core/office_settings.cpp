#include "core/office_settings.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/install.h"

namespace office {
namespace {

const char16_t* const kSection = u"伏案宝";
const char16_t* const kDeferOnFullScreen = u"运行全屏程序时推迟休息";
const char16_t* const kDeferOnCall = u"通话时推迟休息";
// The stored ident keeps the original caption; the menu says "登录时自动运行".
const char16_t* const kAutoRun = u"启动 Windows 时自动运行";
// Set once the program wrote a startup entry: an entry missing afterwards was removed by the
// user, whose choice the setting then follows.
const char16_t* const kAutoRunWritten = u"自动运行项已创建";
const char16_t* const kHealthTest = u"健康测试";
const char16_t* const kChime = u"提示音";
// A wall-clock end, so that a pause outlives a restart of the program.
const char16_t* const kPausedUntil = u"暂停提醒到";
const char16_t* const kShortBreaks = u"小憩提醒";
const char16_t* const kShortBreakInterval = u"小憩间隔";
const char16_t* const kShortBreakSeconds = u"小憩时长";

}  // namespace

TOfficeSettings::TOfficeSettings(ybc::ComPtr<IYBCConfig> config, QString startupFolder, QString programFile)
    : FConfig(std::move(config)), FStartupFolder(std::move(startupFolder)), FProgramFile(std::move(programFile)) {}

bool TOfficeSettings::ReadBool(const char16_t* ident, bool fallback) const {
  YBCBool value = YBC_FALSE;
  ybc::Check(FConfig->ReadBool(ybc::BStr(kSection), ybc::BStr(ident), YBCFromBool(fallback), &value));
  return YBCToBool(value);
}

void TOfficeSettings::WriteBool(const char16_t* ident, bool value) {
  ybc::Check(FConfig->WriteBool(ybc::BStr(kSection), ybc::BStr(ident), YBCFromBool(value)));
}

int32_t TOfficeSettings::ReadInteger(const char16_t* ident, int32_t fallback) const {
  int64_t value = 0;
  ybc::Check(FConfig->ReadInteger(ybc::BStr(kSection), ybc::BStr(ident), fallback, &value));
  return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

void TOfficeSettings::WriteInteger(const char16_t* ident, int32_t value) {
  ybc::Check(FConfig->WriteInteger(ybc::BStr(kSection), ybc::BStr(ident), value));
}

TShortBreakPlan TOfficeSettings::ShortBreaks() const {
  const TShortBreakPlan defaults;
  // A value edited by hand out of its range is brought back into it.
  return ClampedShortBreakPlan({ReadBool(kShortBreaks, false), ReadInteger(kShortBreakInterval, defaults.Interval),
                                ReadInteger(kShortBreakSeconds, defaults.Seconds)});
}

void TOfficeSettings::SetShortBreaks(const TShortBreakPlan& plan) {
  const TShortBreakPlan clamped = ClampedShortBreakPlan(plan);
  WriteBool(kShortBreaks, clamped.Enabled);
  WriteInteger(kShortBreakInterval, clamped.Interval);
  WriteInteger(kShortBreakSeconds, clamped.Seconds);
}

bool TOfficeSettings::DeferOnFullScreen() const { return ReadBool(kDeferOnFullScreen, true); }

void TOfficeSettings::SetDeferOnFullScreen(bool value) { WriteBool(kDeferOnFullScreen, value); }

bool TOfficeSettings::DeferOnCall() const { return ReadBool(kDeferOnCall, true); }

void TOfficeSettings::SetDeferOnCall(bool value) { WriteBool(kDeferOnCall, value); }

bool TOfficeSettings::TestDone() const {
  double tested = 0;
  ybc::Check(FConfig->ReadFloat(ybc::BStr(kSection), ybc::BStr(kHealthTest), 0, &tested));
  return tested != 0;
}

void TOfficeSettings::SetTestDone(double now) {
  ybc::Check(FConfig->WriteFloat(ybc::BStr(kSection), ybc::BStr(kHealthTest), std::floor(now)));
}

bool TOfficeSettings::Chime() const { return ReadBool(kChime, false); }

void TOfficeSettings::SetChime(bool value) { WriteBool(kChime, value); }

double TOfficeSettings::PausedUntil() const {
  double until = 0;
  ybc::Check(FConfig->ReadFloat(ybc::BStr(kSection), ybc::BStr(kPausedUntil), 0, &until));
  return until;
}

void TOfficeSettings::SetPausedUntil(double until) {
  ybc::Check(FConfig->WriteFloat(ybc::BStr(kSection), ybc::BStr(kPausedUntil), until));
}

bool TOfficeSettings::AutoRun() {
  bool enabled = ReadBool(kAutoRun, true);
  if (enabled && !FStartupFolder.isEmpty() && !AutoRunEntryActive() && ReadBool(kAutoRunWritten, false)) {
    // Removed (or switched off) with the desktop's own startup settings: the setting follows.
    WriteBool(kAutoRun, false);
    enabled = false;
  }
  UpdateAutoRunShortcut(enabled);
  return enabled;
}

bool TOfficeSettings::AutoRunEntryActive() const {
  return platform::AutoRunEntryActive(FStartupFolder + platform::kAutoRunEntryName);
}

void TOfficeSettings::SetAutoRun(bool value) {
  WriteBool(kAutoRun, value);
  UpdateAutoRunShortcut(value);
}

void TOfficeSettings::UpdateAutoRunShortcut(bool enabled) {
  // Without a known startup folder there is nowhere to start from; nothing is written.
  if (FStartupFolder.isEmpty()) return;
  const QString link = FStartupFolder + platform::kAutoRunEntryName;
  if (enabled && !AutoRunEntryActive()) {
    // An entry the desktop switched off (Hidden=true) is written anew.
    const platform::TAutoRunTarget target = platform::AutoRunTarget(FProgramFile);
    if (platform::CreateShortcut(link, target.File, {}, QStringLiteral("澄石工作室 伏案宝"), target.Icon)) {
      WriteBool(kAutoRunWritten, true);
    }
  } else if (!enabled && QFileInfo::exists(link)) {
    QFile::remove(link);
  }
}

}  // namespace office
