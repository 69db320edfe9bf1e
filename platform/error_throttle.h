// One line on standard error for an error that was caught and passed over, at most once per
// distinct message in a period: a failure repeating every second leaves one line, not a flood.
// Header only, so that every layer (the hook and monitor libraries too) says it the same way.
#pragma once

#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "platform/mutex.h"
#include "platform/never_destroyed.h"

namespace platform {

class ErrorThrottle {
 public:
  using Clock = std::chrono::steady_clock;
  using NowFunction = std::function<Clock::time_point()>;
  static constexpr std::chrono::milliseconds kPeriod = std::chrono::minutes(10);
  // Distinct messages remembered at most; beyond that a new one is held back until an old
  // one's period has passed.
  static constexpr std::size_t kMessages = 256;

  explicit ErrorThrottle(std::chrono::milliseconds period = kPeriod, NowFunction now = &Clock::now)
      : FPeriod(period), FNow(std::move(now)) {}

  // Whether the message is said now: the first time, and again once the period has passed
  // since it was last said. held gets how often it was held back in between.
  bool Admit(const std::string& message, unsigned* held = nullptr) {
    const Clock::time_point now = FNow();
    ybc::TYBCLock lock(FMutex);
    auto it = FSaid.find(message);
    if (it == FSaid.end()) {
      if (FSaid.size() >= kMessages) std::erase_if(FSaid, [&](const auto& entry) { return Passed(entry.second, now); });
      if (FSaid.size() >= kMessages) return false;
      it = FSaid.emplace(message, Said{now, 0}).first;
      if (held != nullptr) *held = 0;
      return true;
    }
    if (!Passed(it->second, now)) {
      ++it->second.Held;
      return false;
    }
    if (held != nullptr) *held = it->second.Held;
    it->second = Said{now, 0};
    return true;
  }

 private:
  struct Said {
    Clock::time_point When;
    unsigned Held;
  };
  bool Passed(const Said& said, Clock::time_point now) const { return now - said.When >= FPeriod; }

  const std::chrono::milliseconds FPeriod;
  const NowFunction FNow;
  ybc::TYBCMutex FMutex;
  std::map<std::string, Said> FSaid YBC_GUARDED_BY(FMutex);
};

// The text of the exception being handled; only inside a catch block.
inline std::string CurrentErrorText() {
  try {
    throw;
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "an error that is not a standard exception";
  }
}

// The line for an error passed over: "<who>: <what> failed (<error>); going on".
inline std::string PassedOverLine(const char* who, const char* what, const std::string& error) {
  return std::string(who) + ": " + what + " failed (" + error + "); going on";
}

// Says the exception being handled through the process's throttle; only inside a catch block
// that carries on. Never throws.
inline void ReportPassedOver(const char* who, const char* what) noexcept {
  try {
    static NeverDestroyed<ErrorThrottle> throttle;
    const std::string line = PassedOverLine(who, what, CurrentErrorText());
    unsigned held = 0;
    if (!throttle.Get().Admit(line, &held)) return;
    if (held > 0)
      std::fprintf(stderr, "%s (and %u times more since it was last said)\n", line.c_str(), held);
    else
      std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
  } catch (...) {
    // Out of memory while saying it: nothing more can be said.
  }
}

}  // namespace platform
