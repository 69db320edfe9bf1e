// The hook library opened by path, with its two exports.
#pragma once

#include <dlfcn.h>

#include <stdexcept>
#include <string>

#include "hook/hook_common.h"

namespace ybc::test {

// Opens YBC_HOOK_FILE with RTLD_NOW, so unresolved symbols fail in the constructor, and looks up
// both exports. It throws if either step fails. Copying is deleted so only one object ever closes
// the handle.
class THookLibrary {
 public:
  THookLibrary() {
    FHandle = dlopen(YBC_HOOK_FILE, RTLD_NOW | RTLD_LOCAL);
    if (FHandle == nullptr) throw std::runtime_error(std::string("dlopen: ") + dlerror());
    GetHookInfo = reinterpret_cast<decltype(GetHookInfo)>(dlsym(FHandle, "YBCGetHookInfo"));
    ProhibitHotkey = reinterpret_cast<decltype(ProhibitHotkey)>(dlsym(FHandle, "YBCProhibitHotkey"));
    if (GetHookInfo == nullptr || ProhibitHotkey == nullptr) throw std::runtime_error("exports missing");
  }
  THookLibrary(const THookLibrary&) = delete;
  THookLibrary& operator=(const THookLibrary&) = delete;
  // Tests scope the object so the library unloads before captured stderr is read.
  ~THookLibrary() { dlclose(FHandle); }

  int32_t (*GetHookInfo)(TYBCHookInfo*) = nullptr;
  int32_t (*ProhibitHotkey)(int32_t) = nullptr;

 private:
  void* FHandle = nullptr;
};

}  // namespace ybc::test
