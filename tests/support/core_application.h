// The one Qt application object a test binary needs for event loops and queued calls.
#pragma once

#include <QCoreApplication>

namespace ybc::test {

// Made on first use and kept for the life of the test binary.
inline void EnsureCoreApplication() {
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
}

}  // namespace ybc::test
