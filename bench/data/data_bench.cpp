// Data object costs: values by name, reading a ~50 KB JSON document (against the bare JSON
// parser on the same text) and writing it back.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/data.h"

namespace {

// Builds the names value_name_0 up to value_name_{count-1} once, outside the timed loops, so only
// the data object's work is measured.
std::vector<ybc::BStr> Names(int count) {
  std::vector<ybc::BStr> names;
  for (int i = 0; i < count; ++i) names.emplace_back(std::string_view("value_name_" + std::to_string(i)));
  return names;
}

// Each iteration writes all 20 names on one data object: integers at even indexes and strings at
// odd ones. From the second iteration on, every set replaces an existing value. Then it reads all
// 20 back by name.
void BM_SetGetByName20(benchmark::State& state) {
  const auto names = Names(20);
  const ybc::BStr text(u"some text value");
  ybc::ComPtr<IYBCData> d = ybc::CreateData();
  for (auto _ : state) {
    for (size_t i = 0; i < names.size(); ++i) {
      if (i % 2 == 0)
        d->SetInt64(names[i], int64_t(i));
      else
        d->SetString(names[i], text);
    }
    int64_t sum = 0;
    for (size_t i = 0; i < names.size(); i += 2) {
      int64_t value = 0;
      d->GetInt64(names[i], &value);
      // Sums the even indexes 0 + 2 + ... + 18, which is 90 when every read succeeds; the sum is
      // kept alive so the reads are not optimised away.
      sum += value;
    }
    for (size_t i = 1; i < names.size(); i += 2) {
      ybc::BStr value;
      d->GetString(names[i], value.Out());
      benchmark::DoNotOptimize(value.Get());
    }
    benchmark::DoNotOptimize(sum);
  }
  // 40 items: 20 sets plus 10 integer reads and 10 string reads.
  state.SetItemsProcessed(state.iterations() * 40);
}
BENCHMARK(BM_SetGetByName20);

// An update description of many entries, about 50 KB.
const std::string& Document() {
  static const std::string text = [] {
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    // Dumps the whole array again on each pass and stops at the first compact size of 51200 bytes
    // or more; the returned text is indented, so it ends up somewhat larger.
    for (int i = 0; entries.dump().size() < 50 * 1024; ++i) {
      entries.push_back({{"version", "1.2.0." + std::to_string(i)},
                         {"required", "1.0.0.0"},
                         {"package", "https://update.example.test/packages/office-" + std::to_string(i) + ".7z"},
                         {"execute", "setup.exe"},
                         {"size", 1048576 + i},
                         {"ratio", 0.25 * i},
                         {"mandatory", i % 3 == 0},
                         {"notes", {{"title", "更新说明"}, {"lines", {"fix one", "fix two"}}}}});
    }
    return nlohmann::ordered_json{{"update", entries}}.dump(1);
  }();
  return text;
}

// The text is converted to a BStr once, before the loop, so only SetText's parse into the same
// object is timed; the byte count is the size of the UTF-8 document, not its UTF-16 length.
void BM_SetTextJson50KB(benchmark::State& state) {
  const ybc::BStr text{std::string_view(Document())};
  ybc::ComPtr<IYBCData> d = ybc::CreateData();
  for (auto _ : state) {
    d->SetText(text);
  }
  state.SetBytesProcessed(state.iterations() * int64_t(Document().size()));
}
BENCHMARK(BM_SetTextJson50KB)->Unit(benchmark::kMicrosecond);

// The same text parsed by the JSON library alone, as the baseline for SetText.
void BM_NlohmannParse50KB(benchmark::State& state) {
  const std::string& text = Document();
  for (auto _ : state) {
    auto tree = nlohmann::ordered_json::parse(text);
    benchmark::DoNotOptimize(tree);
  }
  state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_NlohmannParse50KB)->Unit(benchmark::kMicrosecond);

void BM_GetText50KB(benchmark::State& state) {
  ybc::ComPtr<IYBCData> d = ybc::CreateData();
  d->SetText(ybc::BStr(std::string_view(Document())));
  for (auto _ : state) {
    ybc::BStr text;
    d->GetText(text.Out());
    benchmark::DoNotOptimize(text.Get());
  }
}
BENCHMARK(BM_GetText50KB)->Unit(benchmark::kMicrosecond);

void BM_GetFormattedText50KB(benchmark::State& state) {
  ybc::ComPtr<IYBCData> d = ybc::CreateData();
  d->SetText(ybc::BStr(std::string_view(Document())));
  for (auto _ : state) {
    ybc::BStr text;
    d->GetFormattedText(text.Out());
    benchmark::DoNotOptimize(text.Get());
  }
}
BENCHMARK(BM_GetFormattedText50KB)->Unit(benchmark::kMicrosecond);

}  // namespace
