// The library through its exports, with the file backend that YBC_MONITOR_FILE names.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "library_file.h"
#include "monitor/monitor_common.h"

namespace {

// The same path is exported as YBC_MONITOR_FILE, so the tests and the library use one file.
std::string MonitorFile() {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp != nullptr ? tmp : "/tmp") + "/monitor.txt";
}

// The file is truncated, so each call replaces its whole text.
void WriteFile(const std::string& text) { std::ofstream(MonitorFile(), std::ios::trunc) << text; }

std::string ReadFile() {
  std::ifstream in(MonitorFile());
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class MonitorLibrary : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The variable is set before the library is loaded, so it is already in the environment when
    // the library starts.
    setenv("YBC_MONITOR_FILE", MonitorFile().c_str(), 1);
    // RTLD_NOW binds every symbol at load time, so a missing dependency fails here and not in the
    // middle of a test.
    Handle = dlopen(YBC_MONITOR_FILE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(Handle, nullptr) << dlerror();
    // Each cast uses the type of the declared prototype, so calls through the pointer match the
    // header's signature.
    GetCaps = reinterpret_cast<decltype(GetCaps)>(dlsym(Handle, "YBCGetMonitorCapabilities"));
    GetBrightness = reinterpret_cast<decltype(GetBrightness)>(dlsym(Handle, "YBCGetMonitorBrightness"));
    SetBrightness = reinterpret_cast<decltype(SetBrightness)>(dlsym(Handle, "YBCSetMonitorBrightness"));
    ASSERT_TRUE(GetCaps && GetBrightness && SetBrightness);
  }
  static void TearDownTestSuite() { dlclose(Handle); }
  // Every test starts without a file and writes its own when it needs one.
  void SetUp() override { std::remove(MonitorFile().c_str()); }

  struct TReading {
    int32_t Ok;
    uint32_t Minimum, Current, Maximum;
  };
  // Collects the return code and the three outputs in one value; monitor 0 is used unless another
  // is given.
  static TReading Read(YBCMonitorHandle monitor = 0) {
    TReading reading{};
    reading.Ok = GetBrightness(monitor, &reading.Minimum, &reading.Current, &reading.Maximum);
    return reading;
  }

  // Static inline members, shared by all tests in the suite and set once by SetUpTestSuite.
  static inline void* Handle = nullptr;
  static inline decltype(&YBCGetMonitorCapabilities) GetCaps = nullptr;
  static inline decltype(&YBCGetMonitorBrightness) GetBrightness = nullptr;
  static inline decltype(&YBCSetMonitorBrightness) SetBrightness = nullptr;
};

TEST_F(MonitorLibrary, ExportsExactlyItsThreeFunctions) {
  // The expected text is the three names in alphabetical order, one per line.
  EXPECT_EQ(ybc::test::ExportedNames(YBC_MONITOR_FILE_LIBRARY),
            "YBCGetMonitorBrightness\nYBCGetMonitorCapabilities\nYBCSetMonitorBrightness\n");
}

TEST_F(MonitorLibrary, CarriesTheVersionRecord) {
  EXPECT_EQ(ybc::test::VersionTextOf(QStringLiteral(YBC_MONITOR_FILE_LIBRARY)), QStringLiteral(YBC_VERSION));
}

TEST_F(MonitorLibrary, NoFileMeansNoCapability) {
  // Both fields start at 7, so the test sees that a failed call sets them to zero.
  TYBCMonitorCaps caps{7, 7};
  EXPECT_EQ(GetCaps(0, &caps), 0);
  EXPECT_EQ(caps.Supported, 0u);
  EXPECT_EQ(caps.BrightnessSettable, 0u);
  const TReading reading = Read();
  EXPECT_EQ(reading.Ok, 0);
  EXPECT_EQ(SetBrightness(0, 50), 0);
}

TEST_F(MonitorLibrary, CapabilitiesComeFromTheFile) {
  struct TCase {
    const char* Text;
    uint32_t Supported, Settable;
    bool Readable;
  };
  // A file that exists always reports success. Comments and spaces around '=' are allowed, and
  // "yes" does not count as 1. Brightness is readable only when it is settable.
  const TCase cases[] = {
      {"supported=1\nsettable=1\n", 1, 1, true},
      {"supported=1\nsettable=0\n", 1, 0, false},
      {"# nothing said\n", 0, 0, false},
      {"supported = 1 # spaces and comments\nsettable=yes\n", 1, 0, false},
  };
  for (const auto& c : cases) {
    WriteFile(c.Text);
    TYBCMonitorCaps caps{};
    EXPECT_EQ(GetCaps(0, &caps), 1) << c.Text;
    EXPECT_EQ(caps.Supported, c.Supported) << c.Text;
    EXPECT_EQ(caps.BrightnessSettable, c.Settable) << c.Text;
    EXPECT_EQ(Read().Ok != 0, c.Readable) << c.Text;
  }
}

TEST_F(MonitorLibrary, BrightnessIsReadSetAndClampedToTheRange) {
  WriteFile("# demo monitor\nsupported=1\nsettable=1\nminimum=10\nmaximum=80\nbrightness=50\n");
  TReading reading = Read();
  ASSERT_EQ(reading.Ok, 1);
  EXPECT_EQ(reading.Minimum, 10u);
  EXPECT_EQ(reading.Current, 50u);
  EXPECT_EQ(reading.Maximum, 80u);

  // Values outside 10..80 are clamped: 200 and 0xFFFFFFFF store 80, and 3 stores 10.
  const std::pair<uint32_t, uint32_t> sets[] = {{40, 40}, {60, 60}, {200, 80}, {3, 10}, {0xFFFFFFFFu, 80}};
  for (const auto& [value, stored] : sets) {
    EXPECT_EQ(SetBrightness(0, value), 1) << value;
    EXPECT_EQ(Read().Current, stored) << value;
  }
  // Only the brightness line is rewritten, with the last value set (80); the comment and the other
  // lines stay as they were.
  EXPECT_EQ(ReadFile(), "# demo monitor\nsupported=1\nsettable=1\nminimum=10\nmaximum=80\nbrightness=80\n")
      << "other lines are kept";
}

TEST_F(MonitorLibrary, SettingAddsTheBrightnessLineWhenMissing) {
  WriteFile("supported=1\nsettable=1\n");
  // With no brightness line and no maximum line, the reading is 100.
  EXPECT_EQ(Read().Current, 100u) << "defaults to the maximum";
  EXPECT_EQ(SetBrightness(0, 35), 1);
  // A missing brightness line is appended at the end of the file.
  EXPECT_EQ(ReadFile(), "supported=1\nsettable=1\nbrightness=35\n");
}

TEST_F(MonitorLibrary, NullOutputsAreRefused) {
  WriteFile("supported=1\nsettable=1\n");
  uint32_t value = 9;
  // A null output pointer makes the call fail, and the current-value output that was given is set
  // to 0 (it held 9).
  EXPECT_EQ(GetCaps(0, nullptr), 0);
  EXPECT_EQ(GetBrightness(0, nullptr, &value, nullptr), 0);
  EXPECT_EQ(value, 0u);
}

}  // namespace
