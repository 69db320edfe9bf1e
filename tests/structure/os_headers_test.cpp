// Operating-system headers stay where the operating system is met: the platform layer, the
// hook and monitor libraries, the tests and the tools. Everything else reaches the system
// through platform/ only, so another backend needs no change outside it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Matched against top-level folder names only.
const std::set<std::string> kAllowedFolders{"platform", "hook", "monitor", "tests", "tools"};
// Extensions are compared exactly, so ".txt" files, or ".CPP" in upper case, are not read.
const std::set<std::string> kSourceExtensions{".h", ".hh", ".hpp", ".inl", ".c", ".cc", ".cpp", ".cxx"};

// The OS header a line includes: <unistd.h>, <fcntl.h>, <dlfcn.h>, <sys/...> or <X11/...>.
std::optional<std::string> OsHeaderOf(const std::string& line) {
  // Anchored at the line start, so commented-out includes and string literals do not match. Either
  // delimiter is accepted. The path must begin with sys/ or X11/, so "base/sys/thing.h" does not
  // count; unistd, fcntl and dlfcn must end exactly in ".h".
  static const std::regex kInclude(R"(^\s*#\s*include\s*[<"]((unistd|fcntl|dlfcn)\.h|(sys|X11)/[^>"]+)[>"])");
  std::smatch match;
  if (!std::regex_search(line, match, kInclude)) return std::nullopt;
  // The header path without its delimiters.
  return match[1].str();
}

// Top-level folders left out: where OS headers belong, build output and hidden folders (.git).
bool Skipped(const std::string& folder) {
  // The "build" prefix also covers folders such as "build-other".
  return kAllowedFolders.contains(folder) || folder.starts_with("build") || folder.starts_with(".");
}

struct Finding {
  std::string File;  // relative to the root
  int Line = 0;
  std::string Header;

  // Compares all three fields, as EXPECT_EQ on finding lists needs.
  bool operator==(const Finding&) const = default;
};

// Lets gtest print findings in failure messages as file:line includes <header>.
std::ostream& operator<<(std::ostream& out, const Finding& finding) {
  return out << finding.File << ":" << finding.Line << " includes <" << finding.Header << ">";
}

struct Walk {
  std::vector<Finding> Findings;
  // Counts every source file opened, with or without findings.
  int FilesRead = 0;
};

void ReadSource(const fs::path& root, const fs::path& file, Walk& walk) {
  std::ifstream in(file);
  // Counted even when the file cannot be opened.
  ++walk.FilesRead;
  std::string line;
  // Line numbers start at 1.
  for (int number = 1; std::getline(in, line); ++number) {
    if (const auto header = OsHeaderOf(line)) {
      // Stored relative to the root with forward slashes, e.g. "abi/b.h".
      walk.Findings.push_back({file.lexically_relative(root).generic_string(), number, *header});
    }
  }
}

// Only top-level folders are tested against Skipped; below a folder that is not skipped everything
// is walked, so a nested "platform" folder is not exempt. Source files at the top level are read
// too.
Walk OsHeadersOutsidePlatform(const fs::path& root) {
  Walk walk;
  for (const fs::directory_entry& top : fs::directory_iterator(root)) {
    if (top.is_directory()) {
      if (Skipped(top.path().filename().string())) continue;
      for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top.path())) {
        if (entry.is_regular_file() && kSourceExtensions.contains(entry.path().extension().string())) {
          ReadSource(root, entry.path(), walk);
        }
      }
    } else if (top.is_regular_file() && kSourceExtensions.contains(top.path().extension().string())) {
      ReadSource(root, top.path(), walk);
    }
  }
  // Sorting by file, then line, makes the result independent of directory order.
  std::sort(walk.Findings.begin(), walk.Findings.end(),
            [](const Finding& a, const Finding& b) { return std::tie(a.File, a.Line) < std::tie(b.File, b.Line); });
  return walk;
}

TEST(OsHeadersTest, IncludeLinesOfOsHeadersAreRecognised) {
  const struct {
    const char* Line;
    std::optional<std::string> Header;
  } cases[] = {
      {"#include <unistd.h>", "unistd.h"},
      {"#include <fcntl.h>  // open", "fcntl.h"},
      {"  #  include <dlfcn.h>", "dlfcn.h"},
      {"#include <sys/stat.h>", "sys/stat.h"},
      {"#include <X11/extensions/XInput2.h>", "X11/extensions/XInput2.h"},
      {"#include \"sys/types.h\"", "sys/types.h"},
      {"#include <cstdio>", std::nullopt},
      {"#include <QFile>", std::nullopt},
      {"#include \"platform/file.h\"", std::nullopt},
      {"#include \"base/sys/thing.h\"", std::nullopt},
      {"#include <unistd.hpp>", std::nullopt},
      {"// #include <unistd.h>", std::nullopt},
      {"const char* kText = \"#include <unistd.h>\";", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(OsHeaderOf(c.Line), c.Header) << c.Line;
}

TEST(OsHeadersTest, WalkReportsSourcesOutsideTheAllowedFoldersOnly) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const auto write = [&](const QString& name, const QByteArray& text) {
    const QString path = root.filePath(name);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  };
  write("framework/net/deep/a.cpp", "#include <QString>\n\n#include <unistd.h>\n");
  write("abi/b.h", "#pragma once\n#include <sys/types.h>\n");
  write("c.cpp", "#include <dlfcn.h>\n");
  write("bench/d.hpp", "#include <X11/Xlib.h>\n");
  // The last entry is read by no walk, since ".txt" is not a source extension.
  for (const char* allowed : {"platform/linux/e.cpp", "hook/e.cpp", "monitor/e.cpp", "tests/e.cpp", "tools/e.cpp",
                              "build/debug/e.cpp", "build-other/e.cpp", ".git/e.cpp", "program/notes.txt"}) {
    write(allowed, "#include <unistd.h>\n");
  }

  const Walk walk = OsHeadersOutsidePlatform(QFile::encodeName(root.path()).toStdString());

  const std::vector<Finding> expected{{"abi/b.h", 2, "sys/types.h"},
                                      {"bench/d.hpp", 1, "X11/Xlib.h"},
                                      {"c.cpp", 1, "dlfcn.h"},
                                      {"framework/net/deep/a.cpp", 3, "unistd.h"}};
  EXPECT_EQ(walk.Findings, expected);
  // Four files: the four sources outside the skipped folders.
  EXPECT_EQ(walk.FilesRead, 4);
}

TEST(OsHeadersTest, NoneOutsideThePlatformHookMonitorTestsAndTools) {
  // Walks the real source tree rooted at YBC_SOURCE_DIR.
  const Walk walk = OsHeadersOutsidePlatform(YBC_SOURCE_DIR);
  // The walk must have read the tree, or an empty result would prove nothing.
  EXPECT_GT(walk.FilesRead, 100);
  // Each finding is its own failure, so every offending include is listed.
  for (const Finding& finding : walk.Findings) ADD_FAILURE() << finding;
}

}  // namespace
