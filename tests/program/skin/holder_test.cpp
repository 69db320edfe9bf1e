/*
 * Tests the picture holder. Names hash as times 33 plus each UTF-16 unit, wrapping modulo 2^32.
 * Pictures sit in an array sorted by unsigned hash. Find returns the entry's index on a hit, or on
 * a miss the index of the first greater entry. That index is the one to pass to Insert so the
 * order holds. The array starts at a capacity of 128 and grows to 256 when the 128th picture is
 * stored.
 */
#include "skin/skin_holder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "skin_package_builder.h"

namespace {

TEST(SkinHolderTest, HashIsTimes33PlusEachUtf16Unit) {
  EXPECT_EQ(TYBCSkinHolder::HashName(u""), 0u);
  EXPECT_EQ(TYBCSkinHolder::HashName(u"a"), 97u);
  EXPECT_EQ(TYBCSkinHolder::HashName(u"ab"), 97u * 33u + 98u);
  // A character outside ASCII adds its single UTF-16 value.
  EXPECT_EQ(TYBCSkinHolder::HashName(u"宋"), 0x5B8Bu);
  // Wraps modulo 2^32.
  uint32_t expected = 0;
  for (char16_t c : std::u16string_view(u"background_with_a_long_name.png")) expected = expected * 33u + c;
  EXPECT_EQ(TYBCSkinHolder::HashName(u"background_with_a_long_name.png"), expected);
}

TEST(SkinHolderTest, GrowsFrom128To256WhenThe128thPictureIsStoredAndKeepsUnsignedOrder) {
  TYBCSkinHolder holder;
  EXPECT_EQ(holder.Capacity(), 128);
  std::vector<uint32_t> hashes;
  // Half of them at or above 2^31, inserted in a scrambled order.
  for (uint32_t i = 0; i < 128; ++i) hashes.push_back((i % 2 ? 0x80000000u : 0u) + (i * 2654435761u >> 2));
  for (size_t i = 0; i < hashes.size(); ++i) {
    int index = -1;
    ASSERT_FALSE(holder.Find(hashes[i], nullptr, &index));
    // The red channel holds the insertion number (0..127), so lookups can check that each picture
    // moved with its hash.
    holder.Insert(index, hashes[i], SolidImage(1, 1, QColor::fromRgb(int(i), 0, 0)));
    if (i == 126) {
      EXPECT_EQ(holder.Capacity(), 128) << "127 pictures fit the first array";
    }
  }
  EXPECT_EQ(holder.Count(), 128);
  EXPECT_EQ(holder.Capacity(), 256);

  std::vector<uint32_t> sorted = hashes;
  std::sort(sorted.begin(), sorted.end());
  for (size_t rank = 0; rank < sorted.size(); ++rank) {
    QImage picture;
    int index = -1;
    ASSERT_TRUE(holder.Find(sorted[rank], &picture, &index));
    // An index equal to the hash's rank shows the array is in ascending unsigned order.
    EXPECT_EQ(index, int(rank));
    const size_t inserted = size_t(std::find(hashes.begin(), hashes.end(), sorted[rank]) - hashes.begin());
    EXPECT_EQ(qRed(picture.pixel(0, 0)), int(inserted));
  }
  int index = -1;
  EXPECT_FALSE(holder.Find(0xFFFFFFFFu, nullptr, &index));
  EXPECT_EQ(index, 128) << "a hash above all goes after the last";
}

TEST(SkinHolderTest, MissGivesTheFirstGreaterEntry) {
  TYBCSkinHolder holder;
  holder.Insert(0, 10, QImage());
  // 0x90000000 is above 2^31 yet still sorts after 20.
  holder.Insert(1, 0x90000000u, QImage());
  int index = -1;
  EXPECT_FALSE(holder.Find(20, nullptr, &index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(holder.Find(5, nullptr, &index));
  EXPECT_EQ(index, 0);
}

}  // namespace
