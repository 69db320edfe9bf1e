#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "ybc_framework.h"
#include "ybc_ptr.h"

namespace {

std::string RunCommand(const std::string& command) {
  std::string output;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return output;
  std::array<char, 256> buffer{};
  while (fgets(buffer.data(), int(buffer.size()), pipe.get()) != nullptr) output += buffer.data();
  return output;
}

TEST(LibraryEntry, ExportsExactlyYBCQueryInterface) {
  const std::string symbols = RunCommand("nm -D --defined-only '" YBC_FRAMEWORK_FILE "' | awk '{print $3}'");
  EXPECT_EQ(symbols, "YBCQueryInterface\n");
}

TEST(LibraryEntry, UnknownKindsReleaseThePreviousReferenceAndGiveNil) {
  for (int32_t kind : {0, 10, -1}) {
    IYBCInterface* variable = nullptr;
    YBCQueryInterface(&variable, YBC_KIND_DATA);
    if (variable == nullptr) GTEST_SKIP() << "no data objects in this build yet";
    IYBCInterface* held = variable;
    held->AddRef();  // keep the object alive to watch its count
    YBCQueryInterface(&variable, kind);
    EXPECT_EQ(variable, nullptr) << "kind " << kind;
    EXPECT_EQ(held->Release(), 0u) << "kind " << kind << " must release what the variable held";
  }
}

}  // namespace
