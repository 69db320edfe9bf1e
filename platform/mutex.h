// Mutexes and a scoped lock that Clang's thread-safety analysis (-Wthread-safety) follows,
// with the attributes that say which members a mutex guards. Other compilers see plain
// standard mutexes. Every mutex of the product is one of these, so the clang preset checks
// each guarded member.
#pragma once

#include <chrono>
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
#define YBC_PT_GUARDED_BY(x) YBC_THREAD_ATTRIBUTE(pt_guarded_by(x))
#define YBC_REQUIRES(...) YBC_THREAD_ATTRIBUTE(requires_capability(__VA_ARGS__))
#define YBC_ACQUIRE(...) YBC_THREAD_ATTRIBUTE(acquire_capability(__VA_ARGS__))
#define YBC_RELEASE(...) YBC_THREAD_ATTRIBUTE(release_capability(__VA_ARGS__))
#define YBC_EXCLUDES(...) YBC_THREAD_ATTRIBUTE(locks_excluded(__VA_ARGS__))
#define YBC_TRY_ACQUIRE(...) YBC_THREAD_ATTRIBUTE(try_acquire_capability(__VA_ARGS__))
// For the few functions whose locking the analysis cannot follow; each use says why.
#define YBC_NO_THREAD_SAFETY_ANALYSIS YBC_THREAD_ATTRIBUTE(no_thread_safety_analysis)

namespace ybc {

class YBC_CAPABILITY("mutex") TYBCMutex {
 public:
  void lock() YBC_ACQUIRE() { FMutex.lock(); }
  bool try_lock() YBC_TRY_ACQUIRE(true) { return FMutex.try_lock(); }
  void unlock() YBC_RELEASE() { FMutex.unlock(); }

 private:
  friend class TYBCLock;
  std::mutex FMutex;
};

// A mutex its holder may take again: the framework lock, which a task's callback may reach
// while a polling round holds it.
class YBC_CAPABILITY("mutex") TYBCRecursiveMutex {
 public:
  void lock() YBC_ACQUIRE() { FMutex.lock(); }
  void unlock() YBC_RELEASE() { FMutex.unlock(); }

 private:
  std::recursive_mutex FMutex;
};

// Holds the mutex for its scope, or until Unlock.
class YBC_SCOPED_CAPABILITY TYBCLock {
 public:
  explicit TYBCLock(TYBCMutex& mutex) YBC_ACQUIRE(mutex) : FLock(mutex.FMutex) {}
  TYBCLock(const TYBCLock&) = delete;
  TYBCLock& operator=(const TYBCLock&) = delete;
  ~TYBCLock() YBC_RELEASE() = default;

  // Lets the mutex go before the scope ends, and takes it again.
  void Unlock() YBC_RELEASE() { FLock.unlock(); }
  void Lock() YBC_ACQUIRE() { FLock.lock(); }

  // Waits until done holds; the mutex is released while it waits and held again after.
  template <class Pred>
  void Wait(std::condition_variable& condition, Pred done) {
    condition.wait(FLock, done);
  }
  // As Wait, for at most limit; whether done holds.
  template <class Rep, class Period, class Pred>
  bool WaitFor(std::condition_variable& condition, std::chrono::duration<Rep, Period> limit, Pred done) {
    return condition.wait_for(FLock, limit, done);
  }
  // As Wait, until the deadline at most; whether done holds.
  template <class Clock, class Duration, class Pred>
  bool WaitUntil(std::condition_variable& condition, std::chrono::time_point<Clock, Duration> deadline, Pred done) {
    return condition.wait_until(FLock, deadline, done);
  }

 private:
  std::unique_lock<std::mutex> FLock;
};

// Holds a recursive mutex for its scope.
class YBC_SCOPED_CAPABILITY TYBCRecursiveLock {
 public:
  explicit TYBCRecursiveLock(TYBCRecursiveMutex& mutex) YBC_ACQUIRE(mutex) : FMutex(mutex) { FMutex.lock(); }
  TYBCRecursiveLock(const TYBCRecursiveLock&) = delete;
  TYBCRecursiveLock& operator=(const TYBCRecursiveLock&) = delete;
  ~TYBCRecursiveLock() YBC_RELEASE() { FMutex.unlock(); }

 private:
  TYBCRecursiveMutex& FMutex;
};

}  // namespace ybc
