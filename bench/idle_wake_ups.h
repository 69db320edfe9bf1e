// Counting how often a process's threads are scheduled while its main thread sleeps.
#pragma once

#include <dirent.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <thread>

namespace ybc::bench {

// Voluntary and involuntary context switches so far of each live thread of a process ("self":
// this one), by thread id.
inline std::map<std::string, long long> ThreadContextSwitches(const std::string& process = "self") {
  std::map<std::string, long long> threads;
  const std::string folder = "/proc/" + process + "/task/";
  DIR* tasks = opendir(folder.c_str());
  if (tasks == nullptr) return threads;
  while (const dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream status(folder + entry->d_name + "/status");
    std::string line;
    long long& switches = threads[entry->d_name];
    while (std::getline(status, line)) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
        switches += std::atoll(line.substr(line.find(':') + 1).c_str());
    }
  }
  closedir(tasks);
  return threads;
}

// The context switches of every thread of a process so far.
inline long long ContextSwitches(const std::string& process = "self") {
  long long total = 0;
  for (const auto& [thread, switches] : ThreadContextSwitches(process)) total += switches;
  return total;
}

// The context switches of another process's threads over the seconds, read once a second
// thread by thread: a thread that ends meanwhile takes only its last second's switches with
// it, where the difference of two totals would lose all of them (and could go below zero).
inline long long ContextSwitchesOver(const std::string& process, int seconds) {
  long long total = 0;
  auto previous = ThreadContextSwitches(process);
  for (int second = 0; second < seconds; ++second) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const auto now = ThreadContextSwitches(process);
    for (const auto& [thread, switches] : now) {
      const auto before = previous.find(thread);
      total += before == previous.end() ? switches : switches - before->second;
    }
    previous = now;
  }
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
