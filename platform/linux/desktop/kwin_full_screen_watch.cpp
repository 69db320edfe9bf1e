// KWin tells no other client the state of its windows; a script loaded into KWin through its
// scripting interface does, by calling back on the session bus whenever the active window or
// its full-screen state changes.
#include <unistd.h>

#include <QFile>
#include <QTemporaryFile>

#include <systemd/sd-bus.h>

#include "platform/desktop_session.h"
#include "platform/linux/desktop/bus_connection.h"

namespace platform {

namespace {

using desktop::TBusConnection;

constexpr const char* kKwin = "org.kde.KWin";
constexpr const char* kScripting = "org.kde.kwin.Scripting";
constexpr const char* kPath = "/FullScreen";
constexpr const char* kInterface = "example.chengshi.YBOffice.FullScreen";

// %1 our bus name, %2 our path, %3 our interface, %4 the application id (lower case) not counted.
const char* const kScript = R"(
function report() {
  var client = workspace.activeClient;
  var full = !!(client && client.fullScreen && String(client.resourceClass).toLowerCase() != "%4");
  callDBus("%1", "%2", "%3", "Report", full);
}
workspace.clientActivated.connect(report);
workspace.clientFullScreenSet.connect(report);
workspace.clientRemoved.connect(report);
report();
)";

// Loads a KWin script that calls Report on an object this connection exports. The script stays
// loaded until the watch is destroyed.
class TKwinFullScreenWatch final : public Watch {
 public:
  // The plugin name carries the process id, so separate processes load scripts under distinct
  // names.
  TKwinFullScreenWatch(std::unique_ptr<TBusConnection> bus, std::function<void(bool)> onChange)
      : FBus(std::move(bus)),
        FOnChange(std::move(onChange)),
        FPlugin("yboffice-fullscreen-" + std::to_string(getpid())) {}

  // Unloads only if loadScript succeeded, and does so before the slot and the bus go, so KWin
  // stops calling back. The call blocks until KWin answers or the call times out.
  ~TKwinFullScreenWatch() override {
    if (FLoaded) {
      sd_bus_call_method(FBus->Get(), kKwin, "/Scripting", kScripting, "unloadScript", nullptr, nullptr, "s",
                         FPlugin.c_str());
    }
    sd_bus_slot_unref(FSlot);
  }

  // The object is exported first because the script's first report() calls it as soon as the
  // script starts. The unique name is the target the script calls.
  bool Start(const QString& ownApplicationId) {
    if (sd_bus_add_object_vtable(FBus->Get(), &FSlot, kPath, kInterface, kTable, this) < 0) return false;
    const char* unique = nullptr;
    if (sd_bus_get_unique_name(FBus->Get(), &unique) < 0) return false;
    // KWin is given the file's path, so the file is kept open for as long as the watch lives.
    if (!FScript.open()) return false;
    FScript.write(
        QString::fromLatin1(kScript)
            .arg(QString::fromUtf8(unique), QLatin1String(kPath), QLatin1String(kInterface), ownApplicationId.toLower())
            .toUtf8());
    // Flushed so the whole script is on disk before KWin reads it.
    FScript.flush();
    sd_bus_message* reply = nullptr;
    const bool loaded = sd_bus_call_method(FBus->Get(), kKwin, "/Scripting", kScripting, "loadScript", nullptr, &reply,
                                           "ss", FScript.fileName().toUtf8().constData(), FPlugin.c_str()) >= 0;
    sd_bus_message_unref(reply);
    if (!loaded) return false;
    // Set even if start fails below, so the destructor still unloads the script.
    FLoaded = true;
    const bool started =
        sd_bus_call_method(FBus->Get(), kKwin, "/Scripting", kScripting, "start", nullptr, nullptr, "") >= 0;
    // Report calls may have been queued during the blocking calls above.
    FBus->DispatchSoon();
    return started;
  }

 private:
  // If the argument cannot be read, the negative code goes back to sd-bus as the method's error.
  // The reply is sent before onChange, which runs last on a copy because it may end the watch.
  static int Report(sd_bus_message* message, void* data, sd_bus_error*) {
    int full = 0;
    const int read = sd_bus_message_read(message, "b", &full);
    if (read < 0) return read;
    auto* self = static_cast<TKwinFullScreenWatch*>(data);
    const int answered = sd_bus_reply_method_return(message, "");
    // Only changes reach onChange; the stored state starts at false.
    if (bool(full) != self->FFullScreen) {
      self->FFullScreen = full != 0;
      const auto onChange = self->FOnChange;
      onChange(full != 0);
    }
    return answered;
  }

  static constexpr sd_bus_vtable kTable[] = {
      SD_BUS_VTABLE_START(0), SD_BUS_METHOD("Report", "b", "", Report, SD_BUS_VTABLE_UNPRIVILEGED), SD_BUS_VTABLE_END};

  std::unique_ptr<TBusConnection> FBus;
  std::function<void(bool)> FOnChange;
  std::string FPlugin;
  QTemporaryFile FScript;
  sd_bus_slot* FSlot = nullptr;
  bool FLoaded = false;
  bool FFullScreen = false;
};

}  // namespace

// Gives nil without a bus, without a KWin owner on it, or when any step of Start fails.
std::unique_ptr<Watch> WatchKwinFullScreen(const QString& ownApplicationId, std::function<void(bool)> onChange) {
  auto bus = TBusConnection::Open();
  if (!bus || !bus->NameHasOwner(kKwin)) return nullptr;
  auto watch = std::make_unique<TKwinFullScreenWatch>(std::move(bus), std::move(onChange));
  if (!watch->Start(ownApplicationId)) return nullptr;
  return watch;
}

}  // namespace platform
