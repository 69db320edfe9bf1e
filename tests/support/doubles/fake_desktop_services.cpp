// Services of a desktop session on the session bus (DBUS_SESSION_BUS_ADDRESS), each named on
// the command line: "notifications" (org.freedesktop.Notifications, with actions),
// "gnome-session" (org.gnome.SessionManager's idle inhibitors), "power"
// (org.freedesktop.PowerManagement.Inhibit) and "watcher" (the name of a StatusNotifierItem
// host). It tells what it is asked on the control socket, one line each:
//   Notify <replaces id> <id> <summary>|<body>|<action keys and captions, comma separated>
// and takes commands there: "invoke <id> <key>", "inhibit", "uninhibit", "power-inhibit",
// "power-release", "watcher-release".
// Usage: ybc_fake_desktop_services <control fd> <service>...
#include <poll.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include <systemd/sd-bus.h>

namespace {

// The control descriptor given on the command line. LastId counts the notification ids handed out,
// the first being 1. InhibitedActions is the bit mask behind IsInhibited and the property.
// PowerInhibited is what HasInhibit answers.
int Control = -1;
uint32_t LastId = 0;
uint32_t InhibitedActions = 0;
bool PowerInhibited = false;
sd_bus* Bus = nullptr;

// One write per line. A short or failed write is ignored.
void Tell(const std::string& line) {
  const std::string text = line + '\n';
  [[maybe_unused]] const ssize_t written = write(Control, text.data(), text.size());
}

// The reply is built step by step because the string array needs its count. The reply is
// unreferenced on every path, even when it was never made.
int GetCapabilities(sd_bus_message* message, void*, sd_bus_error*) {
  sd_bus_message* reply = nullptr;
  int result = sd_bus_message_new_method_return(message, &reply);
  if (result >= 0) result = sd_bus_message_append(reply, "as", 3, "body", "actions", "persistence");
  if (result >= 0) result = sd_bus_send(nullptr, reply, nullptr);
  sd_bus_message_unref(reply);
  return result;
}

int GetServerInformation(sd_bus_message* message, void*, sd_bus_error*) {
  return sd_bus_reply_method_return(message, "ssss", "ybc fake notifications", "ybc", "1", "1.2");
}

// Reads the application, replaces id, icon, summary and body, then the array of actions; hints and
// timeout are not read. A nonzero replaces id is answered as it is, otherwise the next id is used.
// For example, a first call with replaces 0 and actions ["default", "Open"] tells "Notify 0 1
// Title|Text|default,Open" and answers 1.
int Notify(sd_bus_message* message, void*, sd_bus_error*) {
  const char* application = nullptr;
  uint32_t replaces = 0;
  const char* icon = nullptr;
  const char* summary = nullptr;
  const char* body = nullptr;
  int result = sd_bus_message_read(message, "susss", &application, &replaces, &icon, &summary, &body);
  if (result < 0) return result;
  std::string actions;
  if ((result = sd_bus_message_enter_container(message, 'a', "s")) < 0) return result;
  const char* item = nullptr;
  while (sd_bus_message_read(message, "s", &item) > 0) actions += std::string(actions.empty() ? "" : ",") + item;
  const uint32_t id = replaces != 0 ? replaces : ++LastId;
  Tell("Notify " + std::to_string(replaces) + ' ' + std::to_string(id) + ' ' + summary + '|' + body + '|' + actions);
  return sd_bus_reply_method_return(message, "u", id);
}

// Accepts any id and tells nothing.
int CloseNotification(sd_bus_message* message, void*, sd_bus_error*) { return sd_bus_reply_method_return(message, ""); }

// True when any asked-for bit is in the mask. After "inhibit" the mask is 8, so IsInhibited(8) is
// true and IsInhibited(4) is false.
int IsInhibited(sd_bus_message* message, void*, sd_bus_error*) {
  uint32_t flags = 0;
  const int result = sd_bus_message_read(message, "u", &flags);
  if (result < 0) return result;
  return sd_bus_reply_method_return(message, "b", (InhibitedActions & flags) != 0);
}

// Computed on each Get, so it always shows the latest command.
int InhibitedActionsProperty(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
                             sd_bus_error*) {
  return sd_bus_message_append(reply, "u", InhibitedActions);
}

int HasInhibit(sd_bus_message* message, void*, sd_bus_error*) {
  return sd_bus_reply_method_return(message, "b", PowerInhibited);
}

const sd_bus_vtable NotificationsTable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("GetCapabilities", "", "as", GetCapabilities, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetServerInformation", "", "ssss", GetServerInformation, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", Notify, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("CloseNotification", "u", "", CloseNotification, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("ActionInvoked", "us", 0),
    SD_BUS_VTABLE_END};

// Marking the property as emitting change is what lets Command's sd_bus_emit_properties_changed
// send PropertiesChanged for it.
const sd_bus_vtable SessionTable[] = {
    SD_BUS_VTABLE_START(0), SD_BUS_METHOD("IsInhibited", "u", "b", IsInhibited, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_PROPERTY("InhibitedActions", "u", InhibitedActionsProperty, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_VTABLE_END};

const sd_bus_vtable PowerTable[] = {SD_BUS_VTABLE_START(0),
                                    SD_BUS_METHOD("HasInhibit", "", "b", HasInhibit, SD_BUS_VTABLE_UNPRIVILEGED),
                                    SD_BUS_SIGNAL("HasInhibitChanged", "b", 0), SD_BUS_VTABLE_END};

// Runs one control line. An unknown verb still gets "done <verb>", so the test can wait for the
// answer to any command. An invoke with its id or key missing sends id 0 or an empty key.
void Command(const std::string& line) {
  std::istringstream words(line);
  std::string verb;
  words >> verb;
  if (verb == "invoke") {
    uint32_t id = 0;
    std::string key;
    words >> id >> key;
    sd_bus_emit_signal(Bus, "/org/freedesktop/Notifications", "org.freedesktop.Notifications", "ActionInvoked", "us",
                       id, key.c_str());
  } else if (verb == "inhibit" || verb == "uninhibit") {
    // Inhibit sets the mask to exactly 8 and does not add to earlier bits; uninhibit clears all of
    // them.
    InhibitedActions = verb == "inhibit" ? 8 : 0;
    sd_bus_emit_properties_changed(Bus, "/org/gnome/SessionManager", "org.gnome.SessionManager", "InhibitedActions",
                                   nullptr);
  } else if (verb == "power-inhibit" || verb == "power-release") {
    PowerInhibited = verb == "power-inhibit";
    sd_bus_emit_signal(Bus, "/org/freedesktop/PowerManagement/Inhibit", "org.freedesktop.PowerManagement.Inhibit",
                       "HasInhibitChanged", "b", PowerInhibited);
  } else if (verb == "watcher-release") {
    // Dropping the watcher name lets a test see the host go away.
    sd_bus_release_name(Bus, "org.kde.StatusNotifierWatcher");
  }
  // This line is written at once, while the signals emitted above wait on the bus until the main
  // loop's next sd_bus_flush.
  Tell("done " + verb);
}

// Each object is registered before its name is requested, so calls resolve as soon as the name is
// owned. "watcher" takes only the name and offers no object. An unknown service gives false, and
// main then exits with 1.
bool Offer(const std::string& service) {
  if (service == "notifications")
    return sd_bus_add_object_vtable(Bus, nullptr, "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                                    NotificationsTable, nullptr) >= 0 &&
           sd_bus_request_name(Bus, "org.freedesktop.Notifications", 0) >= 0;
  if (service == "gnome-session")
    return sd_bus_add_object_vtable(Bus, nullptr, "/org/gnome/SessionManager", "org.gnome.SessionManager", SessionTable,
                                    nullptr) >= 0 &&
           sd_bus_request_name(Bus, "org.gnome.SessionManager", 0) >= 0;
  if (service == "power")
    return sd_bus_add_object_vtable(Bus, nullptr, "/org/freedesktop/PowerManagement/Inhibit",
                                    "org.freedesktop.PowerManagement.Inhibit", PowerTable, nullptr) >= 0 &&
           sd_bus_request_name(Bus, "org.freedesktop.PowerManagement", 0) >= 0;
  if (service == "watcher") return sd_bus_request_name(Bus, "org.kde.StatusNotifierWatcher", 0) >= 0;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  Control = std::atoi(argv[1]);
  if (sd_bus_open_user(&Bus) < 0) return 1;
  for (int i = 2; i < argc; ++i) {
    if (!Offer(argv[i])) return 1;
  }
  Tell("ready");
  std::string pending;
  for (;;) {
    // Each sd_bus_process call handles at most one message, so the loop drains them all before it
    // flushes and polls.
    while (sd_bus_process(Bus, nullptr) > 0) {
    }
    sd_bus_flush(Bus);
    // The bus's own event mask is used, so poll also wakes when queued output can be written.
    pollfd fds[2] = {{sd_bus_get_fd(Bus), short(sd_bus_get_events(Bus)), 0}, {Control, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    // A wake-up caused only by the bus goes back to processing it.
    if (fds[1].revents == 0) continue;
    char buffer[256];
    const ssize_t got = read(Control, buffer, sizeof(buffer));
    // The test closing its end ends the double.
    if (got <= 0) break;
    // Reads may split or join lines. Each complete line runs one command, and a trailing fragment
    // waits for the rest.
    pending.append(buffer, size_t(got));
    for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
      Command(pending.substr(0, end));
      pending.erase(0, end + 1);
    }
  }
  sd_bus_flush_close_unref(Bus);
  return 0;
}
