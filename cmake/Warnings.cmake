# Warnings and sanitizers live on an interface target that each of our targets links.
# Interfaces are COM-style tables without destructors, so -Wnon-virtual-dtor stays off.
# Clang also checks the thread-safety annotations (base/mutex.h).
add_library(ybc_build_options INTERFACE)
target_compile_options(ybc_build_options INTERFACE
  -Wall -Wextra -Wpedantic -Wno-missing-field-initializers $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
  $<$<CXX_COMPILER_ID:Clang>:-Wthread-safety> $<$<BOOL:${YBC_WERROR}>:-Werror>)
if(YBC_SANITIZE AND YBC_TSAN)
  message(FATAL_ERROR "YBC_SANITIZE and YBC_TSAN cannot be combined")
endif()
if(YBC_SANITIZE)
  target_compile_options(ybc_build_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_link_options(ybc_build_options INTERFACE -fsanitize=address,undefined)
endif()
if(YBC_TSAN)
  target_compile_options(ybc_build_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(ybc_build_options INTERFACE -fsanitize=thread)
endif()

# Our shared libraries resolve every symbol when they are linked. Clang links a sanitizer's
# runtime into executables only, so there a sanitized library finds it in the program that
# loads it, and may not insist at link time.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND (YBC_SANITIZE OR YBC_TSAN OR YBC_FUZZ))
  set(YBC_NO_UNDEFINED "")
else()
  set(YBC_NO_UNDEFINED -Wl,--no-undefined)
endif()
