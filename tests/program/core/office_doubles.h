// The model's clock of the day, activity hook and call detector as tests drive them.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "core/activity_hook.h"
#include "core/office_date.h"
#include "platform/call_detector.h"
#include "platform/tick_source.h"

namespace office::test {

constexpr uint32_t kStartTick = 5000000;
constexpr double kNineOClock = 40909.375;  // 2012-01-01 09:00
constexpr int64_t kFirstDay = 40909;
constexpr uint32_t kMinute = 60000;

class TFakeClock final : public IDayClock {
 public:
  double Now() const override { return Value; }
  double Value = kNineOClock;
};

// Counts are handed out once; the last input is "now" while the user is at the desk.
class TFakeHook final : public IActivityHook {
 public:
  explicit TFakeHook(const platform::ITickSource& ticks) : FTicks(ticks) {}
  TYBCHookInfo GetHookInfo() override {
    TYBCHookInfo info = Counts;
    Counts = {};
    info.LastInputTick = LastInput ? *LastInput : FTicks.Now();
    return info;
  }
  // The user stops: the last input is now.
  void Away() { LastInput = FTicks.Now(); }
  // The user works without pause.
  void Back() { LastInput.reset(); }

  TYBCHookInfo Counts{};
  std::optional<uint32_t> LastInput;

 private:
  const platform::ITickSource& FTicks;
};

// A call goes on while a test says so; counts how often it is asked.
class TFakeCallDetector final : public platform::ICallDetector {
 public:
  bool CallActive() override {
    ++Queries;
    if (!Failure.empty()) throw std::runtime_error(Failure);
    return InCall;
  }
  bool InCall = false;
  int Queries = 0;
  std::string Failure;  // asked then, it fails with this text
};

}  // namespace office::test
