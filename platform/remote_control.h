// Control of the running program from scripts and the desktop: a service the program offers on
// the user's session (here: the session bus, so no other user can reach it), and the calls
// the command line makes to it. Everything runs on the creating thread's Qt event loop.
#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

// What the program shows of itself.
struct TRemoteStatus {
  QString State;
  int64_t NextRest = 0;     // seconds since 1970-01-01 UTC
  int64_t PausedUntil = 0;  // seconds since 1970-01-01 UTC; 0 when not paused

  bool operator==(const TRemoteStatus&) const = default;
};

// How a command was taken: done, an argument out of range, or not possible now; Message says
// why when not done.
struct TRemoteAnswer {
  enum TKind { Done, InvalidArgument, Refused };
  TKind Kind = Done;
  QString Message;
};

// The program's side; every function must be set.
struct TRemoteCommands {
  std::function<TRemoteAnswer()> RestNow;
  std::function<TRemoteAnswer(int64_t seconds)> Postpone;
  std::function<TRemoteAnswer(int64_t minutes)> Pause;
  std::function<void()> Resume;
  std::function<void()> ShowMainWindow;
  std::function<TRemoteStatus()> Status;
};

// The service while it lives.
class IRemoteControl {
 public:
  virtual ~IRemoteControl() = default;
  // The status may have changed: what did is announced to the watchers.
  virtual void StatusChanged() = 0;
};

// Offers the commands under the reverse-domain name (the object and interface are named after
// it), described by the interface elements of introspectionXml. nullptr, with one line said
// through report, when the session has no bus or the name is taken.
std::unique_ptr<IRemoteControl> OfferRemoteControl(const QString& name, const QString& introspectionXml,
                                                   TRemoteCommands commands,
                                                   const std::function<void(const QString&)>& report);

// A command to the running program.
struct TRemoteReply {
  enum TKind { Done, NoInstance, Failed };
  TKind Kind = Done;
  QString Message;  // why not, when not done
};
TRemoteReply CallRemote(const QString& name, const QString& method, const QVariantList& arguments = {});
// The running program's status; nullopt with the reason in reply when there is none.
std::optional<TRemoteStatus> RemoteStatus(const QString& name, TRemoteReply& reply);

}  // namespace platform
