// What a process uses, for the benchmarks: memory and CPU time.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace ybc::test {

// A "Key: value kB" line of one of the process's files in /proc, in KiB; -1 when it has none.
inline long ProcFileKiB(pid_t pid, const std::string& file, const std::string& key) {
  std::ifstream lines("/proc/" + std::to_string(pid) + "/" + file);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind(key + ":", 0) == 0) return std::stol(line.substr(key.size() + 1));
  }
  return -1;
}

// A "Vm..."/"Rss..." line of the process's status, in KiB; -1 when it has none.
inline long StatusKiB(pid_t pid, const std::string& key) { return ProcFileKiB(pid, "status", key); }

// A line of the process's smaps_rollup (its mappings summed), in KiB: "Pss" is the resident
// memory with each shared page divided among the processes that map it. -1 when it has none.
inline long SmapsRollupKiB(pid_t pid, const std::string& key) { return ProcFileKiB(pid, "smaps_rollup", key); }

// User and system CPU time of the process so far, in seconds.
inline double CpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  unsigned long long user = 0;
  unsigned long long system = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) user = std::stoull(field);
    if (i == 15) system = std::stoull(field);
  }
  return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

// The most resident memory this process has had, in KiB.
inline long PeakResidentKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace ybc::test
