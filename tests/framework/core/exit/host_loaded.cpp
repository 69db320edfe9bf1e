// A host that loads the library with dlopen, uses every service and then either ends with
// exit() while the library is still loaded or unloads it first: host_loaded exit|dlclose.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "use_services.h"

int main(int argc, char** argv) {
  const bool unload = argc > 1 && std::strcmp(argv[1], "dlclose") == 0;
  void* library = ybc::test::LoadFramework(YBC_FRAMEWORK_FILE);
  if (library == nullptr) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 2;
  }
  const auto query = reinterpret_cast<ybc::test::QueryFunction>(dlsym(library, "YBCQueryInterface"));
  const bool used = query != nullptr && ybc::test::UseEveryService(query);
  if (!unload) std::exit(used ? 0 : 1);
  if (dlclose(library) != 0) return 3;
  return used ? 0 : 1;
}
