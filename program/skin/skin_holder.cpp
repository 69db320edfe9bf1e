/*
 * Keeps decoded pictures in a vector sorted by hash. On a miss, Find's binary search gives the
 * insertion point, and Insert expects that point so the order holds.
 */
#include "skin/skin_holder.h"

#include <algorithm>

TYBCSkinHolder::TYBCSkinHolder() : FCapacity(kGrowth) { FEntries.reserve(FCapacity); }

uint32_t TYBCSkinHolder::HashName(QStringView text) {
  uint32_t hash = 0;
  // Example: "ab" gives (0*33+97)*33+98 = 3299.
  for (QChar c : text) hash = hash * 33u + c.unicode();
  return hash;
}

bool TYBCSkinHolder::Find(uint32_t hash, QImage* picture, int* index) const {
  int low = 0;
  int high = Count() - 1;
  while (low <= high) {
    const int middle = low + (high - low) / 2;
    const uint32_t found = FEntries[size_t(middle)].Hash;
    if (found < hash) {
      low = middle + 1;
    } else if (found > hash) {
      high = middle - 1;
    } else {
      if (picture != nullptr) *picture = FEntries[size_t(middle)].Picture;
      if (index != nullptr) *index = middle;
      return true;
    }
  }
  if (index != nullptr) *index = low;
  return false;
}

void TYBCSkinHolder::Insert(int index, uint32_t hash, const QImage& picture) {
  // Clamped, so an index past the end appends instead of inserting out of range.
  index = std::clamp(index, 0, Count());
  FEntries.insert(FEntries.begin() + index, Entry{hash, picture});
  // Reserves the next block once the count reaches the capacity: the 128th entry raises the
  // capacity to 256.
  if (Count() >= FCapacity) {
    FCapacity += kGrowth;
    FEntries.reserve(size_t(FCapacity));
  }
}

bool TYBCSkinHolder::Lookup(uint32_t hash, QImage* picture) const { return Find(hash, picture, nullptr); }
