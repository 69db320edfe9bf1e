/*
 * Treats a small text file as one monitor and rereads it on every call; the monitor handle is
 * ignored. ReadMonitorFile keeps every line unchanged for rewriting and parses the "key=value"
 * pairs into a map. Brightness and SetBrightness refuse unless "settable" is nonzero, and RangeOf
 * derives the minimum, maximum and current value with defaults. SetBrightness replaces every
 * brightness line or appends one, then writes a temporary file and renames it over the original.
 */
#include "monitor/file_backend.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>
#include <vector>

namespace ybc::monitor {

namespace {

struct TMonitorFile {
  std::vector<std::string> Lines;
  std::map<std::string, uint32_t> Values;

  // The fallback also applies when the key's value failed to parse, since such values are never
  // stored.
  uint32_t Value(const std::string& key, uint32_t fallback) const {
    const auto found = Values.find(key);
    return found == Values.end() ? fallback : found->second;
  }
};

// A text of only blanks gives an empty string.
std::string Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return std::string(text.substr(first, last - first + 1));
}

std::optional<TMonitorFile> ReadMonitorFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  TMonitorFile file;
  std::string line;
  while (std::getline(in, line)) {
    file.Lines.push_back(line);
    // Everything from the first "#" is dropped before looking for "=". Lines without "=" are still
    // kept in Lines.
    const std::string_view content = std::string_view(line).substr(0, line.find('#'));
    const auto equals = content.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string key = Trim(content.substr(0, equals));
    const std::string text = Trim(content.substr(equals + 1));
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Only whole unsigned decimal numbers that fit in 32 bits are stored: "12" passes, while
    // "12a", "-1" and "" do not. A later duplicate key overrides an earlier one.
    if (error == std::errc() && end == text.data() + text.size() && !text.empty()) file.Values[key] = value;
  }
  return file;
}

// The defaults are 0 and 100. A maximum below the minimum is raised to it: minimum=50, maximum=20
// gives 50..50. A missing brightness reads as the maximum.
TBrightness RangeOf(const TMonitorFile& file) {
  TBrightness range;
  range.Minimum = file.Value("minimum", 0);
  range.Maximum = file.Value("maximum", 100);
  if (range.Maximum < range.Minimum) range.Maximum = range.Minimum;
  range.Current = Clamp(file.Value("brightness", range.Maximum), range);
  return range;
}

bool IsKeyLine(const std::string& line, const std::string& key) {
  const auto equals = line.find('=');
  // find('#') returns npos when there is no "#", and npos is above any position. So "brightness=5
  // # x" matches, while "# brightness=5" does not.
  return equals != std::string::npos && line.find('#') > equals && Trim(line.substr(0, equals)) == key;
}

}  // namespace

std::optional<TYBCMonitorCaps> TFileBackend::Capabilities(YBCMonitorHandle) {
  const auto file = ReadMonitorFile(FPath);
  if (!file) return std::nullopt;
  // A missing file gives nothing; missing keys read as 0.
  return TYBCMonitorCaps{file->Value("supported", 0), file->Value("settable", 0)};
}

std::optional<TBrightness> TFileBackend::Brightness(YBCMonitorHandle) {
  const auto file = ReadMonitorFile(FPath);
  if (!file || file->Value("settable", 0) == 0) return std::nullopt;
  return RangeOf(*file);
}

bool TFileBackend::SetBrightness(YBCMonitorHandle, uint32_t value) {
  auto file = ReadMonitorFile(FPath);
  if (!file || file->Value("settable", 0) == 0) return false;
  const std::string line = "brightness=" + std::to_string(Clamp(value, RangeOf(*file)));
  bool replaced = false;
  // Every brightness line is replaced, so duplicates all carry the new value.
  for (auto& existing : file->Lines) {
    if (IsKeyLine(existing, "brightness")) {
      existing = line;
      replaced = true;
    }
  }
  if (!replaced) file->Lines.push_back(line);
  // Written beside the file and renamed over it, so a reader never sees half a file.
  const std::string temporary = FPath + ".new";
  {
    std::ofstream out(temporary, std::ios::trunc);
    for (const auto& text : file->Lines) out << text << '\n';
    // Flushing first makes write errors show in the stream state before it is checked. On failure
    // the original file stays untouched.
    out.flush();
    if (!out) return false;
  }
  // On the same file system the rename replaces the original in one step.
  return std::rename(temporary.c_str(), FPath.c_str()) == 0;
}

}  // namespace ybc::monitor
