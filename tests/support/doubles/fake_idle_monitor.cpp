// Mutter's idle monitor on the session bus (DBUS_SESSION_BUS_ADDRESS), with a user driven
// through the control socket: "input" is keyboard or mouse activity. Idle watches fire once
// per quiet period when it reaches their interval; user-active watches fire once, at the
// next input, and are gone. Usage: ybc_fake_idle_monitor <control fd>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string_view>

#include <systemd/sd-bus.h>

namespace {

constexpr const char* Path = "/org/gnome/Mutter/IdleMonitor/Core";
constexpr const char* Interface = "org.gnome.Mutter.IdleMonitor";

// Interval is in milliseconds. Fired marks an idle watch already signalled in the current quiet
// period; Input clears it.
struct TWatch {
  uint64_t Interval = 0;  // 0: a user-active watch
  bool Fired = false;
};

sd_bus* Bus = nullptr;
std::map<uint32_t, TWatch> Watches;
uint32_t NextId = 1;
// Monotonic milliseconds of the last input, set at start-up as well, so idle time counts from
// launch.
uint64_t LastInput = 0;

uint64_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // CLOCK_MONOTONIC, so changes to the wall clock do not move idle times.
  return uint64_t(now.tv_sec) * 1000 + uint64_t(now.tv_nsec) / 1000000;
}

void Fire(uint32_t id) { sd_bus_emit_signal(Bus, Path, Interface, "WatchFired", "u", id); }

// User-active watches fire and are erased; idle watches are re-armed for the new quiet period.
void Input() {
  LastInput = NowMs();
  for (auto it = Watches.begin(); it != Watches.end();) {
    if (it->second.Interval == 0) {
      Fire(it->first);
      it = Watches.erase(it);
    } else {
      it->second.Fired = false;
      ++it;
    }
  }
}

// Fires the idle watches that are due; the milliseconds until the next one, or -1.
int FireDueWatches() {
  // With watches of 1000 and 5000 ms and 1200 ms idle, the first fires and 3800 is returned as the
  // wait until the second.
  const uint64_t idle = NowMs() - LastInput;
  int next = -1;
  for (auto& [id, watch] : Watches) {
    if (watch.Interval == 0 || watch.Fired) continue;
    if (idle >= watch.Interval) {
      watch.Fired = true;
      Fire(id);
    } else if (next < 0 || int(watch.Interval - idle) < next) {
      next = int(watch.Interval - idle);
    }
  }
  return next;
}

int GetIdletime(sd_bus_message* message, void*, sd_bus_error*) {
  return sd_bus_reply_method_return(message, "t", NowMs() - LastInput);
}

int AddIdleWatch(sd_bus_message* message, void*, sd_bus_error*) {
  uint64_t interval = 0;
  const int read = sd_bus_message_read(message, "t", &interval);
  if (read < 0) return read;
  const uint32_t id = NextId++;
  // An interval of 0 is stored as 1, because 0 marks a user-active watch. Fired starts true when
  // the user has already been idle that long, so such a watch waits for the next quiet period. An
  // interval of 0 therefore never fires before the next input.
  Watches[id] = TWatch{interval == 0 ? 1 : interval, NowMs() - LastInput >= interval};
  return sd_bus_reply_method_return(message, "u", id);
}

int AddUserActiveWatch(sd_bus_message* message, void*, sd_bus_error*) {
  const uint32_t id = NextId++;
  Watches[id] = TWatch{};
  return sd_bus_reply_method_return(message, "u", id);
}

int RemoveWatch(sd_bus_message* message, void*, sd_bus_error*) {
  uint32_t id = 0;
  const int read = sd_bus_message_read(message, "u", &id);
  if (read < 0) return read;
  // An unknown id is not an error; the call is still answered.
  Watches.erase(id);
  return sd_bus_reply_method_return(message, "");
}

int ResetIdletime(sd_bus_message* message, void*, sd_bus_error*) {
  // Counts as input, so user-active watches fire too.
  Input();
  return sd_bus_reply_method_return(message, "");
}

const sd_bus_vtable Table[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("GetIdletime", "", "t", GetIdletime, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("AddIdleWatch", "t", "u", AddIdleWatch, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("AddUserActiveWatch", "", "u", AddUserActiveWatch, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("RemoveWatch", "u", "", RemoveWatch, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("ResetIdletime", "", "", ResetIdletime, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("WatchFired", "u", 0),
    SD_BUS_VTABLE_END};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const int control = std::atoi(argv[1]);
  LastInput = NowMs();
  if (sd_bus_open_user(&Bus) < 0 || sd_bus_add_object_vtable(Bus, nullptr, Path, Interface, Table, nullptr) < 0 ||
      sd_bus_request_name(Bus, Interface, 0) < 0)
    return 1;
  if (write(control, "ready\n", 6) != 6) return 1;
  for (;;) {
    while (sd_bus_process(Bus, nullptr) > 0) {
    }
    // Runs after the bus work, so watches added in this round are counted. Its result is the poll
    // timeout: the loop wakes when the next watch is due, or blocks when there is none.
    const int next = FireDueWatches();
    sd_bus_flush(Bus);
    pollfd fds[2] = {{sd_bus_get_fd(Bus), short(sd_bus_get_events(Bus)), 0}, {control, POLLIN, 0}};
    if (poll(fds, 2, next) < 0) continue;
    if (fds[1].revents != 0) {
      char buffer[256];
      const ssize_t count = read(control, buffer, sizeof(buffer));
      if (count <= 0) break;
      // A chunk that contains "input" counts as one input, however often the word appears in it.
      if (std::string_view(buffer, size_t(count)).find("input") != std::string_view::npos) Input();
    }
  }
  sd_bus_flush_close_unref(Bus);
  return 0;
}
