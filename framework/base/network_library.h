// Loads the network library (base/network_module.h) when a task first needs it and unloads
// it once nobody uses it any more. Every use holds a lease; the first lease loads the library,
// the last one's release unloads it, so two tasks at once share one load. Leases are taken
// and released only by the framework's own code, never from code of the library itself.
#pragma once

#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "base/network_module.h"
#include "platform/mutex.h"
#include "platform/shared_library.h"

namespace ybc {

class TYBCNetworkLibrary;

// One user's hold on the loaded library; the library stays loaded while it lives. Whatever
// the module hands out (documents, texts aside) must go before the lease does.
class TYBCNetworkLease {
 public:
  TYBCNetworkLease(TYBCNetworkLease&& other) noexcept;
  TYBCNetworkLease& operator=(TYBCNetworkLease&&) = delete;
  TYBCNetworkLease(const TYBCNetworkLease&) = delete;
  ~TYBCNetworkLease();

  INetworkModule* operator->() const { return FModule; }
  INetworkModule& operator*() const { return *FModule; }

  // Raises again what an operation raised in the library; else its result.
  static bool Outcome(const TYBCNetworkOutcome& outcome);

 private:
  friend class TYBCNetworkLibrary;
  TYBCNetworkLease(TYBCNetworkLibrary& library, INetworkModule& module) : FLibrary(&library), FModule(&module) {}

  TYBCNetworkLibrary* FLibrary;
  INetworkModule* FModule;
};

class TYBCNetworkLibrary {
 public:
  // file names the library at each load.
  explicit TYBCNetworkLibrary(std::function<std::string()> file);
  TYBCNetworkLibrary(const TYBCNetworkLibrary&) = delete;
  TYBCNetworkLibrary& operator=(const TYBCNetworkLibrary&) = delete;
  // Unloads the library; every lease must have gone.
  ~TYBCNetworkLibrary();

  // Loads the library when nobody holds it; any thread. Throws std::runtime_error when it
  // cannot be loaded.
  TYBCNetworkLease Acquire() YBC_EXCLUDES(FLock);

  // The configuration and cache folder of the next loads (the cookies are carried by this
  // object from one load to the next).
  void SetSettings(TYBCNetworkSettings settings) YBC_EXCLUDES(FLock);
  // The framework's end sequence runs inside dlclose, which holds the loader's lock, so a
  // worker loading or unloading the library then would wait for it for ever. Between Hold and
  // LetGo the last release leaves the library loaded and nobody may load it (Acquire throws).
  // Hold takes no lock.
  void Hold();
  // Unloads the library when nobody uses it and forgets the settings and the carried cookies,
  // so nothing is left on the heap for an unloaded framework; a worker still inside loading or
  // unloading (one let go by the end sequence) is left as it is.
  void LetGo() YBC_EXCLUDES(FLock);

  bool Loaded() const YBC_EXCLUDES(FLock);
  // How often the library has been loaded, and how many leases are held now.
  int Loads() const YBC_EXCLUDES(FLock);
  int Users() const YBC_EXCLUDES(FLock);
  std::string File() const { return FFile(); }

 private:
  friend class TYBCNetworkLease;
  void Release() YBC_EXCLUDES(FLock);
  // Unloads the library when nobody uses it and nothing keeps it.
  void UnloadUnused() YBC_REQUIRES(FLock);
  void Unload() YBC_REQUIRES(FLock);

  const std::function<std::string()> FFile;
  mutable TYBCMutex FLock;
  TYBCNetworkSettings FSettings YBC_GUARDED_BY(FLock);
  std::unique_ptr<platform::SharedLibrary> FLibrary YBC_GUARDED_BY(FLock);
  // Made by the library; deleted before it is unloaded.
  INetworkModule* FModule YBC_GUARDED_BY(FLock) = nullptr;
  int FUsers YBC_GUARDED_BY(FLock) = 0;
  int FLoads YBC_GUARDED_BY(FLock) = 0;
  std::atomic<bool> FHeld{false};
};

// The network library of this process: libYBCFrameworkNet.so beside the file that holds the
// framework's code. Never destroyed: the last lease unloads it.
TYBCNetworkLibrary& NetworkLibrary();

}  // namespace ybc
