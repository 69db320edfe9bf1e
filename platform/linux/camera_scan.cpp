/*
 * Answers whether a process of the effective user has a video device open, by walking
 * /proc/<pid>/fd links across several calls, each bounded by a deadline. Between calls the walk's
 * state lives in FProcesses, FNext, FDescriptors and FWalking. StartWalk takes a snapshot of the
 * process IDs, OpenNextProcess moves to the next descriptor folder the user owns, and Continue
 * compares each link with the prefix "<device folder>/video". A folder without video entries
 * answers NotInUse at once, and a walk not resumed within kResumeWithin starts over.
 */
#include "platform/linux/camera_scan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <climits>
#include <cstring>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// The model asks twice a second while it waits; a walk not continued within this time would
// miss processes started since, so it starts over.
constexpr auto kResumeWithin = std::chrono::seconds(2);
// Descriptors read between two looks at the clock.
constexpr unsigned kDescriptorsPerClockRead = 32;

// In /proc, only all-digit names are processes; an empty name is rejected.
bool IsNumber(const char* name) {
  if (*name == '\0') return false;
  for (; *name != '\0'; ++name) {
    if (*name < '0' || *name > '9') return false;
  }
  return true;
}

}  // namespace

// The folder is resolved through links so that it compares with the resolved targets readlinkat
// returns. An unresolvable path is used as given. cleanPath drops a trailing slash, so "/dev/"
// becomes "/dev" with the prefix "/dev/video"; the root case avoids "//video".
CameraScan::CameraScan(const QString& deviceFolder) : FUser(geteuid()) {
  const QString resolved = QFileInfo(deviceFolder).canonicalFilePath();
  FFolder = QFile::encodeName(QDir::cleanPath(resolved.isEmpty() ? deviceFolder : resolved)).toStdString();
  FPrefix = FFolder == "/" ? "/video" : FFolder + "/video";
}

// True on any entry beginning with "video"; an unreadable folder gives false.
bool CameraScan::CameraPresent() const {
  const Directory folder(opendir(FFolder.c_str()));
  if (!folder) return false;
  while (const dirent* entry = readdir(folder.get())) {
    if (std::strncmp(entry->d_name, "video", 5) == 0) return true;
  }
  return false;
}

void CameraScan::StartWalk() {
  FProcesses.clear();
  FNext = 0;
  FDescriptors.reset();
  const Directory proc(opendir("/proc"));
  // An unreadable /proc leaves the list empty, so the walk ends with NotInUse.
  if (!proc) return;
  while (const dirent* entry = readdir(proc.get())) {
    if (IsNumber(entry->d_name)) FProcesses.push_back(pid_t(std::strtol(entry->d_name, nullptr, 10)));
  }
}

bool CameraScan::OpenNextProcess() {
  while (FNext < FProcesses.size()) {
    // FNext advances before the open, so a failing process is skipped, never retried.
    const std::string path = "/proc/" + std::to_string(FProcesses[FNext++]) + "/fd";
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) continue;  // gone, or not ours to look into
    struct stat folder {};
    // The folder belongs to the process's user; other users' processes are not the user's calls.
    if (fstat(fd, &folder) != 0 || folder.st_uid != FUser) {
      close(fd);
      continue;
    }
    DIR* descriptors = fdopendir(fd);
    if (descriptors == nullptr) {
      close(fd);
      continue;
    }
    FDescriptors.reset(descriptors);
    return true;
  }
  return false;
}

CameraScan::Answer CameraScan::Continue(Clock::time_point deadline) {
  const Clock::time_point now = Clock::now();
  // A stale walk is dropped, because processes started since then would be missed.
  if (FWalking && now - FLastCall > kResumeWithin) FWalking = false;
  FLastCall = now;
  if (!FWalking) {
    if (!CameraPresent()) return Answer::NotInUse;
    StartWalk();
    FWalking = true;
  }
  // readlinkat does not add a terminator, so the target is compared by length and memcmp. A
  // failure returns -1, which is shorter than any prefix.
  char target[PATH_MAX];
  unsigned read = 0;
  for (;;) {
    if (!FDescriptors && !OpenNextProcess()) {
      FWalking = false;
      return Answer::NotInUse;
    }
    const int folder = dirfd(FDescriptors.get());
    while (const dirent* entry = readdir(FDescriptors.get())) {
      if (entry->d_name[0] == '.') continue;
      const ssize_t length = readlinkat(folder, entry->d_name, target, sizeof target);
      // "/dev/video0" matches the prefix "/dev/video".
      if (length >= ssize_t(FPrefix.size()) && std::memcmp(target, FPrefix.data(), FPrefix.size()) == 0) {
        FDescriptors.reset();
        FWalking = false;
        return Answer::InUse;
      }
      // The clock is read only every 32 descriptors. An open folder stays in FDescriptors, so the
      // next call resumes where readdir stopped.
      if (++read % kDescriptorsPerClockRead == 0 && Clock::now() >= deadline) return Answer::Unfinished;
    }
    FDescriptors.reset();
    // Between processes the deadline is checked on every folder, so even a past deadline reads at
    // least one folder.
    if (Clock::now() >= deadline) return Answer::Unfinished;
  }
}

}  // namespace platform
