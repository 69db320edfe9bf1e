// The desktop's screen saver service (org.freedesktop.ScreenSaver) on the session bus
// (DBUS_SESSION_BUS_ADDRESS). Every Inhibit and UnInhibit it is asked is written to the control
// socket as a line, "Inhibit <application>|<reason> <cookie>" or "UnInhibit <cookie>".
// Usage: ybc_fake_screen_saver <control fd>
#include <poll.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include <systemd/sd-bus.h>

namespace {

constexpr const char* Path = "/org/freedesktop/ScreenSaver";
constexpr const char* Interface = "org.freedesktop.ScreenSaver";

int Control = -1;
uint32_t NextCookie = 7;

void Tell(const std::string& line) {
  const std::string text = line + '\n';
  [[maybe_unused]] const ssize_t written = write(Control, text.data(), text.size());
}

int Inhibit(sd_bus_message* message, void*, sd_bus_error*) {
  const char* application = nullptr;
  const char* reason = nullptr;
  const int read = sd_bus_message_read(message, "ss", &application, &reason);
  if (read < 0) return read;
  const uint32_t cookie = NextCookie++;
  Tell(std::string("Inhibit ") + application + '|' + reason + ' ' + std::to_string(cookie));
  return sd_bus_reply_method_return(message, "u", cookie);
}

int UnInhibit(sd_bus_message* message, void*, sd_bus_error*) {
  uint32_t cookie = 0;
  const int read = sd_bus_message_read(message, "u", &cookie);
  if (read < 0) return read;
  Tell("UnInhibit " + std::to_string(cookie));
  return sd_bus_reply_method_return(message, "");
}

const sd_bus_vtable Table[] = {
    SD_BUS_VTABLE_START(0), SD_BUS_METHOD("Inhibit", "ss", "u", Inhibit, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("UnInhibit", "u", "", UnInhibit, SD_BUS_VTABLE_UNPRIVILEGED), SD_BUS_VTABLE_END};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  Control = std::atoi(argv[1]);
  sd_bus* bus = nullptr;
  if (sd_bus_open_user(&bus) < 0 || sd_bus_add_object_vtable(bus, nullptr, Path, Interface, Table, nullptr) < 0 ||
      sd_bus_request_name(bus, Interface, 0) < 0)
    return 1;
  Tell("ready");
  for (;;) {
    while (sd_bus_process(bus, nullptr) > 0) {
    }
    sd_bus_flush(bus);
    pollfd fds[2] = {{sd_bus_get_fd(bus), short(sd_bus_get_events(bus)), 0}, {Control, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    // The test closing its end ends the double.
    if (fds[1].revents != 0) {
      char buffer[64];
      if (read(Control, buffer, sizeof(buffer)) <= 0) break;
    }
  }
  sd_bus_flush_close_unref(bus);
  return 0;
}
