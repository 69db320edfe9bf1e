// Loads the framework, registers one repeating task due in 24 hours and counts how often the
// process's threads are scheduled while it idles: bench_idle_wakeups [seconds, default 30].
#include <dirent.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "ybc_framework.h"
#include "ybc_object.h"
#include "ybc_ptr.h"

namespace {

class Callback final : public TYBCInterfacedObject<IYBCCallback> {
 public:
  explicit Callback(ybc::ComPtr<IYBCData> data) : FData(std::move(data)) {}
  YBCResult YBC_CALL Notify() override { return YBC_S_OK; }
  YBCResult YBC_CALL GetData(IYBCData** data) override {
    *data = ybc::ComPtr<IYBCData>(FData).Detach();
    return YBC_S_OK;
  }
  YBCResult YBC_CALL SetData(IYBCData* data) override {
    FData = ybc::ComPtr<IYBCData>(data);
    return YBC_S_OK;
  }

 private:
  ybc::ComPtr<IYBCData> FData;
};

// Voluntary and involuntary context switches of every thread of this process.
long long ContextSwitches() {
  long long total = 0;
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return -1;
  while (dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream status(std::string("/proc/self/task/") + entry->d_name + "/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
        total += std::atoll(line.substr(line.find(':') + 1).c_str());
  }
  closedir(tasks);
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
  ybc::ComPtr<IYBCInterface> root;
  YBCQueryInterface(root.Out(), YBC_KIND_MANAGER);
  auto manager = root.Query<IYBCManager>();
  YBCQueryInterface(root.Out(), YBC_KIND_DATA);
  auto data = root.Query<IYBCData>();
  ybc::Check(data->SetString(ybc::BStr(u"type"), ybc::BStr(u"REPEAT")));
  ybc::Check(data->SetInt64(ybc::BStr(u"interval"), 86400000));
  auto callback = ybc::MakeObject<Callback, IYBCCallback>(data);
  ybc::ComPtr<IYBCScheduleTask> task;
  ybc::Check(manager->CreateTask(callback.Get(), task.Out()));
  if (!task) {
    std::fprintf(stderr, "no task was created\n");
    return 1;
  }

  std::this_thread::sleep_for(std::chrono::seconds(1));  // let the start settle
  const long long before = ContextSwitches();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const long long after = ContextSwitches();
  std::printf("idle wake-ups: %lld in %d s = %.2f per second (one 24-hour repeating task)\n", after - before, seconds,
              double(after - before) / seconds);
  ybc::Check(manager->RemoveTask(task.Get()));
  return 0;
}
