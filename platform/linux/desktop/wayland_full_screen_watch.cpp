// zwlr_foreign_toplevel_management_v1: the compositor announces every toplevel window with
// its application id and state (activated, full screen, ...) and sends "done" after each
// batch of changes.
#include <QObject>
#include <QSocketNotifier>
#include <map>
#include <memory>
#include <string>

#include <wayland-client.h>

#include "platform/desktop_session.h"
#include "platform/linux/input/wayland_display.h"
#include "wlr-foreign-toplevel-management-client-protocol.h"

namespace platform {

namespace {

// The bound version is the lower of this and the version the compositor offers.
constexpr uint32_t kHighestVersion = 3;
// This timeout applies to each setup round trip.
constexpr int kSetupTimeoutMs = 1000;

// A window's state as last announced; ApplicationId is lower-cased for comparison.
struct TToplevel {
  std::string ApplicationId;
  bool Activated = false;
  bool FullScreen = false;
};

// Reports true while some window that is both activated and full screen belongs to another
// application. The map holds every toplevel the manager announced and is updated by handle events.
// Report runs after each done batch and after each close.
class TWaylandFullScreenWatch final : public Watch {
 public:
  TWaylandFullScreenWatch(wayland::TDisplay display, const QString& ownApplicationId,
                          std::function<void(bool)> onChange)
      : FDisplay(std::move(display)),
        FOwnId(ownApplicationId.toLower().toStdString()),
        FOnChange(std::move(onChange)) {}

  // The notifier goes first so no dispatch runs while the handles are destroyed. Handles, manager
  // and registry are destroyed in that order, and the display member is released last.
  ~TWaylandFullScreenWatch() override {
    FNotifier.reset();
    for (auto& [handle, toplevel] : FToplevels) zwlr_foreign_toplevel_handle_v1_destroy(handle);
    if (FManager != nullptr) zwlr_foreign_toplevel_manager_v1_destroy(FManager);
    if (FRegistry != nullptr) wl_registry_destroy(FRegistry);
  }

  // Binds the manager and takes in the windows there are; false when the compositor does not
  // offer it.
  bool Start() {
    // The first round trip collects the globals and binds the manager in Global. The second
    // delivers the existing toplevels and their initial state.
    FRegistry = wl_display_get_registry(FDisplay.get());
    wl_registry_add_listener(FRegistry, &RegistryListener, this);
    if (!wayland::RoundTrip(FDisplay.get(), kSetupTimeoutMs) || FManager == nullptr) return false;
    zwlr_foreign_toplevel_manager_v1_add_listener(FManager, &ManagerListener, this);
    if (!wayland::RoundTrip(FDisplay.get(), kSetupTimeoutMs)) return false;
    FNotifier = std::make_unique<QSocketNotifier>(wl_display_get_fd(FDisplay.get()), QSocketNotifier::Read);
    QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this] { Read(); });
    // The first report; nothing is sent when no window qualifies, since the state starts false.
    Report();
    return true;
  }

 private:
  void Read() {
    // Reads the available events and runs their callbacks.
    if (wl_display_dispatch(FDisplay.get()) < 0) {
      // The compositor is gone: nothing is full screen any more.
      FNotifier->setEnabled(false);
      FToplevels.clear();
      Report();
      return;
    }
    // Sends requests made from the callbacks, such as destroying closed handles.
    wl_display_flush(FDisplay.get());
  }

  void Report() {
    bool fullScreen = false;
    for (const auto& [handle, toplevel] : FToplevels) {
      // Example: an activated, full-screen window whose id is "x" counts unless FOwnId is "x"; an
      // inactive full-screen window never counts.
      fullScreen = fullScreen || (toplevel.Activated && toplevel.FullScreen && toplevel.ApplicationId != FOwnId);
    }
    if (fullScreen == FFullScreen) return;
    FFullScreen = fullScreen;
    const auto onChange = FOnChange;
    onChange(fullScreen);
  }

