// Loading a shared library at run time by path.
#include "platform/shared_library.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TEST(SharedLibrary, NamesOfALoadedLibraryAreFoundAndMissingOnesAreNot) {
  std::string error;
  // Loaded by library name rather than by path; on failure the reason goes into error.
  const auto library = platform::LoadSharedLibrary("libm.so.6", &error);
  ASSERT_NE(library, nullptr) << error;
  // Symbol gives an untyped address, which is cast to the signature of cos before the call.
  const auto cosine = reinterpret_cast<double (*)(double)>(library->Symbol("cos"));
  ASSERT_NE(cosine, nullptr);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(library->Symbol("no_such_name_here"), nullptr);
}

TEST(SharedLibrary, WhatCannotBeLoadedIsNullWithTheReason) {
  // A path that does not exist, and a plain text file that is not a shared library. Each load
  // fails, the reason names the path, and the overload without an error string fails too.
  const char* paths[] = {"/nonexistent/libnothing.so", "/etc/hostname"};
  for (const char* path : paths) {
    std::string error;
    EXPECT_EQ(platform::LoadSharedLibrary(path, &error), nullptr) << path;
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_EQ(platform::LoadSharedLibrary(path), nullptr) << path;
  }
}

}  // namespace
