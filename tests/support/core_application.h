// The one Qt application object a test binary needs for event loops and queued calls, and
// pumping its loop from the test's main thread.
#pragma once

#include <QCoreApplication>
#include <chrono>
#include <thread>

namespace ybc::test {

// Made on first use and kept for the life of the test binary.
inline void EnsureCoreApplication() {
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
}

// Pumps the loop until done holds or limit has passed; gives done's last value.
template <class Pred>
bool PumpUntil(Pred done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done() && std::chrono::steady_clock::now() < end) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

inline void PumpFor(std::chrono::milliseconds span) {
  PumpUntil([] { return false; }, span);
}

}  // namespace ybc::test