  static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    auto* self = static_cast<TWaylandFullScreenWatch*>(data);
    // Only the first manager global is bound; any later one is ignored.
    if (std::string(interface) != zwlr_foreign_toplevel_manager_v1_interface.name || self->FManager != nullptr) return;
    self->FManager = static_cast<zwlr_foreign_toplevel_manager_v1*>(wl_registry_bind(
        registry, name, &zwlr_foreign_toplevel_manager_v1_interface, std::min(version, kHighestVersion)));
  }
  static void GlobalRemove(void*, wl_registry*, uint32_t) {}

  static void NewToplevel(void* data, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1* handle) {
    auto* self = static_cast<TWaylandFullScreenWatch*>(data);
    // A new handle starts with no id and all flags false, until its own events arrive.
    self->FToplevels[handle] = {};
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &HandleListener, self);
  }
  static void Finished(void*, zwlr_foreign_toplevel_manager_v1*) {}

  static void Title(void*, zwlr_foreign_toplevel_handle_v1*, const char*) {}
  static void ApplicationId(void* data, zwlr_foreign_toplevel_handle_v1* handle, const char* id) {
    auto* self = static_cast<TWaylandFullScreenWatch*>(data);
    // Lower-cased so that comparing it with FOwnId ignores case.
    self->FToplevels[handle].ApplicationId = QString::fromUtf8(id).toLower().toStdString();
  }
  static void OutputEnter(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
  static void OutputLeave(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
  static void State(void* data, zwlr_foreign_toplevel_handle_v1* handle, wl_array* states) {
    // operator[] creates an entry if the handle is not yet known.
    auto& toplevel = static_cast<TWaylandFullScreenWatch*>(data)->FToplevels[handle];
    // Each state event lists the window's whole state, so both flags are cleared before the array
    // is read.
    toplevel.Activated = false;
    toplevel.FullScreen = false;
    const auto* state = static_cast<const uint32_t*>(states->data);
    // The array's size is in bytes, hence the division by the size of one entry.
    for (size_t i = 0; i < states->size / sizeof(uint32_t); ++i) {
      toplevel.Activated = toplevel.Activated || state[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED;
      toplevel.FullScreen = toplevel.FullScreen || state[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_FULLSCREEN;
    }
  }
  // Reporting only at done lets a batch of changes to one window be judged together.
  static void Done(void* data, zwlr_foreign_toplevel_handle_v1*) {
    static_cast<TWaylandFullScreenWatch*>(data)->Report();
  }
  // Erased from the map before being destroyed, so the destructor never destroys this handle a
  // second time.
  static void Closed(void* data, zwlr_foreign_toplevel_handle_v1* handle) {
    auto* self = static_cast<TWaylandFullScreenWatch*>(data);
    self->FToplevels.erase(handle);
    zwlr_foreign_toplevel_handle_v1_destroy(handle);
    self->Report();
  }
  static void Parent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}

  static constexpr wl_registry_listener RegistryListener{Global, GlobalRemove};
  static constexpr zwlr_foreign_toplevel_manager_v1_listener ManagerListener{NewToplevel, Finished};
  // The entries follow the order of the protocol's handle events.
  static constexpr zwlr_foreign_toplevel_handle_v1_listener HandleListener{
      Title, ApplicationId, OutputEnter, OutputLeave, State, Done, Closed, Parent};

  wayland::TDisplay FDisplay;
  std::string FOwnId;
  std::function<void(bool)> FOnChange;
  wl_registry* FRegistry = nullptr;
  zwlr_foreign_toplevel_manager_v1* FManager = nullptr;
  std::map<zwlr_foreign_toplevel_handle_v1*, TToplevel> FToplevels;
  bool FFullScreen = false;
  std::unique_ptr<QSocketNotifier> FNotifier;
};

}  // namespace

std::unique_ptr<Watch> WatchWaylandFullScreen(const QString& ownApplicationId, std::function<void(bool)> onChange) {
  wayland::TDisplay display = wayland::Connect();
  // Gives nil when no Wayland display connects or when Start fails, for example because the
  // compositor lacks the manager.
  if (!display) return nullptr;
  auto watch = std::make_unique<TWaylandFullScreenWatch>(std::move(display), ownApplicationId, std::move(onChange));
  if (!watch->Start()) return nullptr;
  return watch;
}

}  // namespace platform
