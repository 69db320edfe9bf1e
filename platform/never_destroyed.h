// A process-wide object that static destruction never touches. It is made in static storage
// on first use and never destroyed, so it still serves code that runs after the exit handlers
// (a library's destructor function, threads that end there). It holds heap memory only while
// its contents do, so a library unloaded with dlclose leaves nothing behind once it emptied it.
#pragma once

#include <new>
#include <utility>

namespace platform {

template <class T>
class NeverDestroyed {
 public:
  template <class... Args>
  explicit NeverDestroyed(Args&&... args) {
    new (FStorage) T(std::forward<Args>(args)...);
  }
  NeverDestroyed(const NeverDestroyed&) = delete;
  NeverDestroyed& operator=(const NeverDestroyed&) = delete;

  T& Get() { return *std::launder(reinterpret_cast<T*>(FStorage)); }

 private:
  alignas(T) unsigned char FStorage[sizeof(T)];
};

}  // namespace platform
