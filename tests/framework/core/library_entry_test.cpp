/*
 * Tests of the library's one exported function, YBCQueryInterface, called with a kind number and
 * an out-variable. They check that it is the only defined dynamic symbol, and that unknown kinds
 * release what the variable held and leave it null. Data and clock kinds must give a new object
 * per call, while the utils kind gives one shared object that gains one reference per query. The
 * utils object's file-version lookup is also checked against the version the build records.
 * Reference counts are read from outside through CountOf, so every test must balance its own
 * AddRef and Release calls.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "abi/ybc_framework.h"
#include "abi/ybc_ptr.h"

namespace {

// The reference count an object has right now, seen from outside.
uint32_t CountOf(IYBCInterface* object) {
  // AddRef then Release leaves the object as it was, and Release's return value is the count
  // before the AddRef: a count of 3 goes to 4 and back to 3, and 3 is returned.
  object->AddRef();
  return object->Release();
}

// As yields an empty pointer when the object lacks the interface, which the clock check below
// relies on; a failed query leaves root empty too.
ybc::ComPtr<IYBCUtils> Utils() {
  ybc::ComPtr<IYBCInterface> root;
  YBCQueryInterface(root.Out(), YBC_KIND_UTILS);
  return root.As<IYBCUtils>();
}

// Collects a shell command's standard output in 256-byte chunks; a line longer than the buffer
// arrives in several chunks that join back up. The pclose deleter closes the pipe on every return,
// and a failed popen gives an empty string.
std::string RunCommand(const std::string& command) {
  std::string output;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return output;
  std::array<char, 256> buffer{};
  while (fgets(buffer.data(), int(buffer.size()), pipe.get()) != nullptr) output += buffer.data();
  return output;
}

TEST(LibraryEntry, ExportsExactlyYBCQueryInterface) {
  // YBC_FRAMEWORK_FILE is a string literal joined to the command at compile time; nm lists only
  // the defined dynamic symbols and awk keeps the name column, so any second export adds a line
  // and fails the comparison.
  const std::string symbols = RunCommand("nm -D --defined-only '" YBC_FRAMEWORK_FILE "' | awk '{print $3}'");
  EXPECT_EQ(symbols, "YBCQueryInterface\n");
}

TEST(LibraryEntry, UnknownKindsReleaseThePreviousReferenceAndGiveNil) {
  // Each of these kinds is expected to be unknown to the library.
  for (int32_t kind : {0, 10, -1}) {
    IYBCInterface* variable = nullptr;
    YBCQueryInterface(&variable, YBC_KIND_DATA);
    ASSERT_NE(variable, nullptr);
    IYBCInterface* held = variable;
    held->AddRef();  // keep the object alive to watch its count
    YBCQueryInterface(&variable, kind);
    EXPECT_EQ(variable, nullptr) << "kind " << kind;
    // The extra reference taken above is the only one left if the query released the variable's
    // reference, so Release must return zero.
    EXPECT_EQ(held->Release(), 0u) << "kind " << kind << " must release what the variable held";
  }
}

TEST(LibraryEntry, DataKindGivesANewDataObjectEachCall) {
  ybc::ComPtr<IYBCInterface> first;
  ybc::ComPtr<IYBCInterface> second;
  YBCQueryInterface(first.Out(), YBC_KIND_DATA);
  YBCQueryInterface(second.Out(), YBC_KIND_DATA);
  ASSERT_TRUE(first && second);
  // Distinct objects alone could still share storage, so one value is written to the first and the
  // second's count must stay zero.
  EXPECT_NE(first.Get(), second.Get());
  auto a = first.Query<IYBCData>();
  auto b = second.Query<IYBCData>();
  ybc::Check(a->SetInt64(ybc::BStr(u"n"), 1));
  int32_t count = -1;
  ybc::Check(b->GetCount(&count));
  EXPECT_EQ(count, 0) << "the two objects must not share values";
}

}  // namespace

namespace {

TEST(LibraryEntry, UtilitiesAreOneObjectCountedPerQuery) {
  ybc::ComPtr<IYBCInterface> held;
  YBCQueryInterface(held.Out(), YBC_KIND_UTILS);
  ASSERT_TRUE(held);
  EXPECT_TRUE(held.As<IYBCUtils>());
  EXPECT_FALSE(held.As<IYBCClock>());
  // The shared object may already hold references from elsewhere, so counts are compared with this
  // baseline rather than with fixed numbers.
  const uint32_t before = CountOf(held.Get());

  IYBCInterface* first = nullptr;
  IYBCInterface* second = nullptr;
  YBCQueryInterface(&first, YBC_KIND_UTILS);
  YBCQueryInterface(&second, YBC_KIND_UTILS);
  EXPECT_EQ(first, held.Get());
  EXPECT_EQ(second, held.Get());
  // Both queries return the same object, each adding one reference: a baseline of 2 becomes 4.
  EXPECT_EQ(CountOf(held.Get()), before + 2);
  first->Release();
  second->Release();
  EXPECT_EQ(CountOf(held.Get()), before);
}

TEST(LibraryEntry, EachClockQueryGivesANewClock) {
  IYBCInterface* first = nullptr;
  IYBCInterface* second = nullptr;
  YBCQueryInterface(&first, YBC_KIND_CLOCK);
  YBCQueryInterface(&second, YBC_KIND_CLOCK);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  // Owned only by the caller's reference.
  EXPECT_EQ(CountOf(first), 1u);
  // After Reset only the caller's raw reference from the query may remain, which the Releases at
  // the end check by expecting zero.
  auto clock = ybc::ComPtr<IYBCInterface>(first).As<IYBCClock>();
  ASSERT_TRUE(clock);
  // It starts at the local date.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // tm_year counts years from 1900 and tm_mon counts months from 0, hence the two offsets below.
  localtime_r(&now, &local);
  uint16_t year = 0, month = 0, day = 0;
  EXPECT_EQ(clock->GetDate(&year, &month, &day), YBC_S_OK);
  EXPECT_EQ(year, local.tm_year + 1900);
  EXPECT_EQ(month, local.tm_mon + 1);
  EXPECT_EQ(day, local.tm_mday);
  clock.Reset();
  EXPECT_EQ(first->Release(), 0u);
  EXPECT_EQ(second->Release(), 0u);
}

TEST(LibraryEntry, FileVersionReadsTheRecordOfWhatWeBuild) {
  auto utils = Utils();
  ASSERT_TRUE(utils);
  const std::string expected = YBC_VERSION_TEXT;
  // Both the library and the info file must carry a version record that formats as
  // major.minor.release.build equal to the text the build defines.
  for (const char* file : {YBC_FRAMEWORK_FILE, YBC_INFO_FILE}) {
    uint16_t major = 0, minor = 0, release = 0, build = 0;
    YBCBool ok = YBC_FALSE;
    ASSERT_EQ(utils->GetFileVersion(ybc::BStr(std::string_view(file)), &major, &minor, &release, &build, &ok),
              YBC_S_OK);
    EXPECT_EQ(ok, YBC_TRUE) << file;
    EXPECT_EQ(std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(release) + "." +
                  std::to_string(build),
              expected)
        << file;
  }
}

TEST(LibraryEntry, FileVersionFailsForFileWithoutRecord) {
  auto utils = Utils();
  ASSERT_TRUE(utils);
  uint16_t major = 7, minor = 7, release = 7, build = 7;
  YBCBool ok = YBC_TRUE;
  // A missing record is not a call failure: the result is still YBC_S_OK, and only ok reports it.
  ASSERT_EQ(utils->GetFileVersion(ybc::BStr(std::string_view(YBC_TEST_BINARY)), &major, &minor, &release, &build, &ok),
            YBC_S_OK);
  EXPECT_EQ(ok, YBC_FALSE);
  // Every out-value starts at 7, so the sum stays 28 only if the lookup overwrote none of them.
  EXPECT_EQ(major + minor + release + build, 28);
}

}  // namespace
