/*
 * Implements lease-counted loading of the network library. Acquire loads the library on first use
 * and hands out leases, and each lease's destructor calls Release. The last release unloads the
 * library when the module allows it. All state is guarded by FLock except FHeld, which Hold sets
 * without locking. Cookies survive an unload: they are copied out of the module before it is
 * deleted and handed to the next load in FSettings.
 */
#include "base/network_library.h"

#include <stdexcept>
#include <utility>

#include "platform/never_destroyed.h"

namespace ybc {

// The moved-from lease gets nulls, so its destructor releases nothing.
TYBCNetworkLease::TYBCNetworkLease(TYBCNetworkLease&& other) noexcept
    : FLibrary(std::exchange(other.FLibrary, nullptr)), FModule(std::exchange(other.FModule, nullptr)) {}

TYBCNetworkLease::~TYBCNetworkLease() {
  if (FLibrary != nullptr) FLibrary->Release();
}

bool TYBCNetworkLease::Outcome(const TYBCNetworkOutcome& outcome) {
  // A non-empty error text wins over Ok.
  if (!outcome.Error.empty()) throw std::runtime_error(outcome.Error);
  return outcome.Ok;
}

TYBCNetworkLibrary::TYBCNetworkLibrary(std::function<std::string()> file) : FFile(std::move(file)) {}

TYBCNetworkLibrary::~TYBCNetworkLibrary() {
  TYBCLock lock(FLock);
  Unload();
}

TYBCNetworkLease TYBCNetworkLibrary::Acquire() {
  TYBCLock lock(FLock);
  if (FModule == nullptr) {
    // Hold only blocks new loads; while the library stays loaded, leases are still handed out.
    if (FHeld) throw std::runtime_error("the framework is ending: the network library is not loaded");
    std::string error;
    const std::string file = FFile();
    FLibrary = platform::LoadSharedLibrary(file, &error);
    if (!FLibrary) throw std::runtime_error("the network library cannot be loaded: " + error);
    const auto entry = reinterpret_cast<TYBCNetworkModuleEntry>(FLibrary->Symbol(kNetworkModuleEntry));
    FModule = entry != nullptr ? entry(FSettings) : nullptr;
    if (FModule == nullptr) {
      FLibrary.reset();
      throw std::runtime_error("the network library " + file + " offers no module");
    }
    // The carried cookies were handed to the new module, so the local copy is dropped.
    FSettings.Cookies.clear();
    ++FLoads;
  }
  ++FUsers;
  return TYBCNetworkLease(*this, *FModule);
}

void TYBCNetworkLibrary::Release() {
  TYBCLock lock(FLock);
  --FUsers;
  UnloadUnused();
}

// Under the lock: a thread asking for the library meanwhile waits and loads it again.
void TYBCNetworkLibrary::UnloadUnused() {
  if (FUsers == 0 && !FHeld && FModule != nullptr && FModule->MayUnload()) Unload();
}

void TYBCNetworkLibrary::Hold() { FHeld = true; }

void TYBCNetworkLibrary::LetGo() {
  FHeld = false;
  // When another thread holds the lock, it is left alone rather than waited for.
  if (!FLock.try_lock()) return;
  UnloadUnused();
  if (FModule == nullptr) FSettings = {};
  FLock.unlock();
}

void TYBCNetworkLibrary::Unload() {
  if (FModule == nullptr) return;
  // Cookies are saved first, and the module is deleted before its library is unloaded.
  FSettings.Cookies = FModule->Cookies();
  delete std::exchange(FModule, nullptr);
  FLibrary.reset();
}

void TYBCNetworkLibrary::SetSettings(TYBCNetworkSettings settings) {
  TYBCLock lock(FLock);
  // Any cookies in the incoming settings are replaced by those carried over.
  settings.Cookies = std::move(FSettings.Cookies);
  FSettings = std::move(settings);
}

bool TYBCNetworkLibrary::Loaded() const {
  TYBCLock lock(FLock);
  return FModule != nullptr;
}

int TYBCNetworkLibrary::Loads() const {
  TYBCLock lock(FLock);
  return FLoads;
}

int TYBCNetworkLibrary::Users() const {
  TYBCLock lock(FLock);
  return FUsers;
}

TYBCNetworkLibrary& NetworkLibrary() {
  // The path is found at each load, so nothing of it stays on the heap in between.
  static platform::NeverDestroyed<TYBCNetworkLibrary> library([] {
    const std::string self = platform::LoadedFileOf(reinterpret_cast<const void*>(&NetworkLibrary));
    // Without a slash, the bare file name is used.
    const std::string::size_type slash = self.rfind('/');
    return (slash == std::string::npos ? std::string() : self.substr(0, slash + 1)) + kNetworkLibraryFile;
  });
  return library.Get();
}

}  // namespace ybc
