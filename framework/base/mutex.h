// A mutex and a scoped lock that Clang's thread-safety analysis (-Wthread-safety) follows,
// with the attributes that say which members a mutex guards. Other compilers see a plain
// std::mutex.
#pragma once

#include <condition_variable>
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
  friend class TYBCLock;
  std::mutex FMutex;
};

// Holds the mutex for its scope.
class YBC_SCOPED_CAPABILITY TYBCLock {
 public:
  explicit TYBCLock(TYBCMutex& mutex) YBC_ACQUIRE(mutex) : FLock(mutex.FMutex) {}
  TYBCLock(const TYBCLock&) = delete;
  TYBCLock& operator=(const TYBCLock&) = delete;
  ~TYBCLock() YBC_RELEASE() = default;

  // Waits until done holds; the mutex is released while it waits and held again after.
  template <class Pred>
  void Wait(std::condition_variable& condition, Pred done) {
    condition.wait(FLock, done);
  }

 private:
  std::unique_lock<std::mutex> FLock;
};

}  // namespace ybc
