// A mutex and a scoped lock that Clang's thread-safety analysis (-Wthread-safety) follows,
// with the attributes that say which members a mutex guards. Other compilers see a plain
// std::mutex.
#pragma once

#include <mutex>

#if defined(__clang__)
#define YBC_THREAD_ATTRIBUTE(x) __attribute__((x))
#else
#define YBC_THREAD_ATTRIBUTE(x)
#endif

#define YBC_CAPABILITY(x) YBC_THREAD_ATTRIBUTE(capability(x))
#define YBC_SCOPED_CAPABILITY YBC_THREAD_ATTRIBUTE(scoped_lockable)
#define YBC_GUARDED_BY(x) YBC_THREAD_ATTRIBUTE(guarded_by(x))
#define YBC_REQUIRES(...) YBC_THREAD_ATTRIBUTE(requires_capability(__VA_ARGS__))
#define YBC_ACQUIRE(...) YBC_THREAD_ATTRIBUTE(acquire_capability(__VA_ARGS__))
#define YBC_RELEASE(...) YBC_THREAD_ATTRIBUTE(release_capability(__VA_ARGS__))
#define YBC_EXCLUDES(...) YBC_THREAD_ATTRIBUTE(locks_excluded(__VA_ARGS__))

namespace ybc {

class YBC_CAPABILITY("mutex") TYBCMutex {
 public:
  void lock() YBC_ACQUIRE() { FMutex.lock(); }
  void unlock() YBC_RELEASE() { FMutex.unlock(); }

 private:
  std::mutex FMutex;
};

// Holds the mutex for its scope. It is also a lock that std::condition_variable_any can
// release while it waits and take again before it returns.
class YBC_SCOPED_CAPABILITY TYBCLock {
 public:
  explicit TYBCLock(TYBCMutex& mutex) YBC_ACQUIRE(mutex) : FMutex(mutex) { FMutex.lock(); }
  TYBCLock(const TYBCLock&) = delete;
  TYBCLock& operator=(const TYBCLock&) = delete;
  ~TYBCLock() YBC_RELEASE() { FMutex.unlock(); }

  void lock() YBC_ACQUIRE() { FMutex.lock(); }
  void unlock() YBC_RELEASE() { FMutex.unlock(); }

 private:
  TYBCMutex& FMutex;
};

}  // namespace ybc
