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
    ASSERT_NE(variable, nullptr);
    IYBCInterface* held = variable;
    held->AddRef();  // keep the object alive to watch its count
    YBCQueryInterface(&variable, kind);
    EXPECT_EQ(variable, nullptr) << "kind " << kind;
    EXPECT_EQ(held->Release(), 0u) << "kind " << kind << " must release what the variable held";
  }
}

TEST(LibraryEntry, DataKindGivesANewDataObjectEachCall) {
  ybc::ComPtr<IYBCInterface> first;
  ybc::ComPtr<IYBCInterface> second;
  YBCQueryInterface(first.Out(), YBC_KIND_DATA);
  YBCQueryInterface(second.Out(), YBC_KIND_DATA);
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.Get(), second.Get());
  auto a = first.Query<IYBCData>();
  auto b = second.Query<IYBCData>();
  ybc::Check(a->SetInt64(ybc::BStr(u"n"), 1));
  int32_t count = -1;
  ybc::Check(b->GetCount(&count));
  EXPECT_EQ(count, 0) << "the two objects must not share values";
}

}  // namespace
