/*
 * Drives a laptop backlight found under a sysfs-style root. The constructor scans the root once
 * and keeps one device name. Brightness and SetBrightness read max_brightness again on every call
 * and convert between the device's raw scale and percent from 1 to 100. Writes go first through
 * the injected writer, by default logind's SetBrightness on the system bus with libsystemd loaded
 * at run time, and fall back to writing the brightness file. Monitor handles are ignored.
 */
#include "monitor/backlight_backend.h"

#include <dlfcn.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <vector>

namespace ybc::monitor {

namespace {

// Only the first whitespace-separated word is read; a missing file gives an empty string.
std::string ReadWord(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string text;
  in >> text;
  return text;
}

// An empty or unreadable file fails the conversion too.
std::optional<uint64_t> ReadNumber(const std::filesystem::path& file) {
  const std::string text = ReadWord(file);
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check rejects trailing text such as "12a", which from_chars alone would accept as 12.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Lower ranks are preferred; any unknown or missing type ranks last.
int TypeRank(const std::string& type) {
  if (type == "firmware") return 0;
  if (type == "platform") return 1;
  if (type == "raw") return 2;
  return 3;
}

constexpr uint32_t kMinimumPercent = 1;
constexpr uint32_t kMaximumPercent = 100;

// Dynamic handles of libsystemd, loaded only when a backlight is written.
class TSystemdBus {
 public:
  TSystemdBus() {
    FLibrary = dlopen("libsystemd.so.0", RTLD_NOW | RTLD_LOCAL);
    if (FLibrary == nullptr) return;
    FOpen = reinterpret_cast<OpenFn>(dlsym(FLibrary, "sd_bus_open_system"));
    FCall = reinterpret_cast<CallFn>(dlsym(FLibrary, "sd_bus_call_method"));
    FErrorFree = reinterpret_cast<ErrorFreeFn>(dlsym(FLibrary, "sd_bus_error_free"));
    FUnref = reinterpret_cast<UnrefFn>(dlsym(FLibrary, "sd_bus_unref"));
  }
  TSystemdBus(const TSystemdBus&) = delete;
  TSystemdBus& operator=(const TSystemdBus&) = delete;
  ~TSystemdBus() {
    if (FLibrary != nullptr) dlclose(FLibrary);
  }

  bool SetBrightness(const std::string& device, uint32_t raw) const {
    // If the library or any one symbol failed to load, this reports failure so the caller can fall
    // back to the file.
    if (FOpen == nullptr || FCall == nullptr || FErrorFree == nullptr || FUnref == nullptr) return false;
    void* bus = nullptr;
    if (FOpen(&bus) < 0 || bus == nullptr) return false;
    TBusError error{};
    const int status =
        FCall(bus, "org.freedesktop.login1", "/org/freedesktop/login1/session/auto", "org.freedesktop.login1.Session",
              "SetBrightness", &error, nullptr, "ssu", "backlight", device.c_str(), raw);
    // The error is freed and the bus released on every path after a successful open.
    FErrorFree(&error);
    FUnref(bus);
    return status >= 0;
  }

 private:
  struct TBusError {
    const char* Name;
    const char* Message;
    int NeedFree;
  };
  using OpenFn = int (*)(void**);
  using CallFn = int (*)(void*, const char*, const char*, const char*, const char*, TBusError*, void**, const char*,
                         ...);
  using ErrorFreeFn = void (*)(TBusError*);
  using UnrefFn = void* (*)(void*);

  void* FLibrary = nullptr;
  OpenFn FOpen = nullptr;
  CallFn FCall = nullptr;
  ErrorFreeFn FErrorFree = nullptr;
  UnrefFn FUnref = nullptr;
};

}  // namespace

bool SetBacklightThroughLogind(const std::string& device, uint32_t raw) {
  // The static is built on the first write, so libsystemd is opened once and only when needed.
  static const TSystemdBus bus;
  return bus.SetBrightness(device, raw);
}

TBacklightBackend::TBacklightBackend(std::string root, TBacklightWriter writer)
    : FRoot(std::move(root)), FWriter(std::move(writer)) {
  std::error_code error;
  std::vector<std::pair<int, std::string>> candidates;
  for (const auto& entry : std::filesystem::directory_iterator(FRoot, error)) {
    const auto maximum = ReadNumber(entry.path() / "max_brightness");
    // Devices with an unreadable or zero maximum, or an unreadable current value, are skipped.
    if (!maximum || *maximum == 0 || !ReadNumber(entry.path() / "brightness")) continue;
    candidates.emplace_back(TypeRank(ReadWord(entry.path() / "type")), entry.path().filename().string());
  }
  // Pairs compare by rank first, so the best type wins; ties go to the alphabetically first name.
  if (!candidates.empty()) FDevice = std::min_element(candidates.begin(), candidates.end())->second;
}

std::optional<TYBCMonitorCaps> TBacklightBackend::Capabilities(YBCMonitorHandle) {
  if (!Available()) return std::nullopt;
  return TYBCMonitorCaps{1, 1};
}

std::optional<TBrightness> TBacklightBackend::Brightness(YBCMonitorHandle) {
  if (!Available()) return std::nullopt;
  const std::filesystem::path device = std::filesystem::path(FRoot) / FDevice;
  const auto maximum = ReadNumber(device / "max_brightness");
  const auto raw = ReadNumber(device / "brightness");
  if (!maximum || *maximum == 0 || !raw) return std::nullopt;
  TBrightness brightness{kMinimumPercent, 0, kMaximumPercent};
  // Rounds to the nearest percent. Example: raw 120 of 255 gives (12000 + 127) / 255 = 47. Raw
  // above the maximum counts as the maximum.
  brightness.Current = Clamp(uint32_t((std::min(*raw, *maximum) * 100 + *maximum / 2) / *maximum), brightness);
  return brightness;
}

bool TBacklightBackend::SetBrightness(YBCMonitorHandle, uint32_t value) {
  if (!Available()) return false;
  const std::filesystem::path device = std::filesystem::path(FRoot) / FDevice;
  const auto maximum = ReadNumber(device / "max_brightness");
  if (!maximum || *maximum == 0) return false;
  const uint64_t percent = Clamp(value, TBrightness{kMinimumPercent, 0, kMaximumPercent});
  // Never 0: the lowest percent still keeps the panel lit.
  const auto raw = uint32_t(std::clamp<uint64_t>((percent * *maximum + 50) / 100, 1, *maximum));
  if (FWriter && FWriter(FDevice, raw)) return true;
  std::ofstream out(device / "brightness");
  out << raw << '\n';
  out.flush();
  // False when the file could not be opened or the write failed.
  return bool(out);
}

}  // namespace ybc::monitor
