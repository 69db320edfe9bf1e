// A connection to the user's session bus whose signals are read from the Qt event loop of the
// thread that made it. Internal to the platform layer's desktop services.
#pragma once

#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;
struct sd_bus;
struct sd_bus_message;
struct sd_bus_slot;

namespace platform::desktop {

class TBusConnection {
 public:
  // Nil when there is no session bus. Method calls on it give up after a second.
  static std::unique_ptr<TBusConnection> Open();
  ~TBusConnection();
  TBusConnection(const TBusConnection&) = delete;
  TBusConnection& operator=(const TBusConnection&) = delete;

  sd_bus* Get() const { return FBus; }
  // Runs onSignal(message) for every signal that matches rule, while this connection lives;
  // false when the bus refused the rule.
  bool Match(const char* rule, std::function<void(sd_bus_message*)> onSignal);
  // Whether some program owns the name on the bus now.
  bool NameHasOwner(const char* name) const;
  // Whether the name is owned now or the bus starts its program when it is called.
  bool NameReachable(const char* name) const;
  // Reads what the bus has sent and runs the matching callbacks; the event loop calls it.
  void Dispatch();
  // Dispatch from the event loop soon: a blocking call may have read signals into the queue,
  // where the socket no longer shows them.
  void DispatchSoon();

 private:
  explicit TBusConnection(sd_bus* bus);
  struct TMatch;

  sd_bus* FBus;
  std::unique_ptr<QSocketNotifier> FNotifier;
  std::vector<std::unique_ptr<TMatch>> FMatches;
};

}  // namespace platform::desktop
