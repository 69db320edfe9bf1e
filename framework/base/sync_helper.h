// The main-thread call relay: background threads run work on the thread that loaded the
// library and wait for it.
#pragma once

#include <QObject>
#include <cstddef>
#include <functional>
#include <thread>

namespace ybc {

// Runs work on the main thread and waits; an exception raised by the work is raised again
// here. Called on the main thread itself, the work runs at once.
void Synchronize(const std::function<void()>& work);

// The calls from other threads that wait in the queue now, not yet started.
std::size_t QueuedCalls();

// The thread whose calls run at once (the loading thread).
void SetMainThread(std::thread::id id);
bool IsMainThread();

}  // namespace ybc

// Owns the wake-up target on the loading thread: a posted event makes it run every queued
// request, in order, without waiting for further ones.
class TYBCSyncHelper final : public QObject {
 public:
  TYBCSyncHelper();
  ~TYBCSyncHelper() override;

 protected:
  bool event(QEvent* event) override;
};
