// Loads the framework, registers one repeating task due in 24 hours and counts how often the
// process's threads are scheduled while it idles: bench_idle_wakeups [seconds, default 30].
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "abi/ybc_framework.h"
#include "abi/ybc_object.h"
#include "abi/ybc_ptr.h"
#include "idle_wake_ups.h"
#include "test_callback.h"

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
  ybc::ComPtr<IYBCInterface> root;
  YBCQueryInterface(root.Out(), YBC_KIND_MANAGER);
  auto manager = root.Query<IYBCManager>();
  YBCQueryInterface(root.Out(), YBC_KIND_DATA);
  auto data = root.Query<IYBCData>();
  ybc::Check(data->SetString(ybc::BStr(u"type"), ybc::BStr(u"REPEAT")));
  ybc::Check(data->SetInt64(ybc::BStr(u"interval"), 86400000));
  auto callback = ybc::MakeObject<ybc::test::TestCallback, IYBCCallback>(data);
  ybc::ComPtr<IYBCScheduleTask> task;
  ybc::Check(manager->CreateTask(callback.Get(), task.Out()));
  if (!task) {
    std::fprintf(stderr, "no task was created\n");
    return 1;
  }

  std::this_thread::sleep_for(std::chrono::seconds(1));  // let the start settle
  std::printf("idle wake-ups per second over %d s, one 24-hour repeating task: %.2f\n", seconds,
              ybc::bench::WakeUpsPerSecondWhileSleeping(seconds));
  ybc::Check(manager->RemoveTask(task.Get()));
  return 0;
}
