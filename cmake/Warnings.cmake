# Warnings and sanitizers live on an interface target that each of our targets links.
# Interfaces are COM-style tables without destructors, so -Wnon-virtual-dtor stays off.
# Clang also checks the thread-safety annotations (base/mutex.h).
add_library(ybc_build_options INTERFACE)
target_compile_options(ybc_build_options INTERFACE
  -Wall -Wextra -Wpedantic -Wno-missing-field-initializers $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
  $<$<CXX_COMPILER_ID:Clang>:-Wthread-safety> $<$<BOOL:${YBC_WERROR}>:-Werror>)
# Release builds are hardened: stack protector, fortified C library calls (which need the
# optimizer, so only there; -U first, as some toolchains define it already), read-only
# relocations bound at start, and position-independent executables.
set(_hardened "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
target_compile_options(ybc_build_options INTERFACE
  "$<${_hardened}:-fstack-protector-strong;-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
target_link_options(ybc_build_options INTERFACE "$<${_hardened}:LINKER:-z,relro,-z,now>")
include(CheckPIESupported)
check_pie_supported(LANGUAGES C CXX)
if(NOT CMAKE_CXX_LINK_PIE_SUPPORTED)
  message(FATAL_ERROR "The linker cannot make position-independent executables")
endif()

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
