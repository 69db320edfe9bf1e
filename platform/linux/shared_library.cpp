/*
 * Wraps dlopen handles in SharedLibrary objects that close their library when destroyed, and finds
 * which loaded file holds a given address.
 */
#include "platform/shared_library.h"

#include <dlfcn.h>

namespace platform {

namespace {

class DynamicLibrary final : public SharedLibrary {
 public:
  explicit DynamicLibrary(void* handle) : FHandle(handle) {}
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;
  ~DynamicLibrary() override { ::dlclose(FHandle); }

  void* Symbol(const char* name) const override { return ::dlsym(FHandle, name); }

 private:
  void* FHandle;
};

}  // namespace

std::unique_ptr<SharedLibrary> LoadSharedLibrary(const std::string& path, std::string* error) {
  // RTLD_NOW resolves every symbol at load, so a missing dependency fails here rather than at a
  // later call. RTLD_LOCAL keeps the library's symbols from resolving other libraries' references.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = ::dlerror();
    // When dlerror has no text, the path becomes the message.
    if (error != nullptr) *error = why != nullptr ? why : path;
    return nullptr;
  }
  return std::make_unique<DynamicLibrary>(handle);
}

std::string LoadedFileOf(const void* address) {
  Dl_info info{};
  // Empty when the address lies in no loaded object or that object's file name is unknown.
  if (::dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
  return info.dli_fname;
}

}  // namespace platform
