# Warnings and sanitizers live on an interface target that each of our targets links.
# Interfaces are COM-style tables without destructors, so -Wnon-virtual-dtor stays off.
add_library(ybc_build_options INTERFACE)
target_compile_options(ybc_build_options INTERFACE
  -Wall -Wextra -Wpedantic -Wno-missing-field-initializers $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
  $<$<BOOL:${YBC_WERROR}>:-Werror>)
if(YBC_SANITIZE)
  target_compile_options(ybc_build_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_link_options(ybc_build_options INTERFACE -fsanitize=address,undefined)
endif()
