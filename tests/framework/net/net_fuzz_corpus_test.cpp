// Replays the committed seed corpus of the network text fuzz harness through its entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "net_fuzz_entry.h"

namespace {

TEST(NetFuzzCorpus, EverySeedKeepsItsProperties) {
  int files = 0;
  for (const auto& file : std::filesystem::directory_iterator(YBC_FUZZ_CORPUS_DIR)) {
    std::ifstream in(file.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(ybc::fuzz::NetTextEntry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) << file.path();
    ++files;
  }
  EXPECT_GE(files, 5) << "no seeds in " << YBC_FUZZ_CORPUS_DIR;
}

}  // namespace
