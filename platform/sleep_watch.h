// The machine's sleep as the session's login manager (logind) announces it, so that the
// program writes what it holds before the machine sleeps and renews what it shows after.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "platform/session_watch.h"

namespace platform {

// onSleep(true) runs when the machine is about to sleep, onSleep(false) once it woke, on the
// creating thread's event loop. While the watch lives it holds a delay lock of logind, so the
// machine waits (at most logind's InhibitDelayMaxSec, 5 s by default) until onSleep(true) has
// returned; the lock is taken again after each wake. Whom the lock names is who. nullptr when
// the system bus or logind is not there (DBUS_SYSTEM_BUS_ADDRESS names another bus).
std::unique_ptr<Watch> WatchSleep(const QString& who, std::function<void(bool sleeping)> onSleep);

}  // namespace platform
