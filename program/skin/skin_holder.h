// The picture cache of the skin: decoded pictures by the hash of their image value, in an
// array sorted by unsigned hash and searched by binary search. The value itself is not kept,
// so two values with equal hashes share the picture first loaded for either.
#pragma once

#include <QImage>
#include <QStringView>
#include <cstdint>
#include <vector>

class TYBCSkinHolder {
 public:
  static constexpr int kGrowth = 128;

  TYBCSkinHolder();

  // h = h * 33 + c over the UTF-16 code units, modulo 2^32.
  static uint32_t HashName(QStringView text);

  // On a hit gives the cached picture and its index; on a miss the index at which the hash
  // belongs (the first entry with a greater hash, or the count).
  bool Find(uint32_t hash, QImage* picture, int* index) const;
  // Stores a copy of the picture at the index; the array grows by kGrowth entries whenever an
  // insertion fills it.
  void Insert(int index, uint32_t hash, const QImage& picture);
  // Find, copying a cached picture into the caller's.
  bool Lookup(uint32_t hash, QImage* picture) const;

  int Count() const { return int(FEntries.size()); }
  int Capacity() const { return FCapacity; }

 private:
  struct Entry {
    uint32_t Hash;
    QImage Picture;
  };
  std::vector<Entry> FEntries;
  int FCapacity;
};
