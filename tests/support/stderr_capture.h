// Standard error of this process into a file for as long as the object lives.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace ybc::test {

class StderrCapture {
 public:
  StderrCapture()
      : FFile(std::string(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp") + "/stderr-" +
              std::to_string(getpid()) + ".txt"),
        FSaved(dup(2)) {
    std::fflush(stderr);
    FCapturing = std::freopen(FFile.c_str(), "w", stderr) != nullptr;
  }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;
  ~StderrCapture() { Restore(); }

  bool Capturing() const { return FCapturing; }

  // What was written so far.
  std::string Text() const {
    std::fflush(stderr);
    std::ifstream in(FFile);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  void Restore() {
    if (FSaved < 0) return;
    std::fflush(stderr);
    dup2(FSaved, 2);
    close(FSaved);
    FSaved = -1;
  }

 private:
  std::string FFile;
  int FSaved;
  bool FCapturing = false;
};

// How often part occurs in text.
inline size_t CountOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

}  // namespace ybc::test
