// Idle wake-ups of a process with the framework library loaded and one task due in 24 hours:
// task_thread_idle [seconds]. Counts the context switches of every thread of the process
// while the main thread sleeps, once for a task with the timing extension and once for one
// without it (polled every 10 ms); then measures how late a 100 ms repeating task fires.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "abi/ybc_framework.h"
#include "abi/ybc_object.h"
#include "abi/ybc_ptr.h"
#include "idle_wake_ups.h"
#include "task_double.h"

namespace {

using ybc::test::PlainTask;
using ybc::test::TimedTask;

template <class Task>
double WakeUpsPerSecond(IYBCManager* manager, int seconds) {
  auto task = ybc::MakeObject<Task, Task>("idle", std::chrono::hours(24));
  manager->AddTask(task.Get());
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const double wakeUps = ybc::bench::WakeUpsPerSecondWhileSleeping(seconds);
  manager->RemoveTask(task.Get());
  return wakeUps;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
  ybc::ComPtr<IYBCInterface> root;
  YBCQueryInterface(root.Out(), YBC_KIND_MANAGER);
  auto manager = root.Query<IYBCManager>();

  std::printf("idle wake-ups per second over %d s, one task due in 24 h:\n", seconds);
  std::printf("  with the timing extension:    %.2f\n", WakeUpsPerSecond<TimedTask>(manager.Get(), seconds));
  std::printf("  without it (10 ms polling):   %.2f\n", WakeUpsPerSecond<PlainTask>(manager.Get(), seconds));

  auto repeat = ybc::MakeObject<TimedTask, TimedTask>("repeat", std::chrono::milliseconds(100));
  manager->AddTask(repeat.Get());
  std::this_thread::sleep_for(std::chrono::seconds(5));
  manager->RemoveTask(repeat.Get());
  std::vector<double> late;
  for (const auto lateness : repeat->LatenessCopy())
    late.push_back(std::chrono::duration<double, std::milli>(lateness).count());
  std::sort(late.begin(), late.end());
  if (!late.empty()) {
    std::printf("100 ms repeating task with the extension, %zu firings: lateness median %.2f ms, max %.2f ms\n",
                late.size(), late[late.size() / 2], late.back());
  }
  return 0;
}
