/*
 * Keeps the manager's entries in a vector guarded by one mutex, and each method holds the lock for
 * its whole body. Entries are matched by task pointer identity. Remove and TakeAll hand entries
 * back, so the caller decides when those references are released.
 */
#include "core/task_list.h"

#include <algorithm>

namespace ybc {

bool TYBCTaskList::Add(const Entry& entry) {
  TYBCLock lock(FMutex);
  // Identity is the raw pointer, so the same object added through a second reference counts as
  // already listed.
  const auto same = [&](const Entry& e) { return e.Task.Get() == entry.Task.Get(); };
  if (std::any_of(FEntries.begin(), FEntries.end(), same)) return false;
  FEntries.push_back(entry);
  return true;
}

std::optional<TYBCTaskList::Entry> TYBCTaskList::Remove(IYBCScheduleTask* task) {
  TYBCLock lock(FMutex);
  const auto it = std::find_if(FEntries.begin(), FEntries.end(), [&](const Entry& e) { return e.Task.Get() == task; });
  if (it == FEntries.end()) return std::nullopt;
  Entry entry = std::move(*it);
  FEntries.erase(it);
  return entry;
}

int TYBCTaskList::Count() const {
  TYBCLock lock(FMutex);
  return int(FEntries.size());
}

std::optional<TYBCTaskList::Entry> TYBCTaskList::Item(int index) const {
  TYBCLock lock(FMutex);
  if (index < 0 || index >= int(FEntries.size())) return std::nullopt;
  return FEntries[size_t(index)];
}

std::vector<TYBCTaskList::Entry> TYBCTaskList::TakeAll() {
  TYBCLock lock(FMutex);
  // Empties the list in one step under the lock; anything added afterwards goes into a fresh list.
  return std::exchange(FEntries, {});
}

}  // namespace ybc
