// The manager's task list: each entry holds one counted reference; every single add,
// remove, count and item access is atomic under the list's own lock.
#pragma once

#include <optional>
#include <vector>

#include "abi/ybc_framework.h"
#include "abi/ybc_ptr.h"
#include "base/task_timing.h"
#include "platform/mutex.h"

namespace ybc {

class TYBCTaskList {
 public:
  struct Entry {
    ComPtr<IYBCScheduleTask> Task;
    ComPtr<ITaskTiming> Timing;  // empty for tasks without the timing extension
  };

  // Appends unless the same reference is already listed; false when it was.
  bool Add(const Entry& entry);
  // Removes the entry of that reference and hands it back; nothing when it was not listed.
  std::optional<Entry> Remove(IYBCScheduleTask* task);
  int Count() const;
  std::optional<Entry> Item(int index) const;
  // Takes every entry out, in list order.
  std::vector<Entry> TakeAll();

 private:
  mutable TYBCMutex FMutex;
  std::vector<Entry> FEntries YBC_GUARDED_BY(FMutex);
};

}  // namespace ybc
