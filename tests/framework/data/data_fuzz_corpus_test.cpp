// Replays the committed fuzz seed corpora through the harnesses' own entry functions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "data_fuzz_entry.h"

namespace {

using Entry = bool (*)(const uint8_t*, size_t);

// Reads every file in the harness's seed folder under YBC_FUZZ_CORPUS_DIR as raw bytes and expects
// the entry function to return true for each one, naming the failing file in the message.
void Replay(const std::string& harness, Entry entry) {
  const std::filesystem::path folder = std::filesystem::path(YBC_FUZZ_CORPUS_DIR) / harness;
  int files = 0;
  for (const auto& file : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(file.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) << file.path();
    ++files;
  }
  // An empty folder would otherwise pass without replaying anything, so at least one seed must be
  // found.
  EXPECT_GT(files, 0) << "no seeds in " << folder;
}

TEST(DataFuzzCorpus, SetText) { Replay("fuzz_data_settext", ybc::fuzz::DataSetTextEntry); }

TEST(DataFuzzCorpus, ListText) { Replay("fuzz_data_listtext", ybc::fuzz::DataListTextEntry); }

}  // namespace
