/*
 * Follows the user's idle state through the GNOME Mutter idle monitor on a session-bus connection
 * of its own. Start opens the connection, subscribes to WatchFired signals and registers an idle
 * watch that fires after IdleNoticeMs of idleness; if the user is already that idle, it records
 * this and also registers a one-shot user-active watch. Run, on its own thread, dispatches bus
 * messages, so each signal reaches WatchFired, which updates FState. LastInputTick reads FState
 * from the caller's thread. The destructor wakes Run through the pipe and joins it before any
 * member is destroyed.
 */
#include "hook/mutter_idle_watcher.h"

#include <poll.h>

#include <cstdio>
#include <ctime>

#include <systemd/sd-bus.h>

#include "platform/tick_source.h"

namespace ybc::hook {

namespace {

namespace bus = platform::session_bus;

// Every tick handed to FState or to its LastInputTick comes from here, so both sides measure on
// one clock.
uint32_t Now() { return platform::SystemTicks().Now(); }

// Milliseconds the monitor counts since the last input; false when it does not answer.
bool IdleTime(sd_bus* connection, uint64_t* idle) {
  sd_bus_message* reply = nullptr;
  // GetIdletime is sent with no arguments (empty signature), and its answer is read as one uint64
  // ("t"); the read runs only when the call succeeded.
  const bool ok = sd_bus_call_method(connection, bus::IdleMonitorService, bus::IdleMonitorPath,
                                     bus::IdleMonitorInterface, "GetIdletime", nullptr, &reply, "") >= 0 &&
                  sd_bus_message_read(reply, "t", idle) >= 0;
  // The reply is released on both paths, whether the call or the read failed or not.
  sd_bus_message_unref(reply);
  return ok;
}

// poll's timeout for sd-bus's next deadline (an absolute monotonic time, or none).
int PollTimeout(sd_bus* connection) {
  uint64_t until = 0;
  // A failed query and UINT64_MAX, which sd-bus uses for no pending deadline, both give -1: poll
  // waits with no limit.
  if (sd_bus_get_timeout(connection, &until) < 0 || until == UINT64_MAX) return -1;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const uint64_t nowUs = uint64_t(now.tv_sec) * 1000000 + uint64_t(now.tv_nsec) / 1000;
  // Rounds up to whole milliseconds so poll does not return just before the deadline: 1500 µs left
  // gives 2 ms, and a deadline already passed gives 0.
  return until <= nowUs ? 0 : int((until - nowUs + 999) / 1000);
}

}  // namespace

// Releases the match slot that Subscribe stores in FMatch.
void TMutterIdleWatcher::TSlotUnref::operator()(sd_bus_slot* slot) const noexcept { sd_bus_slot_unref(slot); }

struct TMutterIdleWatcher::TSignalHandler {
  static int WatchFired(sd_bus_message* message, void* data, sd_bus_error*) {
    uint32_t id = 0;
    // The signal carries the watch id as a uint32; 0 is skipped because FActiveWatch uses 0 for no
    // pending watch.
    if (sd_bus_message_read(message, "u", &id) >= 0 && id != 0) static_cast<TMutterIdleWatcher*>(data)->WatchFired(id);
    return 0;
  }
};

std::unique_ptr<TMutterIdleWatcher> TMutterIdleWatcher::Start() {
  bus::TBus connection = bus::Open();
  if (!connection) return nullptr;
  std::unique_ptr<TMutterIdleWatcher> watcher(new TMutterIdleWatcher(std::move(connection)));
  // Returning here destroys the watcher before any thread exists; FThread is then not joinable, so
  // the destructor skips the wake and the join.
  if (!watcher->FWake.Valid() || !watcher->Subscribe()) return nullptr;
  // Started last, so every call in Subscribe runs on this thread before Run begins dispatching.
  watcher->FThread = std::thread(&TMutterIdleWatcher::Run, watcher.get());
  return watcher;
}

TMutterIdleWatcher::TMutterIdleWatcher(bus::TBus connection) : FBus(std::move(connection)) {}

TMutterIdleWatcher::~TMutterIdleWatcher() {
  if (FThread.joinable()) {
    FWake.Wake();
    FThread.join();
  }
}

uint32_t TMutterIdleWatcher::LastInputTick() const { return FState.LastInputTick(Now()); }

bool TMutterIdleWatcher::Subscribe() {
  sd_bus_slot* match = nullptr;
  // The match is registered before any watch is added, so a WatchFired for a new watch finds the
  // handler in place.
  if (sd_bus_match_signal(FBus.get(), &match, nullptr, bus::IdleMonitorPath, bus::IdleMonitorInterface, "WatchFired",
                          &TSignalHandler::WatchFired, this) < 0)
    return false;
  FMatch.reset(match);
  uint64_t idle = 0;
  uint64_t interval = IdleNoticeMs;
  if (!IdleTime(FBus.get(), &idle) || !AddWatch("AddIdleWatch", &interval, &FIdleWatch)) return false;
  // If the user is already idle IdleNoticeMs or more, the state is set now with the measured idle
  // time in place of IdleNoticeMs, and a user-active watch is requested so the next input ends it.
  if (idle >= IdleNoticeMs) {
    FState.Idled(Now(), uint32_t(idle));
    return AddWatch("AddUserActiveWatch", nullptr, &FActiveWatch);
  }
  return true;
}

// With an interval, one uint64 argument is sent (AddIdleWatch); without one, none
// (AddUserActiveWatch). Either way the new watch's uint32 id is read into *id.
bool TMutterIdleWatcher::AddWatch(const char* method, uint64_t* interval, uint32_t* id) {
  sd_bus_message* reply = nullptr;
  const int called = interval != nullptr
                         ? sd_bus_call_method(FBus.get(), bus::IdleMonitorService, bus::IdleMonitorPath,
                                              bus::IdleMonitorInterface, method, nullptr, &reply, "t", *interval)
                         : sd_bus_call_method(FBus.get(), bus::IdleMonitorService, bus::IdleMonitorPath,
                                              bus::IdleMonitorInterface, method, nullptr, &reply, "");
  const bool ok = called >= 0 && sd_bus_message_read(reply, "u", id) >= 0;
  sd_bus_message_unref(reply);
  return ok;
}

// Runs on Run's thread inside sd_bus_process. If no user-active watch can be added after an idle
// notice, the state goes back to resumed, since nothing would report the next input.
void TMutterIdleWatcher::WatchFired(uint32_t id) {
  if (id == FIdleWatch) {
    FState.Idled(Now(), IdleNoticeMs);
    // A user-active watch fires once and is gone; ask for the next one on every idle.
    if (FActiveWatch == 0 && !AddWatch("AddUserActiveWatch", nullptr, &FActiveWatch)) FState.Resumed();
  } else if (id == FActiveWatch) {
    // Cleared so the next idle notice requests a fresh user-active watch.
    FActiveWatch = 0;
    FState.Resumed();
  }
}

void TMutterIdleWatcher::Run() {
  sd_bus* connection = FBus.get();
  for (;;) {
    int processed = 0;
    // sd_bus_process returns more than 0 while it did work, 0 once nothing is queued, and less
    // than 0 when the connection has failed.
    while ((processed = sd_bus_process(connection, nullptr)) > 0) {
    }
    if (processed < 0) break;
    pollfd fds[2] = {{sd_bus_get_fd(connection), short(sd_bus_get_events(connection)), 0},
                     {FWake.ReadEnd(), POLLIN, 0}};
    // A failed poll, such as one interrupted by a signal, simply goes round again.
    if (poll(fds, 2, PollTimeout(connection)) < 0) continue;
    // Returning here skips the Resumed below, because the watcher is being destroyed.
    if (fds[1].revents != 0) return;  // stopping
  }
  // Without the monitor nothing tells idle time any more: the user counts as present.
  FState.Resumed();
  std::fputs("YBOfficeHook: lost the session bus; the user counts as present\n", stderr);
}

}  // namespace ybc::hook
