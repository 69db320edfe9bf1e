// A host that quits while a task's download runs: it loads the library with dlopen, makes an
// HTTPGET task for the address given, waits for SIGUSR1 and then ends with exit() while the
// library is loaded (exit) or unloads the library and lives on for a moment, long enough for
// a worker left running in unloaded code to crash it (dlclose).
//   host_download <address> exit|dlclose
#include <dlfcn.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "test_callback.h"
#include "use_services.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  // Blocked before the library starts its threads, so that only sigwait takes the signal.
  sigset_t quit;
  sigemptyset(&quit);
  sigaddset(&quit, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &quit, nullptr);
  void* library = ybc::test::LoadFramework(YBC_FRAMEWORK_FILE);
  if (library == nullptr) return 2;
  const auto query = reinterpret_cast<ybc::test::QueryFunction>(dlsym(library, "YBCQueryInterface"));
  try {
    const auto data = ybc::test::Service<IYBCData>(query, YBC_KIND_DATA);
    ybc::Check(data->SetString(ybc::BStr(u"type"), ybc::BStr(u"HTTPGET")));
    ybc::Check(data->SetString(ybc::BStr(u"url"), ybc::BStr(std::string(argv[1]))));
    ybc::Check(data->SetInt64(ybc::BStr(u"interval"), 1));
    ybc::ComPtr<IYBCScheduleTask> task;
    ybc::Check(ybc::test::Service<IYBCManager>(query, YBC_KIND_MANAGER)
                   ->CreateTask(ybc::MakeObject<ybc::test::TestCallback, IYBCCallback>(data).Get(), task.Out()));
    if (!task) return 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  int signal = 0;
  sigwait(&quit, &signal);
  if (std::strcmp(argv[2], "exit") == 0) std::exit(0);
  if (dlclose(library) != 0) return 3;
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  return 0;
}
