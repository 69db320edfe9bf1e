// Counting how often a process's threads are scheduled while its main thread sleeps.
#pragma once

#include <dirent.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace ybc::bench {

// Voluntary and involuntary context switches of every thread of a process ("self": this one)
// so far.
inline long long ContextSwitches(const std::string& process = "self") {
  long long total = 0;
  const std::string folder = "/proc/" + process + "/task/";
  DIR* tasks = opendir(folder.c_str());
  if (tasks == nullptr) return -1;
  while (const dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream status(folder + entry->d_name + "/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
        total += std::atoll(line.substr(line.find(':') + 1).c_str());
    }
  }
  closedir(tasks);
  return total;
}

// Context switches per second of the other threads while the calling thread sleeps.
inline double WakeUpsPerSecondWhileSleeping(int seconds) {
  const long long before = ContextSwitches();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const long long after = ContextSwitches();
  return double(after - before - 1) / seconds;  // less the sleeper's own switch
}

}  // namespace ybc::bench
