// Finds a camera held open by one of the user's processes, walking /proc/<pid>/fd in slices
// of bounded time so that no single call blocks its thread for long.
#pragma once

#include <dirent.h>
#include <sys/types.h>

#include <QString>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class CameraScan {
 public:
  enum class Answer { NotInUse, InUse, Unfinished };

  // Cameras are the entries of deviceFolder whose names begin with "video".
  explicit CameraScan(const QString& deviceFolder);

  // Goes on with the walk until it finds a camera in use, ends, or passes the deadline
  // (Unfinished: the next call continues where this one stopped).
  Answer Continue(std::chrono::steady_clock::time_point deadline);

 private:
  struct DirCloser {
    void operator()(DIR* dir) const noexcept { closedir(dir); }
  };
  using Directory = std::unique_ptr<DIR, DirCloser>;

  bool CameraPresent() const;
  void StartWalk();
  // Opens the descriptor folder of the next process of this user; false when none is left.
  bool OpenNextProcess();

  std::string FFolder;  // the device folder, resolved, without a trailing "/"
  std::string FPrefix;  // what a descriptor of a camera points at: FFolder + "/video"
  uid_t FUser;
  bool FWalking = false;
  std::chrono::steady_clock::time_point FLastCall;  // a walk left alone for long starts over
  std::vector<pid_t> FProcesses;                    // of the walk under way
  size_t FNext = 0;
  Directory FDescriptors;  // of the process being looked at
};

}  // namespace platform
