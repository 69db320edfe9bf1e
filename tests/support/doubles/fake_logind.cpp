// logind's sleep announcement on the system bus (DBUS_SYSTEM_BUS_ADDRESS): Inhibit hands out
// locks as file descriptors, PrepareForSleep is sent when the test says so. Lines to the
// control socket: "Inhibit <what>|<who>|<why>|<mode>" for each lock asked for, "Released" when
// every delay lock handed out has been closed. Lines from it: "sleep" sends PrepareForSleep(true),
// "wake" PrepareForSleep(false).
// Usage: ybc_fake_logind <control fd>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <systemd/sd-bus.h>

namespace {

constexpr const char* Path = "/org/freedesktop/login1";
constexpr const char* Interface = "org.freedesktop.login1.Manager";
constexpr const char* Service = "org.freedesktop.login1";

int Control = -1;
// The read ends of the locks handed out: a lock is released when its write end is closed.
std::vector<int> Locks;

void Tell(const std::string& line) {
  const std::string text = line + '\n';
  [[maybe_unused]] const ssize_t written = write(Control, text.data(), text.size());
}

int Inhibit(sd_bus_message* message, void*, sd_bus_error*) {
  const char* what = nullptr;
  const char* who = nullptr;
  const char* why = nullptr;
  const char* mode = nullptr;
  const int read = sd_bus_message_read(message, "ssss", &what, &who, &why, &mode);
  if (read < 0) return read;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return -1;
  Tell(std::string("Inhibit ") + what + '|' + who + '|' + why + '|' + mode);
  Locks.push_back(ends[0]);
  const int replied = sd_bus_reply_method_return(message, "h", ends[1]);
  close(ends[1]);  // the bus keeps its own copy until the reply is sent
  return replied;
}

const sd_bus_vtable Table[] = {SD_BUS_VTABLE_START(0),
                               SD_BUS_METHOD("Inhibit", "ssss", "h", Inhibit, SD_BUS_VTABLE_UNPRIVILEGED),
                               SD_BUS_SIGNAL("PrepareForSleep", "b", 0), SD_BUS_VTABLE_END};

void Announce(sd_bus* bus, bool sleeping) {
  sd_bus_emit_signal(bus, Path, Interface, "PrepareForSleep", "b", int(sleeping));
  sd_bus_flush(bus);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  Control = std::atoi(argv[1]);
  sd_bus* bus = nullptr;
  if (sd_bus_open_system(&bus) < 0 || sd_bus_add_object_vtable(bus, nullptr, Path, Interface, Table, nullptr) < 0 ||
      sd_bus_request_name(bus, Service, 0) < 0)
    return 1;
  Tell("ready");
  std::string command;
  for (;;) {
    while (sd_bus_process(bus, nullptr) > 0) {
    }
    sd_bus_flush(bus);
    std::vector<pollfd> fds{{sd_bus_get_fd(bus), short(sd_bus_get_events(bus)), 0}, {Control, POLLIN, 0}};
    for (const int lock : Locks) fds.push_back({lock, POLLIN, 0});
    if (poll(fds.data(), fds.size(), -1) < 0) continue;
    // A lock whose holder closed it reads as its end.
    bool released = false;
    for (size_t i = 2; i < fds.size(); ++i) {
      if (fds[i].revents == 0) continue;
      close(fds[i].fd);
      std::erase(Locks, fds[i].fd);
      released = true;
    }
    if (released && Locks.empty()) Tell("Released");
    if (fds[1].revents == 0) continue;
    char c = 0;
    // The test closing its end ends the double.
    if (read(Control, &c, 1) <= 0) break;
    if (c != '\n') {
      command += c;
      continue;
    }
    if (command == "sleep") Announce(bus, true);
    if (command == "wake") Announce(bus, false);
    command.clear();
  }
  sd_bus_flush_close_unref(bus);
  return 0;
}
