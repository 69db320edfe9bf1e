# Embeds the version record (an ELF note named "YBC", type 1, four 16-bit numbers) that
# GetFileVersion reads back by file path.
string(REPLACE "." ";" _ybc_version_parts "${YBC_VERSION}")
list(LENGTH _ybc_version_parts _ybc_version_count)
if(NOT _ybc_version_count EQUAL 4)
  message(FATAL_ERROR "YBC_VERSION must have four fields, got '${YBC_VERSION}'")
endif()
list(GET _ybc_version_parts 0 YBC_VERSION_MAJOR)
list(GET _ybc_version_parts 1 YBC_VERSION_MINOR)
list(GET _ybc_version_parts 2 YBC_VERSION_RELEASE)
list(GET _ybc_version_parts 3 YBC_VERSION_BUILD)
configure_file(${CMAKE_CURRENT_LIST_DIR}/version_note.c.in ${CMAKE_BINARY_DIR}/generated/version_note.c @ONLY)

function(ybc_embed_version target)
  target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated/version_note.c)
endfunction()
