/*
 * Tests the backlight backend against a fake device tree in a temporary folder, in which each
 * device folder holds type, max_brightness and brightness files. With no device, every query must
 * fail. Among several devices, firmware is expected to win over platform and platform over raw,
 * and a device with a zero maximum is passed over. Brightness is seen as a percentage from 1 to
 * 100. A write goes first to the callback as a raw value, and the file is written only when the
 * callback refuses.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "monitor/backlight_backend.h"

namespace {

namespace fs = std::filesystem;

class BacklightBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    // A fixed folder under TMPDIR, emptied first so devices from an earlier test are gone.
    FRoot = fs::path(tmp != nullptr ? tmp : "/tmp") / "backlight";
    fs::remove_all(FRoot);
    fs::create_directories(FRoot);
  }

  void AddDevice(const std::string& name, const std::string& type, uint32_t maximum, uint32_t brightness) {
    fs::create_directories(FRoot / name);
    std::ofstream(FRoot / name / "type") << type << '\n';
    std::ofstream(FRoot / name / "max_brightness") << maximum << '\n';
    std::ofstream(FRoot / name / "brightness") << brightness << '\n';
  }
  // Returns the first whitespace-separated token of the brightness file.
  std::string Raw(const std::string& name) const {
    std::ifstream in(FRoot / name / "brightness");
    std::string text;
    in >> text;
    return text;
  }

  fs::path FRoot;
  // Records each (device, raw value) the backend hands to the write callback.
  std::vector<std::pair<std::string, uint32_t>> FWrites;
};

TEST_F(BacklightBackend, NoDeviceMeansNoCapability) {
  ybc::monitor::TBacklightBackend backend(FRoot.string(), nullptr);
  EXPECT_FALSE(backend.Available());
  EXPECT_FALSE(backend.Capabilities(0));
  EXPECT_FALSE(backend.Brightness(0));
  EXPECT_FALSE(backend.SetBrightness(0, 50));
}

TEST_F(BacklightBackend, PrefersFirmwareThenPlatformThenRaw) {
  AddDevice("intel_backlight", "raw", 1000, 500);
  AddDevice("vendor", "platform", 10, 5);
  AddDevice("acpi_video0", "firmware", 20, 10);
  // This device has the firmware type but a maximum of 0; once acpi_video0 is removed, vendor must
  // be chosen instead of it.
  AddDevice("broken", "firmware", 0, 0);
  EXPECT_EQ(ybc::monitor::TBacklightBackend(FRoot.string(), nullptr).Device(), "acpi_video0");
  fs::remove_all(FRoot / "acpi_video0");
  EXPECT_EQ(ybc::monitor::TBacklightBackend(FRoot.string(), nullptr).Device(), "vendor");
}

TEST_F(BacklightBackend, ReadsAndWritesPercentThroughTheSessionManager) {
  AddDevice("intel_backlight", "raw", 1200, 600);
  ybc::monitor::TBacklightBackend backend(FRoot.string(), [this](const std::string& device, uint32_t raw) {
    FWrites.emplace_back(device, raw);
    return true;
  });
  const auto caps = backend.Capabilities(3);
  ASSERT_TRUE(caps);
  EXPECT_EQ(caps->Supported, 1u);
  EXPECT_EQ(caps->BrightnessSettable, 1u);
  const auto brightness = backend.Brightness(0);
  ASSERT_TRUE(brightness);
  EXPECT_EQ(brightness->Minimum, 1u);
  // 600 of a 1200 maximum reads as 50%.
  EXPECT_EQ(brightness->Current, 50u);
  EXPECT_EQ(brightness->Maximum, 100u);

  // Percent to raw on a 1200 maximum: 40 gives 480 and 60 gives 720, 250 is capped at 100% (1200),
  // and 0 is raised to 1% (12).
  const std::pair<uint32_t, uint32_t> sets[] = {{40, 480}, {60, 720}, {250, 1200}, {0, 12}};
  for (const auto& [percent, raw] : sets) {
    FWrites.clear();
    EXPECT_TRUE(backend.SetBrightness(0, percent)) << percent;
    ASSERT_EQ(FWrites.size(), 1u) << percent;
    EXPECT_EQ(FWrites[0].first, "intel_backlight");
    EXPECT_EQ(FWrites[0].second, raw) << percent;
  }
  // The callback accepted every write, so the file still holds its first value.
  EXPECT_EQ(Raw("intel_backlight"), "600") << "the session manager wrote it, not we";
}

TEST_F(BacklightBackend, WritesTheFileWhenTheSessionManagerRefuses) {
  AddDevice("panel", "firmware", 7, 7);
  ybc::monitor::TBacklightBackend backend(FRoot.string(), [](const std::string&, uint32_t) { return false; });
  EXPECT_TRUE(backend.SetBrightness(0, 50));
  // 50% of a maximum of 7 is 3.5, stored as 4, which reads back as 57% (4 of 7).
  EXPECT_EQ(Raw("panel"), "4");
  EXPECT_EQ(backend.Brightness(0)->Current, 57u);
  EXPECT_TRUE(backend.SetBrightness(0, 1));
  // 1% of 7 is 0.07, yet the file gets 1 rather than 0.
  EXPECT_EQ(Raw("panel"), "1") << "the lowest setting keeps the panel lit";
}

}  // namespace
