// A shared library loaded at run time by path.
#pragma once

#include <memory>
#include <string>

namespace platform {

// The library stays loaded while this object lives; whatever came from Symbol must be
// dropped first.
class SharedLibrary {
 public:
  virtual ~SharedLibrary() = default;
  // The address of the exported name; nullptr when the library has none.
  virtual void* Symbol(const char* name) const = 0;
};

// Loads the library with every reference resolved now and its names kept to itself (they
// resolve no other library's references). nullptr when it cannot be loaded; error, when
// given, then says why.
std::unique_ptr<SharedLibrary> LoadSharedLibrary(const std::string& path, std::string* error = nullptr);

// The file of the loaded library or program whose code or data holds address; empty when
// none does.
std::string LoadedFileOf(const void* address);

}  // namespace platform
